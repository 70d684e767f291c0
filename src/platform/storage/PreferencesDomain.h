#pragma once
// The application's preferences domain: one typed key-to-value store per
// scope, kept in files of its own.
//
// Two scopes exist: the current user on any host (a file in the user's XDG
// configuration folder) and all users on the current host (a file in the
// system configuration folder, the first of XDG_CONFIG_DIRS, /etc/xdg by
// default, which an ordinary user can read but not write).
//
// Reads come from memory: the file is read once, without its lock (writers
// replace it atomically, so it is always whole), and again at each
// Synchronize. Set and remove change memory at once; Synchronize merges them
// into the file (re-reading what other processes wrote) under an advisory
// lock and writes it atomically.
//
// A file with values that cannot be read is moved aside to a dated backup;
// every well-formed value is kept and written back, and the player is told
// once what was reset and where the backup is. A settings folder that cannot
// be opened is reported the same way and never written over.
#include <QString>
#include <QVariant>
#include <chrono>
#include <functional>
#include <optional>

namespace Framework {

enum class PreferencesUser { Current, Any };
enum class PreferencesHost { Current, Any };

namespace Preferences {

// The stored value, or nothing when the scope holds none for the key.
// Only (Current user, Any host) and (Any user, Current host) are scopes here;
// the two other pairs throw RuntimeException.
std::optional<QVariant> CopyValue(const QString& key, PreferencesUser user, PreferencesHost host);

// Sets the key in memory; an invalid QVariant removes it. A value of a kind
// the domain cannot keep (see PreferencesFormat) throws RuntimeException and
// changes nothing.
void SetValue(const QString& key, const QVariant& value, PreferencesUser user, PreferencesHost host);

// An edit of a stored value: what the key holds (nothing when absent) in,
// what it is to hold (nothing removes it) out.
using Edit = std::function<std::optional<QVariant>(const std::optional<QVariant>& stored)>;
// Changes the key by an edit of whatever the file holds when the change is
// written, so what another process wrote there meanwhile is edited too,
// never written over. The edit runs at once on the value in memory, and
// again on each later read of the file until the change is written: it must
// answer alike for alike values and must not use the domain. A result of a
// kind the domain cannot keep throws RuntimeException now and is passed over
// later.
void EditValue(const QString& key, const Edit& edit, PreferencesUser user, PreferencesHost host);

enum class SyncResult {
    Done,     // the changes are on the disk (or there were none) and the file was read again
    Pending,  // another process holds the lock: a background retry writes them
    Failed,   // they could not be written (they stay for a later attempt) or the file read
};
// Writes pending changes to disk and re-reads the file. On the GUI thread it
// never waits for another process's lock: the write then goes to a
// background retry, which waits up to the lock wait, and this answers
// Pending; should the retry fail, that is logged and the player is told.
// Off the GUI thread it waits as SynchronizeAndWait does.
SyncResult Synchronize(PreferencesUser user, PreferencesHost host);
// The same, but returns only once the changes are written (true) or have
// failed (within the lock wait and a little more). A background retry does
// the waiting; the GUI thread goes on handling events meanwhile.
bool SynchronizeAndWait(PreferencesUser user, PreferencesHost host);

// Whether any scope holds changes not yet on the disk.
bool HasPendingWrites();
// For a process about to end without its quit path (a crash, a second
// termination signal): writes what is pending in every scope, waiting for
// another process's lock until the time given is up. From any thread; it
// handles no events and tells the player nothing, only the log. True when
// nothing is left unwritten.
bool FlushPending(std::chrono::milliseconds within);

// Why the last synchronisation of the scope failed (empty after a success).
QString LastError(PreferencesUser user, PreferencesHost host);

QString FilePath(PreferencesUser user, PreferencesHost host);

// For a reader that leaves out part of a stored value it cannot use (the
// value goes at the next write): keeps a dated copy of the scope's file as
// it is, logs where, and tells the player; once per run and file.
void KeepDamagedCopy(PreferencesUser user, PreferencesHost host, const QString& what);

// Folder overrides, for tests and special installs; an empty text restores
// the XDG location.
void SetUserFolder(const QString& folder);
void SetSystemFolder(const QString& folder);

// How long a write waits for another process's lock before it fails.
constexpr std::chrono::milliseconds DefaultLockWait{5000};
void SetLockWait(std::chrono::milliseconds wait);

} // namespace Preferences
} // namespace Framework
