#pragma once
// File-system operations under the framework's file reference: ownership
// and permissions, renames, removal and flushing, and the framework's error
// codes. Functions that can fail answer 0 or the system's error number
// (errno).
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <sys/types.h>

#include "platform/files/FolderItem.h"

namespace Framework::Files {

// Owner, group and permission bits of an item (links followed).
struct Attributes {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t permissions = 0;  // the mode's permission bits, set-id and sticky bits included
};
std::optional<Attributes> ReadAttributes(const FolderItem& item);

// The permissions a plain new file gets: 0666 less the process's umask.
mode_t NewFilePermissions();

// Gives the open file the group and the owner given (each when present),
// then the permissions: a change of owner or group clears the set-id bits,
// so the mode comes last. A change of owner or group that the process is not
// allowed to make (EPERM) is left out; any other failure stops it.
int SetAttributes(int fd, std::optional<uid_t> owner, std::optional<gid_t> group, mode_t permissions);

// Puts what was written to the open file or folder onto the disk (fsync):
// the one place the program does so. 0 or the error number.
int SyncDescriptor(int fd);
// Told of every successful SyncDescriptor, with the descriptor, on the
// thread that made it (tests record what reached the disk); empty stops it.
using SyncObserver = std::function<void(int fd)>;
void SetSyncObserver(SyncObserver observer);

// A whole regular file, read only when it is one and holds at most maxBytes:
// a FIFO, socket, device or folder is refused at once (EINVAL) without
// waiting on it, a larger file unread (EFBIG). error is 0 or the system's
// error number.
struct FileRead {
    QByteArray bytes;
    int error = 0;
};
FileRead ReadRegularFile(const FolderItem& file, qint64 maxBytes);
// The same checks without reading: 0 for a regular file of at most
// maxBytes, else EINVAL, EFBIG or the system's error number.
int CheckRegularFile(const FolderItem& file, qint64 maxBytes);
// The words for ReadRegularFile's refusals and other error numbers
// ("not a regular file", "larger than 1048576 bytes", strerror).
QString ReadErrorText(int error, qint64 maxBytes);

// Makes the bytes the file's content without ever leaving it short or half
// written: they go into a new file "<name>.XXXXXX" beside it (six letters
// or digits), every write checked; it is put onto the disk, given the old
// file's permissions (mode when there is none), and renamed over the file;
// then the folder is put onto the disk. 0, or the error number of the first
// step that failed, after which the file is as it was and the new one gone.
int ReplaceContents(const FolderItem& file, const QByteArray& bytes, mode_t mode);
// Removes the "<name>.XXXXXX" files beside the file that a writer killed
// while it wrote left behind (regular files of this user only). Only while
// no writer of the file can be at work, under its lock. How many went.
int RemoveStaleReplacements(const FolderItem& file);

// Renames from over to in one step: whoever opens to sees the old item or
// the new one, never neither.
int RenameOver(const FolderItem& from, const FolderItem& to);
// Puts the folder's entries (a rename into it) onto the disk.
int FlushFolder(const FolderItem& folder);
// Removes a file or a link (never what a link leads to).
int Remove(const FolderItem& item);
// Whether the open file lies on the file system that holds the folder.
bool SameFileSystem(int fd, const FolderItem& folder);

// The framework's error code of a failure: 101 file not found, 102 access
// denied, 103 not enough memory, 104 file in use, 105 invalid name, -34 disk
// full; every other system error number is given as it is.
std::int32_t FolderItemErrorCode(int errorNumber);

} // namespace Framework::Files
