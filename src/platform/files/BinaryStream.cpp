/*
 * Wraps one file descriptor together with a position of its own. Reads and writes go through pread
 * and pwrite at that position, so the kernel's file offset is neither used nor moved. The two
 * factories open the descriptor; the stream then owns it and hands it on when moved. A failing
 * system call ends in Fail, which throws, except in the destructor and move assignment, where a
 * failed close is ignored.
 */
#include "BinaryStream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/files/FileOperations.h"

namespace Framework {

IOException::IOException(int errorNumber) : RuntimeException(std::strerror(errorNumber)) {
    SetErrorNumber(errorNumber);
}

namespace {

// The default argument is evaluated at each call, so a bare Fail() must directly follow the system
// call whose errno it reports.
[[noreturn]] void Fail(int error = errno) { throw IOException(error); }

} // namespace

BinaryStream BinaryStream::Open(const FolderItem& file, bool followLinks) {
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one.
    const int fd = ::open(file.NativePath().c_str(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) Fail();
    // The stream owns the descriptor before the checks below, so a throw from them closes it.
    BinaryStream stream(fd);
    // Only a plain file has a length and positions; a FIFO, socket or device
    // could block every read.
    struct stat st {};
    if (::fstat(fd, &st) != 0) Fail();
    if (!S_ISREG(st.st_mode)) Fail(EINVAL);
    return stream;
}

BinaryStream BinaryStream::CreateExclusive(const FolderItem& file, mode_t mode) {
    const int fd = ::open(file.NativePath().c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                          mode);
    if (fd < 0) Fail();
    return BinaryStream(fd);
}

BinaryStream::BinaryStream(BinaryStream&& other) noexcept
    : mFd(std::exchange(other.mFd, -1)), mPosition(other.mPosition) {}

BinaryStream& BinaryStream::operator=(BinaryStream&& other) noexcept {
    if (this != &other) {
        if (mFd >= 0) ::close(mFd);
        mFd = std::exchange(other.mFd, -1);
        mPosition = other.mPosition;
    }
    return *this;
}

BinaryStream::~BinaryStream() {
    if (mFd >= 0) ::close(mFd);
}

void BinaryStream::SetPosition(std::int64_t position) { mPosition = position < 0 ? 0 : position; }

std::int64_t BinaryStream::Length() const {
    struct stat st {};
    if (::fstat(mFd, &st) != 0) Fail();
    return st.st_size;
}

std::uint8_t BinaryStream::ReadByte() {
    const QByteArray byte = Read(1);
    if (byte.isEmpty()) Fail(ENODATA);
    return static_cast<std::uint8_t>(byte[0]);
}

// The position moves only on success. With 15 bytes in the file, position 10 and count 8, pread
// gives 5, then 0: five bytes are returned and the position is 15.
QByteArray BinaryStream::Read(std::int64_t count) {
    QByteArray bytes;
    if (count <= 0) return bytes;
    bytes.resize(count);
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(mFd, bytes.data() + done, count - done, mPosition + done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail();
        }
        if (n == 0) break;
        done += n;
    }
    bytes.resize(done);
    mPosition += done;
    return bytes;
}

void BinaryStream::WriteByte(std::uint8_t byte) { Write(QByteArray(1, static_cast<char>(byte))); }

void BinaryStream::Write(const QByteArray& bytes) {
    std::int64_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(mFd, bytes.constData() + done, bytes.size() - done, mPosition + done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail();
        }
        // No progress without an error would repeat forever, so it counts as a failure.
        if (n == 0) Fail(EIO);
        done += n;
    }
    mPosition += done;
}

void BinaryStream::Flush() {
    if (const int error = Files::SyncDescriptor(mFd); error != 0) Fail(error);
}

void BinaryStream::Close() {
    if (mFd < 0) return;
    // The descriptor is given up before closing, so the destructor cannot close it again after a
    // failure, when its number may already belong to another file.
    const int fd = std::exchange(mFd, -1);
    if (::close(fd) != 0 && errno != EINTR) Fail();
}

} // namespace Framework
