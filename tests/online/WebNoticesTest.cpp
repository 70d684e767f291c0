// The web-notice check against a real server, its timer, and the dedupe
// rules.
#include <QCoreApplication>
#include <chrono>

#include "net_test/NetFixture.h"
#include "online/VandrelWebNotices.h"
#include "platform/system/SystemLog.h"

using namespace std::chrono_literals;

namespace {

class WebNoticesTest : public NetFixture {
protected:
    // The base set-up comes first because the server's address is needed below. The version set
    // here comes back in the query string as shortversion=1.2.0.
    void SetUp() override {
        NetFixture::SetUp();
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.0"));
        GlobalMethods::SetServerAddress(Server().BaseAddress());
        checker = std::make_shared<VandrelWebNotices>();
        // Bounds a transfer that never ends. The socket failure test shortens it to 200 ms so that
        // its stalled case runs out quickly.
        checker->SetTransferTimeout(5s);
        GlobalMethods::SetWebNoticeChecker(checker);
        // The first callback answers whether a notice is already on screen, the second records
        // what would have been opened. Both capture this, so they are good just for the life of
        // this fixture object; the next SetUp replaces them.
        VandrelWebNotices::SetNoticeWindows(
            {[this](std::int32_t id) { return showing.contains(id); },
             [this](std::int32_t id, const QString& html) { opened << qMakePair(id, html); }});
    }

    // Runs one whole check. Events are handled once more after the socket closes, so that work
    // queued by the end of the transfer is done before a test looks at opened. A failed ASSERT
    // here leaves Check, not the test that called it.
    void Check() {
        GlobalMethods::CheckForWebNotices();
        ASSERT_TRUE(WaitUntil([&] { return !checker->IsConnected(); }));
        QCoreApplication::processEvents();
    }

    // The message goes into a CDATA section so that its HTML reaches the checker as text and not
    // as XML elements. A message holding "]]>" would end the section early.
    void Notice(const QByteArray& uuid, const QByteArray& message) {
        Server().ServePage(QStringLiteral("/webnotices.php"), 200,
                           "<notices><latestnotice><UUID>" + uuid + "</UUID><message><![CDATA[" + message +
                               "]]></message></latestnotice></notices>");
    }

    std::shared_ptr<VandrelWebNotices> checker;
    // Identifiers that the first callback reports as on screen.
    QList<std::int32_t> showing;
    // Identifier and HTML of each window asked for, in order.
    QList<QPair<std::int32_t, QString>> opened;
};

TEST_F(WebNoticesTest, NewNoticeOpensItsWindow) {
    Notice("42", "<p>Server move on Friday.</p>");
    Check();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].first, 42);
    EXPECT_EQ(opened[0].second, QStringLiteral("<p>Server move on Friday.</p>"));
    ASSERT_EQ(Server().Targets().size(), 1);
    // The comparison stops at "osname=" because what follows depends on the machine that runs the
    // test.
    EXPECT_TRUE(Server().Targets()[0].startsWith(
        QStringLiteral("/webnotices.php?productsku=Merivane&shortversion=1.2.0&osname=")));
    EXPECT_TRUE(Server().Targets()[0].contains(QStringLiteral("&osversion=")));
}

// A notice opens no window when its identifier is in either comma-separated preference or is
// already showing. "00042" is looked up as 42, which is in neither "3,7" nor "8", so it opens. The
// rows with "0" acknowledged show that "soon" and "99999999999" read as 0: a 0 then counts as
// answered.
TEST_F(WebNoticesTest, AnsweredOrShownNoticesOpenNoWindow) {
    const struct {
        const char* acknowledged;
        const char* ignored;
        QList<std::int32_t> showing;
        QByteArray uuid;
        bool opens;
    } cases[] = {
        {"3,42", "", {}, "42", false},
        {"", "7,42", {}, "42", false},
        {"", "", {42}, "42", false},
        {"", "", {41}, "42", true},
        {"3,7", "8", {}, "00042", true},
        {"0", "", {}, "soon", false},                // no usable identifier is 0
        {"0", "", {}, "99999999999", false},         // beyond 32 bits is 0 as well
        {"", "", {}, "12abc", true},
    };
    // All rows share one fixture, so the record, the showing list and both preferences are set
    // afresh for each.
    for (const auto& c : cases) {
        opened.clear();
        showing = c.showing;
        CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesAcknowledged"), QString::fromLatin1(c.acknowledged));
        CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesIgnored"), QString::fromLatin1(c.ignored));
        Notice(c.uuid, "<p>hello</p>");
        Check();
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.uuid.constData();
    }
}

// Leading blanks and zeros are passed over and reading stops at the first character that is no
// digit. 2147483647 is the largest value kept; one more gives 0, neither wrapped nor clamped.
TEST_F(WebNoticesTest, IdentifiersReadTheirLeadingNumber) {
    const struct {
        const char* text;
        std::int32_t id;
    } cases[] = {{"00042", 42}, {"12abc", 12}, {"soon", 0}, {"", 0}, {"2147483647", 2147483647},
                 {"2147483648", 0}, {"-5", -5}, {" 7 ", 7}};
    for (const auto& c : cases) EXPECT_EQ(VandrelWebNotices::NoticeIdentifier(QString::fromLatin1(c.text)), c.id) << c.text;
}

// Whether the body parses decides, not the status. Well-formed XML without a notice is silent. The
// last row is well formed and has a notice in front, but its 4000 empty elements add 16,000 bytes
// and it is refused like broken XML.
TEST_F(WebNoticesTest, BadAnswersAreLoggedAndShowNothing) {
    const struct {
        int status;
        QByteArray body;
        const char* logged; // "" for nothing
    } cases[] = {
        {200, "<notices><latestnotice><UUID>1</UUID>", "Web Notice XML could not be parsed."},
        {500, "<html><body><p>oops</body></html>", "Web Notice XML could not be parsed."},
        {200, "", "Web Notice XML could not be parsed."},
        {200, "<notices><other/></notices>", ""},
        {200, "<n><latestnotice><UUID>5</UUID><message>m</message></latestnotice>" + QByteArray("<p/>").repeated(4000) +
                  "</n>",
         "Web Notice XML could not be parsed."},
    };
    for (const auto& c : cases) {
        // A new capture for each row keeps one row's lines out of the next.
        Framework::LogCapture log;
        Server().ServePage(QStringLiteral("/webnotices.php"), c.status, c.body);
        Check();
        EXPECT_TRUE(opened.isEmpty());
        if (*c.logged) EXPECT_TRUE(log.Contains(QString::fromLatin1(c.logged))) << c.body.constData();
        else EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join(u'|').toStdString();
    }
    // A 404 that still carries a notice is a notice.
    Server().ServePage(QStringLiteral("/webnotices.php"), 404,
                       "<n><latestnotice><UUID>5</UUID><message>m</message></latestnotice></n>");
    // Nothing had opened until now, so the one window comes from this answer.
    Check();
    EXPECT_EQ(opened.size(), 1);
}

// A lost connection (102) and a name that does not resolve (103, as with
// no network) are not worth a line; any other failure is logged.
TEST_F(WebNoticesTest, SocketFailuresAreLoggedButALostConnectionOrNoNetwork) {
    LoopbackHttpServer::Script cut;
    cut.mode = LoopbackHttpServer::Mode::CutShort;
    cut.body = "<notices><latestnotice>";
    Server().Serve(QStringLiteral("/cut/webnotices.php"), cut);
    LoopbackHttpServer::Script stall;
    stall.mode = LoopbackHttpServer::Mode::Stall;
    Server().Serve(QStringLiteral("/stall/webnotices.php"), stall);
    const struct {
        QString address;
        std::int32_t code;
        bool logged;
    } cases[] = {
        {Address(QStringLiteral("/cut/webnotices.php")), SocketError::LostConnection, false},
        // No host to look up: the name cannot be resolved.
        {QStringLiteral("http:///webnotices.php"), SocketError::NameResolution, false},
        {Address(QStringLiteral("/stall/webnotices.php")), SocketError::TimedOut, true},
    };
    // Set for the stalled row, which ends just by running out of time.
    checker->SetTransferTimeout(200ms);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Framework::LogCapture log;
        // Called directly, past GlobalMethods, because each row has an address of its own.
        checker->Get(c.address);
        // The checker may not be connected yet just after Get, so the error code is awaited too.
        // The three codes differ, so the code left by the row before cannot end the wait.
        ASSERT_TRUE(WaitUntil([&] { return !checker->IsConnected() && checker->LastErrorCode() == c.code; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(log.Lines(), c.logged ? QStringList{QStringLiteral("VandrelWebNotice Error: %1").arg(c.code)}
                                        : QStringList());
        EXPECT_TRUE(opened.isEmpty());
    }
}

TEST_F(WebNoticesTest, SwitchedOffOrBusyNothingIsSent) {
    Notice("1", "m");
    CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesCheckEnabled"), false);
    GlobalMethods::CheckForWebNotices();
    EXPECT_FALSE(checker->IsConnected());

    // A request that is never answered keeps the checker busy. Its timeout is still the 5 s from
    // SetUp, well beyond the 200 ms watched below.
    LoopbackHttpServer::Script stall;
    stall.mode = LoopbackHttpServer::Mode::Stall;
    Server().Serve(QStringLiteral("/webnotices.php"), stall);
    CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesCheckEnabled"), true);
    GlobalMethods::CheckForWebNotices();
    ASSERT_TRUE(WaitUntil([&] { return Server().RequestLines().size() == 1; }));
    // A check while the first is under way is dropped.
    GlobalMethods::CheckForWebNotices();
    // That nothing is sent can be shown just by waiting: a stray second request gets 200 ms to
    // arrive.
    const QDeadlineTimer settle(200);
    while (!settle.hasExpired()) QCoreApplication::processEvents();
    EXPECT_EQ(Server().RequestLines().size(), 1);
}

TEST_F(WebNoticesTest, TimerChecksEveryPeriodWhileEnabled) {
    Notice("9", "m");
    CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesCheckEnabled"), false);
    // A 50 ms period stands in for kPeriod, which is six hours, or 21,600,000 ms.
    TimerWebNoticeCheck timer(50ms);
    EXPECT_EQ(TimerWebNoticeCheck::kPeriod, std::chrono::milliseconds(6 * 60 * 60 * 1000));
    // The timer runs even with checks switched off; the preference is looked at when it ticks.
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 50);
    // Long enough for about four ticks, none of which may send.
    const QDeadlineTimer off(200);
    while (!off.hasExpired()) QCoreApplication::processEvents();
    EXPECT_TRUE(Server().RequestLines().isEmpty());
    // Switched on: a later tick sends.
    CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesCheckEnabled"), true);
    // At least one, since further ticks may open the notice again: showing stays empty here.
    ASSERT_TRUE(WaitUntil([&] { return opened.size() >= 1; }));
    EXPECT_EQ(opened[0].first, 9);
}

} // namespace
