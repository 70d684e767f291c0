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

// Starts the program and clicks New Game on its title screen; true when the
// play field shows.
bool StartGame(QProcess& game) {
    const QImage field = ShippedPicture("picObjectBackdrop");
    if (!StartProgram(game)) return false;
    Click(PictureCorner() + QPoint(476, 260)); // New Game
    return WaitUntil([&] { return Matches(Screen(), field, PictureCorner(), 7) > 0.5; }, 15000);
}

} // namespace

TEST(EndToEnd, PlayEscapeAndQuit) {
    const QImage field = ShippedPicture("picObjectBackdrop");
    ASSERT_FALSE(field.isNull());

    // The game window opens over the title with the play field.
    QProcess game;
    ASSERT_TRUE(StartGame(game)) << "the play field did not show";
    // The frog starts at (300, 444); two hops up leave its start verge bare.
    const QRect start(PictureCorner() + QPoint(300, 444), QSize(22, 22));
    const QImage atStart = Screen().copy(start);
    Press("Up");
    Press("Up");
    ASSERT_TRUE(WaitUntil([&] { return Screen().copy(start) != atStart; }, 5000)) << "the frog did not move";
    EXPECT_GT(Matches(Screen().copy(start).scaled(640, 480),
                      field.copy(300, 444, 22, 22).scaled(640, 480), QPoint(0, 0), 7),
              0.6)
        << "the start verge shows through where the frog was";

    Press("Escape");
    EXPECT_TRUE(WaitUntil([&] { return TitleShows(); }, 10000)) << "the game window did not close onto the title";
    EXPECT_EQ(game.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(game.processId()), SIGTERM);
    ASSERT_TRUE(game.waitForFinished(15000));
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.exitCode(), 0);
    QFile prefs(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/merivane/preferences.json"));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly)) << prefs.fileName().toStdString();
    EXPECT_TRUE(prefs.readAll().contains("LastVersion")) << "the quit path saved the settings";
}

TEST(EndToEnd, CtrlQDuringAGameQuitsAndSaves) {
    QProcess game;
    ASSERT_TRUE(StartGame(game));
    Press("ctrl+q");
    ASSERT_TRUE(game.waitForFinished(15000)) << "Ctrl+Q did not quit";
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.exitCode(), 0);
    QFile prefs(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/merivane/preferences.json"));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_TRUE(prefs.readAll().contains("LastVersion"));
}

TEST(EndToEnd, TheHelpMenuOpensTheAboutWindowOnceAndEscapeClosesIt) {
    const QImage icon(TestEnvironment::SourceDir() + QStringLiteral("/resources/Pictures/picAppIcon.png"));
    ASSERT_FALSE(icon.isNull());
    QProcess game;
    ASSERT_TRUE(StartGame(game));
    Press("Escape");
    // The title window alone: the one with the menu bar.
    ASSERT_TRUE(WaitUntil([&] { return ProgramWindows(game.processId()).size() == 1; }, 10000)) << "the game did not end";
    const ProgramWindow title = ProgramWindows(game.processId()).value(0);

    auto aboutWindows = [&] {
        QList<ProgramWindow> found;
        for (const ProgramWindow& w : ProgramWindows(game.processId()))
            if (w.rect.size() == QSize(284, 226)) found << w;
        return found;
    };
    // Help (its access key) opens on Merivane Help; down past Release Notes
    // and Report a Bug to About.
    auto chooseAbout = [&] { ChooseInMenu(title.id, QStringLiteral("alt+h"), 3); };
    chooseAbout();
    ASSERT_TRUE(WaitUntil([&] { return aboutWindows().size() == 1; }, 10000)) << "no About window";
    const ProgramWindow about = aboutWindows().first();
    QThread::msleep(500);
    const QImage shot = Screen().copy(about.rect);
    EXPECT_GT(IconMatches(shot, icon, QPoint(110, 8)), 0.8) << "the application icon at the top";
    EXPECT_GT(DarkPixels(shot.copy(24, 84, 236, 18)), 40) << "the product name";
    EXPECT_GT(DarkPixels(shot.copy(24, 110, 236, 13)), 20) << "the version";
    EXPECT_GT(DarkPixels(shot.copy(24, 180, 236, 26)), 40) << "the copyright notice";

    chooseAbout();
    QThread::msleep(1000);
    EXPECT_EQ(aboutWindows().size(), 1) << "a second About command shows the same window";

    Xdotool({"windowfocus", aboutWindows().value(0).id});
    QThread::msleep(300);
    Xdotool({"key", "Escape"});
    EXPECT_TRUE(WaitUntil([&] { return aboutWindows().isEmpty(); }, 5000)) << "Escape did not close it";

    ::kill(static_cast<pid_t>(game.processId()), SIGTERM);
    ASSERT_TRUE(game.waitForFinished(15000));
    EXPECT_EQ(game.exitCode(), 0);
}
