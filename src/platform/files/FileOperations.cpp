/*
 * Reads, checks and replaces whole files and reports failures as errno values, catching the
 * exceptions BinaryStream throws. A replacement is written to a staging file beside the target,
 * flushed and then renamed over it, so whoever opens the target finds the old content or the new,
 * not a mix. Staging files left by an interrupted run are found again by their name alone, so the
 * code that makes such names and the code that recognises them must agree. File and folder flushes
 * both pass through SyncDescriptor, which tells the observer.
 */
#include "FileOperations.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/app/ProcessState.h"
#include "platform/files/BinaryStream.h"
#include "platform/system/Random.h"

namespace Framework::Files {
namespace {

struct SyncState {
    SyncObserver observer;
};

// Changing this leaves staging files made with the old length unrecognised by
// RemoveStaleReplacements.
constexpr int kReplacementNameLetters = 6;
constexpr char kNameAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// A random source that keeps giving names already taken must not hang.
constexpr int kMaxNameDraws = 100;

// Accepts exactly the characters of kNameAlphabet; QChar's own letter test would also take letters
// outside ASCII.
bool IsNameLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// "<name>." and six random letters or digits; nothing when the system's
// random source fails.
std::optional<QString> ReplacementName(const QString& name) {
    unsigned char bytes[kReplacementNameLetters];
    if (!SystemRandomBytes(bytes, sizeof bytes)) return std::nullopt;
    QString result = name + u'.';
    // 62 letters: the small bias of a byte's remainder does not matter for a
    // name that only has to be new.
    for (const unsigned char b : bytes) result += QLatin1Char(kNameAlphabet[b % 62]);
    return result;
}

// For "a.txt" an entry needs 5 + 1 + 6 = 12 characters: "a.txt.Ab3xY9" matches, "a.txt.old" fails
// on its length.
bool IsReplacementName(const QString& entry, const QString& name) {
    if (entry.size() != name.size() + 1 + kReplacementNameLetters || !entry.startsWith(name + u'.')) return false;
    for (qsizetype i = name.size() + 1; i < entry.size(); ++i)
        if (!IsNameLetter(entry[i])) return false;
    return true;
}

} // namespace

int SyncDescriptor(int fd) {
    if (::fsync(fd) != 0) return errno;
    // Called only after a successful fsync, while fd is still open. The observer is copied first,
    // so it may replace itself through SetSyncObserver during the call.
    if (const SyncObserver observer = ProcessState::Get<SyncState>().observer) observer(fd);
    return 0;
}

void SetSyncObserver(SyncObserver observer) { ProcessState::Get<SyncState>().observer = std::move(observer); }

FileRead ReadRegularFile(const FolderItem& file, qint64 maxBytes) {
    FileRead read;
    try {
        BinaryStream stream = BinaryStream::Open(file);
        // Refuses a large file before memory is set aside for it. With maxBytes 100, a file of
        // exactly 100 bytes passes; one that has grown to 150 by the time of the read yields 101
        // bytes and is refused below.
        if (stream.Length() > maxBytes) {
            read.error = EFBIG;
            return read;
        }
        // One byte more than allowed tells a file that grew since.
        read.bytes = stream.Read(maxBytes + 1);
        if (read.bytes.size() > maxBytes) {
            read.bytes.clear();
            read.error = EFBIG;
        }
    } catch (const IOException& e) {
        read.bytes.clear();
        read.error = e.ErrorNumber();
    }
    return read;
}

int CheckRegularFile(const FolderItem& file, qint64 maxBytes) {
    try {
        // The temporary stream closes at the end of this statement; the content is not read, so a
        // file may still grow past the limit afterwards.
        return BinaryStream::Open(file).Length() > maxBytes ? EFBIG : 0;
    } catch (const IOException& e) {
        return e.ErrorNumber();
    }
}

QString ReadErrorText(int error, qint64 maxBytes) {
    // BinaryStream::Open raises EINVAL for anything but a plain file, and the size limit gives
    // EFBIG; the system's own texts for these would not tell the user that.
    if (error == EINVAL) return QStringLiteral("not a regular file");
    if (error == EFBIG) return QStringLiteral("larger than %1 bytes").arg(maxBytes);
    return QString::fromLocal8Bit(std::strerror(error));
}

int ReplaceContents(const FolderItem& file, const QByteArray& bytes, mode_t mode) {
    const std::optional<FolderItem> folder = file.Parent();
    if (!folder) return EINVAL;
    // The new file takes the old one's permissions.
    if (const std::optional<Attributes> old = ReadAttributes(file)) mode = old->permissions;
    // Only a name already taken leads to another draw; every other failure ends the call.
    for (int draw = 0; draw < kMaxNameDraws; ++draw) {
        const std::optional<QString> name = ReplacementName(file.Name());
        if (!name) return EIO;
        const std::optional<FolderItem> staging = folder->Child(*name);
        if (!staging) return EINVAL;
        std::optional<BinaryStream> stream;
        try {
            // Only the owner can open the staging file while it is being filled; the final mode is
            // set once the content is written.
            stream = BinaryStream::CreateExclusive(*staging, 0600);
        } catch (const IOException& e) {
            if (e.ErrorNumber() == EEXIST) continue;
            return e.ErrorNumber();
        }
        int error = 0;
        try {
            stream->Write(bytes);
            // The umask narrows the mode of a created file; fchmod does not.
            if (::fchmod(stream->Descriptor(), mode) != 0) throw IOException(errno);
            // The content must reach the disk before the rename, or a crash could leave the
            // target's name on an incomplete file. Closing first as well lets a late write error
            // still stop the rename.
            stream->Flush();
            stream->Close();
            error = RenameOver(*staging, file);
        } catch (const IOException& e) {
            error = e.ErrorNumber();
        }
        if (error != 0) {
            // The target is untouched at this point, since the rename is the last step that can
            // fail.
            Remove(*staging);
            return error;
        }
        // The new content is in place either way; a folder that cannot be
        // put onto the disk only makes the rename less durable.
        FlushFolder(*folder);
        return 0;
    }
    return EEXIST;
}

// The staging file of a replacement still under way matches too, so this must not overlap with
// ReplaceContents for the same file. The answer counts only files actually removed.
int RemoveStaleReplacements(const FolderItem& file) {
    const std::optional<FolderItem> folder = file.Parent();
    if (!folder) return 0;
    int removed = 0;
    const QString name = file.Name();
    const QStringList entries = QDir(folder->Path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (!IsReplacementName(entry, name)) continue;
        const std::optional<FolderItem> item = folder->Child(entry);
        struct stat st {};
        // lstat judges a link itself rather than what it points to, so links are skipped below, as
        // are files of other users.
        if (!item || ::lstat(item->NativePath().c_str(), &st) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (Remove(*item) == 0) ++removed;
    }
    return removed;
}

std::optional<Attributes> ReadAttributes(const FolderItem& item) {
    struct stat st {};
    if (::stat(item.NativePath().c_str(), &st) != 0) return std::nullopt;
    // The mask drops the file type but keeps the set-user-ID, set-group-ID and sticky bits along
    // with the permissions.
    return Attributes{st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777)};
}

mode_t NewFilePermissions() {
    // umask(2) can only be read by changing it, which would race with other
    // threads creating files; the kernel reports it in /proc instead.
    QFile status(QStringLiteral("/proc/self/status"));
    // Used when the status file cannot be read or has no such line; new files then get 0644.
    mode_t mask = 022;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:")) continue;
            bool ok = false;
            // The value is octal: "Umask:" is six characters, and a remaining "0077" gives 0666 &
            // ~077 = 0600.
            const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok) mask = static_cast<mode_t>(value);
        }
    }
    return 0666 & ~mask;
}

// The group goes first because a process that has given the file away may no longer change it. The
// mode goes last because changing the owner or group can clear the set-ID bits. A refused
// ownership change (EPERM) is tolerated, a refused mode is not.
int SetAttributes(int fd, std::optional<uid_t> owner, std::optional<gid_t> group, mode_t permissions) {
    if (group && ::fchown(fd, static_cast<uid_t>(-1), *group) != 0 && errno != EPERM) return errno;
    if (owner && ::fchown(fd, *owner, static_cast<gid_t>(-1)) != 0 && errno != EPERM) return errno;
    if (::fchmod(fd, permissions) != 0) return errno;
    return 0;
}

// Both paths must lie on one file system, otherwise rename fails with EXDEV. A link at the
// destination is itself replaced, not followed.
int RenameOver(const FolderItem& from, const FolderItem& to) {
    return ::rename(from.NativePath().c_str(), to.NativePath().c_str()) == 0 ? 0 : errno;
}

// Flushing a file does not cover its entry in the folder; this is what makes a rename durable.
int FlushFolder(const FolderItem& folder) {
    const int fd = ::open(folder.NativePath().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int result = SyncDescriptor(fd);
    ::close(fd);
    return result;
}

int Remove(const FolderItem& item) { return ::unlink(item.NativePath().c_str()) == 0 ? 0 : errno; }

// A failed lookup also answers false, so false does not prove that the two differ.
bool SameFileSystem(int fd, const FolderItem& folder) {
    struct stat file {}, dir {};
    return ::fstat(fd, &file) == 0 && ::stat(folder.NativePath().c_str(), &dir) == 0 && file.st_dev == dir.st_dev;
}

// Several errors share one code, so the result cannot be turned back into an errno. Errors not
// listed pass through unchanged, as does 0.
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
