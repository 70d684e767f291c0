#pragma once
// What the start-up asks of the system and of the parts of the program that
// stand beside the shell: the free space and name of the volume holding the
// user's data, the executable, the build date, the first-run and
// unsupported-system windows, the web-notice timer and the crash log offer.
// The program uses DesktopStartupSystem; a test hands in a small fake.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>

class QTimer;

class StartupSystem {
public:
    virtual ~StartupSystem() = default;
    // Free bytes on the volume that holds the user's settings and scores,
    // and that volume's display name.
    virtual std::int64_t FreeBytes() = 0;
    virtual QString VolumeName() = 0;
    // The running executable's path; empty when it cannot be told.
    virtual QString ExecutableFile() = 0;
    // When this copy was built; invalid when unknown.
    virtual QDateTime BuildDate() = 0;
    // The first-run assistant, modal; it writes CoreSettings::CompletedInitialSetup.
    virtual void ShowInitialSetup() = 0;
    // The unsupported-system warning, modal.
    virtual void ShowSuggestUpgrade() = 0;
    // The repeating web-notice timer, not yet started; its owner is the caller.
    virtual std::unique_ptr<QTimer> MakeWebNoticeTimer() = 0;
    // Offers the previous run's crash log.
    virtual void CrashLogCheck() = 0;
    // Opens the Report a Bug window.
    virtual void ShowInteractiveBugReporter() = 0;
};

// The real system: QStorageInfo on the data folder, the application's own
// file, the date compiled in, and the program's windows.
class DesktopStartupSystem : public StartupSystem {
public:
    std::int64_t FreeBytes() override;
    QString VolumeName() override;
    QString ExecutableFile() override;
    QDateTime BuildDate() override;
    void ShowInitialSetup() override;
    void ShowSuggestUpgrade() override;
    std::unique_ptr<QTimer> MakeWebNoticeTimer() override;
    void CrashLogCheck() override;
    void ShowInteractiveBugReporter() override;
};

// The date this copy was built (UTC), compiled in; never invalid.
QDateTime BuildDate();
