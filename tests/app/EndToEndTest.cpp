// The real program under the test's display, driven with xdotool like a
// player: New Game on the title screen starts a game, Escape ends it and the
// title shows again, the Help menu opens the About window, and a
// termination signal still saves the settings.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>

#include "Driving.h"

namespace {

// The program started and a game begun from its title screen: the title
// window, and the game window over it showing the play field.
struct Started {
    QString title;
    QString game;
};

bool FieldShows() { return Matches(Screen(), ShippedPicture("picObjectBackdrop"), PictureCorner(), 7) > 0.5; }

std::optional<Started> StartGame(QProcess& program) {
    if (!StartProgram(program)) return std::nullopt;
    const QString title = SoleWindow(program);
    if (title.isEmpty()) return std::nullopt;
    Click(PictureCorner() + kNewGame);
    std::optional<ProgramWindow> game;
    if (!WaitUntil([&] { return (game = GameWindow(program, title)) && FieldShows(); }, kStepCeiling, "the play field"))
        return std::nullopt;
    return Started{title, game->id};
}

// Escape in the game window, held until the game has ended: the game
// window gone and the title screen back.
bool EndGameWithEscape(const QProcess& program, const Started& started) {
    return HoldUntil(
        started.game, QStringLiteral("Escape"),
        [&] { return !GameWindow(program, started.title) && TitleShows(); }, "the game to end");
}

bool SavedTheSettings() {
    QFile prefs(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/merivane/preferences.json"));
    return prefs.open(QIODevice::ReadOnly) && prefs.readAll().contains("LastVersion");
}

bool EndsWithSigterm(QProcess& program) {
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    return Ends(program);
}

} // namespace

TEST(EndToEnd, PlayEscapeAndQuit) {
    const QImage field = ShippedPicture("picObjectBackdrop");
    ASSERT_FALSE(field.isNull());

    // The game window opens over the title with the play field.
    QProcess game;
    const std::optional<Started> started = StartGame(game);
    ASSERT_TRUE(started) << "the play field did not show";
    // The frog starts at (300, 444); Up held, it hops on until its start
    // verge shows bare.
    const QRect start(PictureCorner() + QPoint(300, 444), QSize(22, 22));
    const QImage atStart = Screen(start);
    const QImage verge = field.copy(300, 444, 22, 22).scaled(640, 480);
    ASSERT_TRUE(HoldUntil(
        started->game, QStringLiteral("Up"),
        [&] { return Matches(Screen(start).scaled(640, 480), verge, QPoint(0, 0), 7) > 0.6; }, "the frog to leave its start"))
        << "the start verge did not show through where the frog was";
    EXPECT_NE(Screen(start), atStart) << "the frog was never there";

    EXPECT_TRUE(EndGameWithEscape(game, *started)) << "the game window did not close onto the title";
    EXPECT_EQ(game.state(), QProcess::Running);

    ASSERT_TRUE(EndsWithSigterm(game));
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.exitCode(), 0);
    EXPECT_TRUE(SavedTheSettings()) << "the quit path saved the settings";
}

TEST(EndToEnd, CtrlQDuringAGameQuitsAndSaves) {
    QProcess game;
    const std::optional<Started> started = StartGame(game);
    ASSERT_TRUE(started) << "the play field did not show";
    ASSERT_TRUE(QuitsWithCtrlQ(game, started->game)) << "Ctrl+Q did not quit";
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.exitCode(), 0);
    EXPECT_TRUE(SavedTheSettings());
}

TEST(EndToEnd, TheHelpMenuOpensTheAboutWindowOnceAndEscapeClosesIt) {
    const QImage icon(TestEnvironment::SourceDir() + QStringLiteral("/resources/Pictures/picAppIcon.png"));
    ASSERT_FALSE(icon.isNull());
    QProcess game;
    const std::optional<Started> started = StartGame(game);
    ASSERT_TRUE(started) << "the play field did not show";
    ASSERT_TRUE(EndGameWithEscape(game, *started)) << "the game did not end";
    // The title window alone: the one with the menu bar.
    ASSERT_EQ(SoleWindow(game), started->title);

    auto aboutWindows = [&] {
        QList<ProgramWindow> found;
        for (const ProgramWindow& w : ProgramWindows(game.processId()))
            if (w.rect.size() == kAbout) found << w;
        return found;
    };
    // Help (its access key) opens on Merivane Help; down past Release Notes
    // and Report a Bug to About.
    auto chooseAbout = [&] { return ChooseInMenu(started->title, QStringLiteral("alt+h"), 3); };
    ASSERT_TRUE(chooseAbout());
    ASSERT_TRUE(WaitUntil([&] { return aboutWindows().size() == 1; }, kStepCeiling)) << "no About window";
    const ProgramWindow about = aboutWindows().first();
    // Drawn once its icon shows.
    QImage shot;
    EXPECT_TRUE(WaitUntil([&] { return IconMatches(shot = Screen(about.rect), icon, QPoint(110, 8)) > 0.8; }, kStepCeiling))
        << "the application icon at the top";
    EXPECT_GT(DarkPixels(shot.copy(24, 84, 236, 18)), 40) << "the product name";
    EXPECT_GT(DarkPixels(shot.copy(24, 110, 236, 13)), 20) << "the version";
    EXPECT_GT(DarkPixels(shot.copy(24, 180, 236, 26)), 40) << "the copyright notice";

    // Asked again, the window it has comes forward and takes the focus; a
    // second window would have taken it instead.
    ASSERT_TRUE(chooseAbout());
    EXPECT_TRUE(WaitUntil([&] { return FocusedWindow() != started->title && aboutWindows().size() >= 1; }, kStepCeiling))
        << "the second About command brought nothing forward";
    ASSERT_EQ(aboutWindows().size(), 1) << "a second About command shows the same window";
    EXPECT_EQ(FocusedWindow().toStdString(), about.id.toStdString());

    ASSERT_TRUE(KeyIn(about.id, QStringLiteral("Escape")));
    EXPECT_TRUE(WaitUntil([&] { return aboutWindows().isEmpty(); }, kStepCeiling)) << "Escape did not close it";

    ASSERT_TRUE(EndsWithSigterm(game));
    EXPECT_EQ(game.exitCode(), 0);
}
