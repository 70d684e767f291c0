#pragma once
// The plain update checker: asks the server's versions feed whether a newer
// Merivane is published, and records the outcome in the preferences, in
// every open Software Update pane, in a message box when the user asked for
// the check, and, for a newer version, in the Update Available window.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

#include "net/HTTPSocketVDL.h"
#include "support/OnlineCheckers.h"
#include "online/OnlineSettings.h"

class VandrelUpdates : public HTTPSocketVDL, public GlobalMethods::UpdateChecker {
    Q_OBJECT
public:
    explicit VandrelUpdates(QObject* parent = nullptr);

    // Set before every request: whether the user asked for the check.
    bool showAllNotices = false;

    bool IsConnected() const override { return HTTPSocketVDL::IsConnected(); }
    void SetShowAllNotices(bool on) override { showAllNotices = on; }
    using HTTPSocketVDL::Get;
    void Get(const QString& url) override { HTTPSocketVDL::Get(url); }

    // The setting that holds the version the player asked not to be reminded of.
    static QString IgnoreVersionKey() { return OnlineSettings::SoftwareUpdateIgnoreVersion.Key(); }

    // Reads the feed, acts on it and answers the outcome message.
    virtual QString ParsePage(const QString& content);

    // What the Update Available window is given.
    struct UpdateFound {
        QString version;
        QString downloadURL;
        QString releaseNotesPage;
        bool skipped = false;
    };
    // Opens the Update Available window; the program's wiring installs the
    // real one, a test a recorder.
    using WindowOpener = std::function<void(const UpdateFound&)>;
    static void SetWindowOpener(WindowOpener opener);

    // The release-notes page around the feed's notes, which are put in as
    // they are.
    static QString ReleaseNotesPage(const QString& releaseNotes);
    // The running version: the application's version as three numbers.
    static QString RunningVersion();

protected:
    void Event_Connected() override;
    void Event_ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray& newData) override;
    void Event_PageReceived(const QString& url, int httpStatus, const InternetHeaders& headers,
                            const QByteArray& content) override;
    void Event_Error(std::int32_t code) override;

private:
    std::int32_t iTotalBytesReceived = 0;
};

// Runs the action on the Software Update pane of every open preferences
// window, first to last.
void ForEachSoftwareUpdatePane(const std::function<void(GlobalMethods::SoftwareUpdatePaneVDL&)>& action);
