/*
 * Runs HTTPSocketVDL against servers on the loopback address and checks its events, results, error
 * codes, proxy use, authentication and TLS trust. A test first sets what a server answers, then
 * attaches an Events recorder to a socket and starts a request. The asynchronous forms deliver
 * while WaitUntil waits for Events::Ended; the waiting forms return their result directly. The
 * record is then compared with the socket's state and with what the servers logged, which shows
 * whether a request was sent at all and to whom.
 */
#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <optional>

#include "FloodServer.h"
#include "NetFixture.h"
#include "net/HTTPSocketVDL.h"

using namespace std::chrono_literals;

namespace {

// What a socket raised, in order.
struct Events {
    // The lambdas keep a pointer to this object and are connected without a context object, so its
    // end does not disconnect them. It must stay at one address, and the socket must raise nothing
    // after it is gone. Attach it before the request starts, or early events are missed.
    explicit Events(HTTPSocketVDL& socket) {
        QObject::connect(&socket, &HTTPSocketVDL::Connected, [this] { names << QStringLiteral("Connected"); });
        QObject::connect(&socket, &HTTPSocketVDL::HeadersReceived, [this](const InternetHeaders&, int status) {
            names << QStringLiteral("HeadersReceived");
            headerStatus = status;
        });
        // Progress stays out of names: how many pieces a body arrives in is not fixed, and tests
        // compare names with an exact list.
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
        QObject::connect(&socket, &HTTPSocketVDL::DownloadComplete,
                         [this](const QString&, int status, const InternetHeaders&, const Framework::FolderItem& file) {
                             names << QStringLiteral("DownloadComplete");
                             pageStatus = status;
                             downloaded = file;
                         });
    }
    // Looks for an ending event anywhere in the record, so it stays true after the first request.
    // A test that reuses the socket must clear names before it waits again.
    bool Ended() const {
        return names.contains(QStringLiteral("PageReceived")) || names.contains(QStringLiteral("Error")) ||
               names.contains(QStringLiteral("DownloadComplete"));
    }
    std::optional<Framework::FolderItem> downloaded;
    QStringList names;
    int headerStatus = 0;
    int pageStatus = 0;
    QByteArray page;
    QByteArray streamed;
    QList<QPair<qint64, qint64>> progress;
    std::int32_t error = 0;
};

class HTTPSocketTest : public NetFixture {};

// A certificate for 127.0.0.1 signed by itself, made for the test with the
// openssl tool, and its key.
struct SelfSigned {
    QSslCertificate certificate;
    QSslKey key;
};

// Gives nothing when the tool is missing or fails, or when its output cannot be read back as one
// certificate and a usable key. Both are loaded into memory before the temporary folder goes with
// this function. The address is also put in subjectAltName, where TLS clients look for the name
// they check, and -nodes leaves the key without a passphrase.
std::optional<SelfSigned> MakeSelfSigned() {
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    const QString certificate = dir.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", certificate,
                   "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    // waitForFinished also returns false when the process never started, so a missing tool ends
    // here as well.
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
    EXPECT_TRUE(events.names.isEmpty()) << "events come from the event loop, not from inside Get";
    // The socket counts as connected as soon as Get returns, before the Connected event has been
    // delivered.
    EXPECT_TRUE(socket.IsConnected());
    ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
    EXPECT_EQ(events.names, QStringList({"Connected", "HeadersReceived", "PageReceived"}));
    EXPECT_EQ(events.pageStatus, 200);
    EXPECT_EQ(events.page, QByteArray("<versions/>"));
    EXPECT_FALSE(socket.IsConnected());
    // The page is registered by its path alone, while the server's log keeps the query, so this
    // shows that the query was sent unchanged.
    EXPECT_EQ(Server().Targets(), QStringList({"/versions.php?fullappname=Merivane"}));
}

// An HTTP error status is still an answer: the request ends in PageReceived with that status and
// the server's page, and not in Error, which is for requests that got no complete, acceptable
// answer.
TEST_F(HTTPSocketTest, ErrorStatusesStillDeliverTheirPage) {
    for (const int status : {404, 500}) {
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

TEST_F(HTTPSocketTest, ProgressCountsTheBytesAgainstTheAnnouncedLength) {
    LoopbackHttpServer::Script known;
    known.body = QByteArray(2000, 'a');
    Server().Serve(QStringLiteral("/known"), known);
    LoopbackHttpServer::Script unknown = known;
    // Same body, but its length is not announced. The total is then reported as 0 in every step,
    // where the announced case reports 2000.
    unknown.noLength = true;
    Server().Serve(QStringLiteral("/unknown"), unknown);

    for (const auto& [path, total] : {qMakePair(QStringLiteral("/known"), qint64(2000)),
                                      qMakePair(QStringLiteral("/unknown"), qint64(0))}) {
        HTTPSocketVDL socket;
        Events events(socket);
        socket.Get(Address(path));
        ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
        ASSERT_FALSE(events.progress.isEmpty()) << path.toStdString();
        // Only the last count is fixed. The steps before it depend on how the body was split on
        // its way.
        EXPECT_EQ(events.progress.last().first, 2000);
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
    cut.body = "<versions><merivane>";
    Server().Serve(QStringLiteral("/cut"), cut);
    LoopbackHttpServer::Script huge;
    huge.mode = LoopbackHttpServer::Mode::Stream;
    // 50 MiB is meant to lie well over the reply limit, so both long answers, with and without an
    // announced length, must be cut off by the socket and cannot end by themselves.
    huge.streamBytes = 50LL * 1024 * 1024;
    Server().Serve(QStringLiteral("/huge"), huge);
    LoopbackHttpServer::Script hugeUnannounced = huge;
    hugeUnannounced.noLength = true;
    Server().Serve(QStringLiteral("/huge-unannounced"), hugeUnannounced);
    // A second server on a port of its own. The redirect to it keeps the host and changes only the
    // port, and that is already enough to be refused.
    LoopbackHttpServer other;
    Server().ServeRedirect(QStringLiteral("/elsewhere"), other.BaseAddress() + QStringLiteral("/feed"));
    Server().ServeRedirect(QStringLiteral("/to-ftp"), QStringLiteral("ftp://127.0.0.1/feed"));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/feed").arg(ClosedPort());

    const struct {
        QString address;
        std::int32_t code;
        // Only the stalled case waits for its timeout, so it gets a short one. For the others 5 s
        // is a ceiling, long enough that their own error comes first.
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
        HTTPSocketVDL socket;
        socket.SetTransferTimeout(c.timeout);
        Events events(socket);
        socket.Get(c.address);
        // On a failed wait ASSERT leaves the whole test, so the cases after it do not run.
        ASSERT_TRUE(WaitUntil([&] { return events.Ended(); })) << c.address.toStdString();
        EXPECT_EQ(events.names.last(), QStringLiteral("Error")) << c.address.toStdString();
        EXPECT_EQ(events.error, c.code) << c.address.toStdString();
        EXPECT_EQ(socket.LastErrorCode(), c.code);
        EXPECT_FALSE(socket.IsConnected());
        EXPECT_EQ(events.names.count(QStringLiteral("Error")), 1);
    }
    // The long bodies were cut off near the limit, not read to the end.
    EXPECT_LT(Server().StreamedBytes(), 2 * (HTTPSocketVDL::kDefaultMaxReplyBytes + 8 * 1024 * 1024));
    // The other server saw no request, so the redirect was refused before it was followed and not
    // after its answer had come.
    EXPECT_TRUE(other.RequestLines().isEmpty());
}

// A server that sends without end, from a thread of its own, while the main
// thread is busy: the network side stops taking the answer near the limit
// instead of buffering all of it, and the request ends as too large.
TEST_F(HTTPSocketTest, AnEndlessChunkedAnswerIsTakenOnlyUpToTheLimit) {
    // The flood's own end, 512 MiB, must lie beyond farBeyond below. If the server finished
    // earlier without a stall, neither condition of the waiting loop would come true and the loop
    // would not end.
    FloodServer flood(512LL * 1024 * 1024);
    ASSERT_TRUE(flood.IsListening());
    HTTPSocketVDL socket;
    Events events(socket);
    socket.Get(flood.BaseAddress() + QStringLiteral("/versions.php"));
    ASSERT_TRUE(WaitUntil([&] { return flood.Started(); }));
    // Started is set once the answer's head is written, so the request is under way and its reply
    // object exists. It is found as a descendant of the socket, which gives no access to it here.
    const QList<QNetworkReply*> replies = socket.findChildren<QNetworkReply*>();
    ASSERT_EQ(replies.size(), 1);
    // In Qt a read buffer size of 0 means no limit, so the size must be above 0 as well as within
    // the reply limit.
    EXPECT_GT(replies[0]->readBufferSize(), 0) << "an unbounded buffer";
    EXPECT_LE(replies[0]->readBufferSize(), socket.MaxReplyBytes());

    // The main thread handles no event until the server can send no more,
    // or has sent far more than a bounded buffer could hold.
    const std::int64_t farBeyond = socket.MaxReplyBytes() + 64LL * 1024 * 1024;
    while (!flood.Stalled() && flood.Sent() < farBeyond) QThread::msleep(5);
    // The loop above sleeps and runs no events, so the socket's handlers cannot drain or abort the
    // reply meanwhile. It stops for either of two reasons, and these checks tell them apart: a
    // stall means the buffers filled up, while reaching farBeyond means the answer was being
    // stored without bound. The 64 MiB leave room for what the system's socket buffers hold.
    EXPECT_TRUE(flood.Stalled());
    EXPECT_LT(flood.Sent(), farBeyond);

    ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
    EXPECT_EQ(events.names.last(), QStringLiteral("Error"));
    EXPECT_EQ(events.error, SocketError::ReplyTooLarge);
    // What was handed out through ReceiveProgress stays within the limit too, so a listener that
    // stores the pieces is bounded as well.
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
    // The redirect has headers of its own, but they are not reported. Listeners see only those of
    // the final answer.
    EXPECT_EQ(events.names.count(QStringLiteral("HeadersReceived")), 1);
}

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
    // A client sends a proxy the full address in the request line, where a direct request has only
    // the path and query. This form shows that the socket knew it was talking to a proxy.
    EXPECT_EQ(proxy.RequestLines().first(), QStringLiteral("GET ") + address + QStringLiteral(" HTTP/1.1"));
    EXPECT_TRUE(Server().RequestLines().isEmpty());
    EXPECT_EQ(socket.HTTPProxyAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(socket.HTTPProxyPort(), proxy.Port());
}

TEST_F(HTTPSocketTest, ProxySettingsTakeEffectWithTheNextRequest) {
    LoopbackHttpServer proxy;
    proxy.ServePage(QStringLiteral("/feed"), 200, "<proxy/>");
    Server().ServePage(QStringLiteral("/feed"), 200, "<direct/>");
    UseProxy(QStringLiteral("127.0.0.1"), proxy.Port());
    HTTPSocketVDL socket;
    Events events(socket);
    socket.Get(Address(QStringLiteral("/feed")));
    ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
    EXPECT_EQ(events.page, QByteArray("<proxy/>"));

    // Turned off: the same socket goes direct from its next request.
    CorePreferences::SetPrefsValue(QStringLiteral("ProxyEnabled"), false);
    // Without this the first PageReceived would satisfy Ended at once, and the checks below would
    // read the page of the first request.
    events.names.clear();
    socket.Get(Address(QStringLiteral("/feed")));
    ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
    EXPECT_EQ(events.page, QByteArray("<direct/>"));
    EXPECT_TRUE(socket.HTTPProxyAddress().isEmpty());
    // Still the one request from before the change: the second did not pass through the proxy on
    // its way.
    EXPECT_EQ(proxy.RequestLines().size(), 1);
}

TEST_F(HTTPSocketTest, IncompleteProxySettingsAreNotApplied) {
    // A missing port falls back to 80, and a port stored as text is read as a number. With an
    // empty address or an explicit port 0 no proxy is applied, and the socket then reports neither
    // the address nor the port: 3128 without an address reads back as 0.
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
        // Applies the preferences directly, without a request, so the proxy's name need not
        // resolve to anything.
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
    // Even a failure known before anything is sent is reported from the event loop, so a caller of
    // Get is not re-entered by its own Error handler.
    EXPECT_TRUE(events.names.isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
    EXPECT_EQ(events.error, SocketError::InvalidPort);
    // The socket does not fall back to a direct connection when its proxy setting is unusable.
    EXPECT_TRUE(Server().RequestLines().isEmpty());
}

TEST_F(HTTPSocketTest, ClosedSocketRaisesNothingMore) {
    Server().ServePage(QStringLiteral("/feed"), 200, "<late/>");
    HTTPSocketVDL socket;
    Events events(socket);
    socket.Get(Address(QStringLiteral("/feed")));
    // Closed while the request is still pending: no event has run since Get, so anything recorded
    // later would come from an abandoned request.
    socket.CloseVDL();
    EXPECT_FALSE(socket.IsConnected());
    // Also a request started after closing raises nothing.
    socket.Get(Address(QStringLiteral("/feed")));
    QThread::msleep(100);
    // There is no event to wait for when the point is that none comes, so the loop is run for a
    // fixed 300 ms to give a late one its chance.
    const QDeadlineTimer settle(300);
    while (!settle.hasExpired()) QCoreApplication::processEvents();
    EXPECT_TRUE(events.names.isEmpty()) << events.names.join(u',').toStdString();
}

TEST_F(HTTPSocketTest, FormIsPostedUrlEncoded) {
    Server().ServePage(QStringLiteral("/support/autocrashreporter.php"), 200, "ok");
    HTTPSocketVDL socket;
    Events events(socket);
    // The value holds a space and an ampersand because both have a meaning in an encoded form.
    // Sent raw, the ampersand would end the field after "A B" and start another named "C".
    socket.SetFormData({{QStringLiteral("name"), QStringLiteral("A B&C")}});
    socket.Post(Address(QStringLiteral("/support/autocrashreporter.php?method=post")));
    ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
    EXPECT_EQ(events.page, QByteArray("ok"));
    ASSERT_EQ(Server().RequestLines().size(), 1);
    EXPECT_TRUE(Server().RequestLines().first().startsWith(QStringLiteral("POST /support/")));
}

// Each of the eight request forms sends its request and brings its answer:
// an asynchronous one in its event (PageReceived, or DownloadComplete for
// a file), a synchronous one as its result, with no such event.
TEST_F(HTTPSocketTest, EveryRequestFormBringsItsAnswer) {
    Server().ServePage(QStringLiteral("/form"), 200, "the answer");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    enum class Form { Page, File, FileWaiting, PageWaiting };
    const struct {
        const char* name;
        bool post;
        Form form;
    } cases[] = {
        {"get", false, Form::Page},         {"get-file", false, Form::File},
        {"get-file-wait", false, Form::FileWaiting}, {"get-wait", false, Form::PageWaiting},
        {"post", true, Form::Page},         {"post-file", true, Form::File},
        {"post-file-wait", true, Form::FileWaiting}, {"post-wait", true, Form::PageWaiting},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HTTPSocketVDL socket;
        Events events(socket);
        // The form is set in the GET cases too. The body check at the end expects it only with
        // POST, where "v w" becomes "v+w"; a GET must go out with an empty body.
        socket.SetFormData({{QStringLiteral("k"), QStringLiteral("v w")}});
        // Each case writes to a file of its own, so an answer left by an earlier case cannot pass
        // for this one's.
        const QString path = folder.filePath(QLatin1String(c.name) + QStringLiteral(".txt"));
        const Framework::FolderItem file = *Framework::FolderItem::FromPath(path);
        const QString address = Address(QStringLiteral("/form"));
        QByteArray answer;
        switch (c.form) {
        case Form::Page:
            c.post ? socket.Post(address) : socket.Get(address);
            ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
            answer = events.page;
            break;
        case Form::File:
            c.post ? socket.Post(address, file) : socket.Get(address, file);
            ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
            answer = ReadFile(path);
            EXPECT_EQ(events.downloaded, std::optional(file));
            break;
        case Form::FileWaiting:
            // The extra number selects the overload that waits. With a file it returns whether the
            // download succeeded, and the content is read from the disk; without one it returns
            // the page itself.
            EXPECT_TRUE(c.post ? socket.Post(address, file, 5) : socket.Get(address, file, 5));
            answer = ReadFile(path);
            break;
        case Form::PageWaiting:
            answer = c.post ? socket.Post(address, 5) : socket.Get(address, 5);
            break;
        }
        // Lets anything the waiting forms may have queued come out now, so the checks that they
        // raise no PageReceived or DownloadComplete are not made too early.
        QCoreApplication::processEvents();
        EXPECT_EQ(answer, QByteArray("the answer"));
        EXPECT_EQ(events.names.contains(QStringLiteral("PageReceived")), c.form == Form::Page);
        EXPECT_EQ(events.names.contains(QStringLiteral("DownloadComplete")), c.form == Form::File);
        EXPECT_FALSE(events.names.contains(QStringLiteral("Error")));
        EXPECT_TRUE(events.names.contains(QStringLiteral("HeadersReceived")));
        // Only PageReceived and DownloadComplete carry the status into the recorder. For the
        // waiting forms pageStatus keeps its initial 0.
        if (c.form == Form::Page || c.form == Form::File) {
            EXPECT_EQ(events.pageStatus, 200);
        }
        EXPECT_FALSE(socket.IsConnected());
        ASSERT_FALSE(Server().RequestLines().isEmpty());
        EXPECT_TRUE(Server().RequestLines().last().startsWith(c.post ? QStringLiteral("POST /form ")
                                                                     : QStringLiteral("GET /form ")));
        EXPECT_EQ(Server().RequestBodies().last(), c.post ? QByteArray("k=v+w") : QByteArray());
    }
}

// A form that fails says so in its result and in Error, and a file that
// cannot be written keeps the request from being sent at all.
TEST_F(HTTPSocketTest, AFailedRequestFormSaysWhy) {
    LoopbackHttpServer::Script stall;
    stall.mode = LoopbackHttpServer::Mode::Stall;
    Server().Serve(QStringLiteral("/stall"), stall);
    Server().ServePage(QStringLiteral("/form"), 200, "the answer");
    // The parent folder does not exist, so the file cannot be created. The path itself still makes
    // a valid FolderItem, which is why the result can be dereferenced.
    const Framework::FolderItem nowhere =
        *Framework::FolderItem::FromPath(QStringLiteral("/nonexistent/merivane/answer.txt"));
    {
        HTTPSocketVDL socket;
        Events events(socket);
        // A failed waiting request returns empty bytes, just as an empty page would. LastErrorCode
        // is what tells the two apart.
        EXPECT_EQ(socket.Get(Address(QStringLiteral("/stall")), 1), QByteArray());
        EXPECT_EQ(socket.LastErrorCode(), SocketError::TimedOut);
        EXPECT_EQ(events.names, (QStringList{QStringLiteral("Connected"), QStringLiteral("Error")}));
        EXPECT_FALSE(socket.IsConnected());
    }
    for (const bool waiting : {false, true}) {
        SCOPED_TRACE(waiting);
        HTTPSocketVDL socket;
        Events events(socket);
        if (waiting) {
            EXPECT_FALSE(socket.Get(Address(QStringLiteral("/form")), nowhere, 5));
        } else {
            socket.Get(Address(QStringLiteral("/form")), nowhere);
            ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
        }
        // Not even Connected is raised: the file is tried before the connection is opened.
        EXPECT_EQ(events.names, QStringList{QStringLiteral("Error")});
        EXPECT_EQ(socket.LastErrorCode(), SocketError::FileFailed);
    }
    EXPECT_EQ(Server().RequestLines().size(), 1) << "only the stalled request was sent";
}

// A server that asks for a password gets the one the handler fills in;
// without a handler, or when the handler declines, the refusal is the
// answer.
TEST_F(HTTPSocketTest, AServerAskingForAPasswordGetsTheOneTheHandlerGives) {
    LoopbackHttpServer::Script guarded;
    guarded.body = "inside";
    // The header that Basic authentication makes from name and password, joined by a colon and
    // encoded in Base64. The server compares against it, so the handler below must fill in the
    // same pair.
    guarded.authorization = "Basic " + QByteArray("ada:lovelace").toBase64();
    Server().Serve(QStringLiteral("/guarded"), guarded);
    const struct {
        const char* name;
        bool handled;
        bool answer;
        int status;
        QByteArray page;
    } cases[] = {
        {"no handler", false, false, 401, "denied"},
        {"handler sends them", true, true, 200, "inside"},
        {"handler declines", true, false, 401, "denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HTTPSocketVDL socket;
        Events events(socket);
        int asked = 0;
        if (c.handled) {
            QObject::connect(&socket, &HTTPSocketVDL::AuthenticationRequired,
                             [&](const InternetHeaders&, QString& name, QString& password, bool& answer) {
                                 ++asked;
                                 // The right name and password are filled in even when the handler
                                 // declines. Only the answer flag decides whether they are used,
                                 // so the declining case must still end in 401.
                                 name = QStringLiteral("ada");
                                 password = QStringLiteral("lovelace");
                                 answer = c.answer;
                             });
        }
        socket.Get(Address(QStringLiteral("/guarded")));
        ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
        EXPECT_EQ(events.names.last(), QStringLiteral("PageReceived"));
        EXPECT_EQ(events.pageStatus, c.status);
        EXPECT_EQ(events.page, c.page);
        // One question per request: after the handler has answered or declined it is not asked
        // again.
        EXPECT_EQ(asked, c.handled ? 1 : 0);
    }
}

// The send counts what is left of the body, and a handler can stop it:
// the request then ends at once, with no further event.
TEST_F(HTTPSocketTest, SendProgressCountsWhatIsLeftAndCanStopTheSend) {
    Server().ServePage(QStringLiteral("/upload"), 200, "taken");
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        HTTPSocketVDL socket;
        Events events(socket);
        QList<QPair<qint64, qint64>> steps;
        QObject::connect(&socket, &HTTPSocketVDL::SendProgress, [&](qint64 sent, qint64 left, bool& stopIt) {
            steps << qMakePair(sent, left);
            stopIt = stop;
        });
        socket.SetFormData({{QStringLiteral("data"), QString(300000, u'a')}});
        socket.Post(Address(QStringLiteral("/upload")));
        // A stopped request raises no ending event, so waiting for Ended alone would run into the
        // timeout. The first progress step ends the wait in that case.
        ASSERT_TRUE(WaitUntil([&] { return events.Ended() || (stop && !steps.isEmpty()); }));
        ASSERT_FALSE(steps.isEmpty());
        // The body is "data=" and 300000 letters that need no encoding: 5 + 300000 = 300005 bytes.
        // What is sent and what is left must add up to that at every step.
        for (const auto& [sent, left] : steps) EXPECT_EQ(sent + left, 300005);
        if (stop) {
            // The stop takes effect within the first step, so no second one is reported.
            EXPECT_EQ(steps.size(), 1);
            EXPECT_FALSE(socket.IsConnected());
            const QDeadlineTimer settle(200);
            while (!settle.hasExpired()) QCoreApplication::processEvents();
            EXPECT_FALSE(events.Ended()) << events.names.join(u',').toStdString();
        } else {
            EXPECT_EQ(steps.last().second, 0);
            EXPECT_EQ(events.page, QByteArray("taken"));
        }
    }
}

// Connect opens a connection to the socket's address ahead of a request,
// through the proxy of the preferences when one is set.
TEST_F(HTTPSocketTest, ConnectOpensAConnectionThroughTheProxyOfThePreferences) {
    for (const bool proxied : {false, true}) {
        SCOPED_TRACE(proxied);
        LoopbackHttpServer target;
        LoopbackHttpServer proxy;
        // Set in both rounds, so the direct one does not depend on what the preferences held
        // before.
        CorePreferences::SetPrefsValue(QStringLiteral("ProxyEnabled"), proxied);
        if (proxied) UseProxy(QStringLiteral("127.0.0.1"), proxy.Port());
        HTTPSocketVDL socket;
        // Called before an address or port is set. The counts below leave room for one connection
        // only, the one made by the second call.
        socket.Connect();
        socket.SetAddress(QStringLiteral("127.0.0.1"));
        socket.SetPort(target.Port());
        socket.Connect();
        LoopbackHttpServer& reached = proxied ? proxy : target;
        ASSERT_TRUE(WaitUntil([&] { return reached.Accepted() == 1; }));
        // The server that was not meant must see no connection at all. In the proxied round this
        // shows that the target is not contacted directly beside the proxy.
        EXPECT_EQ((proxied ? target : proxy).Accepted(), 0);
        EXPECT_EQ(socket.HTTPProxyAddress(), proxied ? QStringLiteral("127.0.0.1") : QString());
    }
}

TEST_F(HTTPSocketTest, HttpsAnswersOnlyWithACertificateItTrusts) {
    const std::optional<SelfSigned> made = MakeSelfSigned();
    ASSERT_TRUE(made) << "the openssl tool made no certificate";
    LoopbackHttpServer tls(made->certificate, made->key);
    ASSERT_TRUE(tls.IsListening());
    ASSERT_TRUE(tls.BaseAddress().startsWith(QStringLiteral("https://")));
    tls.ServePage(QStringLiteral("/versions.php"), 200, "<versions/>");
    // The untrusted round goes first, and each round has a new socket: the certificate is added to
    // one socket only, so trust cannot carry over into the round that must fail.
    for (const bool trusted : {false, true}) {
        SCOPED_TRACE(trusted);
        HTTPSocketVDL socket;
        socket.SetTransferTimeout(10s);
        if (trusted) socket.AddTrustedCertificates({made->certificate});
        Events events(socket);
        socket.Get(tls.BaseAddress() + QStringLiteral("/versions.php"));
        ASSERT_TRUE(WaitUntil([&] { return events.Ended(); }));
        if (trusted) {
            EXPECT_EQ(events.names.last(), QStringLiteral("PageReceived"));
            EXPECT_EQ(events.pageStatus, 200);
            EXPECT_EQ(events.page, QByteArray("<versions/>"));
            // The list covers both rounds, so a single entry also confirms that the untrusted
            // round sent nothing.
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
