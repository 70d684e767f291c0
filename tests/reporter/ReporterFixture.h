/*
 * Sets up the crash reporter for a test and plays the player for its modal windows. SetUp goes
 * from the loaded preferences to a fresh crash folder, then points BugReporter at it and begins to
 * record messages; a derived fixture has to call it before its own work. TearDown stops the
 * recording before the base fixture goes.
 */
#pragma once
// Loaded preferences, a crash folder of the test's own, a network that is
// up, recorded messages, and a way to answer the modal reporter windows.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "harness/CorePreferencesFixture.h"
#include "harness/MessageCapture.h"
#include "prefs/CorePreferences.h"
#include "reporter/BugReporter.h"
#include "reporter/CrashRecords.h"
#include "reporter/wndBugReporter.h"

class ReporterFixture : public CorePreferencesFixture {
protected:
    void SetUp() override {
        CorePreferencesFixture::SetUp();
        CorePreferences::Load();
        ASSERT_TRUE(mFolder.isValid());
        mCrashFolder = mFolder.path() + QStringLiteral("/state/merivane");
        ASSERT_TRUE(QDir().mkpath(mCrashFolder));
        BugReporter::SetCrashLogFolder(mCrashFolder);
        BugReporter::SetConnectionTest([] { return true; });
        mMessages = std::make_unique<MessageCapture>();
    }
    void TearDown() override {
        mMessages.reset();
        CorePreferencesFixture::TearDown();
    }

    const QString& CrashFolder() const { return mCrashFolder; }
    QString Scratch() const { return mFolder.path(); }
    // Hidden and system entries are asked for too, as a plain listing would pass over files whose
    // names begin with a dot.
    QStringList CrashFiles() const { return QDir(mCrashFolder).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    const QList<ShownMessage>& Messages() const { return mMessages->Shown(); }

    // Runs the action; each crash-report window it shows modally is handed
    // to look, then closed with the form's close button. Answers how many
    // windows were shown.
    int AnswerCrashWindows(const std::function<void()>& action, const std::function<void(wndBugReporter*)>& look) {
        int shown = 0;
        QTimer poll;
        poll.setInterval(20);
        // The action blocks while a modal window is up, so the windows are found and answered from
        // this timer, which their event loops keep running.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* window = qobject_cast<wndBugReporter*>(widget);
                if (!window || !window->isVisible() || window->property("answered").toBool()) continue;
                // Marked before look is called, since look may run events and let the timer fire
                // again for the same window.
                window->setProperty("answered", true);
                ++shown;
                if (look) look(window);
                // The last page has a close button of its own.
                if (window->myBugReporter()->panMain()->currentIndex() == 2)
                    window->myBugReporter()->btnCloseDone()->click();
                else
                    window->myBugReporter()->btnCloseQuitLeft()->click();
            }
        });
        poll.start();
        action();
        poll.stop();
        return shown;
    }

    // A file that cannot be opened reads the same as an empty one.
    static QByteArray ReadAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir mFolder;
    QString mCrashFolder;
    std::unique_ptr<MessageCapture> mMessages;
};
