#pragma once
// The application's preferences domain: one typed key-to-value store per
// scope, standing in for the platform preferences of the original system.
//
// Two scopes exist: the current user on any host (a file in the user's XDG
// configuration folder) and all users on the current host (a file in the
// system configuration folder, the first of XDG_CONFIG_DIRS, /etc/xdg by
// default, which an ordinary user can read but not write).
//
// Set and remove change memory at once; Synchronize merges them into the file
// (re-reading what other processes wrote) and writes it atomically. A damaged
// file is moved aside to a dated backup, logged once, and the scope starts
// empty: nothing is lost and nothing stops the program.
#include <QString>
#include <QVariant>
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

// Writes pending changes to disk and re-reads the file. False when the
// changes could not be written (they stay in memory for a later attempt) or
// the file could not be read back.
bool Synchronize(PreferencesUser user, PreferencesHost host);

// Why the last Synchronize of the scope failed (empty after a success).
QString LastError(PreferencesUser user, PreferencesHost host);

QString FilePath(PreferencesUser user, PreferencesHost host);

// Folder overrides, for tests and special installs; an empty text restores
// the XDG location.
void SetUserFolder(const QString& folder);
void SetSystemFolder(const QString& folder);

} // namespace Preferences
} // namespace Framework
