// The real program, when it cannot do its job: a start-up without its
// support files or a sound effect, and a quit whose save fails, each show the
// player a message box, and the program then ends.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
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

// Whether the program ends by itself within the ceiling; it is killed if
// it does not.
bool Ends(QProcess& program) {
    if (program.waitForFinished(kStepCeiling * Patience())) return true;
    program.kill();
    program.waitForFinished(kStepCeiling * Patience());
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
    ASSERT_TRUE(program.waitForStarted(kStartCeiling * Patience()));

    ASSERT_TRUE(WaitUntil([&] { return VisibleWindows(program).size() == 1; }, kStartCeiling)) << "no message box";
    ASSERT_TRUE(KeyIn(VisibleWindows(program).value(0), QStringLiteral("Return")));
    ASSERT_TRUE(Ends(program)) << "the program went on without its support files";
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
    ASSERT_TRUE(program.waitForStarted(kStartCeiling * Patience()));
    // Nothing can be stored, so the first-run assistant comes; its answers
    // hold for this run.
    ASSERT_TRUE(WalkSetupAssistant(program)) << "the setup assistant could not be walked";
    ASSERT_TRUE(WaitUntil([&] { return TitleShows(program); }, kStepCeiling)) << "no title screen";
    const QString title = SoleWindow(program);
    ASSERT_FALSE(title.isEmpty());

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    // Its windows close; the message box about the save is what stays, and
    // the program waits for it to be answered.
    std::optional<ProgramWindow> box;
    const bool told = WaitUntil(
        [&] {
            if (program.waitForFinished(0)) return true;
            const QList<ProgramWindow> windows = ProgramWindows(program.processId());
            if (windows.size() == 1 && windows.first().id != title) box = windows.first();
            return box.has_value();
        },
        kStepCeiling);
    const bool boxShown = told && box && program.state() == QProcess::Running;
    if (!boxShown) Ends(program);
    ASSERT_TRUE(boxShown) << "the program quit without telling that nothing was saved";

    ASSERT_TRUE(KeyIn(box->id, QStringLiteral("Return")));
    ASSERT_TRUE(Ends(program)) << "the program did not quit after the message";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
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
    ASSERT_TRUE(program.waitForStarted(kStartCeiling * Patience()));

    // The title window is open by then; the message box is 475 wide, and,
    // for a headline of a line or two, 131 high.
    auto boxes = [&] {
        QList<ProgramWindow> found;
        for (const ProgramWindow& w : ProgramWindows(program.processId()))
            if (w.rect.width() == 475) found << w;
        return found;
    };
    ASSERT_TRUE(WaitUntil([&] { return boxes().size() == 1; }, kStartCeiling)) << "no message box";
    const ProgramWindow box = boxes().value(0);
    EXPECT_EQ(box.rect.size(), QSize(475, 131));
    // Drawn once its icon shows.
    QImage shot;
    EXPECT_TRUE(WaitUntil([&] { return IconMatches(shot = Screen(box.rect), icon, QPoint(24, 15)) > 0.8; }, kStepCeiling))
        << "the application icon on the left";
    EXPECT_GT(DarkPixels(shot.copy(104, 15, 347, 34)), 150) << "the bold headline";
    EXPECT_EQ(DarkPixels(shot.copy(104, 60, 260, 25)), 0) << "no explanation below it";

    // Escape is bound to nothing. The box takes its keys in order, so once
    // the space bar that follows shows OK held down, Escape has been taken
    // and left the box standing; letting go of the space bar presses OK.
    ASSERT_TRUE(KeyIn(box.id, QStringLiteral("Escape")));
    Xdotool({"keydown", "space"});
    bool stood = false;
    const bool held = WaitUntil(
        [&] {
            const QList<ProgramWindow> windows = ProgramWindows(program.processId());
            stood = std::any_of(windows.begin(), windows.end(), [&](const ProgramWindow& w) { return w.id == box.id; });
            return !stood || Differences(Screen(box.rect), shot) > 20;
        },
        kStepCeiling);
    Xdotool({"keyup", "space"});
    EXPECT_TRUE(stood) << "Escape dismissed the box";
    EXPECT_TRUE(held) << "the space bar did not show OK held down";
    ASSERT_TRUE(Ends(program)) << "the program went on without its sound effects";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(program.exitCode(), 0);
}

} // namespace
