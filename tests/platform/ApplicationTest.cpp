#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/app/Exceptions.h"

using namespace Framework;

TEST(Application, DoEventsHandlesPendingEvents) {
    ASSERT_NE(App(), nullptr);
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    App()->DoEvents(-1);
    EXPECT_TRUE(fired);
}

TEST(Application, ExceptionFromAHandlerReachesTheUnhandledPath) {
    std::exception_ptr seen;
    Application::SetUnhandledExceptionHandler([&](std::exception_ptr e) { seen = e; });
    QObject target;
    QObject::connect(&target, &QObject::objectNameChanged, [] { throw NilObjectException("gone"); });
    // Events are delivered through notify, which must not let it unwind Qt.
    QTimer::singleShot(0, &target, [&] { target.setObjectName("x"); });
    App()->DoEvents(-1);
    Application::SetUnhandledExceptionHandler(nullptr);
    ASSERT_TRUE(seen);
    EXPECT_EQ(DescribeException(seen), QStringLiteral("NilObjectException: gone"));
}

TEST(Application, TerminationSignalLeavesTheEventLoopTheOrdinaryWay) {
    App()->QuitOnTerminationSignals();
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); }); // the signal was lost
    EXPECT_EQ(App()->exec(), 0);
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
    QTimer::singleShot(0, [&] {
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier);
        QCoreApplication::sendEvent(&window, &override);
        EXPECT_TRUE(override.isAccepted()) << "the key is taken as a press, not a shortcut";
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier);
        QCoreApplication::sendEvent(&window, &press);
    });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); }); // the key was lost
    EXPECT_EQ(App()->exec(), 0);
    EXPECT_TRUE(window.closed);
    // A plain Q is just a key.
    window.closed = false;
    window.show();
    QTimer::singleShot(0, [&] {
        QKeyEvent q(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &q);
    });
    QTimer::singleShot(200, [] { QCoreApplication::exit(3); });
    EXPECT_EQ(App()->exec(), 3);
    EXPECT_FALSE(window.closed);
}
