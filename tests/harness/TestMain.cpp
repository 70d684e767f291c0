#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

#include "TestEnvironment.h"
#include "platform/app/Application.h"
#include "platform/app/ProcessState.h"
#include "platform/system/SystemLog.h"

namespace {

QString gHome;

// Every test case starts from the process state a new process would have.
class ProcessStateReset : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { TestEnvironment::ResetProcessState(); }
};

} // namespace

QString TestEnvironment::Home() { return gHome; }

QString TestEnvironment::SourceDir() {
    const char* dir = std::getenv("MERIVANE_SOURCE_DIR");
    return dir ? QString::fromUtf8(dir) : QDir::currentPath();
}

void TestEnvironment::ResetProcessState() {
    // Objects a test left for deferred deletion go first: they may still
    // reach the state being dropped.
    if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Framework::ProcessState::Reset();
    Framework::SystemLog::SetSyslogEnabled(false);
    Framework::SystemLog::SetStderrEnabled(false);
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no application (ctest lists before it runs).
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    // No test reads or writes a real user's files.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/merivane-test-XXXXXX"));
    if (!home.isValid()) {
        std::fprintf(stderr, "cannot make a temporary HOME\n");
        return 1;
    }
    gHome = home.path();
    const QByteArray h = gHome.toUtf8();
    setenv("HOME", h.constData(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
        const QByteArray path = h + "/" + QByteArray(name).mid(4).toLower();
        QDir().mkpath(QString::fromUtf8(path));
        setenv(name, path.constData(), 1);
    }
    setenv("XDG_CONFIG_DIRS", (h + "/etc-xdg").constData(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Nor the user's session bus (the audio library asks it for a real-time
    // thread). An address that leads nowhere means "no bus" at once; left
    // unset, the bus library would try to start a bus of its own.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + h + "/no-session-bus").constData(), 1);
#ifdef MERIVANE_TEST_HEADLESS
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
#else
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "This test needs a display: run it through scripts/test (Xvfb).\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
#endif
    auto app = std::make_unique<Framework::Application>(argc, argv);
    TestEnvironment::ResetProcessState();
    testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateReset);
    return RUN_ALL_TESTS();
}
