// The real program, when it cannot do its job: a start-up without its
// support files or a sound effect, and a quit whose save fails, each show the
// player a message box, and the program then ends; a quit on a signal ends
// at once and shows the failure at the next start.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

#include "Driving.h"
#include "harness/TestEnvironment.h"

namespace {

// The ids of the program's windows on the screen now.
QStringList VisibleWindows(const QProcess& program) {
    QStringList ids;
    for (const ProgramWindow& w : ProgramWindows(program.processId())) ids << w.id;
    return ids;
}

// Dismisses the message box that is the program's only window.
void PressReturnIn(const QString& window) {
    QProcess::execute(QStringLiteral("xdotool"), {"windowfocus", window});
    QThread::msleep(200);
    QProcess::execute(QStringLiteral("xdotool"), {"key", "Return"});
}

// The program's message boxes on the screen (475 wide).
QList<ProgramWindow> MessageBoxes(const QProcess& program) {
    QList<ProgramWindow> boxes;
    for (const ProgramWindow& w : ProgramWindows(program.processId()))
        if (w.rect.width() == 475) boxes << w;
    return boxes;
}

// Whether the program ends by itself within ms milliseconds; it is killed
// if it does not.
bool EndsWithin(QProcess& program, int ms) {
    if (program.waitForFinished(ms)) return true;
    program.kill();
    program.waitForFinished(5000);
    return false;
}

TEST(StartAndQuit, WithoutItsSupportFilesTheProgramSaysSoAndEnds) {
    // A copy of the program with nothing beside it.
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    const QString copy = prefix.path() + QStringLiteral("/bin/merivane");
    ASSERT_TRUE(QFile::copy(QStringLiteral(MERIVANE_BINARY), copy));
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("MERIVANE_SUPPORT_FOLDER"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(copy, QStringList());
    ASSERT_TRUE(program.waitForStarted(10000));

    ASSERT_TRUE(WaitUntil([&] { return VisibleWindows(program).size() == 1; }, 15000)) << "no message box";
    PressReturnIn(VisibleWindows(program).value(0));
    ASSERT_TRUE(EndsWithin(program, 10000)) << "the program went on without its support files";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(program.exitCode(), 0);
}

// A settings folder that cannot be made: a regular file stands in its way.
class SettingsCannotBeSaved : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        QFile blocker(Blocker());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Blocker() + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), home.path() + QStringLiteral("/state"));
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) EndsWithin(program, 0);
    }
    QString Blocker() const { return home.path() + QStringLiteral("/blocker"); }

    // Starts the program, answers the message that says so at the start,
    // walks the first-run assistant (its answers hold for this run) and
    // waits for the title.
    void StartToTheTitle() {
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::SeparateChannels);
        program.start(QStringLiteral(MERIVANE_BINARY), QStringList());
        ASSERT_TRUE(program.waitForStarted(10000));
        ASSERT_TRUE(WaitUntil([&] { return MessageBoxes(program).size() == 1; }, 15000))
            << "the folder that cannot be made was not told at the start";
        PressReturnIn(MessageBoxes(program).value(0).id);
        ASSERT_TRUE(WalkSetupAssistant(program)) << "the setup assistant could not be walked";
        ASSERT_TRUE(WaitUntil([] { return TitleShows(); }, 15000)) << "no title screen";
        ASSERT_TRUE(WaitUntil([&] { return VisibleWindows(program).size() == 1; }, 10000));
    }

    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess program;
};

TEST_F(SettingsCannotBeSaved, AQuitThePlayerAsksForShowsTheFailureAndStillQuits) {
    StartToTheTitle();
    Xdotool({"windowfocus", VisibleWindows(program).value(0)});
    QThread::msleep(300);
    Xdotool({"key", "ctrl+q"});
    // Its windows close; the message box about the save is what stays.
    ASSERT_TRUE(WaitUntil([&] { return program.waitForFinished(100) || MessageBoxes(program).size() == 1; },
                          15000));
    ASSERT_EQ(program.state(), QProcess::Running) << "the program quit without telling that nothing was saved";
    PressReturnIn(MessageBoxes(program).value(0).id);
    ASSERT_TRUE(EndsWithin(program, 10000)) << "the program did not quit after the message";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(SettingsCannotBeSaved, ASignalEndsAtOnceAndTheFailureIsShownAtTheNextStart) {
    StartToTheTitle();
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(EndsWithin(program, 10000)) << "the program waited for someone to read the failure";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("this message is shown at the next start: Your settings and high scores "
                                             "could not be saved.")))
        << said.toStdString();

    // Next time, with the folder free, the failure is shown first.
    ASSERT_TRUE(QFile::remove(Blocker()));
    PresetSetupDone(environment);
    QProcess again;
    ASSERT_TRUE(LaunchProgram(again, environment));
    ASSERT_TRUE(WaitUntil([&] { return MessageBoxes(again).size() == 1; }, 15000)) << "the failure was not shown";
    const QImage box = Screen().copy(MessageBoxes(again).value(0).rect);
    EXPECT_GT(DarkPixels(box.copy(104, 15, 347, 34)), 150) << "its headline";
    PressReturnIn(MessageBoxes(again).value(0).id);
    EXPECT_TRUE(WaitUntil([] { return TitleShows(); }, 15000)) << "the program goes on to its title";
    again.kill();
    again.waitForFinished(5000);
}

TEST(StartAndQuit, AMissingSoundEffectIsToldInAModalBoxAndTheProgramEnds) {
    // A support folder with everything but the splash sound.
    const QString resources = TestEnvironment::SourceDir() + QStringLiteral("/resources");
    QTemporaryDir support;
    ASSERT_TRUE(support.isValid());
    ASSERT_TRUE(QFile::copy(resources + QStringLiteral("/ResourceInventory.txt"),
                            support.path() + QStringLiteral("/ResourceInventory.txt")));
    for (const char* item : {"Pictures", "Music", "HTML", "License.txt"})
        ASSERT_TRUE(QFile::link(resources + u'/' + QLatin1String(item), support.path() + u'/' + QLatin1String(item)));
    ASSERT_TRUE(QDir(support.path()).mkdir(QStringLiteral("Sound FX")));
    ASSERT_TRUE(QFile::copy(resources + QStringLiteral("/Sound FX/sndPresentSaved.wav"),
                            support.path() + QStringLiteral("/Sound FX/sndPresentSaved.wav")));
    const QImage icon(resources + QStringLiteral("/Pictures/picAppIcon.png"));
    ASSERT_FALSE(icon.isNull());

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MERIVANE_SUPPORT_FOLDER"), support.path());
    PresetSetupDone(environment);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(MERIVANE_BINARY), QStringList());
    ASSERT_TRUE(program.waitForStarted(10000));

    // The title window is open by then; the message box is 475 wide, and,
    // for a headline of a line or two, 131 high.
    auto boxes = [&] {
        QList<ProgramWindow> found;
        for (const ProgramWindow& w : ProgramWindows(program.processId()))
            if (w.rect.width() == 475) found << w;
        return found;
    };
    ASSERT_TRUE(WaitUntil([&] { return boxes().size() == 1; }, 15000)) << "no message box";
    const ProgramWindow box = boxes().value(0);
    EXPECT_EQ(box.rect.size(), QSize(475, 131));
    QThread::msleep(500);
    const QImage shot = Screen().copy(box.rect);
    EXPECT_GT(IconMatches(shot, icon, QPoint(24, 15)), 0.8) << "the application icon on the left";
    EXPECT_GT(DarkPixels(shot.copy(104, 15, 347, 34)), 150) << "the bold headline";
    EXPECT_EQ(DarkPixels(shot.copy(104, 60, 260, 25)), 0) << "no explanation below it";

    // Escape is bound to nothing; Return presses OK.
    QProcess::execute(QStringLiteral("xdotool"), {"windowfocus", box.id});
    QThread::msleep(200);
    QProcess::execute(QStringLiteral("xdotool"), {"key", "Escape"});
    QThread::msleep(500);
    EXPECT_EQ(program.state(), QProcess::Running) << "Escape dismissed the box";
    PressReturnIn(box.id);
    ASSERT_TRUE(EndsWithin(program, 10000)) << "the program went on without its sound effects";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(program.exitCode(), 0);
}

} // namespace
