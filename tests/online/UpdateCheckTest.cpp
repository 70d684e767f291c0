// The plain update check against a real server: request, feed, outcome,
// the Software Update pane and the failures.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <chrono>

#include "net_test/NetFixture.h"
#include "online/VandrelUpdates.h"
#include "online/ccSoftwareUpdate.h"
#include "platform/system/Date.h"
#include "platform/system/SystemInformation.h"
#include "platform/text/TextEncoding.h"
#include "support/ErrorCodeHandler.h"
#include "support/GlobalMethods.h"
#include "support/XMLExtension.h"

using namespace std::chrono_literals;

namespace {

// A window holding a Software Update pane, as the preferences window does.
class PaneWindow : public QWidget, public GlobalMethods::SoftwareUpdateWindowVDL {
public:
    // Settings are loaded during construction, so preferences that a test wants to see in the pane
    // must be stored before the window is made.
    PaneWindow() : pane(new ccSoftwareUpdate(this)) { pane->LoadSettings(); }
    GlobalMethods::SoftwareUpdatePaneVDL* ccSoftwareUpdate1() const override { return pane; }
    ccSoftwareUpdate* pane;
};

// The using declaration makes the progress event callable from outside, so a test can feed it byte
// counts without a transfer.
class ExposedUpdates : public VandrelUpdates {
public:
    using VandrelUpdates::Event_ReceiveProgress;
};

// The product text goes in unescaped and unchecked, which lets the tests pass broken or oversized
// markup as well as proper entries.
QByteArray Feed(const QByteArray& product) { return "<?xml version=\"1.0\"?><versions>" + product + "</versions>"; }

// Connects a real checker to the local server and replaces what the user would see with lists:
// found updates go to windows, message boxes to mMessages. A test serves a page, runs a check,
// then compares the preferences, the pane and these two lists.
class UpdateCheckTest : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        // This is the installed version that the feeds are compared with, unless a test sets
        // another.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.0"));
        GlobalMethods::SetServerAddress(Server().BaseAddress());
        // The source reads mNow at each call, so a test moves the clock by assigning to mNow,
        // without setting a new source.
        Framework::SetDateSource([this] { return mNow; });
        checker = std::make_shared<ExposedUpdates>();
        checker->SetTransferTimeout(5s);
        GlobalMethods::SetUpdateChecker(checker);
        VandrelUpdates::SetWindowOpener([this](const VandrelUpdates::UpdateFound& found) { windows << found; });
        // The Messages object is given away here, but its list is shared with the fixture, so
        // Boxes can still read it.
        GlobalMethods::SetWindowCommands(std::make_unique<Messages>(mMessages));
    }

    // Runs a check and waits until the checker is idle again.
    void Check(bool userAsked) {
        const qsizetype before = Server().RequestLines().size();
        GlobalMethods::ShowCheckForUpdates(userAsked);
        // The check must be running as soon as the call returns; otherwise the wait below would
        // end at once and prove nothing. Check returns void because the ASSERT macros need that.
        ASSERT_TRUE(checker->IsConnected());
        ASSERT_TRUE(WaitUntil([&] { return !checker->IsConnected(); }));
        // The answer's events are through once the event loop has run.
        QCoreApplication::processEvents();
        // One check means one request, and it must reach Server(). Tests whose request goes to a
        // closed port or a proxy therefore do their own waiting instead of calling Check.
        EXPECT_EQ(Server().RequestLines().size(), before + 1);
    }

    // LastMsg and LastCheck read the preferences, not the pane, so a test can tell a wrong stored
    // value from a wrong display. With no date stored, LastCheck gives 0.
    static QString LastMsg() { return CorePreferences::GetPrefsStrValue(QStringLiteral("SoftwareUpdateLastMsg")); }
    static double LastCheck() { return CorePreferences::GetPrefsNumberValue(QStringLiteral("SoftwareUpdateLastCheck")); }
    QStringList Boxes() const { return *mMessages; }

    // Records a box as headline, blank line, explanation, the form the expected texts are written
    // in. The last argument is ignored and the other commands do nothing.
    struct Messages : GlobalMethods::WindowCommands {
        explicit Messages(std::shared_ptr<QStringList> shown) : shown(std::move(shown)) {}
        void ShowMessage(const QString& headline, const QString& explanation, bool) override {
            *shown << headline + QStringLiteral("\n\n") + explanation;
        }
        void ShowAboutWindow() override {}
        void ShowPreferencesWindow() override {}
        void RebuildWindowMenu() override {}
        std::shared_ptr<QStringList> shown;
    };

    std::shared_ptr<ExposedUpdates> checker;
    QList<VandrelUpdates::UpdateFound> windows;
    QDateTime mNow = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
    std::shared_ptr<QStringList> mMessages = std::make_shared<QStringList>();
};

TEST_F(UpdateCheckTest, RequestCarriesTheFourValuesEncoded) {
    Server().ServePage(QStringLiteral("/versions.php"), 200, Feed("<merivane><version>1.2.0</version></merivane>"));
    // Set after the checker was installed, so the version has to be read when the request is
    // built. The ampersand must become %26, or it would end the value and begin another parameter.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.0 b&c"));
    Check(false);
    const QString expected = QStringLiteral("/versions.php?fullappname=Merivane&appversion=1.2.0%20b%26c&sysplatform=") +
                             Framework::EncodingToURL(Framework::SystemInformation::OSName()) +
                             QStringLiteral("&sysversion=") +
                             Framework::EncodingToURL(Framework::SystemInformation::OSVersionString());
    EXPECT_EQ(Server().Targets().last(), expected);
}

// Each answer's outcome, stored with the answer's date and shown in the
// pane; in a message box only when the user asked.
TEST_F(UpdateCheckTest, EveryAnswerEndsInItsOutcome) {
    const struct {
        int status;
        QByteArray body;
        QString outcome;
    } cases[] = {
        {200, Feed("<merivane><version>1.2</version></merivane>"), "No new software updates were available."},
        {200, Feed("<merivane><version>1.2.0.9</version></merivane>"), "No new software updates were available."},
        {200, Feed("<merivane><version>1.1.9</version></merivane>"), "This copy is newer than posted on our site!"},
        {200, Feed("<merivane><version></version></merivane>"), "Software not found in Software Update XML feed."},
        {200, Feed("<merivane><macpath>x</macpath></merivane>"), "Software not found in Software Update XML feed."},
        {200, Feed("<other><version>9.0</version></other>"), "Software not found in Software Update XML feed."},
        {200, "<versions><merivane><version>1.3</versions>", "Software Update XML could not be parsed."},
        {200, "", "Software Update XML could not be parsed."},
        {500, "<html><body><p>Internal error<br></body></html>", "Software Update XML could not be parsed."},
        {404, "<html><body><p>Not here</p></body></html>", "Software not found in Software Update XML feed."},
        // Markup inside notes and comments is not counted as elements.
        {200, Feed("<!--" + QByteArray("<x/>").repeated(5000) + "--><merivane><version>1.2.0</version><releasenotes>"
                   "<![CDATA[" + QByteArray("<p>a</p>").repeated(5000) + "]]></releasenotes></merivane>"),
         "No new software updates were available."},
        // Too many elements to read, however well formed.
        {200, Feed("<merivane><version>1.3</version></merivane>" + QByteArray("<pad/>").repeated(4000)),
         "Software Update XML could not be parsed."},
    };
    // The whole table runs twice. What is stored and what the pane shows must be the same in both
    // rounds; the message box alone depends on userAsked.
    for (const bool userAsked : {false, true}) {
        for (const auto& c : cases) {
            mMessages->clear();
            PaneWindow window;
            Server().ServePage(QStringLiteral("/versions.php"), c.status, c.body);
            // A minute passes before each check, so a date left over from the previous case would
            // not match.
            mNow = mNow.addSecs(60);
            Check(userAsked);
            EXPECT_EQ(LastMsg(), c.outcome) << c.body.constData();
            EXPECT_EQ(LastCheck(), Framework::TotalSeconds(mNow));
            EXPECT_EQ(window.pane->lblLastThisCheck()->text(), c.outcome);
            EXPECT_EQ(window.pane->lblLastChecked()->text(), XMLExtension::NiceDateVDL(mNow, true));
            EXPECT_FALSE(window.pane->lblLastChecked()->isHidden());
            EXPECT_TRUE(window.pane->progUpdates()->isHidden());
            EXPECT_TRUE(window.pane->btnUpdateCheck()->isEnabled());
            const QStringList expected = userAsked ? QStringList{QStringLiteral("Software Update check has been run.\n\n") + c.outcome} : QStringList();
            EXPECT_EQ(Boxes(), expected);
        }
    }
    // Neither an equal, an older, a missing nor an unreadable version may open the update window.
    EXPECT_TRUE(windows.isEmpty());
}

TEST_F(UpdateCheckTest, NewerVersionOpensTheWindowWithItsNotes) {
    Server().ServePage(QStringLiteral("/versions.php"),
                       200, Feed("<merivane><version>1.3b2</version><macpath>https://example.org/m-1.3</macpath>"
                                 "<releasenotes><![CDATA[<p>New <b>levels</b></p>]]></releasenotes></merivane>"));
    Check(true);
    EXPECT_EQ(LastMsg(), QStringLiteral("An update to version 1.3b2 is available."));
    // The update window already tells the user the outcome, so no message box appears even though
    // the user asked.
    EXPECT_TRUE(Boxes().isEmpty());
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0].version, QStringLiteral("1.3b2"));
    EXPECT_EQ(windows[0].downloadURL, QStringLiteral("https://example.org/m-1.3"));
    // The CDATA section keeps the markup of the notes as plain text, so the b element arrives
    // intact and is set into the body of a complete page.
    EXPECT_EQ(windows[0].releaseNotesPage,
              QStringLiteral("<html><head><title>Update Available</title><style type='text/css'>body "
                             "{font-family:Verdana;font-size:11px;padding:0px;margin:10px;}</style></head><body "
                             "bgcolor='#FFFFFF'><p>New <b>levels</b></p></body></html>"));
    EXPECT_FALSE(windows[0].skipped);
    // A second answer opens a second window.
    Check(false);
    EXPECT_EQ(windows.size(), 2);
}

// The skipped version is the stored one in any letter case, both for the
// reminder and for the box that shows it as skipped.
TEST_F(UpdateCheckTest, SkippedVersionOpensAWindowOnlyWhenTheUserAsks) {
    const struct {
        const char* feed;
        const char* stored;
    } cases[] = {{"1.3.0", "1.3.0"}, {"1.3b2", "1.3B2"}, {"1.3B2", "1.3b2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The list keeps growing from check to check, so it is emptied to let the size below speak
        // for this case alone.
        windows.clear();
        Server().ServePage(QStringLiteral("/versions.php"), 200,
                           Feed("<merivane><version>" + QByteArray(c.feed) + "</version></merivane>"));
        CorePreferences::SetPrefsValue(QStringLiteral("SoftwareUpdateIgnoreVersion"), QString::fromLatin1(c.stored));
        // The silent check still stores its message; only the window is held back. The check with
        // userAsked then opens it, marked as skipped.
        Check(false);
        EXPECT_EQ(LastMsg(), QStringLiteral("An update to version %1 is available.").arg(QLatin1String(c.feed)));
        EXPECT_TRUE(windows.isEmpty());
        Check(true);
        ASSERT_EQ(windows.size(), 1);
        EXPECT_TRUE(windows[0].skipped);
    }
}

// Each failure is stored under its own name, without a date, and the pane
// shows it; the checker is free again.
TEST_F(UpdateCheckTest, FailuresAreStoredUnderTheirOwnNamesWithoutADate) {
    LoopbackHttpServer::Script stall;
    stall.mode = LoopbackHttpServer::Mode::Stall;
    Server().Serve(QStringLiteral("/stall/versions.php"), stall);
    LoopbackHttpServer::Script huge;
    huge.mode = LoopbackHttpServer::Mode::Stream;
    // The LL suffix makes the product 64 bits wide. It comes to 52,428,800 bytes, which the
    // checker must refuse as too large.
    huge.streamBytes = 50LL * 1024 * 1024;
    Server().Serve(QStringLiteral("/huge/versions.php"), huge);
    // The redirect leads to this second server. The checker has to refuse it without following, so
    // the request list here must still be empty at the end.
    LoopbackHttpServer elsewhere;
    Server().ServeRedirect(QStringLiteral("/moved/versions.php"), elsewhere.BaseAddress() + QStringLiteral("/x"));
    // Nothing listens on this port, so the connection itself is refused and no request is sent.
    const QString refused = QStringLiteral("http://127.0.0.1:%1").arg(ClosedPort());
    const struct {
        QString server;
        QString stored;
    } cases[] = {
        {Server().BaseAddress() + QStringLiteral("/stall"), QStringLiteral("Error: TimedOutError (Code 201)")},
        {Server().BaseAddress() + QStringLiteral("/huge"), QStringLiteral("Error: ReplyTooLargeError (Code 202)")},
        {Server().BaseAddress() + QStringLiteral("/moved"), QStringLiteral("Error: RedirectRefusedError (Code 203)")},
        {refused, QStringLiteral("Error: ConnectionRefusedError (Code 200)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // A recognisable date, stored before the window loads it. Afterwards the preference must
        // still be 1234 and the label must still read as it did before the check.
        CorePreferences::SetPrefsValue(QStringLiteral("SoftwareUpdateLastCheck"), 1234.0);
        PaneWindow window;
        const QString before = window.pane->lblLastChecked()->text();
        GlobalMethods::SetServerAddress(c.server);
        // Only the stalled case, known by its code 201, gets the short timeout, which keeps the
        // test quick. The others get 10 seconds so that their own error comes before a timeout
        // can.
        checker->SetTransferTimeout(c.stored.contains(QStringLiteral("201")) ? 200ms : 10s);
        GlobalMethods::ShowCheckForUpdates(true);
        ASSERT_TRUE(WaitUntil([&] { return !checker->IsConnected(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(LastMsg(), c.stored);
        EXPECT_EQ(LastCheck(), 1234.0);
        EXPECT_TRUE(Boxes().isEmpty()) << "the open pane tells it";
        EXPECT_EQ(window.pane->lblLastThisCheck()->text(), c.stored);
        EXPECT_EQ(window.pane->lblLastChecked()->text(), before);
        EXPECT_FALSE(window.pane->lblLastChecked()->isHidden());
        EXPECT_TRUE(window.pane->progUpdates()->isHidden());
        EXPECT_TRUE(window.pane->btnUpdateCheck()->isEnabled());
    }
    EXPECT_TRUE(elsewhere.RequestLines().isEmpty());
}

// Every code the socket reports has a text of its own.
TEST_F(UpdateCheckTest, EverySocketCodeHasItsOwnName) {
    const std::int32_t codes[] = {SocketError::NameResolution,    SocketError::InvalidPort,
                                  SocketError::ConnectionRefused, SocketError::TimedOut,
                                  SocketError::ReplyTooLarge,     SocketError::RedirectRefused,
                                  SocketError::SecureConnectionFailed, SocketError::Failed,
                                  SocketError::FileFailed};
    QStringList headlines;
    for (const std::int32_t code : codes) {
        const QString text = ErrorCodeHandler::GetSocketErrorMsg(code);
        // The part before the first blank line is the headline, such as TimedOutError (Code 201);
        // everything after it is the explanation, which must not be empty.
        const QString headline = text.section(QStringLiteral("\n\n"), 0, 0);
        EXPECT_TRUE(headline.endsWith(QStringLiteral("Error (Code %1)").arg(code))) << headline.toStdString();
        EXPECT_FALSE(text.section(QStringLiteral("\n\n"), 1).isEmpty()) << code << ": an explanation";
        headlines << headline;
    }
    // Equal headlines would collapse into one here and leave the count below the number of codes.
    headlines.removeDuplicates();
    EXPECT_EQ(headlines.size(), qsizetype(std::size(codes)));
}

// A check the player asked for ends in a message: in the open pane, or else
// in a box; a lost connection, which the pane cannot show, always in a box.
TEST_F(UpdateCheckTest, AFailedCheckThePlayerAskedForIsAlwaysTold) {
    LoopbackHttpServer::Script cut;
    cut.mode = LoopbackHttpServer::Mode::CutShort;
    cut.body = Feed("<merivane><version>1.3");
    Server().Serve(QStringLiteral("/cut/versions.php"), cut);
    const QString refused = QStringLiteral("http://127.0.0.1:%1").arg(ClosedPort());
    const QString cutShort = Server().BaseAddress() + QStringLiteral("/cut");
    const QString lostText = QStringLiteral("Software Update check has been run.\n\nError: The connection to the "
                                            "server was lost before its answer was complete. Please try again later.");
    // The box carries the full text with its explanation, whereas the preference in the test above
    // holds just the headline after the word Error.
    const QString refusedText = QStringLiteral("Software Update check has been run.\n\nError: ") +
                                ErrorCodeHandler::GetSocketErrorMsg(SocketError::ConnectionRefused);
    // With a refused connection, a box appears if the user asked and no pane is open. With a lost
    // connection, it appears whenever the user asked, pane or not. A check nobody asked for shows
    // no box in either case.
    const struct {
        QString server;
        bool userAsked;
        bool paneOpen;
        QString box; // "" for none
    } cases[] = {
        {refused, true, false, refusedText}, {refused, true, true, QString()},
        {refused, false, false, QString()},  {cutShort, true, false, lostText},
        {cutShort, true, true, lostText},    {cutShort, false, false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.server.toStdString() << " asked " << c.userAsked << " pane "
                                        << c.paneOpen);
        mMessages->clear();
        // The window must exist before the check starts and is destroyed at the end of each round,
        // so no pane from one case is open in the next.
        std::unique_ptr<PaneWindow> window(c.paneOpen ? new PaneWindow : nullptr);
        GlobalMethods::SetServerAddress(c.server);
        GlobalMethods::ShowCheckForUpdates(c.userAsked);
        ASSERT_TRUE(WaitUntil([&] { return !checker->IsConnected(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(Boxes(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
    }
}

// A lost connection stores nothing, but the pane leaves its checking state.
TEST_F(UpdateCheckTest, LostConnectionLeavesNoPaneChecking) {
    LoopbackHttpServer::Script cut;
    cut.mode = LoopbackHttpServer::Mode::CutShort;
    cut.body = Feed("<merivane><version>1.3");
    Server().Serve(QStringLiteral("/versions.php"), cut);
    // Stored before the window is made, so the pane starts with this text and has to return to it
    // once the check breaks off.
    CorePreferences::SetPrefsValue(QStringLiteral("SoftwareUpdateLastMsg"), QStringLiteral("Earlier outcome."));
    PaneWindow window;
    Check(true);
    EXPECT_EQ(LastMsg(), QStringLiteral("Earlier outcome."));
    // No date was ever stored in this test, so the number reads as 0 and the pane says Never.
    EXPECT_EQ(LastCheck(), 0);
    EXPECT_EQ(window.pane->lblLastThisCheck()->text(), QStringLiteral("Earlier outcome."));
    EXPECT_EQ(window.pane->lblLastChecked()->text(), QStringLiteral("Never"));
    EXPECT_FALSE(window.pane->lblLastChecked()->isHidden());
    EXPECT_TRUE(window.pane->progUpdates()->isHidden());
    EXPECT_TRUE(window.pane->btnUpdateCheck()->isEnabled());
}

TEST_F(UpdateCheckTest, CheckGoesThroughTheProxy) {
    LoopbackHttpServer proxy;
    proxy.ServePage(QStringLiteral("/versions.php"), 200, Feed("<merivane><version>1.2.0</version></merivane>"));
    UseProxy(QStringLiteral("127.0.0.1"), proxy.Port());
    // Check is not used, because it expects the request at Server(), and here the proxy answers in
    // its place.
    GlobalMethods::ShowCheckForUpdates(false);
    ASSERT_TRUE(WaitUntil([&] { return !checker->IsConnected(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(LastMsg(), QStringLiteral("No new software updates were available."));
    ASSERT_EQ(proxy.RequestLines().size(), 1);
    // A plain HTTP request to a proxy names the full address in its request line, not just the
    // path. That shows the checker spoke to it as a proxy.
    EXPECT_TRUE(proxy.RequestLines()[0].startsWith(QStringLiteral("GET ") + Server().BaseAddress() +
                                                   QStringLiteral("/versions.php?fullappname=Merivane&")));
    EXPECT_TRUE(Server().RequestLines().isEmpty());
}

TEST_F(UpdateCheckTest, WithoutAServerNothingReachesTheNetwork) {
    GlobalMethods::SetServerAddress(QString());
    GlobalMethods::ShowCheckForUpdates(false);
    EXPECT_FALSE(checker->IsConnected());
    GlobalMethods::ShowCheckForUpdates(true);
    EXPECT_FALSE(checker->IsConnected());
    // One box after two calls: the silent check said nothing, and the one the user asked for
    // explained why no check took place.
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes()[0].contains(QStringLiteral("no update server")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Server().RequestLines().isEmpty());
}

TEST_F(UpdateCheckTest, ProgressFollowsTheShareReceived) {
    PaneWindow window;
    window.pane->progUpdates()->setVisible(true);
    // The share is rounded to the nearest whole percent: 1 of 3 gives 33, and 2 of 3 gives 67. A
    // total of 0 means the size is unknown, and the maximum becomes 0, which Qt draws as a busy
    // bar. The order of the steps matters, since the last one relies on the bar already being in
    // that state.
    const struct {
        qint64 received;
        qint64 total;
        int value;
        int maximum;
    } steps[] = {{1000, 2000, 50, 100}, {1500, 2000, 75, 100}, {1, 3, 33, 100}, {2, 3, 67, 100}, {10, 0, 0, 0},
                 // The maximum is not set back once the bar was indeterminate.
                 {1000, 2000, 0, 0}};
    for (const auto& s : steps) {
        checker->Event_ReceiveProgress(s.received, s.total, QByteArray());
        EXPECT_EQ(window.pane->progUpdates()->maximum(), s.maximum) << s.received << "/" << s.total;
        // With a maximum of 0 the bar shows no share, so the value is not compared and the 0 in
        // those rows is a filler.
        if (s.maximum != 0) {
            EXPECT_EQ(window.pane->progUpdates()->value(), s.value) << s.received << "/" << s.total;
        }
    }
}

} // namespace
