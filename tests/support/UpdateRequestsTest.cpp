// The update-check and web-notice commands and the requests they send.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>
#include <QWidget>
#include <gtest/gtest.h>

#include "harness/CorePreferencesFixture.h"
#include "harness/MessageCapture.h"
#include "platform/system/Date.h"
#include "platform/system/SystemInformation.h"
#include "support/GlobalMethods.h"
#include "support/OnlineCheckers.h"

namespace {

using namespace GlobalMethods;

const QString kServer = QStringLiteral("https://updates.example.org:8443/merivane");

TEST(RequestURLs, EveryValueIsPercentEncodedInItsPlace) {
    const QString versions = VersionsRequestURL(kServer, QStringLiteral("Merivane"), QStringLiteral("1.0.2"),
                                                QStringLiteral("Debian GNU/Linux"), QStringLiteral("10.6.8"));
    EXPECT_EQ(versions, QStringLiteral("https://updates.example.org:8443/merivane/versions.php?fullappname=Merivane"
                                       "&appversion=1.0.2&sysplatform=Debian%20GNU%2FLinux&sysversion=10.6.8"));
    const QString notices = WebNoticesRequestURL(QStringLiteral("http://127.0.0.1:8080/"), QStringLiteral("Merivane"),
                                                 QStringLiteral("2.0 beta"), QStringLiteral("A&B=C+D"),
                                                 QStringLiteral("x?y#z%"));
    EXPECT_EQ(notices, QStringLiteral("http://127.0.0.1:8080/webnotices.php?productsku=Merivane&shortversion=2.0%20beta"
                                      "&osname=A%26B%3DC%2BD&osversion=x%3Fy%23z%25"));
}

TEST(RequestURLs, AValueCannotAddAKeyOfItsOwn) {
    const QString hostile = QStringLiteral("1&sysversion=evil+1 2");
    const QUrl url(VersionsRequestURL(kServer, QStringLiteral("Merivane"), hostile, QStringLiteral("Linux"),
                                      QStringLiteral("6")));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{{QStringLiteral("fullappname"), QStringLiteral("Merivane")},
                                              {QStringLiteral("appversion"), hostile},
                                              {QStringLiteral("sysplatform"), QStringLiteral("Linux")},
                                              {QStringLiteral("sysversion"), QStringLiteral("6")}}));
}

// The environment can name another server, held to the same rules; a
// server set by the program itself wins over both.
TEST(RequestURLs, EnvironmentNamesTheServer) {
    const QByteArray saved = qgetenv("MERIVANE_SERVER_ADDRESS");
    const struct {
        const char* environment;
        const char* expected;
    } cases[] = {
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
        {"https://example.org/merivane", "https://example.org/merivane"},
        {"ftp://example.org", ""},
        {"https://user:secret@example.org", ""},
        {"https://example.org/#top", ""},
    };
    for (const auto& c : cases) {
        qputenv("MERIVANE_SERVER_ADDRESS", c.environment);
        EXPECT_EQ(ServerAddress(), QString::fromLatin1(c.expected)) << c.environment;
    }
    qputenv("MERIVANE_SERVER_ADDRESS", "http://127.0.0.1:8080");
    SetServerAddress(QStringLiteral("https://example.org"));
    EXPECT_EQ(ServerAddress(), QStringLiteral("https://example.org"));
    SetServerAddress(QString());
    EXPECT_EQ(ServerAddress(), QString());
    if (saved.isNull()) qunsetenv("MERIVANE_SERVER_ADDRESS");
    else qputenv("MERIVANE_SERVER_ADDRESS", saved);
}

TEST(RequestURLs, OnlyAnHttpOrHttpsServerIsUsed) {
    const struct {
        const char* server;
        const char* base; // "" when it is not used
    } cases[] = {
        {"https://example.org", "https://example.org"},
        {"http://example.org:8080/", "http://example.org:8080"},
        {"HTTP://example.org/a/b//", "http://example.org/a/b"},
        {"", ""},
        {"example.org", ""},
        {"ftp://example.org", ""},
        {"file:///etc/passwd", ""},
        {"https://", ""},
        {"https://example.org/?q=1", ""},
        {"https://user:secret@example.org", ""},
        {"javascript:alert(1)", ""},
    };
    for (const auto& c : cases) {
        const QString url = VersionsRequestURL(QString::fromLatin1(c.server), QStringLiteral("M"), QStringLiteral("1"),
                                               QStringLiteral("L"), QStringLiteral("2"));
        const QString expected = *c.base ? QString::fromLatin1(c.base) +
                                               QStringLiteral("/versions.php?fullappname=M&appversion=1&sysplatform=L"
                                                              "&sysversion=2")
                                         : QString();
        EXPECT_EQ(url, expected) << c.server;
    }
}

struct FakeUpdateChecker : UpdateChecker {
    bool connected = false;
    QList<bool> showAllNotices;
    QStringList requests;
    bool IsConnected() const override { return connected; }
    void SetShowAllNotices(bool value) override { showAllNotices.append(value); }
    void Get(const QString& url) override { requests.append(url); }
};

struct FakeSparkle : SparkleUpdater {
    bool inProgress = false;
    bool fail = false;
    QStringList calls;
    bool updateInProgress() const override { return inProgress; }
    void checkForUpdates() override { Call(QStringLiteral("checkForUpdates")); }
    void checkForUpdatesInBackground() override { Call(QStringLiteral("checkForUpdatesInBackground")); }
    void UpdateGUI(const QString& message) override { calls.append(QStringLiteral("UpdateGUI:") + message); }
    void Call(const QString& name) {
        calls.append(name);
        if (fail) throw UpdaterException("The feed could not be read.");
    }
};

struct FakeWebNotices : WebNoticeChecker {
    bool connected = false;
    QStringList requests;
    bool IsConnected() const override { return connected; }
    void Get(const QString& url) override { requests.append(url); }
};

// A preferences window with its Software Update pane.
class FakePreferencesWindow : public QWidget, public SoftwareUpdateWindowVDL {
public:
    struct Pane : SoftwareUpdatePaneVDL {
        QLabel* lastChecked;
        QProgressBar* progress;
        QPushButton* check;
        QLabel* lastThisCheck;
        QLabel* lblLastChecked() const override { return lastChecked; }
        QProgressBar* progUpdates() const override { return progress; }
        QAbstractButton* btnUpdateCheck() const override { return check; }
        QLabel* lblLastThisCheck() const override { return lastThisCheck; }
    };
    FakePreferencesWindow() {
        mPane.lastChecked = new QLabel(QStringLiteral("Last checked: never"), this);
        mPane.progress = new QProgressBar(this);
        mPane.progress->setRange(0, 7);
        mPane.progress->setValue(5);
        mPane.progress->setVisible(false);
        mPane.check = new QPushButton(QStringLiteral("Check Now"), this);
        mPane.lastThisCheck = new QLabel(QStringLiteral("Up to date."), this);
    }
    SoftwareUpdatePaneVDL* ccSoftwareUpdate1() const override { return const_cast<Pane*>(&mPane); }
    const Pane& pane() const { return mPane; }

private:
    Pane mPane;
};

class UpdateCommands : public CorePreferencesFixture {
protected:
    void SetUp() override {
        CorePreferencesFixture::SetUp();
        CorePreferences::Load();
        mVersionBefore = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.2"));
        SetServerAddress(kServer);
        SetUpdateChecker(checker);
        SetWebNoticeChecker(notices);
    }
    void TearDown() override {
        QCoreApplication::setApplicationVersion(mVersionBefore);
        CorePreferencesFixture::TearDown();
    }
    static QString ExpectedVersionsRequest() {
        return VersionsRequestURL(kServer, QStringLiteral("Merivane"), QStringLiteral("1.0.2"),
                                  Framework::SystemInformation::OSName(),
                                  Framework::SystemInformation::OSVersionString());
    }

    std::shared_ptr<FakeUpdateChecker> checker = std::make_shared<FakeUpdateChecker>();
    std::shared_ptr<FakeWebNotices> notices = std::make_shared<FakeWebNotices>();
    MessageCapture messages;

private:
    QString mVersionBefore;
};

TEST_F(UpdateCommands, APlainCheckSendsTheVersionsRequest) {
    for (const bool userAsked : {true, false}) {
        ShowCheckForUpdates(userAsked);
        EXPECT_EQ(checker->requests.last(), ExpectedVersionsRequest());
        EXPECT_EQ(checker->showAllNotices.last(), userAsked);
    }
    EXPECT_EQ(checker->requests.size(), 2);
    EXPECT_TRUE(messages.Shown().isEmpty());
    EXPECT_TRUE(checker->requests.first().contains(QStringLiteral("appversion=1.0.2&")));
}

TEST_F(UpdateCommands, ABusyCheckerIsReportedOnlyToTheUser) {
    checker->connected = true;
    ShowCheckForUpdates(false);
    EXPECT_TRUE(messages.Shown().isEmpty());
    ShowCheckForUpdates(true);
    ASSERT_EQ(messages.Shown().size(), 1);
    EXPECT_EQ(messages.Shown()[0].headline,
              QStringLiteral("Cannot check for updates while another update checking process is still active."));
    EXPECT_EQ(messages.Shown()[0].explanation, QString());
    EXPECT_TRUE(messages.Shown()[0].modal);
    EXPECT_TRUE(checker->requests.isEmpty());
    EXPECT_TRUE(checker->showAllNotices.isEmpty());
}

TEST_F(UpdateCommands, AMissingCheckerIsReportedEvenToABackgroundCheck) {
    SetUpdateChecker(nullptr);
    for (const bool userAsked : {false, true}) {
        ShowCheckForUpdates(userAsked);
        ASSERT_FALSE(messages.Shown().isEmpty());
        EXPECT_EQ(messages.Shown().last().headline,
                  QStringLiteral("Cannot check for updates as this copy of Merivane is damaged."));
        EXPECT_EQ(messages.Shown().last().explanation, QStringLiteral("Please redownload this product from our web site."));
    }
    EXPECT_EQ(messages.Shown().size(), 2);
}

TEST_F(UpdateCommands, WithoutAServerNothingIsSentAndTheUserIsTold) {
    SetServerAddress(QString());
    ShowCheckForUpdates(false);
    EXPECT_TRUE(messages.Shown().isEmpty());
    ShowCheckForUpdates(true);
    ASSERT_EQ(messages.Shown().size(), 1);
    EXPECT_TRUE(messages.Shown()[0].headline.startsWith(QStringLiteral("Cannot check for updates")));
    EXPECT_TRUE(checker->requests.isEmpty());
    CheckForWebNotices();
    EXPECT_TRUE(notices->requests.isEmpty());
    EXPECT_TRUE(LastWebNoticeCheck().isNull());
}

TEST_F(UpdateCommands, OpenPreferencesWindowsShowTheCheckUnderWay) {
    FakePreferencesWindow first, second;
    QWidget unrelated;
    ShowCheckForUpdates(true);
    for (const FakePreferencesWindow* window : {&first, &second}) {
        const FakePreferencesWindow::Pane& pane = window->pane();
        EXPECT_TRUE(pane.lastChecked->isHidden());
        EXPECT_FALSE(pane.progress->isHidden());
        EXPECT_EQ(pane.progress->value(), 0);
        EXPECT_EQ(pane.progress->maximum(), 100);
        EXPECT_FALSE(pane.check->isEnabled());
        EXPECT_EQ(pane.lastThisCheck->text(), QStringLiteral("Checking..."));
    }
    EXPECT_EQ(checker->requests.size(), 1);
}

TEST_F(UpdateCommands, ABusyCheckerLeavesThePanesAlone) {
    FakePreferencesWindow window;
    checker->connected = true;
    ShowCheckForUpdates(true);
    EXPECT_FALSE(window.pane().lastChecked->isHidden());
    EXPECT_TRUE(window.pane().check->isEnabled());
    EXPECT_EQ(window.pane().lastThisCheck->text(), QStringLiteral("Up to date."));
}

TEST_F(UpdateCommands, ALoadedSparkleUpdaterChecksInsteadOfTheVersionsRequest) {
    auto sparkle = std::make_shared<FakeSparkle>();
    SetSparkleChecker(sparkle, true);
    FakePreferencesWindow window;
    ShowCheckForUpdates(true);
    ShowCheckForUpdates(false);
    EXPECT_EQ(sparkle->calls, (QStringList{QStringLiteral("checkForUpdates"), QStringLiteral("checkForUpdatesInBackground")}));
    EXPECT_TRUE(checker->requests.isEmpty());
    EXPECT_EQ(window.pane().lastThisCheck->text(), QStringLiteral("Up to date.")) << "no checking state";
    EXPECT_TRUE(messages.Shown().isEmpty());
}

TEST_F(UpdateCommands, ASparkleUpdaterThatDidNotLoadIsPassedOver) {
    auto sparkle = std::make_shared<FakeSparkle>();
    SetSparkleChecker(sparkle, false);
    ShowCheckForUpdates(true);
    EXPECT_TRUE(sparkle->calls.isEmpty());
    EXPECT_EQ(checker->requests.size(), 1);
}

TEST_F(UpdateCommands, ABusySparkleUpdaterIsReportedOnlyToTheUser) {
    auto sparkle = std::make_shared<FakeSparkle>();
    sparkle->inProgress = true;
    SetSparkleChecker(sparkle, true);
    ShowCheckForUpdates(false);
    EXPECT_TRUE(messages.Shown().isEmpty());
    ShowCheckForUpdates(true);
    ASSERT_EQ(messages.Shown().size(), 1);
    EXPECT_EQ(messages.Shown()[0].headline, QStringLiteral("Cannot check for updates while an update is in progress."));
    EXPECT_EQ(messages.Shown()[0].explanation,
              QStringLiteral("Please wait for the existing update check to complete and try again."));
    EXPECT_TRUE(sparkle->calls.isEmpty());
    EXPECT_TRUE(checker->requests.isEmpty());
}

TEST_F(UpdateCommands, ASparkleFailureBecomesTheLastMessage) {
    auto sparkle = std::make_shared<FakeSparkle>();
    sparkle->fail = true;
    SetSparkleChecker(sparkle, true);
    EXPECT_NO_THROW(ShowCheckForUpdates(true));
    EXPECT_EQ(sparkle->calls, (QStringList{QStringLiteral("checkForUpdates"),
                                           QStringLiteral("UpdateGUI:The feed could not be read.")}));
    EXPECT_TRUE(messages.Shown().isEmpty());
}

TEST_F(UpdateCommands, WebNoticesAreAskedForOnlyWhenEnabledAndIdle) {
    const QString expected = WebNoticesRequestURL(kServer, QStringLiteral("Merivane"), QStringLiteral("1.0.2"),
                                                  Framework::SystemInformation::OSName(),
                                                  Framework::SystemInformation::OSVersionString());
    // Sent at a moment of the program's clock, in UTC.
    const QDateTime sent(QDate(2011, 6, 1), QTime(12, 30), Qt::UTC);
    Framework::SetDateSource([sent] { return sent.toOffsetFromUtc(2 * 3600); });
    CheckForWebNotices();
    ASSERT_EQ(notices->requests, QStringList{expected});
    EXPECT_EQ(LastWebNoticeCheck(), sent);
    EXPECT_EQ(LastWebNoticeCheck().timeSpec(), Qt::UTC);
    Framework::SetDateSource([sent] { return sent.addSecs(3600); });

    notices->connected = true;
    CheckForWebNotices();
    EXPECT_EQ(notices->requests.size(), 1) << "busy";
    EXPECT_EQ(LastWebNoticeCheck(), sent);

    notices->connected = false;
    ASSERT_TRUE(CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesCheckEnabled"), false));
    CheckForWebNotices();
    EXPECT_EQ(notices->requests.size(), 1) << "switched off";
    EXPECT_EQ(LastWebNoticeCheck(), sent);

    ASSERT_TRUE(CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesCheckEnabled"), true));
    SetWebNoticeChecker(nullptr);
    EXPECT_NO_THROW(CheckForWebNotices());
    EXPECT_TRUE(messages.Shown().isEmpty()) << "never shows anything itself";
}

TEST_F(UpdateCommands, NoWebNoticeBeforeAnyIsSent) { EXPECT_TRUE(LastWebNoticeCheck().isNull()); }

} // namespace
