// The Software Update pane on its own, and the updater wrapper.
#include <QCoreApplication>
#include <QWidget>

#include "harness/RecordingUpdateChecker.h"
#include "net_test/NetFixture.h"
#include "online/SparkleVDL.h"
#include "online/ccSoftwareUpdate.h"
#include "platform/system/Date.h"
#include "platform/system/SystemLog.h"
#include "support/XMLExtension.h"

namespace {

// Offers its pane through the window interface. The updater tests below hand the wrapper no pane,
// yet its outcomes must show up in this one. Nothing is loaded here, so each test calls
// LoadSettings itself.
class PaneWindow : public QWidget, public GlobalMethods::SoftwareUpdateWindowVDL {
public:
    PaneWindow() : pane(new ccSoftwareUpdate(this)) {}
    GlobalMethods::SoftwareUpdatePaneVDL* ccSoftwareUpdate1() const override { return pane; }
    ccSoftwareUpdate* pane;
};

using SoftwareUpdatePaneTest = NetFixture;

TEST_F(SoftwareUpdatePaneTest, FreshPreferencesShowNothingCheckedYet) {
    PaneWindow window;
    window.pane->LoadSettings();
    EXPECT_EQ(window.pane->lblLastThisCheck()->text(), QStringLiteral("Not checked."));
    EXPECT_EQ(window.pane->lblLastChecked()->text(), QStringLiteral("Never"));
    EXPECT_TRUE(window.pane->chkSUCheckAtStartup()->isChecked());
    EXPECT_EQ(window.pane->lblDescription()->text(),
              QStringLiteral("Software Update checks for new and updated versions of Merivane by requesting "
                             "information from our website."));
    // isHidden reads the widget's own flag; the window is not shown here, so isVisible would be
    // false for the whole pane.
    EXPECT_TRUE(window.pane->progUpdates()->isHidden());
    EXPECT_EQ(window.pane->lblBigInfo(1)->text(), QStringLiteral("Last check:"));
    // Loading wrote nothing back.
    EXPECT_FALSE(Stored(QStringLiteral("CheckUpdatesAtStartup")).has_value());
}

TEST_F(SoftwareUpdatePaneTest, StoredOutcomeAndDateAreShown) {
    const QDateTime when(QDate(2023, 1, 2), QTime(3, 4));
    CorePreferences::SetPrefsValue(QStringLiteral("SoftwareUpdateLastMsg"), QStringLiteral("Up to date."));
    CorePreferences::SetPrefsValue(QStringLiteral("SoftwareUpdateLastCheck"), Framework::TotalSeconds(when));
    CorePreferences::SetPrefsValue(QStringLiteral("CheckUpdatesAtStartup"), false);
    PaneWindow window;
    window.pane->LoadSettings();
    // Loading twice must give the same pane as loading once. The application name in particular
    // has to stand in the description, with a space on both sides, after the second load too.
    window.pane->LoadSettings();
    EXPECT_EQ(window.pane->lblLastThisCheck()->text(), QStringLiteral("Up to date."));
    EXPECT_EQ(window.pane->lblLastChecked()->text(), XMLExtension::NiceDateVDL(when, true));
    EXPECT_FALSE(window.pane->chkSUCheckAtStartup()->isChecked());
    EXPECT_TRUE(window.pane->lblDescription()->text().contains(QStringLiteral(" Merivane ")));
}

// The box starts out checked by default, so the first click stores false and the second true. Both
// are read straight after the click, with no save step between.
TEST_F(SoftwareUpdatePaneTest, CheckBoxWritesAtOnce) {
    PaneWindow window;
    window.pane->LoadSettings();
    window.pane->chkSUCheckAtStartup()->click();
    EXPECT_EQ(Stored(QStringLiteral("CheckUpdatesAtStartup")), QVariant(false));
    window.pane->chkSUCheckAtStartup()->click();
    EXPECT_EQ(Stored(QStringLiteral("CheckUpdatesAtStartup")), QVariant(true));
}

TEST_F(SoftwareUpdatePaneTest, CheckNowStaysCentred) {
    PaneWindow window;
    window.resize(600, 300);
    // Qt holds back the resize events of a widget that has not been shown, so the window is shown
    // before any geometry is read.
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.pane->height(), 215);
    // The second width is 20 larger, so the centred button moves by half of that, from 185 to 195.
    // The check box stays at 20, and the label's right edge keeps 20 from the pane's: 461 at width
    // 481.
    for (const auto& [width, left] : {std::pair{481, 185}, std::pair{501, 195}}) {
        window.pane->resize(width, 215);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.pane->btnUpdateCheck()->x(), left) << width;
        EXPECT_EQ(window.pane->btnUpdateCheck()->y(), 104);
        EXPECT_EQ(window.pane->chkSUCheckAtStartup()->x(), 20);
        EXPECT_EQ(window.pane->lblLastThisCheck()->geometry().right() + 1, width - 20);
    }
}

TEST_F(SoftwareUpdatePaneTest, CheckNowStartsAUserCheck) {
    GlobalMethods::SetServerAddress(Server().BaseAddress());
    Server().ServePage(QStringLiteral("/versions.php"), 200, "<v/>");
    auto recorder = std::make_shared<RecordingUpdateChecker>();
    GlobalMethods::SetUpdateChecker(recorder);
    PaneWindow window;
    window.pane->LoadSettings();
    window.pane->btnUpdateCheck()->click();
    ASSERT_EQ(recorder->urls.size(), 1);
    EXPECT_TRUE(recorder->userAsked);
    // The event loop has not run since the click, so this is the pane while a check is under way:
    // button disabled, provisional text shown.
    EXPECT_FALSE(window.pane->btnUpdateCheck()->isEnabled());
    EXPECT_EQ(window.pane->lblLastThisCheck()->text(), QStringLiteral("Checking..."));
}

// Does nothing and reports no update in progress. The tests call the wrapper's event methods
// themselves, so what they see comes from the wrapper alone.
class FakeBackend : public UpdaterBackend {
public:
    bool updateInProgress() const override { return false; }
    void checkForUpdates() override {}
    void checkForUpdatesInBackground() override {}
    void setAutomaticallyChecksForUpdates(bool) override {}
    void setFeedURL(const QString&) override {}
};

using UpdaterWrapperTest = NetFixture;

TEST_F(UpdaterWrapperTest, OutcomesBecomeTheLastCheck) {
    const QDateTime now(QDate(2024, 2, 3), QTime(4, 5));
    Framework::SetDateSource([now] { return now; });
    int quits = 0;
    SparkleVDL updater(std::make_unique<FakeBackend>(), [&] { ++quits; });
    PaneWindow window;
    window.pane->LoadSettings();
    const struct {
        std::function<void()> event;
        QString shown;
    } cases[] = {
        {[&] { updater.Event_updaterDidNotFindUpdate(); }, QStringLiteral("No updates are available.")},
        {[&] { updater.Event_didFindValidUpdate(QStringLiteral("2.0")); }, QStringLiteral("Update to version 2.0 available!")},
        {[&] { updater.Event_didFinishLoadingAppcast(std::nullopt); },
         QStringLiteral("Software update information not found!")},
        // An empty message removes the key, so its default shows.
        {[&] { updater.UpdateGUI(QString()); }, QStringLiteral("Not checked.")},
    };
    // Each of these outcomes, the failed and the empty one included, stamps the date as well as
    // the message.
    for (const auto& c : cases) {
        c.event();
        EXPECT_EQ(window.pane->lblLastThisCheck()->text(), c.shown);
        EXPECT_EQ(window.pane->lblLastChecked()->text(), XMLExtension::NiceDateVDL(now, true));
        EXPECT_EQ(CorePreferences::GetPrefsNumberValue(QStringLiteral("SoftwareUpdateLastCheck")),
                  Framework::TotalSeconds(now));
    }
    CorePreferences::SetPrefsValue(QStringLiteral("SoftwareUpdateLastMsg"), QStringLiteral("kept"));
    // An empty list is still a list, unlike the std::nullopt above. It counts as no outcome and
    // must leave the stored message alone.
    updater.Event_didFinishLoadingAppcast(QStringList());
    EXPECT_EQ(CorePreferences::GetPrefsStrValue(QStringLiteral("SoftwareUpdateLastMsg")), QStringLiteral("kept"));
    // The count of 1 also shows that none of the earlier events ran the quit callback.
    updater.Event_updaterWillRelaunchApplication();
    EXPECT_EQ(quits, 1);
}

// Spaces become %20, not a plus sign: 1.0 b is sent as 1.0%20b.
TEST_F(UpdaterWrapperTest, FeedAddressCarriesTheFourKeys) {
    EXPECT_EQ(SparkleFeedURL(QStringLiteral("https://example.org/"), QStringLiteral("1.0 b"), QStringLiteral("Linux"),
                             QStringLiteral("debian 12")),
              QStringLiteral("https://example.org/versions-sparkle.php?appname=merivane&appversion=1.0%20b"
                             "&sysplatform=Linux&sysversion=debian%2012"));
    // Without a server address the result is empty, not an address that begins with the script
    // name.
    EXPECT_EQ(SparkleFeedURL(QString(), QStringLiteral("1"), QStringLiteral("L"), QStringLiteral("2")), QString());
}

TEST_F(UpdaterWrapperTest, WithoutTheFrameworkThePlainCheckerServes) {
    // The capture has to exist before SetupSparkle runs, as the message is logged during that
    // call. The test expects a machine on which Sparkle cannot be found.
    Framework::LogCapture log;
    EXPECT_FALSE(SetupSparkle());
    EXPECT_TRUE(log.Contains(QStringLiteral("Failed to load Sparkle updater framework as it could not be found!")));
    EXPECT_EQ(GlobalMethods::xSparkleChecker(), nullptr);
}

} // namespace
