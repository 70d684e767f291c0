#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

#include "TestEnvironment.h"
#include "platform/app/Application.h"
#include "platform/app/ProcessState.h"
#include "platform/system/SystemLog.h"

namespace {

QString gHome;
QString gTemporary;

QSet<QString> TemporaryEntries() {
    const QStringList names = QDir(gTemporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return {names.begin(), names.end()};
}

// Every test case starts from the process state a new process would have,
// and leaves nothing in the temporary folder: what it left is named as a
// failure of that test, then removed, so the next test starts clean.
class ProcessStateReset : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { mBefore = TemporaryEntries(); }
    void OnTestEnd(const testing::TestInfo&) override {
        TestEnvironment::ResetProcessState();
        QStringList left;
        for (const QString& name : TemporaryEntries())
            if (!mBefore.contains(name)) left << name;
        if (left.isEmpty()) return;
        left.sort();
        ADD_FAILURE() << "left in the temporary folder " << gTemporary.toStdString() << ": "
                      << left.join(QStringLiteral(", ")).toStdString();
        for (const QString& name : left) {
            const QString path = gTemporary + u'/' + name;
            if (!QDir(path).removeRecursively()) QFile::remove(path);
        }
    }
    QSet<QString> mBefore;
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

    // No test reads or writes a real user's files. Everything the process
    // and the programs it starts make goes in one folder, removed at the
    // end: the home, its XDG folders, the runtime folder and the temporary
    // folder.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/merivane-test-XXXXXX"));
    if (!home.isValid()) {
        std::fprintf(stderr, "cannot make a temporary HOME\n");
        return 1;
    }
    gHome = home.path();
    const QByteArray h = gHome.toUtf8();
    setenv("HOME", h.constData(), 1);
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {{"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},       {"XDG_STATE_HOME", "state"},
                   {"XDG_CACHE_HOME", "cache"},   {"XDG_RUNTIME_DIR", "runtime"}, {"TMPDIR", "tmp"}};
    for (const auto& f : folders) {
        const QByteArray path = h + "/" + f.folder;
        QDir().mkpath(QString::fromUtf8(path));
        setenv(f.variable, path.constData(), 1);
    }
    // The runtime folder is the user's alone (Qt refuses it otherwise). The
    // temporary folder is open to all, as the system's is, so a test acting
    // as another user reaches what it made there.
    QFile::setPermissions(gHome + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    gTemporary = gHome + QStringLiteral("/tmp");
    chmod(h.constData(), 0711);
    chmod(QFile::encodeName(gTemporary).constData(), 01777);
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
