/*
 * Checks how the application object handles events, carries exceptions out of handlers and comes
 * to its end. The tests that stay in this process run the event loop themselves, and where a quit
 * is expected a guard timer leaves the loop with a different code if it never comes. The
 * termination tests start a helper program in a named mode, take the lines it prints as the cue
 * for the next signal, and judge it by its exit status and output. Sending a signal before the
 * awaited line would test another moment of the shutdown.
 */
#include <QAction>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "platform/app/Application.h"
#include "platform/app/Exceptions.h"
#include "platform/app/MenuItems.h"
#include "platform/storage/PreferencesFormat.h"
#include "harness/PreferencesFixture.h"

using namespace Framework;

TEST(Application, DoEventsHandlesPendingEvents) {
    ASSERT_NE(App(), nullptr);
    bool fired = false;
    // A timer of zero fires when events are next handled, so the flag shows that DoEvents
    // delivered it.
    QTimer::singleShot(0, [&] { fired = true; });
    App()->DoEvents(-1);
    EXPECT_TRUE(fired);
}

TEST(Application, ExceptionFromAHandlerReachesTheUnhandledPath) {
    // Holding the exception_ptr keeps the exception alive after the handler has returned.
    std::exception_ptr seen;
    Application::SetUnhandledExceptionHandler([&](std::exception_ptr e) { seen = e; });
    QObject target;
    QObject::connect(&target, &QObject::objectNameChanged, [] { throw NilObjectException("gone"); });
    // Events are delivered through notify, which must not let it unwind Qt.
    QTimer::singleShot(0, &target, [&] { target.setObjectName("x"); });
    App()->DoEvents(-1);
    // The handler refers to a local variable, so it is taken out before the test ends.
    Application::SetUnhandledExceptionHandler(nullptr);
    ASSERT_TRUE(seen);
    EXPECT_EQ(DescribeException(seen), QStringLiteral("NilObjectException: gone"));
}

// Termination signals go to a program of their own: a second signal ends
// the process that receives it.
class TerminationTest : public testing::TestWithParam<int> {
protected:
    // A failed ASSERT can leave the helper running, perhaps stuck in its quit. It is killed
    // outright because a termination signal might not end it.
    void TearDown() override {
        if (mHelper.state() != QProcess::NotRunning) {
            mHelper.kill();
            mHelper.waitForFinished(5000);
        }
    }

    // The mode is the helper's first argument and tells it how to behave; more follows it.
    void Start(const QString& mode, const QStringList& more = {}) {
        mHelper.start(QStringLiteral(MERIVANE_TERMINATION_HELPER), QStringList{mode} + more);
        ASSERT_TRUE(mHelper.waitForStarted(10000)) << mHelper.errorString().toStdString();
    }
    // Waits (ten seconds at most) until the helper has said the line.
    bool Said(const QByteArray& line) {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            // Output is added up, so a line that arrived together with an earlier one is still
            // found by a later call.
            mOutput += mHelper.readAllStandardOutput();
            // Whole lines are compared: a half-read "clos" does not pass for "closing".
            if (mOutput.split('\n').contains(line)) return true;
            // This comes after the read, so the last lines of a helper that has ended are still
            // looked at.
            if (timer.elapsed() > 10000 || mHelper.state() == QProcess::NotRunning) return false;
            mHelper.waitForReadyRead(100);
        }
    }
    void Signal(int sig) { ASSERT_EQ(::kill(static_cast<pid_t>(mHelper.processId()), sig), 0); }
    // Waits (ten seconds at most) for the helper to end; its exit status, or -1.
    int Ended() {
        // Death by the signal itself is no normal exit and gives -1. The tests that expect 128
        // plus the signal, such as 143 for SIGTERM, thus need the helper to exit with that status
        // itself.
        if (!mHelper.waitForFinished(10000) || mHelper.exitStatus() != QProcess::NormalExit) return -1;
        // Collects what was printed after the last Said, for the checks on mOutput.
        mOutput += mHelper.readAllStandardOutput();
        return mHelper.exitCode();
    }

    QProcess mHelper;
    QByteArray mOutput;
};

TEST_P(TerminationTest, AFirstSignalLeavesTheEventLoopTheOrdinaryWay) {
    Start(QStringLiteral("ordinary"));
    ASSERT_TRUE(Said("ready")) << mOutput.toStdString();
    Signal(GetParam());
    EXPECT_EQ(Ended(), 0);
    // Looked for as one piece, so the order counts and nothing may come between the two lines.
    EXPECT_TRUE(mOutput.contains("closing\nquit 0\n")) << "the windows closed, then the loop ended: " << mOutput.toStdString();
}

TEST_P(TerminationTest, ASecondSignalWhileTheQuitIsStuckEndsTheProcessAtOnce) {
    Start(QStringLiteral("stuck"));
    ASSERT_TRUE(Said("ready")) << mOutput.toStdString();
    Signal(GetParam());
    // Two equal signals sent close together can merge into one while the first is pending. Waiting
    // for this line makes sure the first has been acted on.
    ASSERT_TRUE(Said("closing")) << mOutput.toStdString();
    Signal(GetParam());
    EXPECT_EQ(Ended(), 128 + GetParam()) << "the process is still waiting on its stuck quit";
    EXPECT_FALSE(mOutput.contains("quit")) << mOutput.toStdString();
}

TEST_P(TerminationTest, ASecondSignalWritesWhatAnotherCopysLockHeldUpBeforeTheEnd) {
    QTemporaryDir settings;
    ASSERT_TRUE(settings.isValid());
    const QString file = settings.path() + QStringLiteral("/preferences.json");
    // Held in an optional so that the lock can be let go in the middle of the test.
    std::optional<HeldLock> other(std::in_place, file);
    ASSERT_TRUE(other->Held());
    Start(QStringLiteral("pending"), {settings.path()});
    ASSERT_TRUE(Said("ready")) << mOutput.toStdString();
    Signal(GetParam());
    ASSERT_TRUE(Said("closing")) << mOutput.toStdString();
    Signal(GetParam());
    // The other copy lets go while this one is ending.
    QThread::msleep(300);
    // Until now the helper could not write its settings. The file read below shows that it waited
    // for the lock instead of ending without it.
    other.reset();
    EXPECT_EQ(Ended(), 128 + GetParam());
    QFile stored(file);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << "nothing was written";
    EXPECT_EQ(PreferencesFormat::Decode(stored.readAll()).values.value(QStringLiteral("k")),
              QVariant(QStringLiteral("set before the end")));
}

// The first round leaves the helper to its own time limit, which must fall within the ten seconds
// of Ended. The second sends one more signal and must end within two.
TEST_P(TerminationTest, TheWorkBeforeAnImmediateEndIsBoundedAndAThirdSignalCutsItShort) {
    for (const bool third : {false, true}) {
        SCOPED_TRACE(third ? "a third signal" : "the bound");
        // One process object serves both rounds. With the old text left in, "ready" would be found
        // at once and the signal sent too early.
        mOutput.clear();
        Start(QStringLiteral("hanging"));
        ASSERT_TRUE(Said("ready")) << mOutput.toStdString();
        Signal(GetParam());
        ASSERT_TRUE(Said("closing")) << mOutput.toStdString();
        Signal(GetParam());
        // Shows that the unending work has begun, so the third signal meets it under way.
        ASSERT_TRUE(Said("last chance")) << mOutput.toStdString();
        QElapsedTimer ending;
        ending.start();
        if (third) Signal(GetParam());
        EXPECT_EQ(Ended(), 128 + GetParam()) << "the work that never finishes held the end up";
        if (third) {
            EXPECT_LT(ending.elapsed(), 2000) << "the third signal ended it at once";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                             // Test names may hold just letters, digits and underscores, so each
                             // signal is spelled out here.
                             return std::string(info.param == SIGTERM ? "SIGTERM"
                                                : info.param == SIGINT ? "SIGINT"
                                                                       : "SIGHUP");
                         });

TEST(Application, TheSignalHandlerLeavesErrnoAsItFoundIt) {
    QProcess helper;
    helper.start(QStringLiteral(MERIVANE_TERMINATION_HELPER), {QStringLiteral("errno")});
    ASSERT_TRUE(helper.waitForFinished(10000));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    // The whole output is compared, so any further line from the helper fails the test too.
    EXPECT_EQ(helper.readAllStandardOutput(), QByteArray("errno kept\n"))
        << "the handler's failed write changed errno under the code it interrupted";
}

TEST(Application, CtrlQClosesEveryWindowAndQuits) {
    App()->InstallQuitShortcut();
    struct Window : QWidget {
        bool closed = false;
        void closeEvent(QCloseEvent* e) override {
            closed = true;
            e->accept();
        }
    } window;
    window.show();
    // Sent from a timer so that the loop is already running: a quit asked for before exec would
    // have nothing to end.
    QTimer::singleShot(0, [&] {
        // Qt offers a key as a ShortcutOverride before it comes as a press; the test sends the two
        // in that order.
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier);
        QCoreApplication::sendEvent(&window, &override);
        EXPECT_TRUE(override.isAccepted()) << "the key is taken as a press, not a shortcut";
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier);
        QCoreApplication::sendEvent(&window, &press);
    });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); }); // the key was lost
    // Exit code 0 stands for the ordinary quit, 7 for the guard timer.
    EXPECT_EQ(App()->exec(), 0);
    EXPECT_TRUE(window.closed);
    // A plain Q is just a key.
    window.closed = false;
    window.show();
    QTimer::singleShot(0, [&] {
        QKeyEvent q(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &q);
    });
    // No quit is expected this time, so this timer ends the loop, and code 3 shows that it did.
    QTimer::singleShot(200, [] { QCoreApplication::exit(3); });
    EXPECT_EQ(App()->exec(), 3);
    EXPECT_FALSE(window.closed);
}

TEST(Application, AWindowThatHoldsOutAgainstClosingLetsGoAsTheProgramQuits) {
    struct Window : QWidget {
        bool quitting = false;
        void closeEvent(QCloseEvent* e) override {
            // Accepts the close just when a quit is under way, and remembers that it saw one.
            quitting = Application::Quitting();
            e->setAccepted(quitting);
        }
    } window;
    window.show();
    EXPECT_FALSE(window.close()) << "an ordinary close is refused";
    EXPECT_FALSE(Application::Quitting());
    // Local timers, unlike singleShot calls, go away with the test, so the guard cannot fire in a
    // later one.
    QTimer start, guard;
    start.setSingleShot(true);
    guard.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, [] { Application::QuitApplication(); });
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); }); // the quit was refused
    start.start(0);
    guard.start(5000);
    EXPECT_EQ(App()->exec(), 0);
    EXPECT_TRUE(window.quitting);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(Application::Quitting()) << "only while the quit runs";
}

TEST(Application, CtrlQChoosesTheQuitItemWhenThereIsOne) {
    App()->InstallQuitShortcut();
    QAction quit;
    quit.setObjectName(QStringLiteral("FileQuit"));
    quit.setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    MenuItems::Register(&quit);
    // Counted rather than flagged. The window carries the action with its own Ctrl+Q as well, so a
    // key handled twice would show as 2.
    int chosen = 0;
    QObject::connect(&quit, &QAction::triggered, [&] { ++chosen; });
    struct Window : QWidget {
        bool closed = false;
        void closeEvent(QCloseEvent* e) override {
            closed = true;
            e->accept();
        }
    } window;
    window.addAction(&quit);
    window.show();
    auto press = [&] {
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier);
        QCoreApplication::sendEvent(&window, &override);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier);
        QCoreApplication::sendEvent(&window, &key);
    };
    // Needs no running loop, as choosing the item ends nothing here.
    press();
    EXPECT_EQ(chosen, 1) << "the item, once";
    EXPECT_FALSE(window.closed) << "the item's command decides what quitting does";
    // A Quit item that is not offered: the key quits all the same.
    quit.setEnabled(false);
    // With the item disabled the key really quits, so it has to be pressed from inside the loop.
    QTimer::singleShot(0, press);
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(App()->exec(), 0);
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(window.closed);
}
