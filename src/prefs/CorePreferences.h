#pragma once
// The preferences store: every setting of the program as a typed value in
// the application's preferences domain, with an in-memory defaults table and
// one scope chosen for the whole run.
//
// Getters never fail: a key absent from the domain answers its default, or
// "", false, 0 when it has none (also before Load). Setters write through to
// the domain and synchronise at once; they return false when the settings
// could not be written to disk (the failure is logged as well). A write held
// up by another process's lock is not a failure: it is retried in the
// background, and the player is told if that fails too.
//
// Each key is declared in a settings catalogue (prefs/SettingsCatalogue.h):
// callers pass an entry's Key(), and a debug build reports a key read that
// no catalogue lists.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/storage/PreferencesDomain.h"
#include "prefs/WindowPrefs.h"

namespace CorePreferences {

// A structured value in memory: text keys to text, booleans, 32-bit integers,
// doubles, floats, nested dictionaries (QVariantMap) and lists of
// dictionaries (QVariantList of QVariantMap).
using Dictionary = QVariantMap;

// --- Scope and synchronisation ---

bool HasInitialized();
// 1: all users on the current host; 0: the current user on any host.
std::int32_t AccessMode();
Framework::PreferencesUser GetUsername();
Framework::PreferencesHost GetHost();
// Writes the current scope to disk and re-reads it; logs and returns false on
// failure. A write held up by another process's lock is retried in the
// background (see Framework::Preferences::Synchronize) and answers true:
// Framework::Preferences::HasPendingWrites tells it from a finished one, and
// the crash and immediate-exit paths write it first
// (Framework::Preferences::FlushPending).
bool Synchronize();

// The all-users scope, whatever scope this run uses: the start-up reads
// CoreSettings::SavePreferencesForAllUsers there, so that setting is read
// and written there alone. The getter answers false for an absent key. The setter
// writes and synchronises; when the scope cannot be written (an ordinary
// user may only read it) the value there is put back as it was, the failure
// is logged, and it answers false.
bool GetAllUsersPrefsBoolValue(const QString& key);
bool SetAllUsersPrefsValue(const QString& key, bool value);
// The file that holds the all-users scope.
QString AllUsersFilePath();

// --- Defaults ---

void SetPrefsDefaultValue(const QString& key, const QVariant& value);
void SetupGlobalDefaults();
// The defaults table (empty before Load).
const QVariantMap& dPreferenceDefaults();

// --- Single values ---

QString GetPrefsStrValue(const QString& key, bool enciphered = false);
bool GetPrefsBoolValue(const QString& key);
double GetPrefsNumberValue(const QString& key);
QDateTime GetPrefsDateValue(const QString& key, const QDateTime& defaultValue);
QByteArray GetPrefsBinaryValue(const QString& key);

// An empty text removes the key.
bool SetPrefsValue(const QString& key, const QString& value, bool enciphered = false);
bool SetPrefsValue(const QString& key, const char* value, bool enciphered = false);
bool SetPrefsValue(const QString& key, bool value, bool remove = false);
// Numbers are always stored as reals.
bool SetPrefsValue(const QString& key, double value, bool remove = false);
bool SetPrefsValue(const QString& key, std::int32_t value, bool remove = false);
// A null date removes the key; stored as its TotalSeconds.
bool SetPrefsValue(const QString& key, const QDateTime& value);
// Empty data removes the key.
bool SetPrefsBinaryValue(const QString& key, const QByteArray& data);

// The sealed bytes of a text (empty for an empty text); nothing without a key.
std::optional<QByteArray> CPData_Encrypt(const QString& plain);
// The text; nothing when the bytes cannot be deciphered under the key.
std::optional<QString> CPData_Decrypt(const QByteArray& sealed);

// --- Dictionaries and lists ---

std::optional<Dictionary> GetPrefsDictionaryValue(const QString& key);
// Nothing removes the key; an empty dictionary is stored as one.
bool SetPrefsDictionaryValue(const QString& key, const std::optional<Dictionary>& value);
QList<Dictionary> GetPrefsDictionariesValue(const QString& key);
// An empty list removes the key.
bool SetPrefsDictionariesValue(const QString& key, const QList<Dictionary>& list);

// Stored form to memory and back. RBDictToCFDict throws
// Framework::TypeMismatchException for a nested value that is an object but
// not a dictionary, or a list that is not a list of dictionaries.
Dictionary RBDictFromCFDict(const QVariantMap& stored);
QVariantMap RBDictToCFDict(const Dictionary& dictionary);

// --- Window geometry ---

// Stores the window's geometry and toolbar state under the key, replacing
// what was there. toolbarMode is not used (the window's own mode is stored).
// A null window throws Framework::NilObjectException and stores nothing.
bool SetPrefsValue(const QString& key, const WindowGeometrySource* window, std::int32_t toolbarMode,
                   bool toolbarVisible, std::int32_t lastPanel);
WindowPrefs GetPrefsWindowValue(const QString& key);

// --- Loading and saving ---

// The game's part of loading and saving, installed before Load.
struct LocalPreferencesHooks {
    std::function<void()> SetupLocalDefaults;
    std::function<void()> LoadLocalPreferences;
    std::function<bool()> SaveLocalPreferences;
};
void SetLocalPreferencesHooks(LocalPreferencesHooks hooks);

// Once per process: chooses the scope, builds the defaults, lets the game
// register its defaults and read its high scores.
void Load();
// Writes CoreSettings::LastVersion and the game's high scores, then synchronises,
// waiting a bounded time for another process's lock. When that fails the
// player is told what failed and what to do (Framework::PlayerNotice), and it
// returns false. Does nothing and returns false unless Load completed, so a
// start-up that failed early never overwrites the stored scores.
bool Save();

} // namespace CorePreferences
