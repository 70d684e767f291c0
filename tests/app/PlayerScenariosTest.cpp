// The real program on a desktop with a window manager, played from end to
// end like a person would, each step read back from the screen or the
// settings file: a first start through to a finished game and a restart
// that keeps everything, the Help menu's windows, a damaged settings file
// and a missing resource.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include "Driving.h"
#include "FieldPlayer.h"
#include "harness/WindowManager.h"

WindowManagerEnvironment* const kWindowManager =
    static_cast<WindowManagerEnvironment*>(::testing::AddGlobalTestEnvironment(new WindowManagerEnvironment));

namespace {

// The preferences window's General page: its height, and its controls in it.
constexpr int kGeneralPage = 161;
const QRect kSpeedPopup(112, 14, 125, 20);
const QRect kMusicBox(112, 44, 20, 20);
const QRect kHopTurnBox(112, 68, 20, 20);

// The name entry, the high-score list and its Done button, the About window,
// the bug report form, and the message box (by its width).
const QSize kNameEntry(322, 133);
const QSize kScoreList(382, 305);
const QPoint kListDone(334, 282);
const QSize kAbout(284, 226);
const QSize kReportForm(523, 499);
constexpr int kMessageWidth = 475;

// How many of the program's threads have a name that starts with prefix.
int ThreadsNamed(qint64 pid, const QString& prefix) {
    int count = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + u'/' + task + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && QString::fromLatin1(comm.readAll()).startsWith(prefix)) ++count;
    }
    return count;
}

QImage Resource(const QString& name) {
    return QImage(TestEnvironment::SourceDir() + QStringLiteral("/resources/Pictures/") + name);
}

QPoint PageCorner(const ProgramWindow& preferences) {
    return {preferences.rect.left(), preferences.rect.bottom() + 1 - kGeneralPage};
}

QList<ProgramWindow> MessageBoxes(const QProcess& program) {
    QList<ProgramWindow> boxes;
    for (const ProgramWindow& w : ProgramWindows(program.processId()))
        if (w.rect.width() == kMessageWidth) boxes << w;
    return boxes;
}

// Focus to the window, then the key.
void KeyIn(const QString& window, const QString& key) {
    Xdotool({"windowfocus", window});
    QThread::msleep(300);
    Xdotool({"key", key});
}

bool EndsWithin(QProcess& program, int ms) {
    if (program.waitForFinished(ms)) return true;
    program.kill();
    program.waitForFinished(5000);
    return false;
}

std::optional<int> StoredInt(const QString& home, const char* key) {
    const std::optional<QVariant> value = StoredValue(home, QLatin1String(key));
    return value ? std::optional<int>(value->toInt()) : std::nullopt;
}

std::optional<bool> StoredBool(const QString& home, const char* key) {
    const std::optional<QVariant> value = StoredValue(home, QLatin1String(key));
    return value ? std::optional<bool>(value->toBool()) : std::nullopt;
}

} // namespace

// One program at a time in a home of its own, under the window manager;
// the desktop's opener is a stand-in that notes what it was asked to open.
class PlayerScenarios : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kWindowManager->Running()) << "no window manager (openbox, from scripts/deps)";
        ASSERT_TRUE(home.isValid());
        environment = HomeEnvironment(home.path());
        environment.remove(QStringLiteral("MERIVANE_SERVER_ADDRESS"));
        const QString bin = home.path() + QStringLiteral("/bin");
        ASSERT_TRUE(QDir().mkpath(bin));
        QFile opener(bin + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$HOME/opened\"\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("PATH"), bin + u':' + environment.value(QStringLiteral("PATH")));
    }

    void TearDown() override {
        for (QProcess* p : {&program, &again})
            if (p->state() != QProcess::NotRunning) EndsWithin(*p, 0);
    }

    // The program's one window once it shows only one.
    static QString SoleWindow(const QProcess& p) {
        if (!WaitUntil([&] { return ProgramWindows(p.processId()).size() == 1; }, 10000)) return {};
        return ProgramWindows(p.processId()).value(0).id;
    }

    QString Opened() const {
        QFile file(home.path() + QStringLiteral("/opened"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess program;
    QProcess again;
};

TEST_F(PlayerScenarios, AFirstStartSettingsAGameWithADeathAndANamedScoreAllKeptAfterARestart) {
    // First start: the setup assistant, walked with clicks and keys, then the title.
    ASSERT_TRUE(LaunchProgram(program, environment));
    ASSERT_TRUE(WalkSetupAssistant(program)) << "the setup assistant could not be walked";
    ASSERT_TRUE(WaitUntil([] { return TitleShows(); }, 15000)) << "no title screen after the setup";
    const QString title = SoleWindow(program);
    ASSERT_FALSE(title.isEmpty());

    // Options: the game at half speed, the music off, and a frog that turns
    // and hops in one go (which suits the player below).
    Click(PictureCorner() + kOptions);
    std::optional<ProgramWindow> preferences;
    ASSERT_TRUE(WaitUntil([&] { return (preferences = PreferencesWindow(program)).has_value(); }, 10000))
        << "Options opened nothing";
    QThread::msleep(500);
    QPoint page = PageCorner(*preferences);
    const QImage speedAtFirst = Screen().copy(kSpeedPopup.translated(page));
    const QImage musicAtFirst = Screen().copy(kMusicBox.translated(page));
    EXPECT_FALSE(StoredValue(home.path(), QStringLiteral("GameSpeedModifier")).has_value());

    // The popup opens on Normal; the row above it is 0.5x.
    Click(page + kSpeedPopup.center());
    QThread::msleep(500);
    Xdotool({"key", "Up"});
    QThread::msleep(200);
    Xdotool({"key", "Return"});
    EXPECT_TRUE(WaitUntil([&] { return StoredInt(home.path(), "GameSpeedModifier") == -1; }, 5000))
        << "the speed chosen was not stored";
    Click(page + kMusicBox.topLeft() + QPoint(60, 10));
    EXPECT_TRUE(WaitUntil([&] { return StoredBool(home.path(), "MusicEnabled") == false; }, 5000))
        << "the music was not switched off";
    Click(page + kHopTurnBox.topLeft() + QPoint(60, 10));
    EXPECT_TRUE(WaitUntil([&] { return StoredBool(home.path(), "VedoHopTurn") == true; }, 5000));
    QThread::msleep(300);
    const QImage speedChosen = Screen().copy(kSpeedPopup.translated(page));
    const QImage musicChosen = Screen().copy(kMusicBox.translated(page));
    EXPECT_GT(Differences(speedAtFirst, speedChosen), 10) << "the popup does not show the new speed";
    EXPECT_GT(Differences(musicAtFirst, musicChosen), 10) << "the box does not show the music off";
    KeyIn(preferences->id, QStringLiteral("ctrl+w"));
    ASSERT_TRUE(WaitUntil([&] { return !PreferencesWindow(program).has_value(); }, 5000));

    // New Game; the frog hops into the road and waits for a car.
    const QImage backdrop = ShippedPicture("picObjectBackdrop");
    const auto fieldShows = [&] { return Matches(Screen(), backdrop, PictureCorner(), 7) > 0.5; };
    Click(PictureCorner() + kNewGame);
    ASSERT_TRUE(WaitUntil(fieldShows, 15000)) << "no play field";
    QPoint frog = FieldPlayer::kStart;
    ASSERT_TRUE(WaitUntil([&] { return FieldPlayer::FindFrog(FieldPlayer::Look(), frog).has_value(); }, 5000))
        << "no frog at the start";
    // Mesa's software renderer draws the small frames with one thread.
    EXPECT_LE(ThreadsNamed(program.processId(), QStringLiteral("llvmpipe")), 1);
    const bool runOver = WaitUntil(
        [&] {
            const QImage shot = FieldPlayer::Look();
            if (const std::optional<QPoint> seen = FieldPlayer::FindFrog(shot, frog)) {
                frog = *seen;
                if (frog.y() > FieldPlayer::kStart.y() - 4 * FieldPlayer::kHop) Tap(QStringLiteral("Up"), 45);
                return false;
            }
            return FieldPlayer::DeadFrog(shot, frog);
        },
        30000);
    ASSERT_TRUE(runOver) << "no car ran the frog over";
    EXPECT_LT(frog.y(), FieldPlayer::kStart.y()) << "the frog died before it left the start";

    // Space spends a life: the frog is back at the start, alive.
    Tap(QStringLiteral("space"), 45);
    ASSERT_TRUE(WaitUntil([&] { return FieldPlayer::FindFrog(FieldPlayer::Look(), FieldPlayer::kStart) == FieldPlayer::kStart; },
                          5000))
        << "no frog revived at the start";

    // The first level played to its gift; Escape then ends the game with
    // the level's bonus in the score. A game lost on the way scores nothing
    // and is played again.
    FieldPlayer player;
    std::optional<ProgramWindow> entry;
    int game = 0;
    for (; game < 2 && !entry; ++game) {
        if (game > 0) {
            Click(PictureCorner() + kNewGame);
            ASSERT_TRUE(WaitUntil(fieldShows, 15000)) << "no play field";
        }
        const FieldPlayer::Outcome outcome = player.PlayToTheGift(45000);
        if (outcome == FieldPlayer::Outcome::GameOver) continue;
        ASSERT_EQ(outcome, FieldPlayer::Outcome::TookTheGift) << "the frog never reached the gift";
        Press(QStringLiteral("Escape"));
        ASSERT_TRUE(WaitUntil([&] { return (entry = WindowOfSize(program, kNameEntry)).has_value(); }, 10000))
            << "no name entry";
    }
    ASSERT_TRUE(entry) << "two games ended without the gift";
    Xdotool({"windowfocus", entry->id});
    QThread::msleep(300);
    const QString name = QStringLiteral("Wren");
    Xdotool({"type", "--delay", "30", name});
    Press(QStringLiteral("Return"));
    std::optional<ProgramWindow> list;
    ASSERT_TRUE(WaitUntil([&] { return (list = WindowOfSize(program, kScoreList)).has_value(); }, 10000))
        << "no high-score list";
    const QList<QPair<QString, int>> stored = StoredTable(home.path());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().first, name);
    // The first level's bonus, less 500 for the life spent in the first game.
    EXPECT_GT(stored.first().second, 0);
    EXPECT_LE(stored.first().second, game == 1 ? 1500 : 2000);
    QThread::msleep(500);
    const QImage listShown = Screen().copy(list->rect);
    EXPECT_EQ(NameWidths(listShown).size(), 2) << "the heading and the one row";
    Click(list->rect.topLeft() + kListDone);
    ASSERT_TRUE(WaitUntil([&] { return !WindowOfSize(program, kScoreList); }, 5000)) << "Done left the list";

    ASSERT_TRUE(QuitsWithCtrlQ(program, title)) << "Ctrl+Q did not quit";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    // The restart goes straight to the title, with the settings and the
    // score as they were left.
    ASSERT_TRUE(LaunchProgram(again, environment));
    ASSERT_TRUE(WaitUntil([] { return TitleShows(); }, 15000)) << "no title screen at the restart";
    const QString titleAgain = SoleWindow(again);
    ASSERT_FALSE(titleAgain.isEmpty()) << "more than the title at the restart";
    Click(PictureCorner() + kOptions);
    ASSERT_TRUE(WaitUntil([&] { return (preferences = PreferencesWindow(again)).has_value(); }, 10000));
    QThread::msleep(500);
    page = PageCorner(*preferences);
    const QImage speedNow = Screen().copy(kSpeedPopup.translated(page));
    const QImage musicNow = Screen().copy(kMusicBox.translated(page));
    EXPECT_LT(Differences(speedNow, speedChosen), Differences(speedNow, speedAtFirst)) << "the speed was not kept";
    EXPECT_LT(Differences(musicNow, musicChosen), Differences(musicNow, musicAtFirst)) << "the music came back on";
    KeyIn(preferences->id, QStringLiteral("ctrl+w"));
    ASSERT_TRUE(WaitUntil([&] { return !PreferencesWindow(again).has_value(); }, 5000));

    Click(PictureCorner() + kHighScores);
    ASSERT_TRUE(WaitUntil([&] { return (list = WindowOfSize(again, kScoreList)).has_value(); }, 10000))
        << "High Scores showed no list";
    QThread::msleep(500);
    EXPECT_GT(Matches(Screen().copy(list->rect), listShown, QPoint(0, 0), 1), 0.97) << "the list as it was";
    Click(list->rect.topLeft() + kListDone);
    ASSERT_TRUE(WaitUntil([&] { return !WindowOfSize(again, kScoreList); }, 5000));
    ASSERT_TRUE(QuitsWithCtrlQ(again, titleAgain));
    EXPECT_EQ(again.exitCode(), 0);
    EXPECT_EQ(StoredTable(home.path()), stored);
    EXPECT_EQ(StoredInt(home.path(), "GameSpeedModifier"), -1);
    EXPECT_EQ(StoredBool(home.path(), "MusicEnabled"), false);
}

TEST_F(PlayerScenarios, TheHelpMenuShowsAboutOpensTheReleaseNotesAndReportsABugWithNowhereToSendIt) {
    ASSERT_TRUE(StartProgram(program, environment)) << "no title screen";
    const QString title = SoleWindow(program);
    ASSERT_FALSE(title.isEmpty());

    // Help opens on its first item; About is three down, past two separators.
    ChooseInMenu(title, QStringLiteral("alt+h"), 3);
    std::optional<ProgramWindow> about;
    ASSERT_TRUE(WaitUntil([&] { return (about = WindowOfSize(program, kAbout)).has_value(); }, 10000)) << "no About window";
    QThread::msleep(500);
    const QImage shot = Screen();
    EXPECT_GT(IconMatches(shot, Resource(QStringLiteral("picAppIcon.png")), about->rect.topLeft() + QPoint(110, 8)), 0.8)
        << "the application icon";
    EXPECT_GT(DarkPixels(shot.copy(QRect(about->rect.topLeft() + QPoint(24, 84), QSize(236, 18)))), 30)
        << "the program's name";
    EXPECT_GT(DarkPixels(shot.copy(QRect(about->rect.topLeft() + QPoint(24, 180), QSize(236, 26)))), 30)
        << "the copyright";
    KeyIn(about->id, QStringLiteral("Escape"));
    ASSERT_TRUE(WaitUntil([&] { return !WindowOfSize(program, kAbout); }, 5000)) << "Escape left the About window";

    // Release Notes, one down: the desktop is asked to open the shipped page.
    ChooseInMenu(title, QStringLiteral("alt+h"), 1);
    ASSERT_TRUE(WaitUntil([&] { return !Opened().isEmpty(); }, 10000)) << "nothing was opened";
    const QUrl notes(Opened().trimmed());
    EXPECT_TRUE(notes.isLocalFile()) << notes.toString().toStdString();
    EXPECT_TRUE(notes.toLocalFile().endsWith(QLatin1String("/HTML/releasenotes.html")));
    EXPECT_TRUE(QFileInfo(notes.toLocalFile()).isFile()) << "the page opened is not there";
    QThread::msleep(500);
    EXPECT_TRUE(MessageBoxes(program).isEmpty()) << "a message about the release notes";

    // Report a Bug, two down: the form, which says at once that with no
    // server set it cannot be sent; sent all the same, the message comes
    // again and the form stays, as filled in.
    ChooseInMenu(title, QStringLiteral("alt+h"), 2);
    std::optional<ProgramWindow> form;
    ASSERT_TRUE(WaitUntil([&] { return (form = WindowOfSize(program, kReportForm)).has_value(); }, 10000))
        << "no report form";
    ASSERT_TRUE(WaitUntil([&] { return MessageBoxes(program).size() == 1; }, 10000)) << "not told at once";
    KeyIn(MessageBoxes(program).value(0).id, QStringLiteral("Return"));
    ASSERT_TRUE(WaitUntil([&] { return MessageBoxes(program).isEmpty(); }, 5000));
    QThread::msleep(500);
    EXPECT_GT(IconMatches(Screen(), Resource(QStringLiteral("picReportABug.png")), form->rect.topLeft() + QPoint(20, 14)),
              0.8)
        << "the form's icon";
    FillAndSubmitBugReport(*form);
    ASSERT_TRUE(WaitUntil([&] { return MessageBoxes(program).size() == 1; }, 10000)) << "no message";
    const ProgramWindow message = MessageBoxes(program).value(0);
    QThread::msleep(500);
    EXPECT_GT(DarkPixels(Screen().copy(message.rect).copy(104, 15, 347, 17)), 100) << "the headline";
    KeyIn(message.id, QStringLiteral("Return"));
    ASSERT_TRUE(WaitUntil([&] { return MessageBoxes(program).isEmpty(); }, 5000));
    EXPECT_TRUE(WindowOfSize(program, kReportForm).has_value()) << "the form went with the message";
    Click(form->rect.topLeft() + QPoint(136, 469)); // Close
    ASSERT_TRUE(WaitUntil([&] { return !WindowOfSize(program, kReportForm); }, 5000)) << "Close left the form";
    ASSERT_TRUE(QuitsWithCtrlQ(program, title));
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(PlayerScenarios, ADamagedSettingsFileIsToldOfMovedAsideAndWhatCouldBeReadIsKept) {
    const QVariantList table{
        QVariantMap{{QStringLiteral("Name"), QStringLiteral("Al")}, {QStringLiteral("Score"), 900}, {QStringLiteral("LevelID"), 2}},
        QVariantMap{{QStringLiteral("Name"), QStringLiteral("Bo")}, {QStringLiteral("Score"), 300}, {QStringLiteral("LevelID"), 1}}};
    QJsonObject root = QJsonDocument::fromJson(Framework::PreferencesFormat::Encode(
                                                   {{QStringLiteral("HighScores"), table},
                                                    {QStringLiteral("GameSpeedModifier"), 2},
                                                    {QStringLiteral("MusicEnabled"), false},
                                                    {QStringLiteral("CompletedInitialSetup"), true}}))
                           .object();
    // One value that cannot be read: a number spelled as a word.
    QJsonObject values = root.value(QStringLiteral("values")).toObject();
    values.insert(QStringLiteral("HopDelay"), QJsonObject{{QStringLiteral("integer"), QStringLiteral("soon")}});
    root.insert(QStringLiteral("values"), values);
    const QByteArray damaged = QJsonDocument(root).toJson();
    const QString path = PreferencesFile(home.path());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();

    ASSERT_TRUE(LaunchProgram(program, environment));
    ASSERT_TRUE(WaitUntil([&] { return MessageBoxes(program).size() == 1; }, 15000)) << "nothing told the player";
    const ProgramWindow box = MessageBoxes(program).value(0);
    QThread::msleep(500);
    const QImage shown = Screen().copy(box.rect);
    EXPECT_GT(DarkPixels(shown.copy(104, 15, 347, 34)), 150) << "the headline";
    EXPECT_GT(DarkPixels(shown.copy(104, 60, 347, box.rect.height() - 100)), 150) << "what was done about it";
    KeyIn(box.id, QStringLiteral("Return"));
    ASSERT_TRUE(WaitUntil([] { return TitleShows(); }, 15000)) << "no title screen after the message";
    const QString title = SoleWindow(program);
    ASSERT_FALSE(title.isEmpty());

    // The file as it was is kept beside the new one.
    const QStringList copies = QDir(QFileInfo(path).path())
                                   .entryList({QStringLiteral("preferences.json.damaged-*")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    QFile copy(QFileInfo(path).path() + u'/' + copies.first());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);

    // The high scores on the screen.
    Click(PictureCorner() + kHighScores);
    std::optional<ProgramWindow> list;
    ASSERT_TRUE(WaitUntil([&] { return (list = WindowOfSize(program, kScoreList)).has_value(); }, 10000))
        << "High Scores showed no list";
    QThread::msleep(500);
    EXPECT_EQ(NameWidths(Screen().copy(list->rect)).size(), 3) << "the heading and the two rows kept";
    Click(list->rect.topLeft() + kListDone);
    ASSERT_TRUE(WaitUntil([&] { return !WindowOfSize(program, kScoreList); }, 5000));
    ASSERT_TRUE(QuitsWithCtrlQ(program, title));
    EXPECT_EQ(program.exitCode(), 0);

    const QList<QPair<QString, int>> kept{{QStringLiteral("Al"), 900}, {QStringLiteral("Bo"), 300}};
    EXPECT_EQ(StoredTable(home.path()), kept);
    EXPECT_EQ(StoredInt(home.path(), "GameSpeedModifier"), 2);
    EXPECT_EQ(StoredBool(home.path(), "MusicEnabled"), false);

    // The next start has nothing to tell.
    ASSERT_TRUE(LaunchProgram(again, environment));
    ASSERT_TRUE(WaitUntil([] { return TitleShows(); }, 15000));
    QThread::msleep(1000);
    EXPECT_EQ(ProgramWindows(again.processId()).size(), 1) << "told again";
    ASSERT_TRUE(QuitsWithCtrlQ(again, ProgramWindows(again.processId()).value(0).id));
}

TEST_F(PlayerScenarios, AMissingResourceIsNamedInAMessageAndTheProgramEndsWithStatusOne) {
    // Two support folders, each lacking one item its inventory lists; the
    // message for each must name the item, so the two differ.
    const QString resources = TestEnvironment::SourceDir() + QStringLiteral("/resources");
    QImage headlines[2];
    const char* const missing[] = {"License.txt", "Music"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(missing[i]);
        QTemporaryDir support;
        ASSERT_TRUE(support.isValid());
        ASSERT_TRUE(QFile::copy(resources + QStringLiteral("/ResourceInventory.txt"),
                                support.path() + QStringLiteral("/ResourceInventory.txt")));
        for (const char* item : {"Pictures", "Music", "HTML", "Sound FX", "License.txt"})
            if (qstrcmp(item, missing[i]) != 0) {
                ASSERT_TRUE(QFile::link(resources + u'/' + QLatin1String(item), support.path() + u'/' + QLatin1String(item)));
            }
        QProcessEnvironment withCopy = environment;
        withCopy.insert(QStringLiteral("MERIVANE_SUPPORT_FOLDER"), support.path());

        QProcess& run = i == 0 ? program : again;
        ASSERT_TRUE(LaunchProgram(run, withCopy));
        ASSERT_TRUE(WaitUntil([&] { return MessageBoxes(run).size() == 1; }, 15000)) << "no message box";
        const ProgramWindow box = MessageBoxes(run).value(0);
        QThread::msleep(500);
        const QImage shown = Screen().copy(box.rect);
        headlines[i] = shown.copy(104, 15, 347, 34);
        EXPECT_GT(DarkPixels(headlines[i]), 150) << "the headline";
        EXPECT_GT(DarkPixels(shown.copy(104, 60, 347, box.rect.height() - 100)), 50) << "what to do";
        EXPECT_FALSE(TitleShows()) << "the title came without its resources";
        KeyIn(box.id, QStringLiteral("Return"));
        ASSERT_TRUE(EndsWithin(run, 10000)) << "the program went on without its resources";
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 1);
    }
    EXPECT_GT(Differences(headlines[0], headlines[1]), 50) << "the message does not name what is missing";
}
