#pragma once
// The update and web-notice commands of GlobalMethods and the objects they
// start requests with. The online services implement the objects and the
// program's wiring installs one of each; a test installs small fakes. Main thread
// only.
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <memory>

#include "platform/app/Exceptions.h"

class QAbstractButton;
class QLabel;
class QProgressBar;

namespace GlobalMethods {

// The plain update checker: one asynchronous GET at a time.
class UpdateChecker {
public:
    virtual ~UpdateChecker() = default;
    // Whether a request is under way.
    virtual bool IsConnected() const = 0;
    // Whether the answer to the next request is reported in every case (the
    // user asked) or only when it matters.
    virtual void SetShowAllNotices(bool showAllNotices) = 0;
    // Starts the request; the answer arrives later, on the main thread.
    virtual void Get(const QString& url) = 0;
};

// A failure the Sparkle-style updater reports from a check; its message is
// shown as the last update-check message.
class UpdaterException : public Framework::RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// An updater that checks with windows of its own.
class SparkleUpdater {
public:
    virtual ~SparkleUpdater() = default;
    virtual bool updateInProgress() const = 0;
    // The check the user asked for, with the updater's own windows.
    virtual void checkForUpdates() = 0;
    virtual void checkForUpdatesInBackground() = 0;
    // Records the message as the last update-check message and shows it.
    virtual void UpdateGUI(const QString& message) = 0;
};

// The web-notice checker: one asynchronous GET at a time.
class WebNoticeChecker {
public:
    virtual ~WebNoticeChecker() = default;
    virtual bool IsConnected() const = 0;
    virtual void Get(const QString& url) = 0;
};

// The controls of a Software Update pane that show a check under way.
class SoftwareUpdatePaneVDL {
public:
    virtual ~SoftwareUpdatePaneVDL() = default;
    virtual QLabel* lblLastChecked() const = 0;
    virtual QProgressBar* progUpdates() const = 0;
    virtual QAbstractButton* btnUpdateCheck() const = 0;
    virtual QLabel* lblLastThisCheck() const = 0;
};

// A top-level window that holds a Software Update pane (the preferences
// window): every open one shows a plain update check as it starts.
class SoftwareUpdateWindowVDL {
public:
    virtual ~SoftwareUpdateWindowVDL() = default;
    // The pane, or nullptr while it has none.
    virtual SoftwareUpdatePaneVDL* ccSoftwareUpdate1() const = 0;
};

// The installed objects; each may be absent.
void SetUpdateChecker(std::shared_ptr<UpdateChecker> checker);
std::shared_ptr<UpdateChecker> xUpdateChecker();
// The Sparkle-style updater and whether its framework loaded; both are
// needed for it to be used.
void SetSparkleChecker(std::shared_ptr<SparkleUpdater> checker, bool loaded);
std::shared_ptr<SparkleUpdater> xSparkleChecker();
void SetWebNoticeChecker(std::shared_ptr<WebNoticeChecker> checker);
std::shared_ptr<WebNoticeChecker> xWebNoticeChecker();

// When the last web-notice request was sent (UTC); a null date before the
// first.
QDateTime LastWebNoticeCheck();

// The address of the server the requests go to: an http or https URL of a
// host, optionally with a port and a folder. It is the build's setting
// MERIVANE_SERVER_ADDRESS unless the environment variable of that name is
// set or SetServerAddress replaced it. Empty when
// none is set or what is set is not such a URL: then nothing is sent.
QString ServerAddress();
void SetServerAddress(const QString& address);

// The maker's home page: the build's setting MERIVANE_HOME_PAGE_URL unless
// SetHomePageURL replaced it. Empty when none is set or what is set is not
// an absolute http or https URL.
QString HomePageURL();
void SetHomePageURL(const QString& address);
// The URL when it is an absolute http or https address of a host, else an
// empty URL: addresses from outside are opened only in that form.
QUrl WebAddress(const QString& address);

// Starts a check for a newer version: through the Sparkle-style updater when
// one is installed and loaded, else through the plain update checker.
// userAsked says whether the user asked for it: only then are the busy
// states reported. Returns once the request is sent.
void ShowCheckForUpdates(bool userAsked);
// Asks the server for its latest notice, when
// CoreSettings::WebNoticesCheckEnabled is set, a web-notice checker is
// installed and idle, and a server is set.
void CheckForWebNotices();

// The two requests, every value percent-encoded; "" without a server.
QString VersionsRequestURL(const QString& server, const QString& productName, const QString& shortVersion,
                           const QString& osName, const QString& osVersion);
QString WebNoticesRequestURL(const QString& server, const QString& productName, const QString& shortVersion,
                             const QString& osName, const QString& osVersion);

} // namespace GlobalMethods
