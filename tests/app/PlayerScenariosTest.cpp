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
#include "ProgramFixture.h"

namespace {

// The preferences window's General page: its height, and its controls in it.
constexpr int kGeneralPage = 161;
const QRect kSpeedPopup(112, 14, 125, 20);
const QRect kMusicBox(112, 44, 20, 20);
const QRect kHopTurnBox(112, 68, 20, 20);
const QRect kHopDelayPopup(271, 121, 89, 20);

// The name entry, and the high-score list's Done button.
const QSize kNameEntry(322, 133);
const QPoint kListDone(334, 282);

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

// Chooses the row that many rows up from the one a popup menu of the
// window opens on: a click opens its list (a window of its own), the keys
// choose.
bool ChooseInPopup(const QProcess& program, const ProgramWindow& window, QPoint popup, int up) {
    const qsizetype before = ProgramWindows(program.processId()).size();
    Click(popup);
    if (!WaitUntil([&] { return ProgramWindows(program.processId()).size() > before; }, kStepCeiling, "the popup's list"))
        return false;
    for (int i = 0; i < up; ++i)
        if (!KeyIn(window.id, QStringLiteral("Up"))) return false;
    return KeyIn(window.id, QStringLiteral("Return"));
}

// The preferences window once its General page is drawn.
bool PageDrawn(const ProgramWindow& preferences) {
    return Drawn(preferences) &&
           DarkPixels(Screen(QRect(preferences.rect.left() + 112, preferences.rect.bottom() + 1 - kGeneralPage + 44, 300, 70))) >
               100;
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
class PlayerScenarios : public ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(OpenerStandIn("printf '%s\\n' \"$@\" >> \"$HOME/opened\"\n"));
    }

    QString Opened() const {
        QFile file(home.path() + QStringLiteral("/opened"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(PlayerScenarios, AFirstStartSettingsAGameWithADeathAndANamedScoreAllKeptAfterARestart) {
    // First start: the setup assistant, walked with clicks and keys, then the title.
    ASSERT_TRUE(LaunchProgram(program, environment));
    ASSERT_TRUE(WalkSetupAssistant(program)) << "the setup assistant could not be walked";
    ASSERT_TRUE(WaitUntil([&] { return TitleShows(program); }, kStepCeiling)) << "no title screen after the setup";
    const QString title = SoleWindow(program);
    ASSERT_FALSE(title.isEmpty());

    // Options: the game at half speed, the music off, a frog that turns and
    // hops in one go, and the longest wait before a held key hops again
    // (which suit the player below).
    Click(PictureCorner() + kOptions);
    std::optional<ProgramWindow> preferences;
    ASSERT_TRUE(WaitUntil([&] { return (preferences = PreferencesWindow(program)).has_value(); }, kStepCeiling))
        << "Options opened nothing";
    ASSERT_TRUE(WaitUntil([&] { return PageDrawn(*preferences); }, kStepCeiling)) << "the General page was not drawn";
    QPoint page = PageCorner(*preferences);
    const QImage speedAtFirst = Screen(kSpeedPopup.translated(page));
    const QImage musicAtFirst = Screen(kMusicBox.translated(page));
    EXPECT_FALSE(StoredValue(home.path(), QStringLiteral("GameSpeedModifier")).has_value());

    // The speed popup opens on Normal; the row above it is 0.5x.
    ASSERT_TRUE(ChooseInPopup(program, *preferences, page + kSpeedPopup.center(), 1));
    EXPECT_TRUE(WaitUntil([&] { return StoredInt(home.path(), "GameSpeedModifier") == -1; }, kStepCeiling))
        << "the speed chosen was not stored";
    Click(page + kMusicBox.topLeft() + QPoint(60, 10));
    EXPECT_TRUE(WaitUntil([&] { return StoredBool(home.path(), "MusicEnabled") == false; }, kStepCeiling))
        << "the music was not switched off";
    Click(page + kHopTurnBox.topLeft() + QPoint(60, 10));
    EXPECT_TRUE(WaitUntil([&] { return StoredBool(home.path(), "VedoHopTurn") == true; }, kStepCeiling));
    // The hop delay popup opens on Normal; Most is two rows above.
    ASSERT_TRUE(ChooseInPopup(program, *preferences, page + kHopDelayPopup.center(), 2));
    EXPECT_TRUE(WaitUntil([&] { return StoredInt(home.path(), "GameHopDelay") == 2; }, kStepCeiling))
        << "the hop delay chosen was not stored";
    // Each control shows its new value once stored; the popup's list gone.
    QImage speedChosen, musicChosen;
    EXPECT_TRUE(WaitUntil(
        [&] {
            speedChosen = Screen(kSpeedPopup.translated(page));
            musicChosen = Screen(kMusicBox.translated(page));
            return ProgramWindows(program.processId()).size() == 2 && Differences(speedAtFirst, speedChosen) > 10 &&
                   Differences(musicAtFirst, musicChosen) > 10;
        },
        kStepCeiling))
        << "the popup does not show the new speed or the box the music off";
    ASSERT_TRUE(KeyIn(preferences->id, QStringLiteral("ctrl+w")));
    ASSERT_TRUE(WaitUntil([&] { return !PreferencesWindow(program).has_value(); }, kStepCeiling));

    // New Game; the frog hops into the road and waits for a car.
    const QImage backdrop = ShippedPicture("picObjectBackdrop");
    std::optional<ProgramWindow> game;
    const auto fieldShows = [&] {
        return (game = GameWindow(program, title)) && Matches(Screen(), backdrop, PictureCorner(), 7) > 0.5;
    };
    Click(PictureCorner() + kNewGame);
    ASSERT_TRUE(WaitUntil(fieldShows, kStepCeiling)) << "no play field";
    QPoint frog = FieldPlayer::kStart;
    ASSERT_TRUE(WaitUntil([&] { return FieldPlayer::FindFrog(FieldPlayer::Look(), frog).has_value(); }, kStepCeiling))
        << "no frog at the start";
    // Mesa's software renderer draws the small frames with one thread.
    EXPECT_LE(ThreadsNamed(program.processId(), QStringLiteral("llvmpipe")), 1);
    const bool runOver = WaitUntil(
        [&] {
            const QImage shot = FieldPlayer::Look();
            if (const std::optional<QPoint> seen = FieldPlayer::FindFrog(shot, frog)) {
                frog = *seen;
                if (frog.y() > FieldPlayer::kStart.y() - 4 * FieldPlayer::kHop)
                    FieldPlayer::Hop(game->id, QStringLiteral("Up"), frog);
                return false;
            }
            return FieldPlayer::DeadFrog(shot, frog);
        },
        kPlayCeiling);
    ASSERT_TRUE(runOver) << "no car ran the frog over";
    EXPECT_LT(frog.y(), FieldPlayer::kStart.y()) << "the frog died before it left the start";

    // Space spends a life: the frog is back at the start, alive.
    ASSERT_EQ(FieldPlayer::Revive(game->id, frog), FieldPlayer::kStart) << "no frog revived at the start";

    // The first level played to its gift; Escape then ends the game with
    // the level's bonus in the score. A game lost on the way scores nothing
    // and is played again.
    FieldPlayer player;
    std::optional<ProgramWindow> entry;
    int games = 0;
    for (; games < 2 && !entry; ++games) {
        if (games > 0) {
            Click(PictureCorner() + kNewGame);
            ASSERT_TRUE(WaitUntil(fieldShows, kStepCeiling)) << "no play field";
        }
        const FieldPlayer::Outcome outcome = player.PlayToTheGift(game->id, kPlayCeiling);
        if (outcome == FieldPlayer::Outcome::GameOver) continue;
        ASSERT_EQ(outcome, FieldPlayer::Outcome::TookTheGift) << "the frog never reached the gift";
        ASSERT_TRUE(HoldUntil(
            game->id, QStringLiteral("Escape"), [&] { return (entry = WindowOfSize(program, kNameEntry)).has_value(); },
            "the name entry"))
            << "no name entry";
    }
    ASSERT_TRUE(entry) << "two games ended without the gift";
    const QString name = QStringLiteral("Wren");
    ASSERT_TRUE(TypeIn(entry->id, name));
    ASSERT_TRUE(KeyIn(entry->id, QStringLiteral("Return")));
    std::optional<ProgramWindow> list;
    ASSERT_TRUE(WaitUntil([&] { return (list = WindowOfSize(program, kScoreList)).has_value(); }, kStepCeiling))
        << "no high-score list";
    const QList<QPair<QString, int>> stored = StoredTable(home.path());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().first, name);
    // The first level's bonus, less 500 for the life spent in the first game.
    EXPECT_GT(stored.first().second, 0);
    EXPECT_LE(stored.first().second, games == 1 ? 1500 : 2000);
    QImage listShown;
    EXPECT_TRUE(WaitUntil([&] { return Drawn(*list) && NameWidths(listShown = Screen(list->rect)).size() == 2; },
                          kStepCeiling))
        << "the heading and the one row";
    Click(list->rect.topLeft() + kListDone);
    ASSERT_TRUE(WaitUntil([&] { return !WindowOfSize(program, kScoreList); }, kStepCeiling)) << "Done left the list";

    ASSERT_TRUE(QuitsWithCtrlQ(program, title)) << "Ctrl+Q did not quit";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    // The restart goes straight to the title, with the settings and the
    // score as they were left.
    ASSERT_TRUE(LaunchProgram(again, environment));
    ASSERT_TRUE(WaitUntil([&] { return TitleShows(again); }, kStartCeiling)) << "no title screen at the restart";
    const QString titleAgain = SoleWindow(again);
    ASSERT_FALSE(titleAgain.isEmpty()) << "more than the title at the restart";
    Click(PictureCorner() + kOptions);
    ASSERT_TRUE(WaitUntil([&] { return (preferences = PreferencesWindow(again)).has_value(); }, kStepCeiling));
    ASSERT_TRUE(WaitUntil([&] { return PageDrawn(*preferences); }, kStepCeiling)) << "the General page was not drawn";
    page = PageCorner(*preferences);
    const QImage speedNow = Screen(kSpeedPopup.translated(page));
    const QImage musicNow = Screen(kMusicBox.translated(page));
    EXPECT_LT(Differences(speedNow, speedChosen), Differences(speedNow, speedAtFirst)) << "the speed was not kept";
    EXPECT_LT(Differences(musicNow, musicChosen), Differences(musicNow, musicAtFirst)) << "the music came back on";
    ASSERT_TRUE(KeyIn(preferences->id, QStringLiteral("ctrl+w")));
    ASSERT_TRUE(WaitUntil([&] { return !PreferencesWindow(again).has_value(); }, kStepCeiling));

    Click(PictureCorner() + kHighScores);
    ASSERT_TRUE(WaitUntil([&] { return (list = WindowOfSize(again, kScoreList)).has_value(); }, kStepCeiling))
        << "High Scores showed no list";
    EXPECT_TRUE(WaitUntil([&] { return Matches(Screen(list->rect), listShown, QPoint(0, 0), 1) > 0.97; }, kStepCeiling))
        << "the list as it was";
    Click(list->rect.topLeft() + kListDone);
    ASSERT_TRUE(WaitUntil([&] { return !WindowOfSize(again, kScoreList); }, kStepCeiling));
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
    ASSERT_TRUE(ChooseInMenu(title, QStringLiteral("alt+h"), 3));
    std::optional<ProgramWindow> about;
    ASSERT_TRUE(WaitUntil([&] { return (about = WindowOfSize(program, kAbout)).has_value(); }, kStepCeiling))
        << "no About window";
    QImage shot;
    EXPECT_TRUE(WaitUntil(
        [&] { return IconMatches(shot = Screen(about->rect), Resource(QStringLiteral("picAppIcon.png")), QPoint(110, 8)) > 0.8; },
        kStepCeiling))
        << "the application icon";
    EXPECT_GT(DarkPixels(shot.copy(QRect(QPoint(24, 84), QSize(236, 18)))), 30) << "the program's name";
    EXPECT_GT(DarkPixels(shot.copy(QRect(QPoint(24, 180), QSize(236, 26)))), 30) << "the copyright";
    ASSERT_TRUE(KeyIn(about->id, QStringLiteral("Escape")));
    ASSERT_TRUE(WaitUntil([&] { return !WindowOfSize(program, kAbout); }, kStepCeiling)) << "Escape left the About window";

    // Release Notes, one down: the desktop is asked to open the shipped page.
    ASSERT_TRUE(ChooseInMenu(title, QStringLiteral("alt+h"), 1));
    ASSERT_TRUE(WaitUntil([&] { return !Opened().isEmpty(); }, kStepCeiling)) << "nothing was opened";
    const QUrl notes(Opened().trimmed());
    EXPECT_TRUE(notes.isLocalFile()) << notes.toString().toStdString();
    EXPECT_TRUE(notes.toLocalFile().endsWith(QLatin1String("/HTML/releasenotes.html")));
    EXPECT_TRUE(QFileInfo(notes.toLocalFile()).isFile()) << "the page opened is not there";

    // Report a Bug, two down: the form, which says at once that with no
    // server set it cannot be sent; sent all the same, the message comes
    // again and the form stays, as filled in. A message about the release
    // notes would come once the opener has ended, before the menu opens.
    ASSERT_TRUE(WaitUntil([&] { return Children(program.processId()).isEmpty(); }, kStepCeiling, "the opener to end"));
    ASSERT_TRUE(ChooseInMenu(title, QStringLiteral("alt+h"), 2));
    const std::optional<ProgramWindow> form = ReportFormPastItsWarning(program);
    ASSERT_TRUE(form) << "no report form, or not told at once that it cannot send";
    EXPECT_TRUE(WaitUntil(
        [&] {
            return IconMatches(Screen(form->rect), Resource(QStringLiteral("picReportABug.png")), QPoint(20, 14)) > 0.8;
        },
        kStepCeiling))
        << "the form's icon";
    ASSERT_TRUE(FillAndSubmitBugReport(*form));
    ASSERT_TRUE(WaitUntil([&] { return MessageBoxes(program).size() == 1; }, kStepCeiling)) << "no message";
    const ProgramWindow message = MessageBoxes(program).value(0);
    EXPECT_TRUE(WaitUntil(
        [&] { return Drawn(message) && DarkPixels(Screen(message.rect).copy(104, 15, 347, 17)) > 100; }, kStepCeiling))
        << "the headline";
    ASSERT_TRUE(KeyIn(message.id, QStringLiteral("Return")));
    ASSERT_TRUE(WaitUntil([&] { return MessageBoxes(program).isEmpty(); }, kStepCeiling));
    EXPECT_TRUE(WindowOfSize(program, kReportForm).has_value()) << "the form went with the message";
    Click(form->rect.topLeft() + QPoint(136, 469)); // Close
    ASSERT_TRUE(WaitUntil([&] { return !WindowOfSize(program, kReportForm); }, kStepCeiling)) << "Close left the form";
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
    ASSERT_TRUE(WaitUntil([&] { return MessageBoxes(program).size() == 1; }, kStartCeiling)) << "nothing told the player";
    const ProgramWindow box = MessageBoxes(program).value(0);
    QImage shown;
    EXPECT_TRUE(WaitUntil([&] { return Drawn(box) && DarkPixels((shown = Screen(box.rect)).copy(104, 15, 347, 34)) > 150; },
                          kStepCeiling))
        << "the headline";
    EXPECT_GT(DarkPixels(shown.copy(104, 60, 347, box.rect.height() - 100)), 150) << "what was done about it";
    ASSERT_TRUE(KeyIn(box.id, QStringLiteral("Return")));
    ASSERT_TRUE(WaitUntil([&] { return TitleShows(program); }, kStartCeiling)) << "no title screen after the message";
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
    ASSERT_TRUE(WaitUntil([&] { return (list = WindowOfSize(program, kScoreList)).has_value(); }, kStepCeiling))
        << "High Scores showed no list";
    EXPECT_TRUE(WaitUntil([&] { return Drawn(*list) && NameWidths(Screen(list->rect)).size() == 3; }, kStepCeiling))
        << "the heading and the two rows kept";
    Click(list->rect.topLeft() + kListDone);
    ASSERT_TRUE(WaitUntil([&] { return !WindowOfSize(program, kScoreList); }, kStepCeiling));
    ASSERT_TRUE(QuitsWithCtrlQ(program, title));
    EXPECT_EQ(program.exitCode(), 0);

    const QList<QPair<QString, int>> kept{{QStringLiteral("Al"), 900}, {QStringLiteral("Bo"), 300}};
    EXPECT_EQ(StoredTable(home.path()), kept);
    EXPECT_EQ(StoredInt(home.path(), "GameSpeedModifier"), 2);
    EXPECT_EQ(StoredBool(home.path(), "MusicEnabled"), false);

    // The next start has nothing to tell: a message would have come before
    // the title, and the window manager has taken in every window shown so
    // far once it has given the title window the focus.
    ASSERT_TRUE(LaunchProgram(again, environment));
    ASSERT_TRUE(WaitUntil([&] { return TitleShows(again); }, kStartCeiling));
    const QList<ProgramWindow> shownAgain = ProgramWindows(again.processId());
    ASSERT_FALSE(shownAgain.isEmpty());
    const bool focused = Focus(shownAgain.first().id);
    EXPECT_EQ(ProgramWindows(again.processId()).size(), 1) << "told again";
    EXPECT_TRUE(focused);
    ASSERT_TRUE(QuitsWithCtrlQ(again, shownAgain.first().id));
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
        ASSERT_TRUE(WaitUntil([&] { return MessageBoxes(run).size() == 1; }, kStartCeiling)) << "no message box";
        const ProgramWindow box = MessageBoxes(run).value(0);
        QImage shown;
        EXPECT_TRUE(WaitUntil([&] { return Drawn(box) && DarkPixels((shown = Screen(box.rect)).copy(104, 15, 347, 34)) > 150; },
                              kStepCeiling))
            << "the headline";
        headlines[i] = shown.copy(104, 15, 347, 34);
        EXPECT_GT(DarkPixels(shown.copy(104, 60, 347, box.rect.height() - 100)), 50) << "what to do";
        EXPECT_FALSE(TitleShows(run)) << "the title came without its resources";
        ASSERT_TRUE(KeyIn(box.id, QStringLiteral("Return")));
        ASSERT_TRUE(Ends(run)) << "the program went on without its resources";
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 1);
    }
    EXPECT_GT(Differences(headlines[0], headlines[1]), 50) << "the message does not name what is missing";
}
