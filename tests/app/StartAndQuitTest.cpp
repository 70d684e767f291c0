// The real program, when it cannot do its job: a start-up without its
// support files and a quit whose save fails each show the player a message
// box, and the program then ends.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

#include "Waiting.h"

namespace {

// The ids of the program's windows on the screen now.
QStringList VisibleWindows() {
    QProcess search;
    search.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Merivane$"});
    search.waitForFinished(5000);
    return QString::fromLatin1(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Dismisses the message box that is the program's only window.
void PressReturnIn(const QString& window) {
    QProcess::execute(QStringLiteral("xdotool"), {"windowfocus", window});
    QThread::msleep(200);
    QProcess::execute(QStringLiteral("xdotool"), {"key", "Return"});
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

    ASSERT_TRUE(WaitUntil([] { return VisibleWindows().size() == 1; }, 15000)) << "no message box";
    PressReturnIn(VisibleWindows().value(0));
    ASSERT_TRUE(EndsWithin(program, 10000)) << "the program went on without its support files";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(program.exitCode(), 0);
}

TEST(StartAndQuit, ASaveThatFailsAtQuitIsShownAndTheProgramStillQuits) {
    // The settings folder cannot be made: its parent is a regular file.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QFile blocker(home.path() + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), blocker.fileName() + QStringLiteral("/config"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(MERIVANE_BINARY), QStringList());
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(WaitUntil([] { return !VisibleWindows().isEmpty(); }, 15000)) << "the program did not show";
    QThread::msleep(500);

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    // Its windows close; the message box about the save is what stays.
    const bool told = WaitUntil(
        [&] { return program.state() == QProcess::NotRunning || VisibleWindows().size() == 1; }, 15000);
    QThread::msleep(500);
    const bool boxShown = told && program.state() == QProcess::Running && VisibleWindows().size() == 1;
    if (!boxShown) EndsWithin(program, 0);
    ASSERT_TRUE(boxShown) << "the program quit without telling that nothing was saved";

    PressReturnIn(VisibleWindows().value(0));
    ASSERT_TRUE(EndsWithin(program, 10000)) << "the program did not quit after the message";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
