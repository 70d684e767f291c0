/*
 * Runs the preferences store through its whole life on files of the test's own: registering
 * defaults, loading, reading and setting values, and the save at quitting. Load picks the scope
 * and builds the defaults, and until then getters answer empty and Save refuses. Tests therefore
 * install hooks and prepare files before Load, then compare what getters answer with what is
 * stored and what is on disk. Failures are followed through the log, the notices shown to the
 * player, or an exception. The later parts cover dictionaries, lists and window geometry, which
 * are stored as dictionaries too.
 */
#include <QPoint>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

#include "platform/app/Exceptions.h"
#include "platform/system/SystemLog.h"
#include "harness/CorePreferencesFixture.h"

using namespace CorePreferences;
using Framework::LogCapture;

namespace {

// The line logged for a failed synchronise. Tests compare it whole and count it, so it must match
// the logged text exactly.
const QString kFailed = QStringLiteral("Failed to synchronize preferences between RAM and disk.");

QString K(const char* key) { return QString::fromLatin1(key); }

// The store with five further defaults, registered through a hook in the way the program does it.
// Tests that need other hooks replace the whole set before they call Load.
class Store : public CorePreferencesFixture {
protected:
    void SetUp() override {
        // The base is set up first, since the hooks below belong to the surroundings it prepares.
        CorePreferencesFixture::SetUp();
        // The game's defaults as its hook registers them.
        SetLocalPreferencesHooks({[] {
                                      SetPrefsDefaultValue(K("MusicEnabled"), true);
                                      SetPrefsDefaultValue(K("VedoHopTurn"), false);
                                      SetPrefsDefaultValue(K("AllowKeyDown"), true);
                                      SetPrefsDefaultValue(K("GameSpeedModifier"), std::int32_t(0));
                                      SetPrefsDefaultValue(K("GameHopDelay"), std::int32_t(0));
                                  },
                                  nullptr, nullptr});
    }
};

// Defaults are kept apart from the stored values. A getter falls back to them, but reading a
// default puts nothing into the store and makes no file.
TEST_F(Store, AnEmptyDomainAnswersEveryDefaultAndStoresNone) {
    Load();
    const struct {
        const char* key;
        bool value;
    } booleans[] = {
        {"CheckUpdatesAtStartup", true}, {"WebNoticesCheckEnabled", true}, {"CompletedInitialSetup", false},
        {"ShowUnsupportedWarning", true}, {"ShowDebugMenu", false},        {"EnableLiveSearch", true},
        {"WarnLargeXML", true},          {"SkipLargeXML", false},          {"ResolveFileLocationsExtensively", false},
        {"MusicEnabled", true},          {"VedoHopTurn", false},           {"AllowKeyDown", true},
    };
    for (const auto& c : booleans) {
        EXPECT_EQ(GetPrefsBoolValue(K(c.key)), c.value) << c.key;
        EXPECT_FALSE(Stored(K(c.key))) << c.key;
    }
    EXPECT_EQ(GetPrefsNumberValue(K("ProxyPort")), 80.0);
    EXPECT_EQ(GetPrefsNumberValue(K("GameSpeedModifier")), 0.0);
    EXPECT_EQ(GetPrefsNumberValue(K("GameHopDelay")), 0.0);
    EXPECT_EQ(GetPrefsStrValue(K("SoftwareUpdateLastMsg")), QStringLiteral("Not checked."));
    // The twelve booleans, three numbers and one text checked above. The hook adds five of the
    // sixteen.
    EXPECT_EQ(dPreferenceDefaults().size(), 16);
    EXPECT_FALSE(QFileInfo::exists(UserFile())) << "defaults are never written";
}

// A missing value has a neutral answer for each kind: an empty text, false, 0 or empty data. A
// date getter gives back the caller's own fallback. A missing dictionary is no dictionary at all,
// which differs from an empty one.
TEST_F(Store, AKeyWithoutDefaultReadsEmpty) {
    Load();
    EXPECT_EQ(GetPrefsStrValue(K("Nothing")), QString());
    EXPECT_FALSE(GetPrefsBoolValue(K("Nothing")));
    EXPECT_EQ(GetPrefsNumberValue(K("Nothing")), 0.0);
    EXPECT_EQ(GetPrefsBinaryValue(K("Nothing")), QByteArray());
    const QDateTime mine = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    EXPECT_EQ(GetPrefsDateValue(K("Nothing"), mine), mine);
    EXPECT_FALSE(GetPrefsDictionaryValue(K("Nothing")));
    EXPECT_TRUE(GetPrefsDictionariesValue(K("Nothing")).isEmpty());
}

// These keys do have defaults, "Not checked.", true and 80, but they are registered by Load and so
// not known yet.
TEST_F(Store, BeforeLoadGettersAnswerEmptyAndSaveWritesNothing) {
    EXPECT_EQ(GetPrefsStrValue(K("SoftwareUpdateLastMsg")), QString());
    EXPECT_FALSE(GetPrefsBoolValue(K("CheckUpdatesAtStartup")));
    EXPECT_EQ(GetPrefsNumberValue(K("ProxyPort")), 0.0);
    EXPECT_TRUE(GetPrefsDictionariesValue(K("HighScores")).isEmpty());
    // A version is set so that Save would have something to write if it went ahead.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    EXPECT_FALSE(Save());
    EXPECT_FALSE(QFileInfo::exists(UserFile()));
}

// There are two ways to remove a key: an empty text or an invalid date does it by its value, while
// booleans and numbers need the third argument, as false and 0 are values worth keeping. After the
// removal the getter answers the default again.
TEST_F(Store, RemovingAKeyBringsItsDefaultBack) {
    Load();
    ASSERT_TRUE(SetPrefsValue(K("SoftwareUpdateLastMsg"), "Up to date."));
    EXPECT_EQ(GetPrefsStrValue(K("SoftwareUpdateLastMsg")), QStringLiteral("Up to date."));
    ASSERT_TRUE(SetPrefsValue(K("SoftwareUpdateLastMsg"), QString()));
    EXPECT_EQ(GetPrefsStrValue(K("SoftwareUpdateLastMsg")), QStringLiteral("Not checked."));
    EXPECT_FALSE(Stored(K("SoftwareUpdateLastMsg")));

    ASSERT_TRUE(SetPrefsValue(K("CheckUpdatesAtStartup"), false));
    EXPECT_FALSE(GetPrefsBoolValue(K("CheckUpdatesAtStartup")));
    // For a boolean or a number the third argument means removal. For a text the same place asks
    // for enciphering, so the two must not be mixed up.
    ASSERT_TRUE(SetPrefsValue(K("CheckUpdatesAtStartup"), false, true));
    EXPECT_TRUE(GetPrefsBoolValue(K("CheckUpdatesAtStartup"))) << "removed whatever the value";

    ASSERT_TRUE(SetPrefsValue(K("ProxyPort"), 3128.0));
    ASSERT_TRUE(SetPrefsValue(K("ProxyPort"), 0.0, true));
    EXPECT_EQ(GetPrefsNumberValue(K("ProxyPort")), 80.0);

    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'600'000'000'500, Qt::UTC);
    ASSERT_TRUE(SetPrefsValue(K("When"), when));
    ASSERT_TRUE(SetPrefsValue(K("When"), QDateTime()));
    EXPECT_FALSE(Stored(K("When")));
}

// The values are looked up on disk with no Save in between, so the setters themselves must have
// written them.
TEST_F(Store, SettersWriteThroughToDiskAtOnce) {
    Load();
    ASSERT_TRUE(SetPrefsValue(K("GameHopDelay"), std::int32_t(5)));
    ASSERT_TRUE(SetPrefsValue(K("VedoHopTurn"), true));
    ASSERT_TRUE(SetPrefsValue(K("Name"), QStringLiteral("Ann")));
    // The 32-bit 5 is stored as 5.0. The type is checked on its own because QVariant finds numbers
    // of different types equal.
    EXPECT_EQ(OnDisk(K("GameHopDelay")), QVariant(5.0)) << "numbers are stored as reals";
    EXPECT_EQ(OnDisk(K("GameHopDelay"))->typeId(), QMetaType::Double);
    EXPECT_EQ(OnDisk(K("VedoHopTurn")), QVariant(true));
    EXPECT_EQ(OnDisk(K("Name")), QVariant(QStringLiteral("Ann")));
}

// A default stands in for a missing value, not for one of the wrong kind. With a default port of
// 80, the text "8080" reads as 8080, and a list reads as 0 and not 80.
TEST_F(Store, StoredValuesOfAnotherKindAreConvertedNotDefaulted) {
    Load();
    // Puts the value in as it is, past the setters, which would have stored a number as a real.
    StoreRaw(K("ProxyPort"), QStringLiteral("8080"));
    EXPECT_EQ(GetPrefsNumberValue(K("ProxyPort")), 8080.0);
    StoreRaw(K("ProxyPort"), QVariantList{1});
    EXPECT_EQ(GetPrefsNumberValue(K("ProxyPort")), 0.0) << "unconvertible reads 0, not the default";

    const struct {
        QVariant stored;
        const char* text;
        bool boolean;
    } cases[] = {
        {true, "Yes", true},       {false, "No", false},      {3.0, "3", true},          {0.5, "0.5", true},
        {QStringLiteral("off"), "off", false},  {QStringLiteral("0"), "0", false},
        {QStringLiteral("2"), "2", true},       {QStringLiteral("frog"), "frog", true},
        {QByteArray("abc"), "61 62 63", false},
    };
    // The same key is read as text and as boolean, so both conversions work on one stored value.
    // Data reads as hex pairs and as false.
    for (const auto& c : cases) {
        StoreRaw(K("Mixed"), c.stored);
        EXPECT_EQ(GetPrefsStrValue(K("Mixed")), QString::fromLatin1(c.text)) << c.stored.typeName();
        EXPECT_EQ(GetPrefsBoolValue(K("Mixed")), c.boolean) << c.text;
    }
}

// A date is stored as its seconds since 1970, a real number. The half second is exact in binary,
// so the date comes back equal to the millisecond.
TEST_F(Store, DatesAndDataRoundTrip) {
    Load();
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'600'000'000'500, Qt::UTC);
    ASSERT_TRUE(SetPrefsValue(K("When"), when));
    EXPECT_EQ(Stored(K("When")), QVariant(1'600'000'000.5));
    EXPECT_EQ(GetPrefsDateValue(K("When"), QDateTime()), when);

    const QByteArray bytes("\x00\x01\xfe\xff", 4);
    ASSERT_TRUE(SetPrefsBinaryValue(K("Blob"), bytes));
    EXPECT_EQ(GetPrefsBinaryValue(K("Blob")), bytes);
    ASSERT_TRUE(SetPrefsValue(K("Text"), "abc"));
    EXPECT_EQ(GetPrefsBinaryValue(K("Text")), QByteArray()) << "a string is not data";
    // Empty data removes the key, just as an empty text does.
    ASSERT_TRUE(SetPrefsBinaryValue(K("Blob"), QByteArray()));
    EXPECT_FALSE(Stored(K("Blob")));
}

// The third argument asks for enciphering, and the getter needs its flag to match: without it the
// stored data is read as plain data and not deciphered.
TEST_F(Store, EncipheredTextIsStoredAsDataAndReadBack) {
    Load();
    LogCapture log;
    const QString secret = QStringLiteral("pr\u00f6xy-secret");
    ASSERT_TRUE(SetPrefsValue(K("ProxyPassword"), secret, true));
    const auto stored = Stored(K("ProxyPassword"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->typeId(), QMetaType::QByteArray);
    // Looks for the plain end of the text in the raw file, which finds it wherever it might have
    // been written.
    EXPECT_FALSE(ReadFile(UserFile()).contains("secret"));
    EXPECT_EQ(GetPrefsStrValue(K("ProxyPassword"), true), secret);
    EXPECT_NE(GetPrefsStrValue(K("ProxyPassword")), secret);

    // Altered, or sealed under another key: reads as empty, and the log
    // learns nothing of it, not even which setting it was.
    QByteArray altered = stored->toByteArray();
    // Changes a single bit of the last byte. The length stays the same, so the change has to be
    // noticed from the content.
    altered[altered.size() - 1] = static_cast<char>(altered.back() ^ 1);
    StoreRaw(K("ProxyPassword"), altered);
    EXPECT_EQ(GetPrefsStrValue(K("ProxyPassword"), true), QString());
    // The value is stored under a second key, and then the first key is put back for reading. What
    // is stored is whole this time, but the key does not fit it.
    Framework::PreferencesCipher::SetKeyFilePath(Root() + QStringLiteral("/another.key"));
    ASSERT_TRUE(SetPrefsValue(K("ProxyPassword"), secret, true));
    Framework::PreferencesCipher::SetKeyFilePath(Root() + QStringLiteral("/key/preferences.key"));
    EXPECT_EQ(GetPrefsStrValue(K("ProxyPassword"), true), QString());
    // The altered value and the one under the other key were each read once with the flag, and
    // each reading logs one line. Reading without the flag logged nothing.
    EXPECT_EQ(log.Lines().size(), 2) << "one line for each";
    for (const QString& line : log.Lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("ProxyPassword"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("secret"))) << line.toStdString();
        // The first three bytes in hex, in the form data takes when read as text. Not even the
        // enciphered bytes may show in the log.
        EXPECT_FALSE(line.contains(QString::fromLatin1(altered.toHex(' ').toUpper().left(8)))) << line.toStdString();
    }

    ASSERT_TRUE(SetPrefsValue(K("ProxyPassword"), QString(), true));
    EXPECT_FALSE(Stored(K("ProxyPassword"))) << "an empty text removes the key, enciphered or not";
}

// The folder's parent is a regular file, so the folder cannot be made, whoever runs the test. Each
// setter reports its own failure by its result and by one line in the log.
TEST_F(Store, AFailedSynchroniseIsLoggedOncePerCallAndReported) {
    const QString blocker = Root() + QStringLiteral("/blocker");
    WriteFile(blocker, "a file, not a folder");
    Framework::Preferences::SetUserFolder(blocker + QStringLiteral("/merivane"));
    // Load comes before the capture, so that lines it may log itself are not counted.
    Load();
    LogCapture log;
    EXPECT_FALSE(SetPrefsValue(K("a"), "text"));
    EXPECT_FALSE(SetPrefsValue(K("b"), true));
    EXPECT_FALSE(SetPrefsValue(K("c"), 1.5));
    EXPECT_FALSE(SetPrefsDictionaryValue(K("d"), Dictionary{{K("x"), 1}}));
    EXPECT_EQ(log.Lines(), QStringList(4, kFailed));
    // The value is kept in memory although it could not be written.
    EXPECT_EQ(GetPrefsStrValue(K("a")), QStringLiteral("text")) << "the store carries on";
    log.Clear();
    EXPECT_FALSE(Save());
    EXPECT_EQ(log.Lines(), QStringList(2, kFailed)) << "LastVersion's setter and the final synchronise";
}

// The quit-time save is the last chance to keep the run's high scores:
// when it fails the player is told what failed and what to do.
enum class QuitFailure { UnwritableFolder, LockNeverFreed };

// One way in which the last save can fail, with a piece of the notice it must lead to. The name
// becomes the name of the test.
struct QuitFailureCase {
    const char* name;
    QuitFailure failure;
    const char* reason; // part of what the player reads
};

// GoogleTest prints parameters through this function; without it a failure would show the raw
// bytes of the struct.
void PrintTo(const QuitFailureCase& c, std::ostream* os) { *os << c.name; }

class QuitSave : public CorePreferencesFixture, public testing::WithParamInterface<QuitFailureCase> {};

// Whatever the cause, the notice has the same headline, a reason that fits the cause and the
// folder that was meant. It is shown once, although a single Save can fail in more than one step.
TEST_P(QuitSave, ThatFailsTellsThePlayer) {
    // Declared outside the switch so that the lock is held until the test ends and Save still
    // meets it.
    std::optional<HeldLock> lock;
    switch (GetParam().failure) {
    case QuitFailure::UnwritableFolder:
        // Root ignores permissions: the folder's parent is a regular file instead.
        WriteFile(Root() + QStringLiteral("/blocker"), "a file");
        Framework::Preferences::SetUserFolder(Root() + QStringLiteral("/blocker/merivane"));
        break;
    case QuitFailure::LockNeverFreed:
        // A short wait, since this lock is not released and the save would otherwise spend its
        // full waiting time on it.
        Framework::Preferences::SetLockWait(std::chrono::milliseconds(50));
        lock.emplace(UserFile());
        ASSERT_TRUE(lock->Held());
        break;
    }
    Load();
    // A folder that can never be made is told at the start already.
    const qsizetype atStart = Notices().size();
    // The notices so far are counted, as the unwritable folder has already caused one at Load.
    // What Save adds is measured against that.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    LogCapture log;
    EXPECT_FALSE(Save());
    ASSERT_EQ(Notices().size(), atStart + 1) << Notices().join(u'|').toStdString();
    const QString notice = Notices().last();
    EXPECT_EQ(Headline(notice), QStringLiteral("Your settings and high scores could not be saved."));
    EXPECT_TRUE(notice.contains(QString::fromLatin1(GetParam().reason))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QFileInfo(UserFile()).absolutePath())) << "where it should have gone";
    EXPECT_TRUE(log.Lines().contains(kFailed));
    // Lets events that are still queued run, so that a second notice shown later would be counted
    // too.
    QCoreApplication::processEvents();
    EXPECT_EQ(Notices().size(), atStart + 1) << "told once";
}

// The piece "annot" fits the word at the start of a sentence and within one alike.
INSTANTIATE_TEST_SUITE_P(Failures, QuitSave,
                         testing::Values(QuitFailureCase{"unwritableFolder", QuitFailure::UnwritableFolder, "annot"},
                                         QuitFailureCase{"lockNeverFreed", QuitFailure::LockNeverFreed, "locked"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Save is called while another holder has the lock, which is freed about 100 milliseconds later.
// It must wait for that and then write everything, without a notice to the player.
TEST_F(Store, TheQuitSaveWaitsForAnotherWriterToFinish) {
    // The third hook runs within Save, so the high scores are written at the same time as the
    // version.
    SetLocalPreferencesHooks({nullptr, nullptr, [] { return SetPrefsValue(K("HighScores"), "saved"); }});
    Load();
    // The lock is taken after Load, so that Save is the first to meet it.
    HeldLock other(UserFile());
    ASSERT_TRUE(other.Held());
    std::thread finish([&] {
        QThread::msleep(100);
        other.Release();
    });
    QCoreApplication::setApplicationVersion(QStringLiteral("1.3"));
    EXPECT_TRUE(Save());
    // The thread uses the lock object of this function, so it has to end before that goes out of
    // scope.
    finish.join();
    EXPECT_EQ(OnDisk(K("HighScores")), QVariant(QStringLiteral("saved")));
    EXPECT_EQ(OnDisk(K("LastVersion")), QVariant(QStringLiteral("1.3")));
    EXPECT_TRUE(Notices().isEmpty());
}

// The flag as found in each of the two scopes, and the access mode that must follow. An empty
// optional means that no file is written for that scope.
struct ScopeCase {
    const char* name;
    std::optional<bool> allUsersFlag;  // "SavePreferencesForAllUsers" in the all-users scope
    std::optional<bool> ownFlag;       // the same key in the current user's scope
    // 1 stands for the scope of all users, 0 for that of the current user.
    std::int32_t accessMode;
};

void PrintTo(const ScopeCase& c, std::ostream* os) { *os << c.name; }

class Scope : public CorePreferencesFixture, public testing::WithParamInterface<ScopeCase> {};

// The all-users scope is any user on the current host, the other is the current user on any host.
// Load picks one of them, and what Save writes must land there and nowhere in the other.
TEST_P(Scope, IsChosenOnceFromTheAllUsersScope) {
    const ScopeCase& c = GetParam();
    // The files have to be there before Load, which reads the flag and settles the scope.
    if (c.allUsersFlag) WriteFile(SystemFile(), Framework::PreferencesFormat::Encode({{K("SavePreferencesForAllUsers"), *c.allUsersFlag}}));
    if (c.ownFlag) WriteFile(UserFile(), Framework::PreferencesFormat::Encode({{K("SavePreferencesForAllUsers"), *c.ownFlag}}));
    Load();
    EXPECT_TRUE(HasInitialized());
    EXPECT_EQ(AccessMode(), c.accessMode);
    const bool allUsers = c.accessMode == 1;
    EXPECT_EQ(GetUsername(), allUsers ? Framework::PreferencesUser::Any : Framework::PreferencesUser::Current);
    EXPECT_EQ(GetHost(), allUsers ? Framework::PreferencesHost::Current : Framework::PreferencesHost::Any);

    QCoreApplication::setApplicationVersion(QStringLiteral("2.5"));
    ASSERT_TRUE(Save());
    const auto user = allUsers ? Framework::PreferencesUser::Any : Framework::PreferencesUser::Current;
    const auto host = allUsers ? Framework::PreferencesHost::Current : Framework::PreferencesHost::Any;
    EXPECT_EQ(OnDisk(K("LastVersion"), user, host), QVariant(QStringLiteral("2.5")));
    const auto other = allUsers ? Framework::PreferencesUser::Current : Framework::PreferencesUser::Any;
    const auto otherHost = allUsers ? Framework::PreferencesHost::Any : Framework::PreferencesHost::Current;
    // Shows that the version was not written to both scopes.
    EXPECT_FALSE(OnDisk(K("LastVersion"), other, otherHost));
}

// The last case has the flag only among the user's own settings, where it does not count: the mode
// stays 0.
INSTANTIATE_TEST_SUITE_P(Load, Scope,
                         testing::Values(ScopeCase{"absent", std::nullopt, std::nullopt, 0},
                                         ScopeCase{"false", false, std::nullopt, 0},
                                         ScopeCase{"true", true, std::nullopt, 1},
                                         ScopeCase{"onlyTheUsersOwn", std::nullopt, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A second Load does nothing: it neither runs the hook again nor builds the defaults anew. Save
// writes the version and runs its own hook each time it is called.
TEST_F(Store, LoadRunsOnceAndSaveWritesTheVersion) {
    int loads = 0;
    SetLocalPreferencesHooks({nullptr, [&] { ++loads; }, [] { return SetPrefsValue(K("HighScores"), "saved"); }});
    Load();
    ASSERT_TRUE(SetPrefsValue(K("GameHopDelay"), 3.0));
    // Registered after the first Load and by no hook, so it would be lost if the second Load
    // started the defaults afresh.
    SetPrefsDefaultValue(K("Extra"), true);
    Load();
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(GetPrefsBoolValue(K("Extra"))) << "the second Load did not rebuild the defaults";

    QCoreApplication::setApplicationVersion(QStringLiteral("1.2"));
    ASSERT_TRUE(Save());
    EXPECT_EQ(OnDisk(K("LastVersion")), QVariant(QStringLiteral("1.2")));
    EXPECT_EQ(OnDisk(K("HighScores")), QVariant(QStringLiteral("saved")));
    // A second save with an empty version has to take away the key that the first one wrote.
    QCoreApplication::setApplicationVersion(QString());
    ASSERT_TRUE(Save());
    EXPECT_FALSE(OnDisk(K("LastVersion"))) << "an empty version removes the key";
}

// The folder can be read but not written. That is no failure while nothing has to be written
// there, so Load must leave the log empty.
TEST_F(Store, AnUnwritableAllUsersScopeIsReadQuietlyAtStartUp) {
    WriteFile(SystemFile(), Framework::PreferencesFormat::Encode({{K("Other"), 1}}));
    chmod(QFile::encodeName(SystemFolder()).constData(), 0555);
    LogCapture log;
    {
        // Root ignores permissions, so Load runs as an ordinary user. The block ends that before
        // the checks are made.
        AsOrdinaryUser ordinary;
        Load();
    }
    EXPECT_EQ(AccessMode(), 0);
    EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join(u'\n').toStdString();
}

// --- Dictionaries and lists ---

TEST_F(Store, DictionariesKeepTheirTypesAndDropEmptyTexts) {
    Load();
    const Dictionary nested{{K("inner"), 1}};
    const QVariantList list{QVariantMap{{K("n"), 1}}, QVariantMap{{K("n"), 2}}};
    // Eleven entries, of which the empty text and the empty value are dropped on storing. A float
    // comes back as a double, and the 64-bit number and the date come back as text, since a
    // dictionary is not stored with those types.
    const Dictionary written{
        {K("text"), QStringLiteral("Ann")}, {K("empty"), QString()},        {K("nil"), QVariant()},
        {K("yes"), true},                   {K("int"), 7},                  {K("whole"), 2.0},
        {K("single"), 1.5f},                {K("nested"), nested},          {K("list"), list},
        {K("int64"), qlonglong(1) << 40},   {K("date"), QDateTime::fromSecsSinceEpoch(0, Qt::UTC)},
    };
    ASSERT_TRUE(SetPrefsDictionaryValue(K("D"), written));
    // Starts afresh, so that the dictionary is read from what was saved and not from what is still
    // in memory.
    Restart();
    Load();
    const auto back = GetPrefsDictionaryValue(K("D"));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->contains(K("empty")));
    EXPECT_FALSE(back->contains(K("nil")));
    const struct {
        const char* key;
        QVariant value;
        int type;
    } expected[] = {
        {"text", QStringLiteral("Ann"), QMetaType::QString}, {"yes", true, QMetaType::Bool},
        {"int", 7, QMetaType::Int},                          {"whole", 2.0, QMetaType::Double},
        {"single", 1.5, QMetaType::Double},                  {"nested", nested, QMetaType::QVariantMap},
        {"list", list, QMetaType::QVariantList},             {"int64", QStringLiteral("1099511627776"), QMetaType::QString},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(back->value(K(e.key)), e.value) << e.key;
        // Checked besides the value, because 2 and 2.0 are equal as variants and a changed type
        // would go unnoticed.
        EXPECT_EQ(back->value(K(e.key)).typeId(), e.type) << e.key;
    }
    EXPECT_EQ(back->value(K("date")).typeId(), QMetaType::QString) << "a date in a dictionary is stored as text";
    EXPECT_EQ(back->size(), 9);
}

// An empty dictionary is a value of its own and is stored; to remove the key the caller passes no
// dictionary. A list has no such difference, so an empty one removes the key.
TEST_F(Store, EmptyDictionaryIsKeptButEmptyListRemoves) {
    Load();
    ASSERT_TRUE(SetPrefsDictionaryValue(K("D"), Dictionary()));
    EXPECT_EQ(GetPrefsDictionaryValue(K("D")), Dictionary());
    ASSERT_TRUE(SetPrefsDictionaryValue(K("D"), std::nullopt));
    EXPECT_FALSE(Stored(K("D")));
    ASSERT_TRUE(SetPrefsDictionariesValue(K("L"), {Dictionary{{K("a"), 1}}}));
    ASSERT_TRUE(SetPrefsDictionariesValue(K("L"), {}));
    EXPECT_FALSE(Stored(K("L")));
    EXPECT_TRUE(GetPrefsDictionariesValue(K("L")).isEmpty());
}

// The raw values are of kinds the setters would not have stored this way. They are converted on
// reading: data to hex text, a date to whole seconds, and 2 to the power of 40 to the largest
// 32-bit number.
TEST_F(Store, ValuesFromAnotherWriterReadLeniently) {
    Load();
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1'700'000'000'750, Qt::UTC);
    StoreRaw(K("D"), QVariantMap{{K("bytes"), QByteArray("abc")},
                              {K("date"), date},
                              {K("strings"), QVariantList{QStringLiteral("a"), QStringLiteral("b")}},
                              {K("big"), qlonglong(1) << 40}});
    const auto d = GetPrefsDictionaryValue(K("D"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->value(K("bytes")), QVariant(QStringLiteral("61 62 63")));
    EXPECT_EQ(d->value(K("date")), QVariant(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC)));
    EXPECT_EQ(d->value(K("strings")), QVariant(QVariantList())) << "a list keeps only its dictionaries";
    EXPECT_EQ(d->value(K("big")), QVariant(std::numeric_limits<std::int32_t>::max()));

    // Two of the four entries are dictionaries. They are kept in their order, and the text and the
    // number between them are skipped without an error.
    StoreRaw(K("L"), QVariantList{QVariantMap{{K("n"), 1}}, QStringLiteral("stray"), 5, QVariantMap{{K("n"), 2}}});
    const QList<Dictionary> list = GetPrefsDictionariesValue(K("L"));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].value(K("n")), QVariant(1));
    EXPECT_EQ(list[1].value(K("n")), QVariant(2));

    EXPECT_FALSE(GetPrefsDictionaryValue(K("L"))) << "a list is not a dictionary";
    EXPECT_TRUE(GetPrefsDictionariesValue(K("D")).isEmpty()) << "a dictionary is not a list";
}

// On reading, an unknown kind costs only its own entry: it is left out and logged with its type
// name. On storing, the same kind is refused with an exception.
TEST_F(Store, AnUnhandledStoredKindIsLoggedAndLeftOut) {
    LogCapture log;
    const Dictionary d = RBDictFromCFDict({{K("odd"), QPoint(1, 2)}, {K("fine"), 1}});
    EXPECT_EQ(d, (Dictionary{{K("fine"), 1}}));
    EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("Unhandled RBDictFromCFDict() of type: QPoint")});
}

// The values are checked before anything is stored, so an exception leaves both the memory and the
// file as they were.
TEST_F(Store, ABadNestedValueThrowsAndLeavesTheStoredValue) {
    Load();
    ASSERT_TRUE(SetPrefsDictionariesValue(K("L"), {Dictionary{{K("keep"), 1}}}));
    const QByteArray before = ReadFile(UserFile());
    // A list with something other than dictionaries in it, a list of texts, and a kind that
    // preferences do not know.
    const QList<QVariant> bad{QVariant(QVariantList{QStringLiteral("not a dictionary")}),
                              QVariant(QStringList{QStringLiteral("x")}), QVariant(QPoint(1, 2))};
    LogCapture log;
    for (const QVariant& value : bad) {
        // The first dictionary is good and the bad value is in the second, so a setter that stored
        // entries one by one would leave a part behind.
        EXPECT_THROW(SetPrefsDictionariesValue(K("L"), {Dictionary{{K("ok"), 1}}, Dictionary{{K("bad"), value}}}),
                     Framework::TypeMismatchException)
            << value.typeName();
        EXPECT_THROW(SetPrefsDictionaryValue(K("L"), Dictionary{{K("bad"), value}}), Framework::TypeMismatchException);
    }
    EXPECT_EQ(GetPrefsDictionariesValue(K("L")), (QList<Dictionary>{Dictionary{{K("keep"), 1}}}));
    EXPECT_EQ(ReadFile(UserFile()), before);
    EXPECT_TRUE(log.Lines().isEmpty()) << "no synchronisation took place";
}

// --- Window geometry ---

class FakeWindow : public WindowGeometrySource {
public:
    bool minimized = false;
    // The left edge is negative, as on a screen to the left of the main one, to show that the sign
    // survives being stored as text.
    int width = 500, height = 400, top = 100, left = -1200;
    std::int32_t toolbarSize = 2, toolbarMode = 3;
    bool IsMinimizedVDL() const override { return minimized; }
    int Width() const override { return width; }
    int Height() const override { return height; }
    int Top() const override { return top; }
    int Left() const override { return left; }
    std::int32_t ToolbarViewSizeVDL() const override { return toolbarSize; }
    std::int32_t ToolbarViewModeVDL() const override { return toolbarMode; }
};

// The four measures are stored as text, the toolbar's two settings and the panel as numbers. The
// last two arguments are the visibility of the toolbar and the last panel.
TEST_F(Store, WindowGeometryRoundTrips) {
    Load();
    FakeWindow window;
    ASSERT_TRUE(SetPrefsValue(K("WindowPreferences"), &window, 0, false, 4));
    WindowPrefs prefs = GetPrefsWindowValue(K("WindowPreferences"));
    EXPECT_EQ(prefs.Left, QStringLiteral("-1200"));
    EXPECT_EQ(prefs.Top, QStringLiteral("100"));
    EXPECT_EQ(prefs.Width, QStringLiteral("500"));
    EXPECT_EQ(prefs.Height, QStringLiteral("400"));
    EXPECT_EQ(prefs.ToolbarViewSize, 2);
    EXPECT_EQ(prefs.ToolbarViewMode, 3);
    EXPECT_FALSE(prefs.ToolbarVisible);
    EXPECT_EQ(prefs.LastPanel, 4);
    EXPECT_EQ(Stored(K("WindowPreferences"))->toMap().value(K("Width")).typeId(), QMetaType::QString);

    // Minimised, without a toolbar, on panel 0: the earlier geometry and panel are gone.
    window.minimized = true;
    window.toolbarSize = window.toolbarMode = 0;
    // The second store replaces the dictionary and does not merge into it. Otherwise the measures
    // of the first would still be there, as a minimised window stores none.
    ASSERT_TRUE(SetPrefsValue(K("WindowPreferences"), &window, 0, true, 0));
    prefs = GetPrefsWindowValue(K("WindowPreferences"));
    // The four texts joined are empty only if each of them is.
    EXPECT_EQ(prefs.Top + prefs.Left + prefs.Width + prefs.Height, QString());
    EXPECT_EQ(prefs.ToolbarViewSize, 0);
    EXPECT_EQ(prefs.ToolbarViewMode, 0);
    EXPECT_TRUE(prefs.ToolbarVisible);
    EXPECT_EQ(prefs.LastPanel, 0);
    // Panel 0 is not written at all. It reads as 0 because that is the default.
    EXPECT_FALSE(Stored(K("WindowPreferences"))->toMap().contains(K("LastPanel")));
}

TEST_F(Store, WindowGeometryDefaults) {
    // The defaults differ from what a window without a toolbar stores: size and mode are 1 here,
    // but a stored 0 stays 0.
    auto expectDefaults = [](const WindowPrefs& p) {
        EXPECT_EQ(p.Top + p.Left + p.Width + p.Height, QString());
        EXPECT_EQ(p.ToolbarViewSize, 1);
        EXPECT_EQ(p.ToolbarViewMode, 1);
        EXPECT_TRUE(p.ToolbarVisible);
        EXPECT_EQ(p.LastPanel, 0);
    };
    // Stored before Load and with a top and a panel that differ from the defaults, so the next
    // check would fail if the getter already looked at the store.
    StoreRaw(K("WindowPreferences"), QVariantMap{{K("Top"), QStringLiteral("5")}, {K("LastPanel"), 2}});
    expectDefaults(GetPrefsWindowValue(K("WindowPreferences"))); // not loaded yet
    Load();
    expectDefaults(GetPrefsWindowValue(K("Never")));
    StoreRaw(K("NotADictionary"), QStringLiteral("text"));
    expectDefaults(GetPrefsWindowValue(K("NotADictionary")));
    // The measures are read as text whatever their stored kind, so the number 12 gives "12".
    StoreRaw(K("Numbers"), QVariantMap{{K("Top"), 12}});
    EXPECT_EQ(GetPrefsWindowValue(K("Numbers")).Top, QStringLiteral("12")) << "a number where text is wanted";

    // The cast picks the overload for windows, as a bare nullptr could also stand for other
    // pointers. The exception comes before anything is written, so the earlier value is still
    // there.
    EXPECT_THROW(SetPrefsValue(K("Numbers"), static_cast<const WindowGeometrySource*>(nullptr), 0, true, 1),
                 Framework::NilObjectException);
    EXPECT_EQ(GetPrefsWindowValue(K("Numbers")).Top, QStringLiteral("12")) << "nothing stored";
}

} // namespace
