// The real program under the test's display, driven with xdotool like a
// player: the game starts, Escape ends it and the title shows again, and a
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

#include "Waiting.h"
#include "harness/TestEnvironment.h"

namespace {

bool Xdotool(const QStringList& args) {
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

// Holds a key long enough for the game's per-frame poll to see it.
void Press(const QString& key) {
    Xdotool({"keydown", key});
    QThread::msleep(120);
    Xdotool({"keyup", key});
    QThread::msleep(120);
}

QImage Screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32); }

// How much of the 640 x 480 picture at the screen's top-left corner matches.
double Matches(const QImage& screen, const QImage& picture) {
    int same = 0, total = 0;
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 7) {
            const QRgb a = screen.pixel(x, y), b = picture.pixel(x, y);
            ++total;
            same += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 30;
        }
    return static_cast<double>(same) / total;
}

} // namespace

TEST(EndToEnd, PlayEscapeAndQuit) {
    const QString resources = TestEnvironment::SourceDir() + QStringLiteral("/resources/Pictures/");
    const QImage title(resources + "picGameMainScreen.png");
    const QImage field(resources + "picObjectBackdrop.png");
    ASSERT_FALSE(title.isNull());
    ASSERT_FALSE(field.isNull());

    QProcess game;
    game.setProgram(QStringLiteral(MERIVANE_BINARY));
    game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    game.start();
    ASSERT_TRUE(game.waitForStarted(10000));

    // The game window opens over the title with the play field.
    ASSERT_TRUE(WaitUntil([&] { return Matches(Screen(), field.convertToFormat(QImage::Format_RGB32)) > 0.5; }, 15000))
        << "the play field did not show";
    // The frog starts at (300, 444); two hops up leave its start verge bare.
    const QImage atStart = Screen().copy(300, 444, 22, 22);
    Press("Up");
    Press("Up");
    ASSERT_TRUE(WaitUntil([&] { return Screen().copy(300, 444, 22, 22) != atStart; }, 5000)) << "the frog did not move";
    EXPECT_GT(Matches(Screen().copy(0, 0, 640, 480).copy(300, 444, 22, 22).scaled(640, 480),
                      field.copy(300, 444, 22, 22).convertToFormat(QImage::Format_RGB32).scaled(640, 480)),
              0.6)
        << "the start verge shows through where the frog was";

    Press("Escape");
    EXPECT_TRUE(WaitUntil([&] { return Matches(Screen(), title.convertToFormat(QImage::Format_RGB32)) > 0.8; }, 10000))
        << "the game window did not close onto the title";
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
    const QImage field(TestEnvironment::SourceDir() + QStringLiteral("/resources/Pictures/picObjectBackdrop.png"));
    QProcess game;
    game.setProgram(QStringLiteral(MERIVANE_BINARY));
    game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    game.start();
    ASSERT_TRUE(game.waitForStarted(10000));
    ASSERT_TRUE(WaitUntil([&] { return Matches(Screen(), field.convertToFormat(QImage::Format_RGB32)) > 0.5; }, 15000));
    Press("ctrl+q");
    ASSERT_TRUE(game.waitForFinished(15000)) << "Ctrl+Q did not quit";
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.exitCode(), 0);
    QFile prefs(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/merivane/preferences.json"));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_TRUE(prefs.readAll().contains("LastVersion"));
}
