/*
 * Reads and writes preferences in one of two scopes, for the present user or for all users of this
 * machine. The GetPrefs functions look in the store first, then among the defaults, and then give
 * an empty or caller-supplied value; the SetPrefs functions end in Write, which changes the key
 * and synchronises at once. One State per process holds the scope, the defaults and the hooks.
 * Load settles the scope and fills the defaults, so it belongs before ordinary reads, and Save
 * does nothing until Load has finished.
 */
#include "CorePreferences.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <limits>

#include "platform/app/ProcessState.h"
#include "platform/system/Date.h"
#include "platform/app/Exceptions.h"
#include "platform/storage/PlayerNotice.h"
#include "platform/storage/PreferencesCipher.h"
#include "platform/storage/PreferencesFormat.h"
#include "platform/system/SystemLog.h"
#include "prefs/CoreFoundationExtension.h"
#include "prefs/CoreSettings.h"
#include "prefs/SettingsCatalogue.h"

namespace CorePreferences {
namespace {

using Framework::PreferencesFormat::Kind;
using Framework::PreferencesFormat::KindOf;

// The two flags differ while Load runs, and stay different if a hook throws: the run then counts
// as initialised but not as loaded.
struct State {
    bool hasInitialized = false;
    // Load ran to its end; only then may Save write.
    bool loadCompleted = false;
    // 1 means any user on this host, 0 the current user on any host. GetUsername and GetHost
    // derive the scope from it at each call, so changing it redirects the reads and writes that
    // follow.
    std::int32_t accessMode = 0;
    // Exists from the start, so getters used before Load answer empty values.
    QVariantMap defaults;
    // Any of the hooks may be empty; Load and Save test each before calling it.
    LocalPreferencesHooks hooks;
};

State& S() { return Framework::ProcessState::Get<State>(); }

std::optional<QVariant> Stored(const QString& key) {
#ifndef NDEBUG
    Settings::ReportUncatalogued(key);
#endif
    // No value means nothing is stored in the present scope. That differs from a stored value that
    // converts to something empty, which still hides the default.
    return Framework::Preferences::CopyValue(key, GetUsername(), GetHost());
}

std::optional<QVariant> Default(const QString& key) {
    const auto it = S().defaults.constFind(key);
    if (it == S().defaults.cend()) return std::nullopt;
    return *it;
}

// Writes (or, with an invalid value, removes) the key and synchronises.
bool Write(const QString& key, const QVariant& value) {
    // Each call synchronises, so a series of single settings costs one synchronisation apiece.
    // When that fails, the result is false but the new value is not taken back here.
    Framework::Preferences::SetValue(key, value, GetUsername(), GetHost());
    return Synchronize();
}

bool IsObject(const QVariant& value) {
    // Besides pointers, a valid value with no conversion to a string counts as an object, a
    // rectangle for instance. An invalid value does not, so RBDictToCFDict drops it instead of
    // throwing.
    const QMetaType::TypeFlags flags = value.metaType().flags();
    return flags.testAnyFlags(QMetaType::PointerToQObject | QMetaType::IsPointer | QMetaType::SharedPointerToQObject |
                              QMetaType::WeakPointerToQObject | QMetaType::TrackingPointerToQObject) ||
           (value.isValid() && !value.canConvert<QString>());
}

// A list that must hold dictionaries, as stored form.
QVariantList ListToStored(const QVariant& value) {
    QVariantList stored;
    if (value.typeId() == qMetaTypeId<QList<QVariantMap>>()) {
        for (const QVariantMap& item : value.value<QList<QVariantMap>>()) stored.append(RBDictToCFDict(item));
        return stored;
    }
    // The checks throw before the caller has written anything, so a list with one bad element
    // leaves the stored preference as it was.
    if (value.typeId() != QMetaType::QVariantList)
        throw Framework::TypeMismatchException("A list in a dictionary must be a list of dictionaries");
    for (const QVariant& item : value.toList()) {
        if (item.typeId() != QMetaType::QVariantMap)
            throw Framework::TypeMismatchException("A list in a dictionary holds a value that is not a dictionary");
        stored.append(RBDictToCFDict(item.toMap()));
    }
    return stored;
}

bool IsListType(const QVariant& value) {
    const int type = value.typeId();
    // A string list counts as a list so that ListToStored refuses it. Otherwise one with a single
    // item would convert to a string and be stored as plain text.
    return type == QMetaType::QVariantList || type == QMetaType::QStringList ||
           type == qMetaTypeId<QList<QVariantMap>>();
}

QVariantList DictionariesIn(const QVariantList& items) {
    QVariantList dictionaries;
    // Items that are not dictionaries are skipped silently, in contrast to ListToStored, which
    // refuses them when writing.
    for (const QVariant& item : items)
        if (KindOf(item) == Kind::Dictionary) dictionaries.append(RBDictFromCFDict(item.toMap()));
    return dictionaries;
}

QString EntryText(const Dictionary& dictionary, const QString& key) {
    // Accepts a number as well as a text, and gives a null string for a missing entry.
    const auto it = dictionary.constFind(key);
    return it == dictionary.cend() ? QString() : it->toString();
}

std::int32_t EntryInt(const Dictionary& dictionary, const QString& key, std::int32_t fallback) {
    const auto it = dictionary.constFind(key);
    // The fallback covers a missing entry alone; an entry that is there but cannot be read as a
    // number gives 0.
    return it == dictionary.cend() ? fallback : it->toInt();
}

} // namespace

// --- Scope and synchronisation ---

bool HasInitialized() { return S().hasInitialized; }
std::int32_t AccessMode() { return S().accessMode; }

Framework::PreferencesUser GetUsername() {
    return S().accessMode == 1 ? Framework::PreferencesUser::Any : Framework::PreferencesUser::Current;
}

Framework::PreferencesHost GetHost() {
    return S().accessMode == 1 ? Framework::PreferencesHost::Current : Framework::PreferencesHost::Any;
}

namespace {

bool Synchronized(bool ok) {
    if (!ok) Framework::SystemLog::Write(QStringLiteral("Failed to synchronize preferences between RAM and disk."));
    return ok;
}

bool Synchronized(Framework::Preferences::SyncResult result) {
    // Any result other than Failed passes as success, and failures reach the log through the
    // overload above.
    return Synchronized(result != Framework::Preferences::SyncResult::Failed);
}

} // namespace

bool Synchronize() { return Synchronized(Framework::Preferences::Synchronize(GetUsername(), GetHost())); }

bool GetAllUsersPrefsBoolValue(const QString& key) {
#ifndef NDEBUG
    Settings::ReportUncatalogued(key);
#endif
    // The scope is fixed here, not taken from the access mode, and the defaults are not consulted:
    // a setting that is not stored reads false.
    const auto value = Framework::Preferences::CopyValue(key, Framework::PreferencesUser::Any,
                                                         Framework::PreferencesHost::Current);
    return value ? CoreFoundationExtension::ToBooleanVDL(*value, key, false) : false;
}

bool SetAllUsersPrefsValue(const QString& key, bool value) {
    constexpr auto user = Framework::PreferencesUser::Any;
    constexpr auto host = Framework::PreferencesHost::Current;
    // Remembered so that a refused write can be undone. If true was stored and writing false
    // fails, true goes back; if nothing was stored, the invalid value given back removes the key
    // again.
    const std::optional<QVariant> before = Framework::Preferences::CopyValue(key, user, host);
    Framework::Preferences::SetValue(key, value, user, host);
    if (Synchronized(Framework::Preferences::Synchronize(user, host))) return true;
    // Left in memory, the refused value would read as set for the rest of
    // the run.
    Framework::Preferences::SetValue(key, before.value_or(QVariant()), user, host);
    return false;
}

QString AllUsersFilePath() {
    return Framework::Preferences::FilePath(Framework::PreferencesUser::Any, Framework::PreferencesHost::Current);
}

// --- Defaults ---

void SetPrefsDefaultValue(const QString& key, const QVariant& value) { S().defaults.insert(key, value); }

void SetupGlobalDefaults() {
    // Settings without a default are left out, so that their getters go on to their own empty
    // value or to the one the caller supplies.
    for (const Settings::Setting* setting : CoreSettings::All())
        if (setting->HasDefault()) SetPrefsDefaultValue(setting->Key(), setting->Default());
}

const QVariantMap& dPreferenceDefaults() { return S().defaults; }

// --- Single values ---

QString GetPrefsStrValue(const QString& key, bool enciphered) {
    if (enciphered) {
        const QByteArray sealed = GetPrefsBinaryValue(key);
        // Nothing to decipher is no failure, so it is not logged. An empty text is stored this way
        // too, by having its key removed.
        if (sealed.isEmpty()) return QString();
        const std::optional<QString> plain = CPData_Decrypt(sealed);
        if (plain) return *plain;
        // Altered, or sealed under another key. The line names neither the
        // setting nor anything of its bytes.
        Framework::SystemLog::Write(QStringLiteral("An enciphered preference cannot be deciphered; it reads as empty."));
        return QString();
    }
    // What is stored may be of another kind than text, so it goes through the lenient conversion:
    // a stored true reads as "Yes".
    if (const auto value = Stored(key)) return CoreFoundationExtension::ToStringVDL(*value, key, false, false);
    if (const auto fallback = Default(key)) return fallback->toString();
    return QString();
}

bool GetPrefsBoolValue(const QString& key) {
    // The test is whether something is stored, not whether it is true, so a stored false wins over
    // a default of true.
    if (const auto value = Stored(key)) return CoreFoundationExtension::ToBooleanVDL(*value, key, false);
    if (const auto fallback = Default(key)) return fallback->toBool();
    return false;
}

double GetPrefsNumberValue(const QString& key) {
    if (const auto value = Stored(key)) return CoreFoundationExtension::ToDoubleVDL(*value, key, false);
    if (const auto fallback = Default(key)) return fallback->toDouble();
    return 0.0;
}

QDateTime GetPrefsDateValue(const QString& key, const QDateTime& defaultValue) {
    // Dates are stored as a number of seconds, as the date overload of SetPrefsValue writes them,
    // while a default is held as a date and needs no conversion.
    if (const auto value = Stored(key))
        return Framework::DateFromTotalSeconds(CoreFoundationExtension::ToDoubleVDL(*value, key, false));
    if (const auto fallback = Default(key)) return fallback->toDateTime();
    return defaultValue;
}

QByteArray GetPrefsBinaryValue(const QString& key) {
    // A stored value of another kind gives no bytes, and the default is not tried in its place.
    if (const auto value = Stored(key)) return KindOf(*value) == Kind::Data ? value->toByteArray() : QByteArray();
    if (const auto fallback = Default(key)) return fallback->toString().toUtf8();
    return QByteArray();
}

bool SetPrefsValue(const QString& key, const QString& value, bool enciphered) {
    if (enciphered) {
        const std::optional<QByteArray> sealed = CPData_Encrypt(value);
        if (!sealed) return false; // no key: nothing is stored
        // An empty text seals to no bytes, and storing no bytes removes the key.
        return SetPrefsBinaryValue(key, *sealed);
    }
    // An empty text removes the key, so the next read gives the default if there is one, not "".
    return Write(key, value.isEmpty() ? QVariant() : QVariant(value));
}

bool SetPrefsValue(const QString& key, const char* value, bool enciphered) {
    // Without this overload a string literal would go to the bool one, because C++ prefers turning
    // a pointer into a bool over building a QString, and true would be stored.
    return SetPrefsValue(key, QString::fromUtf8(value), enciphered);
}

// With remove set, the value passed along is ignored.
bool SetPrefsValue(const QString& key, bool value, bool remove) { return Write(key, remove ? QVariant() : QVariant(value)); }

bool SetPrefsValue(const QString& key, double value, bool remove) { return Write(key, remove ? QVariant() : QVariant(value)); }

bool SetPrefsValue(const QString& key, std::int32_t value, bool remove) {
    // Stored as a real number, like the other numbers. A double holds every 32-bit integer
    // exactly, so nothing is lost.
    return SetPrefsValue(key, static_cast<double>(value), remove);
}

bool SetPrefsValue(const QString& key, const QDateTime& value) {
    // An invalid date removes the key; a valid one is stored as its seconds.
    return Write(key, value.isValid() ? QVariant(Framework::TotalSeconds(value)) : QVariant());
}

bool SetPrefsBinaryValue(const QString& key, const QByteArray& data) {
    return Write(key, data.isEmpty() ? QVariant() : QVariant(data));
}

std::optional<QByteArray> CPData_Encrypt(const QString& plain) {
    // Returned before the cipher is reached, so clearing an enciphered setting works even when
    // there is no key to seal with.
    if (plain.isEmpty()) return QByteArray();
    return Framework::PreferencesCipher::Encipher(plain.toUtf8());
}

std::optional<QString> CPData_Decrypt(const QByteArray& sealed) {
    const std::optional<QByteArray> plain = Framework::PreferencesCipher::Decipher(sealed);
    // Kept apart from an empty text, so that GetPrefsStrValue can log a value it could not open.
    if (!plain) return std::nullopt;
    return QString::fromUtf8(*plain);
}

// --- Dictionaries and lists ---

Dictionary RBDictFromCFDict(const QVariantMap& stored) {
    Dictionary dictionary;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        // The key goes through the string conversion for the removal of NUL characters.
        const QString key = CoreFoundationExtension::ToStringVDL(it.key(), QString(), false, false);
        const QVariant& value = it.value();
        switch (KindOf(value)) {
        case Kind::String: dictionary.insert(key, value.toString()); break;
        case Kind::Real: dictionary.insert(key, value.toDouble()); break;
        case Kind::Integer: dictionary.insert(key, Framework::PreferencesFormat::Int32Value(value)); break;
        case Kind::Boolean: dictionary.insert(key, value.toBool()); break;
        // Nested dictionaries are converted by the same rules, to any depth.
        case Kind::Dictionary: dictionary.insert(key, RBDictFromCFDict(value.toMap())); break;
        case Kind::Array: dictionary.insert(key, DictionariesIn(value.toList())); break;
        case Kind::Date: dictionary.insert(key, CoreFoundationExtension::ToRBDateVDL(value)); break;
        // Data becomes text such as "0A FF". Written back through RBDictToCFDict it is stored as
        // that text, no longer as data.
        case Kind::Data: dictionary.insert(key, CoreFoundationExtension::ToStringVDL(value, QString(), false, false)); break;
        case Kind::Unknown:
            // The entry is left out and the rest of the dictionary is still converted.
            Framework::SystemLog::Write(QStringLiteral("Unhandled RBDictFromCFDict() of type: ") +
                                        Framework::PreferencesFormat::KindName(value));
            break;
        }
    }
    return dictionary;
}

QVariantMap RBDictToCFDict(const Dictionary& dictionary) {
    QVariantMap stored;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        const QVariant& value = it.value();
        // These four scalar types keep their kind. Others that have a text form, such as a date or
        // a 64-bit integer, are stored as that text by the last branch below.
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::Float: stored.insert(it.key(), value); break;
        case QMetaType::QVariantMap: stored.insert(it.key(), RBDictToCFDict(value.toMap())); break;
        default:
            // Lists are tested before objects, because a list of dictionaries has no string form
            // and would otherwise be refused as an object.
            if (IsListType(value)) {
                stored.insert(it.key(), ListToStored(value));
            } else if (IsObject(value)) {
                throw Framework::TypeMismatchException("A value in a dictionary is an object but not a dictionary");
            } else if (const QString text = value.toString(); !text.isEmpty()) {
                // An entry with an empty text is not stored, so after reading back its key is
                // missing instead of empty.
                stored.insert(it.key(), text);
            }
        }
    }
    return stored;
}

std::optional<Dictionary> GetPrefsDictionaryValue(const QString& key) {
    if (const auto value = Stored(key)) {
        // A stored value of another kind answers none; the default is used when nothing at all is
        // stored.
        if (KindOf(*value) != Kind::Dictionary) return std::nullopt;
        return RBDictFromCFDict(value->toMap());
    }
    if (const auto fallback = Default(key); fallback && fallback->typeId() == QMetaType::QVariantMap)
        return fallback->toMap();
    return std::nullopt;
}

bool SetPrefsDictionaryValue(const QString& key, const std::optional<Dictionary>& value) {
    // None removes the key, while an empty dictionary is stored as such. The conversion runs
    // before Write, so an exception from it leaves the old value in place.
    return Write(key, value ? QVariant(RBDictToCFDict(*value)) : QVariant());
}

QList<Dictionary> GetPrefsDictionariesValue(const QString& key) {
    QList<Dictionary> list;
    if (const auto value = Stored(key)) {
        if (KindOf(*value) == Kind::Array)
            for (const QVariant& item : DictionariesIn(value->toList())) list.append(item.toMap());
        // Reached for a stored value of any kind, so one that is not a list gives an empty list,
        // not the default.
        return list;
    }
    if (const auto fallback = Default(key)) {
        // A default may have been registered as a typed list or as a general one. In the general
        // form an item that is not a dictionary becomes an empty one instead of being skipped.
        if (fallback->typeId() == qMetaTypeId<QList<QVariantMap>>()) return fallback->value<QList<QVariantMap>>();
        if (fallback->typeId() == QMetaType::QVariantList)
            for (const QVariant& item : fallback->toList()) list.append(item.toMap());
    }
    return list;
}

bool SetPrefsDictionariesValue(const QString& key, const QList<Dictionary>& list) {
    // An empty list removes the key, so a later read may answer with the default list.
    if (list.isEmpty()) return Write(key, QVariant());
    // Converted whole before anything is written, so a bad element changes nothing.
    QVariantList stored;
    for (const Dictionary& dictionary : list) stored.append(RBDictToCFDict(dictionary));
    return Write(key, stored);
}

// --- Window geometry ---

bool SetPrefsValue(const QString& key, const WindowGeometrySource* window, std::int32_t toolbarMode,
                   bool toolbarVisible, std::int32_t lastPanel) {
    // The mode that is saved comes from the window itself, further down.
    Q_UNUSED(toolbarMode);
    if (!window) throw Framework::NilObjectException("No window to save the geometry of");
    Dictionary geometry;
    // A minimised window contributes no position or size. The new dictionary replaces the stored
    // one whole, so GetPrefsWindowValue then gives empty texts for these four.
    if (!window->IsMinimizedVDL()) {
        geometry.insert(QStringLiteral("Width"), QString::number(window->Width()));
        geometry.insert(QStringLiteral("Height"), QString::number(window->Height()));
        geometry.insert(QStringLiteral("Top"), QString::number(window->Top()));
        geometry.insert(QStringLiteral("Left"), QString::number(window->Left()));
    }
    geometry.insert(QStringLiteral("ToolbarViewSize"), window->ToolbarViewSizeVDL());
    geometry.insert(QStringLiteral("ToolbarViewMode"), window->ToolbarViewModeVDL());
    geometry.insert(QStringLiteral("ToolbarVisible"), toolbarVisible);
    // 0 is what the reader assumes for a missing entry, so it need not be stored.
    if (lastPanel != 0) geometry.insert(QStringLiteral("LastPanel"), lastPanel);
    return SetPrefsDictionaryValue(key, geometry);
}

WindowPrefs GetPrefsWindowValue(const QString& key) {
    // Before Load has begun, the scope is not settled yet, so the store is not read and the
    // fallbacks below are returned.
    const Dictionary stored = HasInitialized() ? GetPrefsDictionaryValue(key).value_or(Dictionary()) : Dictionary();
    WindowPrefs prefs;
    // Position and size stay texts so that a missing one, "", can be told from a real 0.
    prefs.Top = EntryText(stored, QStringLiteral("Top"));
    prefs.Left = EntryText(stored, QStringLiteral("Left"));
    prefs.Width = EntryText(stored, QStringLiteral("Width"));
    prefs.Height = EntryText(stored, QStringLiteral("Height"));
    prefs.ToolbarViewSize = EntryInt(stored, QStringLiteral("ToolbarViewSize"), 1);
    prefs.ToolbarViewMode = EntryInt(stored, QStringLiteral("ToolbarViewMode"), 1);
    const auto visible = stored.constFind(QStringLiteral("ToolbarVisible"));
    // A missing entry means visible, so a window never saved before shows its toolbar.
    prefs.ToolbarVisible = visible == stored.cend() ? true : visible->toBool();
    prefs.LastPanel = EntryInt(stored, QStringLiteral("LastPanel"), 0);
    return prefs;
}

// --- Loading and saving ---

void SetLocalPreferencesHooks(LocalPreferencesHooks hooks) { S().hooks = std::move(hooks); }

void Load() {
    State& s = S();
    if (s.hasInitialized) return;
    // Set before any work, so a hook that calls Load again returns at once, and hooks can already
    // read window geometry.
    s.hasInitialized = true;
    // Defaults registered before Load are discarded here; local ones belong in the
    // SetupLocalDefaults hook.
    s.defaults.clear();
    // Whether to keep the settings for all users is itself read in that scope.
    s.accessMode = 1;
    Synchronize();
    // The defaults are still empty at this point, so a setting that is not stored reads false and
    // the personal scope is chosen.
    if (!GetPrefsBoolValue(CoreSettings::SavePreferencesForAllUsers.Key())) {
        s.accessMode = 0;
        // The scope has just changed, so the personal settings are synchronised before the hooks
        // read them.
        Synchronize();
    }
    SetupGlobalDefaults();
    // Runs after the global defaults, so a local default for the same key replaces the global one.
    // Both are in place when the next hook starts reading.
    if (s.hooks.SetupLocalDefaults) s.hooks.SetupLocalDefaults();
    if (s.hooks.LoadLocalPreferences) s.hooks.LoadLocalPreferences();
    s.loadCompleted = true;
}

bool Save() {
    State& s = S();
    // If Load never ran or was broken off by an exception, nothing is written, which keeps a
    // half-loaded state from replacing what is stored.
    if (!s.loadCompleted) return false;
    // The result of this write is not looked at; the synchronisation at the end decides what Save
    // returns.
    SetPrefsValue(CoreSettings::LastVersion.Key(), QCoreApplication::applicationVersion());
    if (s.hooks.SaveLocalPreferences) s.hooks.SaveLocalPreferences();
    // The last chance to write this run's high scores: wait for a write that
    // another process holds up, and tell the player when it fails.
    if (Synchronized(Framework::Preferences::SynchronizeAndWait(GetUsername(), GetHost()))) return true;
    QString why = Framework::Preferences::LastError(GetUsername(), GetHost());
    // The reason opens a sentence in the message, hence the capital. The test guards the access to
    // the first character.
    if (!why.isEmpty()) why[0] = why[0].toUpper();
    // The message names the folder, not the file, since the advice is about the right to write
    // there.
    const QString folder = QFileInfo(Framework::Preferences::FilePath(GetUsername(), GetHost())).absolutePath();
    Framework::PlayerNotice::Show(
        QStringLiteral("Your settings and high scores could not be saved.\n\n%1. Check that you may write to the "
                       "folder %2 and that no other copy of Merivane is running; the high scores of this session "
                       "are lost.")
            .arg(why, folder));
    return false;
}

} // namespace CorePreferences
