/*
 * Turns the events of a self-updater into last-check messages, and builds the address of its feed.
 * The event handlers pass their text to UpdateGUI, which stores it with the time in the
 * preferences and then refreshes the open Software Update panes. SetupSparkle is separate from the
 * class: it looks for the framework and answers false on every path, which leaves the plain
 * checker in use.
 */
#include "SparkleVDL.h"

#include <QCoreApplication>
#include <QLabel>

#include "online/VandrelUpdates.h"
#include "platform/system/Date.h"
#include "platform/system/SystemInformation.h"
#include "platform/system/SystemLog.h"
#include "platform/text/TextEncoding.h"
#include "prefs/CorePreferences.h"
#include "support/FolderItemExtension.h"
#include "support/GlobalMethods.h"
#include "support/XMLExtension.h"
#include "online/OnlineSettings.h"
#include "prefs/CoreSettings.h"

// The backend must not be null, since the forwarding methods use it unchecked. The quit function
// may be empty; the relaunch event then does nothing.
SparkleVDL::SparkleVDL(std::unique_ptr<UpdaterBackend> backend, std::function<void()> performAlmostQuit)
    : mBackend(std::move(backend)), mPerformAlmostQuit(std::move(performAlmostQuit)) {}

void SparkleVDL::UpdateGUI(const QString& message) {
    // Taken once, so that the stored time and the one shown in the panes agree.
    const QDateTime now = Framework::Now();
    CoreSettings::SoftwareUpdateLastMsg.Set(message);
    OnlineSettings::SoftwareUpdateLastCheck.Set(Framework::TotalSeconds(now));
    // Read back from the preferences, so the panes show what is actually stored.
    const QString stored = CoreSettings::SoftwareUpdateLastMsg.Get();
    ForEachSoftwareUpdatePane([&](GlobalMethods::SoftwareUpdatePaneVDL& pane) {
        // A pane may lack either label; the other one is still updated.
        if (QLabel* label = pane.lblLastThisCheck()) label->setText(stored);
        if (QLabel* label = pane.lblLastChecked()) label->setText(XMLExtension::NiceDateVDL(now, true));
    });
}

void SparkleVDL::Event_updaterDidNotFindUpdate() {
    GlobalMethods::DebugLogIfEnabled(QStringLiteral("updaterDidNotFindUpdate"));
    UpdateGUI(QStringLiteral("No updates are available."));
}

void SparkleVDL::Event_didFindValidUpdate(const QString& displayVersionString) {
    GlobalMethods::DebugLogIfEnabled(QStringLiteral("didFindValidUpdate"));
    UpdateGUI(QStringLiteral("Update to version ") + displayVersionString + QStringLiteral(" available!"));
}

void SparkleVDL::Event_didFinishLoadingAppcast(const std::optional<QStringList>& items) {
    // Only a missing list is reported here. An empty one is still a list and leaves the message as
    // it is.
    if (!items) UpdateGUI(QStringLiteral("Software update information not found!"));
}

void SparkleVDL::Event_updaterWillRelaunchApplication() {
    if (mPerformAlmostQuit) mPerformAlmostQuit();
}

QString SparkleFeedURL(const QString& server, const QString& shortVersion, const QString& osName,
                       const QString& osVersion) {
    // The versions request's rules for the server, with the feed's own path.
    const QString versions = GlobalMethods::VersionsRequestURL(server, QString(), QString(), QString(), QString());
    if (versions.isEmpty()) return QString();
    // Keeps what stands before the versions request's path, so the feed uses the same server
    // address as the plain check.
    const QString base = versions.left(versions.indexOf(QStringLiteral("/versions.php?")));
    return base + QStringLiteral("/versions-sparkle.php?appname=") +
           Framework::EncodingToURL(QStringLiteral("merivane")).toLower() + QStringLiteral("&appversion=") +
           Framework::EncodingToURL(shortVersion) + QStringLiteral("&sysplatform=") +
           Framework::EncodingToURL(osName) + QStringLiteral("&sysversion=") + Framework::EncodingToURL(osVersion);
}

bool SetupSparkle() {
    const QString feed = SparkleFeedURL(GlobalMethods::ServerAddress(), QCoreApplication::applicationVersion(),
                                        Framework::SystemInformation::OSName(),
                                        Framework::SystemInformation::OSVersionString());
    Q_UNUSED(feed);
    const FolderItemExtension::OptionalItem framework =
        FolderItemExtension::GetFramework(QStringLiteral("Sparkle.framework"));
    // An empty answer and an item whose path does not exist both count as not found.
    if (!framework || !framework->Exists()) {
        // Linux has no such framework: the log records it, nobody need act.
        Framework::SystemLog::Note(QStringLiteral("Failed to load Sparkle updater framework as it could not be found!"));
        return false;
    }
    // A macOS framework cannot be loaded here: the plain checker serves, as
    // it does when loading fails, without a word (no self-updater is ever
    // installed; see app/ProgramWiring).
    return false;
}
