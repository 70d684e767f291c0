// The start-up sequence in-process, with the system behind it faked: each
// refusal shows its message, writes its log line, leaves no window open and
// ends the program with status 1; the quit path closes every window, then
// saves once, also when the desktop session ends; and an exception nothing
// catches ends the program with status 1 and saves nothing.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSessionManager>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/App.h"
#include "app/ProgramWiring.h"
#include "app/Startup.h"
#include "game/CoreEngine.h"
#include "game/LocalPreferences.h"
#include "game/wndMain.h"
#include "harness/CorePreferencesFixture.h"
#include "harness/TestEnvironment.h"
#include "platform/app/Application.h"
#include "platform/app/MenuItems.h"
#include "platform/audio/MoviePlayer.h"
#include "platform/system/Paths.h"
#include "platform/system/SystemLog.h"
#include "prefs/CorePreferences.h"
#include "reporter/wndBugReporter.h"
#include "support/GlobalMethods.h"
#include "support/OnlineCheckers.h"
#include "ui/windows/WindowVDL.h"

namespace {

// One record for each ShowMessage call, so a test can check how many messages came, in what order
// and with what text. RecordingWindows fills it by position, so the order of the fields matters.
struct Message {
    QString headline;
    QString explanation;
    // Whether the title screen was open when the message showed.
    bool titleOpen = false;
};

// Stands in for the real message boxes. ShowMessage records and returns at once, so the start-up
// code goes on as if the player had answered. The list belongs to the fixture and is only pointed
// to here, so it must outlive this object.
class RecordingWindows : public GlobalMethods::WindowCommands {
public:
    explicit RecordingWindows(QList<Message>* shown) : mShown(shown) {}
    void ShowMessage(const QString& headline, const QString& explanation, bool modal) override {
        EXPECT_TRUE(modal) << "start-up messages block";
        // Asked while the message is showing, because a refused start-up closes its windows before
        // the test can look. No title window counts as not open.
        const wndMain* title = CoreEngine::TitleWindow();
        mShown->append({headline, explanation, title && title->isVisible()});
    }
    void ShowAboutWindow() override {}
    void ShowPreferencesWindow() override {}
    void RebuildWindowMenu() override {}

private:
    QList<Message>* mShown;
};

// Serves as both checkers: it reports no connection and ignores requests, so a start-up in these
// tests reaches no network through it.
class IdleChecker : public GlobalMethods::UpdateChecker, public GlobalMethods::WebNoticeChecker {
public:
    bool IsConnected() const override { return false; }
    void SetShowAllNotices(bool) override {}
    void Get(const QString&) override {}
};

// The answers the start-up gets about the machine, with defaults that let each step succeed. A
// test changes the public fields after MakeApp and before Event_Open, and reads the counters
// afterwards.
class FakeSystem : public StartupSystem {
public:
    std::int64_t freeBytes = 5'000'000'000;
    // The test program's own file, which is sure to exist while the test runs. The refusal test
    // swaps in a path with no file behind it.
    QString executable = QCoreApplication::applicationFilePath();
    QDateTime buildDate = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    int setupShown = 0;
    int crashLogChecks = 0;

    std::int64_t FreeBytes() override { return freeBytes; }
    QString VolumeName() override { return QStringLiteral("Data"); }
    QString ExecutableFile() override { return executable; }
    QDateTime BuildDate() override { return buildDate; }
    // Plays the assistant by storing its outcome as a preference, since the call itself returns
    // nothing. With completeSetup false the preference stays false, which is how a cancelled setup
    // looks to the start-up.
    void ShowInitialSetup() override {
        ++setupShown;
        CorePreferences::SetPrefsValue(QStringLiteral("CompletedInitialSetup"), completeSetup);
    }
    void ShowSuggestUpgrade() override { ++upgradeShown; }
    bool completeSetup = true;
    int upgradeShown = 0;
    // Ownership of the timer goes to the caller. The QPointer kept here turns null once the timer
    // is destroyed, so a test can tell a timer that lives on from one dropped when the start-up
    // step returned.
    std::unique_ptr<QTimer> MakeWebNoticeTimer() override {
        auto timer = std::make_unique<QTimer>();
        webNoticeTimer = timer.get();
        return timer;
    }
    QPointer<QTimer> webNoticeTimer;
    void CrashLogCheck() override { ++crashLogChecks; }
    void ShowInteractiveBugReporter() override {}
};

// Windows closed with deleteLater still exist until their deferred deletion is delivered. No event
// loop runs in most of these tests, so the deletions are delivered here before counting.
QList<QWidget*> VisibleWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) shown << w;
    return shown;
}

QString Resources() { return TestEnvironment::SourceDir() + QStringLiteral("/resources"); }

class Startup_ : public CorePreferencesFixture {
protected:
    // The base fixture comes first. The support folder points at the repository's complete
    // resources, so a test that arranges nothing else gets past the inventory and sound steps.
    // SupportWith replaces that folder later.
    void SetUp() override {
        CorePreferencesFixture::SetUp();
        ASSERT_TRUE(mSupport.isValid());
        Framework::Paths::SetSupportFolder(Resources());
        mLog = Framework::SystemLog::AddSink([this](const QString& line) { mLines << line; });
    }
    void TearDown() override {
        // The sink goes first, because its lambda writes to mLines through this fixture and the
        // teardown below may still log. The application goes next, then the windows: the loop
        // deletes the first one until none is left, which works because a deleted window leaves
        // the list.
        Framework::SystemLog::RemoveSink(mLog);
        mApp.reset();
        while (WindowVDL* w = WindowVDL::Window(0)) delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CorePreferencesFixture::TearDown();
    }

    // The application object over the fake system, the program wired to
    // it, its messages recorded and its checkers idle.
    App& MakeApp() {
        // The plain pointer is taken before the move, as the unique_ptr is null afterwards. It
        // stays usable only as long as the App that took the system, so mSystem must not be
        // touched between mApp.reset() and the next MakeApp.
        auto system = std::make_unique<FakeSystem>();
        mSystem = system.get();
        mApp = std::make_unique<App>(std::move(system));
        ProgramWiring::Wire(*mApp);
        GlobalMethods::SetWindowCommands(std::make_unique<RecordingWindows>(&mShown));
        GlobalMethods::SetUpdateChecker(std::make_shared<IdleChecker>());
        GlobalMethods::SetWebNoticeChecker(std::make_shared<IdleChecker>());
        // Music is not what these tests look at.
        CorePreferences::SetPrefsValue(QStringLiteral("MusicEnabled"), false);
        return *mApp;
    }

public:
    // A support folder with the shipped items, the inventory's text given.
    void SupportWith(const QByteArray& inventory, bool withSplat = true) {
        // Call it at most once in a test: the links and the sound folder are made in the one
        // temporary folder, and making them again would fail. An ASSERT in here returns from this
        // method only, and the calling test goes on.
        const QString root = mSupport.path();
        for (const char* folder : {"Pictures", "Music", "HTML"})
            ASSERT_TRUE(QFile::link(Resources() + u'/' + QLatin1String(folder), root + u'/' + QLatin1String(folder)));
        // A real folder with copies, not a link like the others, so that one sound can be left out
        // without touching the repository's resources.
        ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("Sound FX")));
        for (const char* sound : {"sndVedoSplat.wav", "sndPresentSaved.wav"}) {
            if (!withSplat && QLatin1String(sound) == QLatin1String("sndVedoSplat.wav")) continue;
            ASSERT_TRUE(QFile::copy(Resources() + QStringLiteral("/Sound FX/") + QLatin1String(sound),
                                    root + QStringLiteral("/Sound FX/") + QLatin1String(sound)));
        }
        // Null and empty differ here: QByteArray() writes no inventory file, while an empty but
        // non-null array would write an empty one. The missing-inventory tests rely on the null
        // case.
        if (!inventory.isNull()) {
            QFile file(root + QStringLiteral("/ResourceInventory.txt"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(inventory);
        }
        Framework::Paths::SetSupportFolder(root);
    }

protected:
    // Compares whole lines, not parts of them: a logged line with extra text before or after does
    // not count.
    bool Logged(const QString& line) const { return mLines.contains(line); }

    QTemporaryDir mSupport;
    QStringList mLines;
    QList<Message> mShown;
    FakeSystem* mSystem = nullptr;
    std::unique_ptr<App> mApp;
    int mLog = 0;
};

// The explanation shared by the refusals that come from the inventory or an item it lists. The
// other refusals bring their own text, or none.
const QString kDamaged = QStringLiteral(
    "This copy of Merivane is likely damaged. Please download and install a fresh copy from the Vandrel Software web "
    "site.");

TEST_F(Startup_, EveryStepSucceedingOpensOneTitleWindowAndTellsNothing) {
    App& app = MakeApp();
    app.Event_Open();
    EXPECT_TRUE(mShown.isEmpty()) << mShown.value(0).headline.toStdString();
    // A status of -1 means that nothing has asked the program to end. The tests below expect 0
    // after the player's own quit and 1 after a refusal.
    EXPECT_EQ(app.ExitStatus(), -1);
    EXPECT_EQ(VisibleWindows().size(), 1);
    EXPECT_NE(CoreEngine::TitleWindow(), nullptr);
    EXPECT_EQ(mSystem->setupShown, 1) << "a first run walks through the assistant";
    EXPECT_EQ(mSystem->crashLogChecks, 1);
    EXPECT_TRUE(CoreEngine::sndVedoSplat() && CoreEngine::sndPresentSaved());
    // The Special Characters item is hidden at every start; the help items
    // stay, as the program asks to keep them.
    for (const auto& [item, visible] : {std::pair{"EditSpecialCharactersCarbon", false}, std::pair{"HelpHelp", true},
                                        std::pair{"OfficialHelpDivider", true}}) {
        QAction* action = Framework::MenuItems::Item(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        EXPECT_EQ(action->isVisible(), visible) << item;
    }
    // The web notices are asked for again every six hours, for the whole run.
    ASSERT_TRUE(mSystem->webNoticeTimer);
    EXPECT_TRUE(mSystem->webNoticeTimer->isActive());
    // Six hours in milliseconds: 6 × 60 × 60 × 1000 = 21,600,000.
    EXPECT_EQ(mSystem->webNoticeTimer->interval(), 21'600'000);
    EXPECT_FALSE(mSystem->webNoticeTimer->isSingleShot());
    // This line belongs to a successful start too. It is logged without a message and without
    // changing the exit status.
    EXPECT_TRUE(Logged(QStringLiteral("Failed to load Sparkle updater framework as it could not be found!")));
    app.EventLoadedPrefs();
    EXPECT_EQ(VisibleWindows().size(), 1) << "an open title window is brought forward, not made again";
}

// Notes what the title's music does when the title window is first shown.
class FirstShowing : public QObject {
public:
    // A filter on the application object sees events for the objects of the main thread before
    // they do, so the title window need not exist yet. Qt drops the filter when this object is
    // destroyed at the end of each case.
    FirstShowing() { qApp->installEventFilter(this); }
    std::optional<bool> playing;
    QString tune;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* title = qobject_cast<wndMain*>(watched);
        // Only the first show is noted; once playing has a value, later ones are ignored. The
        // filter runs before the window handles the event, so music started by the window's own
        // show handling would be seen as not playing.
        if (title && event->type() == QEvent::Show && !playing) {
            playing = title->MusicIsPlaying;
            const auto& movie = title->movGameMusic()->Movie();
            tune = movie ? QFileInfo(movie->Path()).fileName() : QString();
        }
        // False lets the event go on to its receiver; true would swallow it.
        return false;
    }
};

TEST_F(Startup_, TheTitleTuneIsPlayingWhenTheTitleIsFirstShown) {
    // Whether the tune was made ready early, whether music is on; then what
    // plays as the title shows.
    const struct {
        const char* name;
        bool preloaded;
        bool music;
    } cases[] = {
        {"made ready early", true, true},
        {"not made ready", false, true},
        {"music off, made ready early", true, false},
        {"music off", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App& app = MakeApp();
        // MakeApp has just turned music off, so the case's own choice has to come after it, and
        // before the preload and the title that depend on it.
        CorePreferences::SetPrefsValue(QStringLiteral("MusicEnabled"), c.music);
        if (c.preloaded) CoreEngine::PreloadMusic(QLatin1String(wndMain::kTitleTune));
        // Must be in place before EventLoadedPrefs, which opens the title; installed later, it
        // would miss the first show and playing would stay empty.
        FirstShowing showing;
        app.EventLoadedPrefs();
        ASSERT_TRUE(showing.playing.has_value());
        EXPECT_EQ(*showing.playing, c.music);
        EXPECT_EQ(showing.tune, c.music ? QStringLiteral("dodira.mid") : QString());
        EXPECT_FALSE(Framework::Movie::Preloaded()) << "taken by the title, or let go";
        // The title window is removed with the application. Left open, it would only be brought
        // forward in the next case instead of being made afresh.
        mApp.reset();
        while (WindowVDL* w = WindowVDL::Window(0)) delete w;
    }
}

// Asked not to keep the help items, the start-up hides both.
TEST_F(Startup_, WithoutTheHelpItemTheHelpItemsAreHidden) {
    MakeApp();
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        // Both items are made visible before each round, so that hidden ones must have been hidden
        // by this call and not by an earlier one.
        for (const char* item : {"HelpHelp", "OfficialHelpDivider"})
            Framework::MenuItems::Item(QLatin1String(item))->setVisible(true);
        // With setup marked as done the assistant is not needed, and the call can return true.
        CorePreferences::SetPrefsValue(QStringLiteral("CompletedInitialSetup"), true);
        ASSERT_TRUE(Startup::StandardInitialize(*mSystem, false, keep));
        for (const char* item : {"HelpHelp", "OfficialHelpDivider"})
            EXPECT_EQ(Framework::MenuItems::Item(QLatin1String(item))->isVisible(), keep) << item;
    }
}

TEST_F(Startup_, AnInventoryOfEmptyLinesWithAnyLineEndsPasses) {
    // Mixes the three line ends: CR LF, a lone CR and a lone LF. It reads as an empty line,
    // Pictures, empty, Sound FX, empty, Music, HTML and a last empty one. The four names exist in
    // the folder, so only a wrongly split line or a blank taken for a name could cause a refusal.
    SupportWith(QByteArray("\r\nPictures\r\n\rSound FX\n\nMusic\rHTML\n\n"));
    App& app = MakeApp();
    app.Event_Open();
    EXPECT_TRUE(mShown.isEmpty()) << mShown.value(0).headline.toStdString();
    EXPECT_EQ(app.ExitStatus(), -1);
}

TEST_F(Startup_, ACancelledSetupEndsTheProgramWithoutAWordOrAWarning) {
    // Older than the oldest supported version, 0x1060, so a start-up that went on would have shown
    // the upgrade warning. The count of 0 below therefore shows that the cancelled setup stopped
    // it first.
    GlobalMethods::OverrideSystemVersionVDL(0x1050);
    App& app = MakeApp();
    mSystem->completeSetup = false;
    app.Event_Open();
    EXPECT_EQ(mSystem->setupShown, 1);
    EXPECT_TRUE(mShown.isEmpty()) << mShown.value(0).headline.toStdString();
    EXPECT_EQ(app.ExitStatus(), 0) << "the player's own quit is an ordinary end";
    EXPECT_EQ(mSystem->upgradeShown, 0);
    EXPECT_TRUE(VisibleWindows().isEmpty());
}

TEST_F(Startup_, ACompletedSetupIsNotShownAgain) {
    CorePreferences::Load();
    CorePreferences::SetPrefsValue(QStringLiteral("CompletedInitialSetup"), true);
    App& app = MakeApp();
    app.Event_Open();
    EXPECT_EQ(mSystem->setupShown, 0);
    EXPECT_EQ(app.ExitStatus(), -1);
}

TEST_F(Startup_, TheSystemWarningComesOnlyForAnUnsupportedSystemWhileItIsWanted) {
    // In wanted, no value leaves the preference at its default. In version, no value means an
    // unreadable version, but only where overridden is true; otherwise the field is not used. The
    // limit lies between the rows: 0x1058 is warned about, 0x1060 is not.
    const struct {
        const char* name;
        bool overridden;
        std::optional<std::uint32_t> version;
        std::optional<bool> wanted;
        int shown;
    } cases[] = {
        {"this system, as it is", false, std::nullopt, std::nullopt, 0},
        {"this system, the warning wanted", false, std::nullopt, true, 0},
        {"an older system", true, 0x1058, std::nullopt, 1},
        {"an older system, the warning turned off", true, 0x1058, false, 0},
        {"an unreadable version counts as older", true, std::nullopt, true, 1},
        {"the oldest supported system", true, 0x1060, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh run with nothing stored.
        Restart();
        QFile::remove(Framework::Preferences::FilePath(Framework::PreferencesUser::Current,
                                                       Framework::PreferencesHost::Any));
        Framework::Paths::SetSupportFolder(Resources());
        if (c.overridden) GlobalMethods::OverrideSystemVersionVDL(c.version);
        App& app = MakeApp();
        if (c.wanted) CorePreferences::SetPrefsValue(QStringLiteral("ShowUnsupportedWarning"), *c.wanted);
        app.Event_Open();
        EXPECT_EQ(mSystem->upgradeShown, c.shown);
        // The warning does not stop the start: the status stays -1 whether it was shown or not.
        EXPECT_EQ(app.ExitStatus(), -1);
        mApp.reset();
        while (WindowVDL* w = WindowVDL::Window(0)) delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// One way for the start-up to fail and what the player and the log get from it. The arrange step
// runs after MakeApp and before Event_Open, and either replaces the support folder or changes an
// answer of the fake system.
struct Refusal {
    const char* name;
    std::function<void(Startup_&, FakeSystem&)> arrange;
    QString headline;
    QString explanation;
    QString logLine; // empty: no line of the start-up's own
    // Whether the title screen is already open when the message shows: only
    // the sound effects load after the standard initialisation opened it.
    bool titleOpen = false;
};

// The parameter is an index into Refusals(), and each test builds the table again to fetch its
// row.
class StartupRefusal : public Startup_, public testing::WithParamInterface<int> {};

std::vector<Refusal> Refusals() {
    const QString freeLine = QStringLiteral("Failed to launch: Insufficient boot volume free disk space!");
    const QString exeLine =
        QStringLiteral("This application was unable to find the executable file from where it was launched.");
    const QString dateLine = QStringLiteral("Unable to determine build date for this application.");
    const QString sound = QStringLiteral("Failed to load sound effects. Please reinstall this product.");
    // Some rows turn on details. "NotThere " keeps its trailing space, and only the first missing
    // item is named. The 20,000-letter name is shown as 255 letters and an ellipsis. The oversized
    // inventory is 9 × 40,000 = 360,000 bytes of a name that does exist, so its size alone is
    // refused. The ".." entry exists as a folder too, yet is refused.
    return {
        {"missing inventory", [](Startup_& t, FakeSystem&) { t.SupportWith(QByteArray()); },
         QStringLiteral("Merivane could not be launched as the internal resource inventory file could not be found or "
                        "read."),
         kDamaged, QString()},
        {"listed item missing, first one named",
         [](Startup_& t, FakeSystem&) { t.SupportWith(QByteArray("Pictures\nNotThere \nAlsoMissing\n")); },
         QStringLiteral("Merivane could not be launched as the internal resource \"NotThere \" was missing or could "
                        "not be read."),
         kDamaged, QString()},
        {"listed item far too long to be a name, shown cut short",
         [](Startup_& t, FakeSystem&) { t.SupportWith("Pictures\n" + QByteArray(20000, 'x') + "\n"); },
         QStringLiteral("Merivane could not be launched as the internal resource \"") + QString(255, u'x') +
             QChar(0x2026) + QStringLiteral("\" was missing or could not be read."),
         kDamaged, QString()},
        {"inventory far larger than any list of names",
         [](Startup_& t, FakeSystem&) { t.SupportWith(QByteArray("Pictures\n").repeated(40000)); },
         QStringLiteral("Merivane could not be launched as the internal resource inventory file could not be found or "
                        "read."),
         kDamaged, QString()},
        {"listed item leading out of the folder",
         [](Startup_& t, FakeSystem&) { t.SupportWith(QByteArray("..\n")); },
         QStringLiteral("Merivane could not be launched as the internal resource \"..\" was missing or could not be "
                        "read."),
         kDamaged, QString()},
        {"one byte under 100 MB free", [](Startup_&, FakeSystem& s) { s.freeBytes = 99'999'999; },
         QStringLiteral("A minium of 100 MB of free hard drive space is required on the startup disk \"Data\" to use "
                        "Merivane."),
         QStringLiteral("Please free up disk space and try again."), freeLine},
        {"missing executable",
         [](Startup_&, FakeSystem& s) { s.executable = QDir::tempPath() + QStringLiteral("/no-such-merivane"); },
         exeLine, QStringLiteral("Please report this error to Vandrel Software along with details about the "
                                 "installation of this application."),
         exeLine},
        {"no build date", [](Startup_&, FakeSystem& s) { s.buildDate = QDateTime(); }, dateLine,
         QStringLiteral("Please redownload this program."), dateLine},
        {"missing sound effect",
         [](Startup_& t, FakeSystem&) {
             // The inventory names the folder, not the sounds in it, so its check passes and the
             // failure comes later, when the effects are loaded and the title is already open.
             t.SupportWith(QByteArray("Pictures\nSound FX\n"), false);
         },
         sound, QString(), sound, true},
    };
}

TEST_P(StartupRefusal, IsToldLoggedAndEndsTheProgramWithNoWindowLeft) {
    const Refusal refusal = Refusals().at(static_cast<std::size_t>(GetParam()));
    SCOPED_TRACE(refusal.name);
    App& app = MakeApp();
    // Needs the system made by MakeApp, and must come before Event_Open, which reads what is
    // arranged here.
    refusal.arrange(*this, *mSystem);
    app.Event_Open();
    // Fatal, since the checks below read the first entry. It also rules out a second message after
    // the first refusal.
    ASSERT_EQ(mShown.size(), 1);
    EXPECT_EQ(mShown.at(0).headline, refusal.headline);
    EXPECT_EQ(mShown.at(0).explanation, refusal.explanation);
    EXPECT_EQ(mShown.at(0).titleOpen, refusal.titleOpen);
    // Each of the four lines is checked both ways: the expected one must be there and the other
    // three must not. For a row with an empty logLine no comparison matches, so none of the four
    // may be logged.
    for (const QString& line : {QStringLiteral("Failed to launch: Insufficient boot volume free disk space!"),
                                QStringLiteral("This application was unable to find the executable file from where "
                                               "it was launched."),
                                QStringLiteral("Unable to determine build date for this application."),
                                QStringLiteral("Failed to load sound effects. Please reinstall this product.")})
        EXPECT_EQ(Logged(line), line == refusal.logLine) << line.toStdString();
    EXPECT_TRUE(VisibleWindows().isEmpty());
    EXPECT_EQ(app.ExitStatus(), 1);
}

// The range follows the table: nine rows give the indexes 0 to 8, and a row added to Refusals() is
// run without a change here.
INSTANTIATE_TEST_SUITE_P(EachStep, StartupRefusal, testing::Range(0, static_cast<int>(Refusals().size())));

TEST_F(Startup_, ExactlyOneHundredMegabytesFreeIsEnough) {
    App& app = MakeApp();
    // The other side of the limit from the 99,999,999 bytes refused above: the limit itself is
    // accepted.
    mSystem->freeBytes = 100'000'000;
    app.Event_Open();
    EXPECT_TRUE(mShown.isEmpty());
    EXPECT_EQ(app.ExitStatus(), -1);
}

TEST_F(Startup_, AFailedInventoryNeverSavesOverTheStoredScores) {
    StoreRaw(QStringLiteral("HighScores"), QVariantList{QVariantMap{{QStringLiteral("Name"), QStringLiteral("Ada")},
                                                                    {QStringLiteral("Score"), 4210},
                                                                    {QStringLiteral("LevelID"), 3}}});
    SupportWith(QByteArray());
    App& app = MakeApp();
    app.Event_Open();
    EXPECT_EQ(app.ExitStatus(), 1);
    const auto scores = OnDisk(QStringLiteral("HighScores"));
    ASSERT_TRUE(scores.has_value());
    // The one stored row must still be there. An empty table saved over it on the way out would
    // give 0.
    EXPECT_EQ(scores->toList().size(), 1);
}

TEST_F(Startup_, DebuggingOnIsLoggedWithTheBundleName) {
    // Stored before the application is made, so the start-up finds it as a setting left by an
    // earlier run.
    StoreRaw(QStringLiteral("ShowDebugMenu"), true);
    MakeApp().Event_Open();
    EXPECT_TRUE(Logged(QStringLiteral("Debugging Enabled: ") + GlobalMethods::GetBundleName()));
}

// --- The quit path ---

class Refuser : public WindowVDL {
public:
    // Must be set before the window can be asked to close, as Event_CancelClose writes through it
    // without a check.
    QStringList* order = nullptr;
    QString name;

protected:
    void Layout() override { resize(200, 100); }
    // True refuses the close, which happens while the window is marked as modified. Nothing in
    // this class clears that mark, so the retry the test expects to succeed depends on the quit
    // path clearing it between the two attempts.
    bool Event_CancelClose() override {
        const bool refuse = isWindowModified();
        *order << (refuse ? QStringLiteral("refused ") : QStringLiteral("closed ")) + name;
        return refuse;
    }
};

TEST_F(Startup_, QuittingClosesLastToFirstRetriesARefusalThenSavesOnce) {
    App& app = MakeApp();
    CorePreferences::Load();
    QStringList order;
    // Only the third hook, which runs on a save, is filled in. It notes LastVersion as it stands
    // at that moment, so the entry proves two things: the save came after the windows closed, and
    // the new version was set before it.
    CorePreferences::SetLocalPreferencesHooks({{}, {}, [&] {
        order << QStringLiteral("scores after version ") + CorePreferences::GetPrefsStrValue(QStringLiteral("LastVersion"));
        return true;
    }});
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    for (const char* name : {"first", "second"}) {
        auto* w = new Refuser;
        w->order = &order;
        w->name = QLatin1String(name);
        w->Constructor();
        w->Show();
        if (w->name == QLatin1String("second")) w->setWindowModified(true);
    }
    Framework::Application::QuitApplication();
    // A second request (a signal arriving as the program quits) adds nothing.
    Framework::Application::QuitApplication();
    EXPECT_TRUE(VisibleWindows().isEmpty());
    // One entry for the first window, two for the second (refused, then closed) and one for the
    // save. A second save caused by the repeated quit request would make five.
    ASSERT_EQ(order.size(), 4) << order.join(u',').toStdString();
    EXPECT_EQ(order.at(3), QStringLiteral("scores after version 9.8.7"));
    EXPECT_EQ(order.at(0), QStringLiteral("closed first")) << "the back window first";
    EXPECT_EQ(order.indexOf(QStringLiteral("closed second")), order.indexOf(QStringLiteral("refused second")) + 1)
        << "the refusing window is closed again at once";
    EXPECT_EQ(OnDisk(QStringLiteral("LastVersion")).value_or(QVariant()).toString(), QStringLiteral("9.8.7"));
    EXPECT_FALSE(app.Event_CancelClose());
}

TEST_F(Startup_, TheDesktopSessionEndingTakesTheQuitPath) {
    App& app = MakeApp();
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    bool askedBySession = false;
    // The session manager asks once the title window shows; the loop would
    // otherwise end only on the test's own deadline.
    QTimer::singleShot(300, [&] {
        askedBySession = true;
        // Qt keeps the session manager as a child of the application object. A failed ASSERT
        // leaves only this lambda, and the loop then runs on to the deadline below.
        QSessionManager* session = QCoreApplication::instance()->findChild<QSessionManager*>();
        ASSERT_NE(session, nullptr);
        emit Framework::App()->commitDataRequest(*session);
    });
    // The status 99 cannot be mistaken for the 0 of an ordinary quit, so a loop that missed the
    // session's end fails the check instead of hanging.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(app.Run(), 0) << "the loop did not end with the session";
    EXPECT_TRUE(askedBySession);
    EXPECT_TRUE(VisibleWindows().isEmpty());
    // The version reaches the disk through the quit path's save, so finding it shows that the loop
    // did not merely stop.
    EXPECT_EQ(OnDisk(QStringLiteral("LastVersion")).value_or(QVariant()).toString(), QStringLiteral("9.8.7"));
}

// Echoes each message to the error output, where a death test reads it.
class EchoingWindows : public RecordingWindows {
public:
    using RecordingWindows::RecordingWindows;
    void ShowMessage(const QString& headline, const QString& explanation, bool modal) override {
        std::fprintf(stderr, "message: %s | %s\n", qPrintable(headline), qPrintable(explanation));
        RecordingWindows::ShowMessage(headline, explanation, modal);
    }
};

// Throws from its event handler, as a fault in any window or timer would.
class Faulty : public QObject {
protected:
    bool event(QEvent*) override { throw std::runtime_error("lane index out of range"); }
};

TEST_F(Startup_, AnExceptionNothingCatchesIsShownAndEndsTheProgramWithoutSaving) {
    StoreRaw(QStringLiteral("HighScores"), QVariantList{QVariantMap{{QStringLiteral("Name"), QStringLiteral("Ada")},
                                                                    {QStringLiteral("Score"), 4210},
                                                                    {QStringLiteral("LevelID"), 3}}});
    MakeApp();
    CorePreferences::Load();
    // Makes sure that the table was really loaded. Were it empty in memory, clearing it later
    // would change nothing and the test would prove little.
    ASSERT_EQ(LocalPreferences::xHighScores().size(), 1);
    GlobalMethods::SetWindowCommands(std::make_unique<EchoingWindows>(&mShown));
    // The child shows real windows: a fresh process, not a fork that shares
    // the display connection. It runs this test again from its start, with
    // folders of its own; it ends without removing them, so they go in a
    // temporary folder this test removes. It keeps its settings where this
    // process reads them (the variable is set once, by this process).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* const kParentSettings = "MERIVANE_TEST_PARENT_SETTINGS";
    // The child inherits the variable and runs this same line, where the check keeps it from
    // replacing the parent's folder with its own.
    if (!qEnvironmentVariableIsSet(kParentSettings)) qputenv(kParentSettings, QFile::encodeName(Root()));
    QTemporaryDir childFolders;
    ASSERT_TRUE(childFolders.isValid());
    const QByteArray temporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(childFolders.path()));
    // The child must end with status 1 and its error output must match the pattern. If the
    // exception were swallowed and sendEvent returned, the child would leave with 0 and fail the
    // test. The block starts no event loop itself, so the poll timer fires only once the crash
    // form's handling runs one.
    EXPECT_EXIT(
        {
            UseSettingsIn(qEnvironmentVariable(kParentSettings));
            // The crash form shows the report; the player quits from it.
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [] {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    auto* window = qobject_cast<wndBugReporter*>(widget);
                    if (!window || !window->isVisible()) continue;
                    // Line breaks become spaces so that the title and the whole report stand on
                    // one line for the pattern to match across.
                    std::fprintf(stderr, "crash form: %s | %s\n", qPrintable(window->windowTitle()),
                                 qPrintable(window->myBugReporter()->TheCrashLog.replace(u'\n', u' ')));
                    // The form waits for an answer, so without this click the child would not end.
                    window->myBugReporter()->btnCloseQuitLeft()->click();
                }
            });
            poll.start(20);
            // A table changed in this run, then the fault.
            LocalPreferences::xHighScores().clear();
            Faulty faulty;
            QEvent event(QEvent::User);
            QCoreApplication::sendEvent(&faulty, &event);
            std::fprintf(stderr, "went on after the exception\n");
            std::_Exit(0);
        },
        testing::ExitedWithCode(1),
        "crash form: Merivane has crashed! \\| .*Exception Type: std.runtime_error Message: lane index out of range");
    // Put back for the tests that follow. Only the parent gets here, as the child ends inside the
    // block above.
    qputenv("TMPDIR", temporary);
    qunsetenv(kParentSettings);
    // A normal quit writes LastVersion, as the quit tests above show, so its absence means that
    // the exception did not go that way.
    EXPECT_FALSE(OnDisk(QStringLiteral("LastVersion")).has_value()) << "the quit path ran";
    const auto scores = OnDisk(QStringLiteral("HighScores"));
    ASSERT_TRUE(scores.has_value());
    // The child cleared its table in memory while using this process's settings folder. A save
    // from it would leave 0 rows here instead of 1.
    EXPECT_EQ(scores->toList().size(), 1) << "the table changed in the run was saved";
}

} // namespace
