/*
 * Starts the checks for program updates and for web notices, and holds the checkers and addresses
 * they use. The checkers are installed from outside and kept in one state struct in
 * Framework::ProcessState. A check builds its request URL from the server address, the program's
 * version and the system's name and version, then hands it to the checker's Get. Update checks go
 * to the Sparkle updater when one is installed and loaded, otherwise to the UpdateChecker. Without
 * a usable server address no request is sent.
 */
#include "OnlineCheckers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QUrl>
#include <QWidget>

#include "platform/app/ProcessState.h"
#include "platform/system/Date.h"
#include "platform/system/SystemInformation.h"
#include "platform/text/TextEncoding.h"
#include "prefs/CoreSettings.h"
#include "support/GlobalMethods.h"

#ifndef MERIVANE_SERVER_ADDRESS
#define MERIVANE_SERVER_ADDRESS ""
#endif
#ifndef MERIVANE_HOME_PAGE_URL
#define MERIVANE_HOME_PAGE_URL ""
#endif

namespace GlobalMethods {
namespace {

const QString kProductName = QStringLiteral("Merivane");

// The two addresses are optional so that one set to an empty text still counts as set and hides
// the built-in value.
struct OnlineCheckersState {
    std::shared_ptr<UpdateChecker> updateChecker;
    std::shared_ptr<SparkleUpdater> sparkleChecker;
    bool sparkleLoaded = false;
    std::shared_ptr<WebNoticeChecker> webNoticeChecker;
    QDateTime lastWebNoticeCheck;
    std::optional<QString> serverAddress;
    std::optional<QString> homePage;
};

OnlineCheckersState& Checkers() { return Framework::ProcessState::Get<OnlineCheckersState>(); }

// The address as a base for request paths, or "" when it is not an http or
// https URL of a host (with no query or fragment to confuse the paths).
QString UsableServer(const QString& address) {
    // WebAddress has already refused other schemes and missing hosts. User information is refused
    // here as well, so no name or password ends up in the request URLs.
    const QUrl url = WebAddress(address);
    if (url.isEmpty() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty()) return QString();
    QString base = url.toString(QUrl::FullyEncoded);
    while (base.endsWith(u'/')) base.chop(1);
    // With its trailing slashes removed, a base ending in "/app/" joins "/versions.php" as
    // "/app/versions.php", with a single slash between them.
    return base;
}

// Keys and values are paired by position, so values needs at least as many entries as keys. Only
// the values are encoded; the keys must already be fit for a URL. Keys a and b with values 1 and 2
// give "?a=1&b=2". An unusable server gives an empty text, which callers take as "do not ask".
QString Request(const QString& server, const QString& path, const QStringList& keys, const QStringList& values) {
    const QString base = UsableServer(server);
    if (base.isEmpty()) return QString();
    QString url = base + path;
    for (qsizetype i = 0; i < keys.size(); ++i)
        url += (i == 0 ? u'?' : u'&') + keys[i] + u'=' + Framework::EncodingToURL(values[i]);
    return url;
}

QString ShortVersion() { return QCoreApplication::applicationVersion(); }

// Every open window with a Software Update pane shows the check under way.
void ShowCheckingInPanes() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The window is asked for the pane through an interface that QWidget knows nothing of,
        // hence the dynamic cast; windows without it are passed over.
        const auto* holder = dynamic_cast<const SoftwareUpdateWindowVDL*>(window);
        SoftwareUpdatePaneVDL* pane = holder ? holder->ccSoftwareUpdate1() : nullptr;
        if (!pane) continue;
        // A pane may lack any of these controls, so each is tested before use.
        if (QLabel* label = pane->lblLastChecked()) label->setVisible(false);
        if (QProgressBar* progress = pane->progUpdates()) {
            progress->setValue(0);
            progress->setMaximum(100);
            progress->setVisible(true);
        }
        // Disabled so that the user cannot ask again from the pane while this check runs.
        if (QAbstractButton* button = pane->btnUpdateCheck()) button->setEnabled(false);
        if (QLabel* label = pane->lblLastThisCheck()) label->setText(QStringLiteral("Checking..."));
    }
}

} // namespace

void SetUpdateChecker(std::shared_ptr<UpdateChecker> checker) {
    Checkers().updateChecker = std::move(checker);
}
std::shared_ptr<UpdateChecker> xUpdateChecker() { return Checkers().updateChecker; }

// A checker that is set but not loaded is kept, yet ShowCheckForUpdates passes it over and uses
// the UpdateChecker.
void SetSparkleChecker(std::shared_ptr<SparkleUpdater> checker, bool loaded) {
    Checkers().sparkleChecker = std::move(checker);
    Checkers().sparkleLoaded = loaded;
}
std::shared_ptr<SparkleUpdater> xSparkleChecker() { return Checkers().sparkleChecker; }

void SetWebNoticeChecker(std::shared_ptr<WebNoticeChecker> checker) {
    Checkers().webNoticeChecker = std::move(checker);
}
std::shared_ptr<WebNoticeChecker> xWebNoticeChecker() { return Checkers().webNoticeChecker; }

// Null until CheckForWebNotices has sent its first request; in UTC after that.
QDateTime LastWebNoticeCheck() { return Checkers().lastWebNoticeCheck; }

// An address set by SetServerAddress comes first, then the environment variable, then the build's.
// The first one present is final: when it is not usable the answer is empty, and the next is not
// tried.
QString ServerAddress() {
    const std::optional<QString>& set = Checkers().serverAddress;
    if (set) return UsableServer(*set);
    // The environment may name another server (a test's own); it is held to
    // the same rules as the build setting.
    const QString fromEnvironment = qEnvironmentVariable("MERIVANE_SERVER_ADDRESS");
    return UsableServer(fromEnvironment.isEmpty() ? QStringLiteral(MERIVANE_SERVER_ADDRESS) : fromEnvironment);
}

void SetServerAddress(const QString& address) { Checkers().serverAddress = address; }

QString HomePageURL() {
    const std::optional<QString>& set = Checkers().homePage;
    return WebAddress(set ? *set : QStringLiteral(MERIVANE_HOME_PAGE_URL)).toString(QUrl::FullyEncoded);
}

void SetHomePageURL(const QString& address) { Checkers().homePage = address; }

QUrl WebAddress(const QString& address) {
    // Strict mode makes a malformed address invalid instead of letting Qt repair it. Blanks around
    // it are forgiven, as trimming comes first.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // An address without a scheme counts as relative and is refused, so a bare host name is not
    // enough.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

QString VersionsRequestURL(const QString& server, const QString& productName, const QString& shortVersion,
                           const QString& osName, const QString& osVersion) {
    return Request(server, QStringLiteral("/versions.php"),
                   {QStringLiteral("fullappname"), QStringLiteral("appversion"), QStringLiteral("sysplatform"),
                    QStringLiteral("sysversion")},
                   {productName, shortVersion, osName, osVersion});
}

// Takes the same values in the same order as VersionsRequestURL, but the script and the key names
// differ, so the two key lists cannot be shared.
QString WebNoticesRequestURL(const QString& server, const QString& productName, const QString& shortVersion,
                             const QString& osName, const QString& osVersion) {
    return Request(server, QStringLiteral("/webnotices.php"),
                   {QStringLiteral("productsku"), QStringLiteral("shortversion"), QStringLiteral("osname"),
                    QStringLiteral("osversion")},
                   {productName, shortVersion, osName, osVersion});
}

// Tries Sparkle first and returns from that branch whatever the outcome, so one call never starts
// both kinds of check. userAsked decides whether a check already under way is reported to the user
// or passed over silently.
void ShowCheckForUpdates(bool userAsked) {
    // The local shared pointer keeps the updater alive through the call, even if SetSparkleChecker
    // replaces it meanwhile.
    const std::shared_ptr<SparkleUpdater> sparkle = Checkers().sparkleChecker;
    if (sparkle && Checkers().sparkleLoaded) {
        if (!sparkle->updateInProgress()) {
            try {
                if (userAsked) sparkle->checkForUpdates();
                else sparkle->checkForUpdatesInBackground();
            } catch (const UpdaterException& error) {
                // A failure to start is shown in the updater's own display and does not reach the
                // caller.
                sparkle->UpdateGUI(QString::fromStdString(error.Message()));
            }
        } else if (userAsked) {
            MsgBoxVDL(QStringLiteral("Cannot check for updates while an update is in progress.\n\n"
                                     "Please wait for the existing update check to complete and try again."),
                      false, true);
        }
        return;
    }

    const std::shared_ptr<UpdateChecker> checker = Checkers().updateChecker;
    if (!checker) {
        MsgBoxVDL(QStringLiteral("Cannot check for updates as this copy of Merivane is damaged.\n\n"
                                 "Please redownload this product from our web site."),
                  false, true);
        return;
    }
    // One request at a time: the running check is left to finish and no second one is queued.
    if (checker->IsConnected()) {
        if (userAsked)
            MsgBoxVDL(QStringLiteral("Cannot check for updates while another update checking process is still active."),
                      false, true);
        return;
    }
    const QString url = VersionsRequestURL(ServerAddress(), kProductName, ShortVersion(),
                                           Framework::SystemInformation::OSName(),
                                           Framework::SystemInformation::OSVersionString());
    if (url.isEmpty()) {
        // This copy was built without a server to ask.
        if (userAsked)
            MsgBoxVDL(QStringLiteral("Cannot check for updates as this copy of Merivane has no update server.\n\n"
                                     "Please look for a newer version on our web site."),
                      false, true);
        return;
    }
    // The panes change only after every early return is behind, since otherwise they would say
    // "Checking..." with the button disabled and no check running.
    ShowCheckingInPanes();
    // Set before Get, so that the choice is in place when the answer is handled.
    checker->SetShowAllNotices(userAsked);
    checker->Get(url);
}

// Meant to run unasked: when the setting is off, the checker is missing or busy, or there is no
// server, it returns without a message.
void CheckForWebNotices() {
    if (!CoreSettings::WebNoticesCheckEnabled.Get()) return;
    const std::shared_ptr<WebNoticeChecker> checker = Checkers().webNoticeChecker;
    if (!checker || checker->IsConnected()) return;
    const QString url = WebNoticesRequestURL(ServerAddress(), kProductName, ShortVersion(),
                                             Framework::SystemInformation::OSName(),
                                             Framework::SystemInformation::OSVersionString());
    if (url.isEmpty()) return;
    checker->Get(url);
    // Records when the request was handed over, not when an answer came; the early returns above
    // leave the earlier time in place.
    Checkers().lastWebNoticeCheck = Framework::Now().toUTC();
}

} // namespace GlobalMethods
