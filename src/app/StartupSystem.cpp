#include "StartupSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTimer>

#include "platform/system/SystemLog.h"
#include "prefs/CorePreferences.h"

namespace {

// The folder of the user's data, or the nearest folder above it that exists
// (a first run has not made it yet).
QString DataFolder() {
    QString folder = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder) break;
        folder = parent;
    }
    return folder;
}

// Until the online services are in: checkers that never have a request
// under way and send none.
class IdleUpdateChecker : public GlobalMethods::UpdateChecker {
public:
    bool IsConnected() const override { return false; }
    void SetShowAllNotices(bool) override {}
    void Get(const QString&) override {
        Framework::SystemLog::Write(QStringLiteral("This copy of Merivane cannot check for updates."));
    }
};

class IdleWebNoticeChecker : public GlobalMethods::WebNoticeChecker {
public:
    bool IsConnected() const override { return false; }
    void Get(const QString&) override {}
};

} // namespace

std::int64_t DesktopStartupSystem::FreeBytes() { return QStorageInfo(DataFolder()).bytesAvailable(); }

QString DesktopStartupSystem::VolumeName() {
    const QStorageInfo volume(DataFolder());
    const QString name = volume.displayName();
    return name.isEmpty() ? volume.rootPath() : name;
}

QString DesktopStartupSystem::ExecutableFile() { return QCoreApplication::applicationFilePath(); }

QDateTime DesktopStartupSystem::BuildDate() { return ::BuildDate(); }

// There is no assistant yet: a first run has nothing to walk through, so it
// counts as done.
void DesktopStartupSystem::ShowInitialSetup() {
    CorePreferences::SetPrefsValue(QStringLiteral("CompletedInitialSetup"), true);
}

// Every Linux system counts as supported, so the warning is never asked for.
void DesktopStartupSystem::ShowSuggestUpgrade() {}

std::shared_ptr<GlobalMethods::WebNoticeChecker> DesktopStartupSystem::MakeWebNoticeChecker() {
    return std::make_shared<IdleWebNoticeChecker>();
}

std::shared_ptr<GlobalMethods::UpdateChecker> DesktopStartupSystem::MakeUpdateChecker() {
    return std::make_shared<IdleUpdateChecker>();
}

std::unique_ptr<QTimer> DesktopStartupSystem::MakeWebNoticeTimer() {
    auto timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [] { GlobalMethods::CheckForWebNotices(); });
    return timer;
}

// No crash log is kept yet, so there is none to offer.
void DesktopStartupSystem::CrashLogCheck() {}

// There is no report form yet; its menu item stays disabled.
void DesktopStartupSystem::ShowInteractiveBugReporter() {}

QDateTime BuildDate() {
    return QDateTime::fromString(QStringLiteral(MERIVANE_BUILD_DATE), Qt::ISODate);
}
