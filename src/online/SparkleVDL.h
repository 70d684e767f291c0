#pragma once
// The wrapper of a self-updater with windows of its own (Sparkle). The
// updater's framework is looked for beside the program and is never found
// on Linux, so the plain update checker serves every check; the wrapper's
// share stays whole for an updater backend that a build may supply: its
// feed address, the busy rule of the update command (support), and its
// outcomes as last-check messages in the preferences and the Software
// Update panes. No backend installs anything.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "support/OnlineCheckers.h"

// What the wrapper drives of an updater.
class UpdaterBackend {
public:
    virtual ~UpdaterBackend() = default;
    virtual bool updateInProgress() const = 0;
    virtual void checkForUpdates() = 0;
    virtual void checkForUpdatesInBackground() = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    virtual void setFeedURL(const QString& url) = 0;
};

class SparkleVDL : public GlobalMethods::SparkleUpdater {
public:
    // performAlmostQuit closes the windows and saves the preferences before
    // the updater relaunches the program.
    SparkleVDL(std::unique_ptr<UpdaterBackend> backend, std::function<void()> performAlmostQuit);

    bool updateInProgress() const override { return mBackend->updateInProgress(); }
    void checkForUpdates() override { mBackend->checkForUpdates(); }
    void checkForUpdatesInBackground() override { mBackend->checkForUpdatesInBackground(); }
    void setAutomaticallyChecksForUpdates(bool on) { mBackend->setAutomaticallyChecksForUpdates(on); }
    void setFeedURL(const QString& url) { mBackend->setFeedURL(url); }

    // Stores the message (an empty one removes it) and the date as the last
    // check's, and shows them in every open Software Update pane.
    void UpdateGUI(const QString& message) override;

    // The updater's events.
    virtual void Event_updaterDidNotFindUpdate();
    virtual void Event_didFindValidUpdate(const QString& displayVersionString);
    // The appcast's items; nothing when it has no item list at all.
    virtual void Event_didFinishLoadingAppcast(const std::optional<QStringList>& items);
    virtual void Event_updaterWillRelaunchApplication();

private:
    std::unique_ptr<UpdaterBackend> mBackend;
    std::function<void()> mPerformAlmostQuit;
};

// The appcast address: the server, "/versions-sparkle.php?appname=" with the
// product's name in lower case, then the short version and the system's
// name and version, each percent-encoded; "" without a server.
QString SparkleFeedURL(const QString& server, const QString& shortVersion, const QString& osName,
                       const QString& osVersion);

// The start-up's updater set-up: builds the feed address and looks for
// "Sparkle.framework". Not found (always, here): the log line, and the plain
// update checker stays in use. Found: it cannot be loaded on this platform,
// which leaves the plain checker in use as well. Answers whether the
// framework loaded.
bool SetupSparkle();
