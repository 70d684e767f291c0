#include "FileOperations.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Framework::Files {

std::optional<Attributes> ReadAttributes(const FolderItem& item) {
    struct stat st {};
    if (::stat(item.NativePath().c_str(), &st) != 0) return std::nullopt;
    return Attributes{st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777)};
}

mode_t NewFilePermissions() {
    // umask(2) can only be read by changing it, which would race with other
    // threads creating files; the kernel reports it in /proc instead.
    QFile status(QStringLiteral("/proc/self/status"));
    mode_t mask = 022;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:")) continue;
            bool ok = false;
            const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok) mask = static_cast<mode_t>(value);
        }
    }
    return 0666 & ~mask;
}

int SetAttributes(int fd, std::optional<uid_t> owner, std::optional<gid_t> group, mode_t permissions) {
    if (group && ::fchown(fd, static_cast<uid_t>(-1), *group) != 0 && errno != EPERM) return errno;
    if (owner && ::fchown(fd, *owner, static_cast<gid_t>(-1)) != 0 && errno != EPERM) return errno;
    if (::fchmod(fd, permissions) != 0) return errno;
    return 0;
}

int RenameOver(const FolderItem& from, const FolderItem& to) {
    return ::rename(from.NativePath().c_str(), to.NativePath().c_str()) == 0 ? 0 : errno;
}

int FlushFolder(const FolderItem& folder) {
    const int fd = ::open(folder.NativePath().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

int Remove(const FolderItem& item) { return ::unlink(item.NativePath().c_str()) == 0 ? 0 : errno; }

bool SameFileSystem(int fd, const FolderItem& folder) {
    struct stat file {}, dir {};
    return ::fstat(fd, &file) == 0 && ::stat(folder.NativePath().c_str(), &dir) == 0 && file.st_dev == dir.st_dev;
}

std::int32_t FolderItemErrorCode(int errorNumber) {
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
        return 101;
    case EACCES:
    case EPERM:
    case EROFS:
        return 102;
    case ENOMEM:
        return 103;
    case EBUSY:
    case ETXTBSY:
        return 104;
    case ENAMETOOLONG:
    case EILSEQ:
        return 105;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return -34;
    default:
        return errorNumber;
    }
}

} // namespace Framework::Files
