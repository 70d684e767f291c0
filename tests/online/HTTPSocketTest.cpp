/*
 * Drives HTTPSocketVDL against real loopback servers and checks which signals it raises, in what
 * order and with what data. A test scripts a server, attaches an Events recorder to a socket
 * before starting the request, then waits for Ended and compares the record. The loopback servers
 * live on the test's own thread, so they answer only while the wait runs the event loop; the flood
 * test uses a server that sends on a thread of its own. Proxy cases go through the preferences, as
 * the socket reads its proxy from there.
 */
#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <optional>

#include "FloodServer.h"
#include "OnlineFixture.h"
#include "online/HTTPSocketVDL.h"

using namespace std::chrono_literals;

namespace {

// What a socket raised, in order.
struct Events {
    // The lambdas capture this and have no context object, so an Events must not be copied or
    // moved, and must outlive the last signal of its socket. Build it before the request starts,
    // or early signals are missed.
    explicit Events(HTTPSocketVDL& socket) {
        QObject::connect(&socket, &HTTPSocketVDL::Connected, [this] { names << QStringLiteral("Connected"); });
        QObject::connect(&socket, &HTTPSocketVDL::HeadersReceived, [this](const InternetHeaders&, int status) {
            names << QStringLiteral("HeadersReceived");
            headerStatus = status;
        });
        // Progress is kept out of names, since the number of steps depends on how the bytes
        // arrive. That lets a test compare names with an exact list.
        QObject::connect(&socket, &HTTPSocketVDL::ReceiveProgress,
                         [this](qint64 received, qint64 total, const QByteArray& data) {
                             progress << qMakePair(received, total);
                             streamed += data;
                         });
        QObject::connect(&socket, &HTTPSocketVDL::PageReceived,
                         [this](const QString&, int status, const InternetHeaders&, const QByteArray& content) {
                             names << QStringLiteral("PageReceived");
                             pageStatus = status;
                             page = content;
                         });
        QObject::connect(&socket, &HTTPSocketVDL::Error, [this](std::int32_t code) {
            names << QStringLiteral("Error");
            error = code;
        });
    }
    // Looks at everything recorded so far. Before a second request on the same socket names must
    // be cleared, or the wait ends at once on the first result.
    bool Ended() const {
        return names.contains(QStringLiteral("PageReceived")) || names.contains(QStringLiteral("Error"));
    }
    QStringList names;
    int headerStatus = 0;
    int pageStatus = 0;
    QByteArray page;
    // The data of the progress steps joined together, to compare with the page delivered at the
    // end.
    QByteArray streamed;
    QList<QPair<qint64, qint64>> progress;
    std::int32_t error = 0;
};

class HTTPSocketTest : public OnlineFixture {};

// A certificate for 127.0.0.1 signed by itself, made for the test with the
// openssl tool, and its key.
struct SelfSigned {
    QSslCertificate certificate;
    QSslKey key;
};

std::optional<SelfSigned> MakeSelfSigned() {
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    const QString certificate = dir.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", certificate,
                   "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    if (!openssl.waitForFinished(60'000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0)
        return std::nullopt;
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificate);
    QFile keyFile(key);
    if (certificates.size() != 1 || !keyFile.open(QIODevice::ReadOnly)) return std::nullopt;
    SelfSigned made{certificates[0], QSslKey(keyFile.readAll(), QSsl::Rsa)};
    if (made.key.isNull()) return std::nullopt;
    return made;
}

TEST_F(HTTPSocketTest, PageArrivesWithItsStatusAfterTheRequestReturned) {
    Server().ServePage(QStringLiteral("/versions.php"), 200, "<versions/>");
    HTTPSocketVDL socket;
    Events events(socket);
    socket.Get(Address(QStringLiteral("/versions.php?fullappname=Merivane")));
    // Nothing has run the event loop since Get, so an event here would have been raised from
    // inside the call, before the caller could rely on the request having started.
    EXPECT_TRUE(events.names.isEmpty()) << "events come from the event loop, not from inside Get";
    EXPECT_TRUE(socket.IsConnected());
    ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
    EXPECT_EQ(events.names, QStringList({"Connected", "HeadersReceived", "PageReceived"}));
    EXPECT_EQ(events.pageStatus, 200);
    EXPECT_EQ(events.page, QByteArray("<versions/>"));
    EXPECT_FALSE(socket.IsConnected());
    // The script was found by path alone, so the recorded target is what shows that the query was
    // sent.
    EXPECT_EQ(Server().Targets(), QStringList({"/versions.php?fullappname=Merivane"}));
}

TEST_F(HTTPSocketTest, ErrorStatusesStillDeliverTheirPage) {
    for (const int status : {404, 500}) {
        // The second pass replaces the 404 script, since Serve keeps one script for a path.
        Server().ServePage(QStringLiteral("/feed"), status, "<html><body>oops</body></html>");
        HTTPSocketVDL socket;
        Events events(socket);
        socket.Get(Address(QStringLiteral("/feed")));
        ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
        EXPECT_EQ(events.names.last(), QStringLiteral("PageReceived")) << status;
        EXPECT_EQ(events.pageStatus, status);
        EXPECT_EQ(events.page, QByteArray("<html><body>oops</body></html>"));
    }
}

// Both paths send the same 2000 bytes, once with a Content-Length and once ended by the close. The
// total reported is then 2000 or 0, with 0 standing for an unknown length, while the bytes
// received reach 2000 in both.
TEST_F(HTTPSocketTest, ProgressCountsTheBytesAgainstTheAnnouncedLength) {
    LoopbackHttpServer::Script known;
    known.body = QByteArray(2000, 'a');
    Server().Serve(QStringLiteral("/known"), known);
    LoopbackHttpServer::Script unknown = known;
    unknown.noLength = true;
    Server().Serve(QStringLiteral("/unknown"), unknown);

    for (const auto& [path, total] : {qMakePair(QStringLiteral("/known"), qint64(2000)),
                                      qMakePair(QStringLiteral("/unknown"), qint64(0))}) {
        HTTPSocketVDL socket;
        Events events(socket);
        socket.Get(Address(path));
        ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
        ASSERT_FALSE(events.progress.isEmpty()) << path.toStdString();
        EXPECT_EQ(events.progress.last().first, 2000);
        // The total must hold for each step, not only for the last one.
        for (const auto& step : events.progress) EXPECT_EQ(step.second, total) << path.toStdString();
        EXPECT_EQ(events.streamed, known.body);
        EXPECT_EQ(events.page, known.body);
    }
}

// Every failure ends the request with one Error of its own code, and the
// socket is free again.
TEST_F(HTTPSocketTest, FailuresEndInTheirErrorCode) {
    LoopbackHttpServer::Script stall;
    stall.mode = LoopbackHttpServer::Mode::Stall;
    Server().Serve(QStringLiteral("/stall"), stall);
    LoopbackHttpServer::Script cut;
    cut.mode = LoopbackHttpServer::Mode::CutShort;
    // These 20 bytes are announced as 40, so the connection drops with half of the body
    // outstanding.
    cut.body = "<versions><merivane>";
    Server().Serve(QStringLiteral("/cut"), cut);
    LoopbackHttpServer::Script huge;
    huge.mode = LoopbackHttpServer::Mode::Stream;
    huge.streamBytes = 50LL * 1024 * 1024;
    Server().Serve(QStringLiteral("/huge"), huge);
    LoopbackHttpServer::Script hugeUnannounced = huge;
    // With no length to judge by, the socket can find this reply too large only by counting what
    // arrives.
    hugeUnannounced.noLength = true;
    Server().Serve(QStringLiteral("/huge-unannounced"), hugeUnannounced);
    // A second server on another port. The redirect to it leaves the first server although the
    // host is the same 127.0.0.1.
    LoopbackHttpServer other;
    Server().ServeRedirect(QStringLiteral("/elsewhere"), other.BaseAddress() + QStringLiteral("/feed"));
    Server().ServeRedirect(QStringLiteral("/to-ftp"), QStringLiteral("ftp://127.0.0.1/feed"));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/feed").arg(ClosedPort());

    const struct {
        QString address;
        std::int32_t code;
        // Long enough that the timeout isn't what ends the other cases. Only the stall has to run
        // it out, and so gets 300 ms to keep the test quick.
        std::chrono::milliseconds timeout = 5s;
    } cases[] = {
        {Address(QStringLiteral("/stall")), SocketError::TimedOut, 300ms},
        {Address(QStringLiteral("/cut")), SocketError::LostConnection},
        {Address(QStringLiteral("/huge")), SocketError::ReplyTooLarge},
        {Address(QStringLiteral("/huge-unannounced")), SocketError::ReplyTooLarge},
        {Address(QStringLiteral("/elsewhere")), SocketError::RedirectRefused},
        {Address(QStringLiteral("/to-ftp")), SocketError::RedirectRefused},
        {refused, SocketError::ConnectionRefused},
    };
    for (const auto& c : cases) {
        // A new socket and recorder for each case, so an error code can't be left over from the
        // case before.
        HTTPSocketVDL socket;
        socket.SetTransferTimeout(c.timeout);
        Events events(socket);
        socket.Get(c.address);
        ASSERT_TRUE(WaitUntil([&] { return events.Ended(); })) << c.address.toStdString();
        EXPECT_EQ(events.names.last(), QStringLiteral("Error")) << c.address.toStdString();
        EXPECT_EQ(events.error, c.code) << c.address.toStdString();
        EXPECT_EQ(socket.LastErrorCode(), c.code);
        EXPECT_FALSE(socket.IsConnected());
        // Counted because a failure may show up in more than one way, such as an abort followed by
        // the closing of the connection, and must still be reported once.
        EXPECT_EQ(events.names.count(QStringLiteral("Error")), 1);
    }
    // The long bodies were cut off near the limit, not read to the end.
    EXPECT_LT(Server().StreamedBytes(), 2 * (HTTPSocketVDL::kDefaultMaxReplyBytes + 8 * 1024 * 1024));
    // The refused redirect wasn't even tried: the other server saw no request.
    EXPECT_TRUE(other.RequestLines().isEmpty());
}

// A server that sends without end, from a thread of its own, while the main
// thread is busy: the network side stops taking the answer near the limit
// instead of buffering all of it, and the request ends as too large.
TEST_F(HTTPSocketTest, AnEndlessChunkedAnswerIsTakenOnlyUpToTheLimit) {
    FloodServer flood(512LL * 1024 * 1024);
    ASSERT_TRUE(flood.IsListening());
    HTTPSocketVDL socket;
    Events events(socket);
    socket.Get(flood.BaseAddress() + QStringLiteral("/versions.php"));
    ASSERT_TRUE(WaitUntil([&] { return flood.Started(); }));
    // The reply has to be a child of the socket to be found here. It is looked up while the answer
    // is still running, as its buffer limit can't be seen from outside in another way.
    const QList<QNetworkReply*> replies = socket.findChildren<QNetworkReply*>();
    ASSERT_EQ(replies.size(), 1);
    // In Qt a read buffer size of 0 means unlimited, so it would pass the upper bound below while
    // holding nothing back.
    EXPECT_GT(replies[0]->readBufferSize(), 0) << "an unbounded buffer";
    EXPECT_LE(replies[0]->readBufferSize(), socket.MaxReplyBytes());

    // The main thread handles no event until the server can send no more,
    // or has sent far more than a bounded buffer could hold.
    const std::int64_t farBeyond = socket.MaxReplyBytes() + 64LL * 1024 * 1024;
    while (!flood.Stalled() && flood.Sent() < farBeyond) QThread::msleep(5);
    EXPECT_TRUE(flood.Stalled());
    EXPECT_LT(flood.Sent(), farBeyond);

    // From here events run again, and the socket finds the excess in what was buffered.
    ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
    EXPECT_EQ(events.names.last(), QStringLiteral("Error"));
    EXPECT_EQ(events.error, SocketError::ReplyTooLarge);
    // The data handed out stays within the limit too, although more than that was on its way.
    EXPECT_LE(events.streamed.size(), socket.MaxReplyBytes());
    EXPECT_TRUE(WaitUntil([&] { return flood.Closed(); })) << "the connection is dropped";
}

TEST_F(HTTPSocketTest, RedirectWithinTheServerIsFollowed) {
    Server().ServeRedirect(QStringLiteral("/old"), QStringLiteral("/new"));
    Server().ServePage(QStringLiteral("/new"), 200, "<moved/>");
    HTTPSocketVDL socket;
    Events events(socket);
    socket.Get(Address(QStringLiteral("/old")));
    ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
    EXPECT_EQ(events.names.last(), QStringLiteral("PageReceived"));
    EXPECT_EQ(events.page, QByteArray("<moved/>"));
    // The headers of the 302 aren't reported; the one HeadersReceived belongs to the final page.
    EXPECT_EQ(events.names.count(QStringLiteral("HeadersReceived")), 1);
}

// Two servers take part: the one addressed, which has no script for the path, and the one set as
// proxy. The page can therefore come only from the proxy.
TEST_F(HTTPSocketTest, RequestGoesThroughTheProxyOfThePreferences) {
    LoopbackHttpServer proxy;
    proxy.ServePage(QStringLiteral("/versions.php"), 200, "<from-proxy/>");
    UseProxy(QStringLiteral("127.0.0.1"), proxy.Port());
    HTTPSocketVDL socket;
    Events events(socket);
    const QString address = Address(QStringLiteral("/versions.php?a=1"));
    socket.Get(address);
    ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
    EXPECT_EQ(events.page, QByteArray("<from-proxy/>"));
    ASSERT_EQ(proxy.RequestLines().size(), 1);
    EXPECT_EQ(proxy.RequestLines().first(), QStringLiteral("GET ") + address + QStringLiteral(" HTTP/1.1"));
    EXPECT_TRUE(Server().RequestLines().isEmpty());
    EXPECT_EQ(socket.HTTPProxyAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(socket.HTTPProxyPort(), proxy.Port());
}

TEST_F(HTTPSocketTest, ProxySettingsTakeEffectWithTheNextRequest) {
    LoopbackHttpServer proxy;
    proxy.ServePage(QStringLiteral("/feed"), 200, "<proxy/>");
    // Both servers know the path, so the content of the page tells which way the request went.
    Server().ServePage(QStringLiteral("/feed"), 200, "<direct/>");
    UseProxy(QStringLiteral("127.0.0.1"), proxy.Port());
    HTTPSocketVDL socket;
    Events events(socket);
    socket.Get(Address(QStringLiteral("/feed")));
    ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
    EXPECT_EQ(events.page, QByteArray("<proxy/>"));

    // Turned off: the same socket goes direct from its next request.
    CorePreferences::SetPrefsValue(QStringLiteral("ProxyEnabled"), false);
    // Ended would otherwise still see the PageReceived of the first request and the wait would
    // return before the second answer.
    events.names.clear();
    socket.Get(Address(QStringLiteral("/feed")));
    ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
    EXPECT_EQ(events.page, QByteArray("<direct/>"));
    EXPECT_TRUE(socket.HTTPProxyAddress().isEmpty());
    // Still the one request from before the proxy was turned off.
    EXPECT_EQ(proxy.RequestLines().size(), 1);
}

// A missing port falls back to 80 and digits stored as text count as a number. Without an address,
// or with port 0, the whole proxy is dropped: address and port both come back empty, never one
// without the other.
TEST_F(HTTPSocketTest, IncompleteProxySettingsAreNotApplied) {
    const struct {
        QString address;
        QVariant port;
        QString expected;
        std::int32_t expectedPort;
    } cases[] = {
        {QStringLiteral("proxy.example"), QVariant(), QStringLiteral("proxy.example"), 80}, // default port 80
        {QStringLiteral("proxy.example"), QStringLiteral("8080"), QStringLiteral("proxy.example"), 8080},
        {QString(), 3128, QString(), 0},
        {QStringLiteral("proxy.example"), 0, QString(), 0},
    };
    for (const auto& c : cases) {
        Restart();
        CorePreferences::Load();
        UseProxy(c.address, c.port);
        HTTPSocketVDL socket;
        // No request is started here; the call alone takes the settings over from the preferences.
        socket.SetProxyVDL();
        EXPECT_EQ(socket.HTTPProxyAddress(), c.expected);
        EXPECT_EQ(socket.HTTPProxyPort(), c.expectedPort);
    }
}

TEST_F(HTTPSocketTest, ProxyPortBeyondRangeFailsWithoutSending) {
    LoopbackHttpServer proxy;
    // 70000 would wrap to 4464 if it were cut to 16 bits.
    UseProxy(QStringLiteral("127.0.0.1"), 70000);
    HTTPSocketVDL socket;
    Events events(socket);
    socket.Get(Address(QStringLiteral("/feed")));
    // Even an error known before anything is sent arrives through the event loop, so callers see
    // the same order as for a network failure.
    EXPECT_TRUE(events.names.isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
    EXPECT_EQ(events.error, SocketError::InvalidPort);
    // An unusable proxy ends the request; it doesn't fall back to a direct connection.
    EXPECT_TRUE(Server().RequestLines().isEmpty());
}

TEST_F(HTTPSocketTest, ClosedSocketRaisesNothingMore) {
    Server().ServePage(QStringLiteral("/feed"), 200, "<late/>");
    HTTPSocketVDL socket;
    Events events(socket);
    socket.Get(Address(QStringLiteral("/feed")));
    // Closes while the request is under way: the server hasn't answered yet, as no event has been
    // handled since Get.
    socket.CloseVDL();
    EXPECT_FALSE(socket.IsConnected());
    // Also a request started after closing raises nothing.
    socket.Get(Address(QStringLiteral("/feed")));
    QThread::msleep(100);
    // Silence can't be waited for with a condition, so events run for a fixed 300 ms. That gives
    // the server, which shares this thread, time to accept and answer whatever was sent.
    const QDeadlineTimer settle(300);
    while (!settle.hasExpired()) QCoreApplication::processEvents();
    EXPECT_TRUE(events.names.isEmpty()) << events.names.join(u',').toStdString();
}

TEST_F(HTTPSocketTest, FormIsPostedUrlEncoded) {
    Server().ServePage(QStringLiteral("/support/autocrashreporter.php"), 200, "ok");
    HTTPSocketVDL socket;
    Events events(socket);
    // The value holds a space and an ampersand, which both have to be escaped in a URL-encoded
    // form; a bare ampersand would start a new field.
    socket.SetFormData({{QStringLiteral("name"), QStringLiteral("A B&C")}});
    socket.Post(Address(QStringLiteral("/support/autocrashreporter.php?method=post")));
    ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
    // The server answers only after the announced body has arrived in full, so this page also
    // shows that the length sent matched the body.
    EXPECT_EQ(events.page, QByteArray("ok"));
    ASSERT_EQ(Server().RequestLines().size(), 1);
    EXPECT_TRUE(Server().RequestLines().first().startsWith(QStringLiteral("POST /support/")));
}

TEST_F(HTTPSocketTest, HttpsAnswersOnlyWithACertificateItTrusts) {
    const std::optional<SelfSigned> made = MakeSelfSigned();
    ASSERT_TRUE(made) << "the openssl tool made no certificate";
    LoopbackHttpServer tls(made->certificate, made->key);
    ASSERT_TRUE(tls.IsListening());
    ASSERT_TRUE(tls.BaseAddress().startsWith(QStringLiteral("https://")));
    tls.ServePage(QStringLiteral("/versions.php"), 200, "<versions/>");
    // The untrusting pass has to come first: the server keeps its record over both passes, and the
    // check for no request at all would fail after a successful one.
    for (const bool trusted : {false, true}) {
        SCOPED_TRACE(trusted);
        HTTPSocketVDL socket;
        socket.SetTransferTimeout(10s);
        // Trust is given to this one socket, by adding the self-signed certificate itself, as no
        // authority stands behind it.
        if (trusted) socket.AddTrustedCertificates({made->certificate});
        Events events(socket);
        socket.Get(tls.BaseAddress() + QStringLiteral("/versions.php"));
        ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
        if (trusted) {
            EXPECT_EQ(events.names.last(), QStringLiteral("PageReceived"));
            EXPECT_EQ(events.pageStatus, 200);
            EXPECT_EQ(events.page, QByteArray("<versions/>"));
            // Exactly one target, so the refused first pass added none.
            EXPECT_EQ(tls.Targets(), QStringList({"/versions.php"}));
        } else {
            EXPECT_EQ(events.names.last(), QStringLiteral("Error"));
            EXPECT_EQ(events.error, SocketError::SecureConnectionFailed);
            EXPECT_EQ(socket.LastErrorCode(), SocketError::SecureConnectionFailed);
            // The request itself never reached the server.
            EXPECT_TRUE(tls.Targets().isEmpty());
        }
    }
}

} // namespace
