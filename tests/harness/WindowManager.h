#pragma once
// A light window manager for tests that need one (activation, minimising,
// maximising, window frames): openbox, started once per test binary on the
// display the tests use and stopped at the end. Where the display already
// has a window manager, that one serves. Register it in the test binary:
//
//     WindowManagerEnvironment* const kWindowManager = static_cast<WindowManagerEnvironment*>(
//         ::testing::AddGlobalTestEnvironment(new WindowManagerEnvironment));
//
// and ask kWindowManager->Running() in the tests.
//
// Such a binary must run alone (SERIAL): the window manager takes over
// every window on the display.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "harness/Patience.h"

class WindowManagerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (!Decorates(500) && !openbox.isEmpty()) {
            mProcess = std::make_unique<QProcess>();
            QStringList arguments{QStringLiteral("--sm-disable")};
            const QString config = QStringLiteral("/etc/xdg/openbox/rc.xml");
            if (QFileInfo::exists(config)) arguments << QStringLiteral("--config-file") << config;
            mProcess->setStandardOutputFile(QProcess::nullDevice());
            mProcess->setStandardErrorFile(QProcess::nullDevice());
            mProcess->start(openbox, arguments);
            mProcess->waitForStarted(kManagerCeiling * Patience());
        }
        mRunning = Decorates(kManagerCeiling * Patience());
    }

    void TearDown() override {
        if (!mProcess) return;
        mProcess->terminate();
        if (!mProcess->waitForFinished(5000)) {
            mProcess->kill();
            mProcess->waitForFinished(5000);
        }
        mProcess.reset();
    }

    // Whether a window manager frames the windows.
    bool Running() const { return mRunning; }

private:
    // The ceiling of the window manager's start, in milliseconds before the
    // patience: far beyond what it takes on a loaded machine.
    static constexpr int kManagerCeiling = 30000;

    // Shows probe windows until something puts a frame round one. A window
    // shown while the window manager starts may never learn of its frame, so
    // each try has a new probe.
    static bool Decorates(int ms) {
        QElapsedTimer total;
        total.start();
        do {
            QWidget probe;
            probe.setGeometry(40, 40, 120, 80);
            probe.show();
            QElapsedTimer t;
            t.start();
            while (probe.frameGeometry() == probe.geometry() && t.elapsed() < 500)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            if (probe.frameGeometry() != probe.geometry()) return true;
        } while (total.elapsed() < ms);
        return false;
    }

    std::unique_ptr<QProcess> mProcess;
    bool mRunning = false;
};
