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
        for (QProcess* p : {&program, &again})
            if (p->state() != QProcess::NotRunning) Ends(*p, 0);
    }
    QString Blocker() const { return home.path() + QStringLiteral("/blocker"); }

    // Starts the program, answers the message that says so at the start,
    // walks the first-run assistant (its answers hold for this run) and
    // waits for the title.
    void StartToTheTitle() {
        program.setProgram(QStringLiteral(MERIVANE_BINARY));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::SeparateChannels);
        program.start();
        ASSERT_TRUE(program.waitForStarted(kStartCeiling * Patience()));
        ASSERT_TRUE(WaitUntil([&] { return MessageBoxes(program).size() == 1; }, kStartCeiling))
            << "the folder that cannot be made was not told at the start";
        ASSERT_TRUE(KeyIn(MessageBoxes(program).value(0).id, QStringLiteral("Return")));
        ASSERT_TRUE(WalkSetupAssistant(program)) << "the setup assistant could not be walked";
        ASSERT_TRUE(WaitUntil([&] { return TitleShows(program); }, kStepCeiling)) << "no title screen";
        title = SoleWindow(program);
        ASSERT_FALSE(title.isEmpty());
    }

    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess program;
    QProcess again;
    QString title;
};

TEST_F(SettingsCannotBeSaved, AQuitThePlayerAsksForShowsTheFailureAndStillQuits) {
    ASSERT_NO_FATAL_FAILURE(StartToTheTitle());
    ASSERT_TRUE(KeyIn(title, QStringLiteral("ctrl+q")));
    // Its windows close; the message box about the save is what stays, and
    // the program waits for it to be answered.
    std::optional<ProgramWindow> box;
    const bool told = WaitUntil(
        [&] {
            if (program.waitForFinished(0)) return true;
            const QList<ProgramWindow> windows = ProgramWindows(program.processId());
            if (windows.size() == 1 && windows.first().rect.width() == kMessageWidth) box = windows.first();
            return box.has_value();
        },
        kStepCeiling);
    ASSERT_TRUE(told && box && program.state() == QProcess::Running)
        << "the program quit without telling that nothing was saved";
    ASSERT_TRUE(KeyIn(box->id, QStringLiteral("Return")));
    ASSERT_TRUE(Ends(program)) << "the program did not quit after the message";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(SettingsCannotBeSaved, ASignalEndsAtOnceAndTheFailureIsShownAtTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(StartToTheTitle());
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(Ends(program)) << "the program waited for someone to read the failure";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("this message is shown at the next start: Your settings and high scores "
                                             "could not be saved.")))
        << said.toStdString();

    // Next time, with the folder free, the failure is shown first.
    ASSERT_TRUE(QFile::remove(Blocker()));
    PresetSetupDone(environment);
    ASSERT_TRUE(LaunchProgram(again, environment));
    ASSERT_TRUE(WaitUntil([&] { return MessageBoxes(again).size() == 1; }, kStartCeiling)) << "the failure was not shown";
    const ProgramWindow box = MessageBoxes(again).value(0);
    EXPECT_TRUE(WaitUntil([&] { return Drawn(box) && DarkPixels(Screen(box.rect).copy(104, 15, 347, 34)) > 150; },
                          kStepCeiling))
        << "its headline";
    ASSERT_TRUE(KeyIn(box.id, QStringLiteral("Return")));
    EXPECT_TRUE(WaitUntil([&] { return TitleShows(again); }, kStartCeiling)) << "the program goes on to its title";
    const QString titleAgain = SoleWindow(again);
    ASSERT_FALSE(titleAgain.isEmpty());
    EXPECT_TRUE(QuitsWithCtrlQ(again, titleAgain));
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
    ASSERT_TRUE(WaitUntil([&] { return MessageBoxes(program).size() == 1; }, kStartCeiling)) << "no message box";
    const ProgramWindow box = MessageBoxes(program).value(0);
    EXPECT_EQ(box.rect.size(), QSize(475, 131));
    // Drawn once its icon shows.
    QImage shot;
    EXPECT_TRUE(WaitUntil([&] { return IconMatches(shot = Screen(box.rect), icon, QPoint(24, 15)) > 0.8; }, kStepCeiling))
        << "the application icon on the left";
    EXPECT_GT(DarkPixels(shot.copy(104, 15, 347, 34)), 150) << "the bold headline";
    EXPECT_EQ(DarkPixels(shot.copy(104, 60, 260, 25)), 0) << "no explanation below it";

    // OK is its only answer, so Escape presses it too.
    ASSERT_TRUE(KeyIn(box.id, QStringLiteral("Escape")));
    ASSERT_TRUE(Ends(program)) << "the program went on without its sound effects";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(program.exitCode(), 0);
}

} // namespace
