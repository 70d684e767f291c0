/*
 * Answers the start-up's questions from Qt, the compiled-in build date and the program's own
 * windows. Free space and volume name both go through DataFolder, so they describe the same
 * volume.
 */
#include "StartupSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTimer>

#include "online/VandrelWebNotices.h"
#include "platform/system/SystemLog.h"
#include "reporter/BugReporter.h"
#include "wndInitialSetup.h"
#include "wndSuggestUpgrade.h"

namespace {

// The folder of the user's data, or the nearest folder above it that exists
// (a first run has not made it yet).
QString DataFolder() {
    QString folder = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    // QStorageInfo needs a path that exists, so missing folders are climbed one at a time. The
    // root is its own parent, which ends the loop.
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder) break;
        folder = parent;
    }
    return folder;
}

} // namespace

// Qt answers -1 for an invalid volume, which is below the minimum and so refuses the start.
std::int64_t DesktopStartupSystem::FreeBytes() { return QStorageInfo(DataFolder()).bytesAvailable(); }

QString DesktopStartupSystem::VolumeName() {
    const QStorageInfo volume(DataFolder());
    const QString name = volume.displayName();
    return name.isEmpty() ? volume.rootPath() : name;
}

QString DesktopStartupSystem::ExecutableFile() { return QCoreApplication::applicationFilePath(); }

// The leading :: is needed: without it the method would call itself without end.
QDateTime DesktopStartupSystem::BuildDate() { return ::BuildDate(); }

void DesktopStartupSystem::ShowInitialSetup() {
    // A QPointer turns null if the window is deleted while it is shown, so the delete below cannot
    // happen twice.
    const QPointer<wndInitialSetup> window = new wndInitialSetup;
    window->Constructor();
    window->ConfigureControls();
    window->ShowModal();
    // Closed for good: it goes now, not at the next turn of the event loop.
    if (window) delete window.data();
}

void DesktopStartupSystem::ShowSuggestUpgrade() {
    const QPointer<wndSuggestUpgrade> window = new wndSuggestUpgrade;
    window->Constructor();
    window->ShowModal();
    if (window) delete window.data();
}

std::unique_ptr<QTimer> DesktopStartupSystem::MakeWebNoticeTimer() {
    return std::make_unique<TimerWebNoticeCheck>();
}

void DesktopStartupSystem::CrashLogCheck() { BugReporter::CrashLogCheck(); }

void DesktopStartupSystem::ShowInteractiveBugReporter() { BugReporter::ShowInteractiveBugReporter(true, 0, QString()); }

QDateTime BuildDate() {
    // Text that is not an ISO date would give an invalid value, which StandardInitialize refuses.
    return QDateTime::fromString(QStringLiteral(MERIVANE_BUILD_DATE), Qt::ISODate);
}
