#pragma once
// The framework's binary stream: a file opened for reading or writing bytes
// at a position. Every failure of the file system is raised as an
// IOException carrying the system's error number.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <sys/types.h>

#include "platform/app/Exceptions.h"
#include "platform/files/FolderItem.h"

namespace Framework {

// An input or output failure: the system's error number and its text.
class IOException : public RuntimeException {
public:
    explicit IOException(int errorNumber);
};

class BinaryStream {
public:
    // The file, opened read-only; with followLinks false a link at the path
    // is refused (ELOOP). Anything but a plain file (a folder, FIFO, socket
    // or device) is refused (EINVAL) without waiting on it.
    static BinaryStream Open(const FolderItem& file, bool followLinks = true);
    // A new file that did not exist, open for writing, with the mode given.
    // A link or anything else already at the path is never followed or
    // replaced: the call fails with EEXIST.
    static BinaryStream CreateExclusive(const FolderItem& file, mode_t mode);

    BinaryStream(BinaryStream&& other) noexcept;
    BinaryStream& operator=(BinaryStream&& other) noexcept;
    BinaryStream(const BinaryStream&) = delete;
    BinaryStream& operator=(const BinaryStream&) = delete;
    // Closes the file, ignoring failures (call Close to see them).
    ~BinaryStream();

    std::int64_t Position() const { return mPosition; }
    void SetPosition(std::int64_t position);
    std::int64_t Length() const;

    // One byte at the position; EOF past the end raises IOException (ENODATA).
    std::uint8_t ReadByte();
    // Up to count bytes from the position (fewer at the end).
    QByteArray Read(std::int64_t count);
    void WriteByte(std::uint8_t byte);
    void Write(const QByteArray& bytes);
    // Puts what was written onto the disk (fsync).
    void Flush();
    void Close();
    bool IsOpen() const { return mFd >= 0; }
    int Descriptor() const { return mFd; }

private:
    explicit BinaryStream(int fd) : mFd(fd) {}
    int mFd = -1;
    std::int64_t mPosition = 0;
};

} // namespace Framework
