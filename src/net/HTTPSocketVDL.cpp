/*
 * Runs HTTP and HTTPS requests through one QNetworkAccessManager, with at most one current reply
 * in mReply. Get and Post load the proxy settings and reach Start, which drops the previous
 * request, checks address, proxy and file, and wires the reply's signals to the On handlers. These
 * gather the body in mBody or mFile and raise progress events, and OnFinished settles the result.
 * Stop ends a request with an error code, Abandon without one, and both lead to EndRequest, which
 * also releases a synchronous caller from its nested event loop.
 */
#include "HTTPSocketVDL.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <utility>

#include "net/ProxyRules.h"
#include "platform/text/TextEncoding.h"
#include "prefs/CorePreferences.h"
#include "prefs/CoreSettings.h"

namespace {

// A longer chain ends in Qt's TooManyRedirectsError, which CodeOf reports as RedirectRefused.
constexpr int kMostRedirects = 5;

// Path and query play no part. A port left out counts as 0, so two addresses without one compare
// equal.
bool SameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(0) == b.port(0);
}

} // namespace

HTTPSocketVDL::HTTPSocketVDL(QObject* parent)
    : QObject(parent), mManager(new QNetworkAccessManager(this)), mDeadline(new QTimer(this)) {
    // Without an explicit NoProxy the manager would fall back on the application-wide proxy.
    mManager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    // Under this policy Qt holds each redirect until redirectAllowed is emitted, which gives
    // OnRedirected its say.
    mManager->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    connect(mManager, &QNetworkAccessManager::authenticationRequired, this, &HTTPSocketVDL::OnAuthentication);
    mDeadline->setSingleShot(true);
    mDeadline->setTimerType(Qt::PreciseTimer);
    connect(mDeadline, &QTimer::timeout, this, [this] { Stop(SocketError::TimedOut); });
}

// Virtual calls made during destruction stop at this class, so a subclass's override of Destructor
// or CloseVDL is not reached from here.
HTTPSocketVDL::~HTTPSocketVDL() { Destructor(); }

void HTTPSocketVDL::Destructor() {
    if (!mWillBeDestroyed) CloseVDL();
}

void HTTPSocketVDL::Get(const QString& address) { StartAsynchronously(address, false, std::nullopt); }

void HTTPSocketVDL::Get(const QString& address, const Framework::FolderItem& file) {
    StartAsynchronously(address, false, file);
}

// The braces leave synchronous and timeout at their defaults; RunSynchronously fills in both.
bool HTTPSocketVDL::Get(const QString& address, const Framework::FolderItem& file, std::int32_t timeoutSeconds) {
    return RunSynchronously({address, false, file}, timeoutSeconds).answered;
}

// An error status such as 404 also returns its page here, so a body alone does not prove success.
QByteArray HTTPSocketVDL::Get(const QString& address, std::int32_t timeoutSeconds) {
    return RunSynchronously({address, false, std::nullopt}, timeoutSeconds).body;
}

void HTTPSocketVDL::Post(const QString& address) { StartAsynchronously(address, true, std::nullopt); }

void HTTPSocketVDL::Post(const QString& address, const Framework::FolderItem& file) {
    StartAsynchronously(address, true, file);
}

bool HTTPSocketVDL::Post(const QString& address, const Framework::FolderItem& file, std::int32_t timeoutSeconds) {
    return RunSynchronously({address, true, file}, timeoutSeconds).answered;
}

QByteArray HTTPSocketVDL::Post(const QString& address, std::int32_t timeoutSeconds) {
    return RunSynchronously({address, true, std::nullopt}, timeoutSeconds).body;
}

// An unusable proxy port ends this quietly, without an Error event. The target port is checked
// before it is narrowed to 16 bits: 0, -1 or 70000 all become 80.
void HTTPSocketVDL::Connect() {
    SetProxyVDL();
    if (mAddress.isEmpty() || !ApplyProxy()) return;
    mManager->connectToHost(mAddress, static_cast<quint16>(mPort > 0 && mPort <= 65535 ? mPort : 80));
}

void HTTPSocketVDL::StartAsynchronously(const QString& address, bool post,
                                        const std::optional<Framework::FolderItem>& file) {
    SetProxyVDL();
    Start({address, post, file, false, mTransferTimeout});
}

HTTPSocketVDL::Outcome HTTPSocketVDL::RunSynchronously(Request request, std::int32_t timeoutSeconds) {
    SetProxyVDL();
    request.synchronous = true;
    // 5 gives 5000 ms; 0 or -1 takes mTransferTimeout, 60000 ms unless it was changed.
    request.timeout = timeoutSeconds > 0 ? std::chrono::seconds(timeoutSeconds) : mTransferTimeout;
    mOutcome = {};
    Start(request);
    // A request that Start refused is still open here, because FailLater reports through a zero
    // timer. That timer needs this loop to run, and its Fail then ends the wait.
    if (mOpen) {
        // The player's input waits: it must not start another request on
        // this socket, or close its window, from inside this one.
        QEventLoop loop;
        mWaiting = &loop;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return std::exchange(mOutcome, {});
}

// Names and values are encoded one by one, before the separators go in: a value encoded as
// my%20game under the key name gives name=my+game. The result serves later Posts too, until it is
// set again or Close clears it.
void HTTPSocketVDL::SetFormData(const QList<QPair<QString, QString>>& form) {
    QStringList pairs;
    for (const auto& [key, value] : form) {
        QString k = Framework::EncodingToURL(key);
        QString v = Framework::EncodingToURL(value);
        // A form's blanks are sent as "+".
        k.replace(QStringLiteral("%20"), QStringLiteral("+"));
        v.replace(QStringLiteral("%20"), QStringLiteral("+"));
        pairs << k + u'=' + v;
    }
    mFormData = pairs.join(u'&').toUtf8();
}

void HTTPSocketVDL::SetProxyVDL() {
    const bool enabled = CoreSettings::ProxyEnabled.Get();
    const QString address = CoreSettings::ProxyAddress.Get().trimmed();
    const double port = CoreSettings::ProxyPort.Get();
    // Turning the proxy off, or leaving it without an address or port, goes
    // direct from the next request on.
    if (!enabled || address.isEmpty() || port == 0) {
        mProxyAddress.clear();
        mProxyPort = 0;
        return;
    }
    mProxyAddress = address;
    // Converting a double outside the 32-bit range is undefined, so 3e9 becomes -1. ApplyProxy
    // then refuses that port and the request fails, where a port of 0 would have gone direct.
    mProxyPort = port > INT32_MAX || port < INT32_MIN ? -1 : static_cast<std::int32_t>(port);
}

void HTTPSocketVDL::CloseVDL() {
    // Set before anything is torn down, so that no handler hears of the ending.
    mWillBeDestroyed = true;
    if (IsConnected()) Disconnect();
    Close();
}

// False while a refused request waits for its FailLater timer, since no reply exists then; mOpen
// covers that span as well.
bool HTTPSocketVDL::IsConnected() const { return mReply && mReply->isRunning(); }

void HTTPSocketVDL::Disconnect() { Abandon(); }

// Unlike Disconnect this also drops the form data.
void HTTPSocketVDL::Close() {
    Abandon();
    mFormData.clear();
}

void HTTPSocketVDL::AddTrustedCertificates(const QList<QSslCertificate>& certificates) { mTrusted += certificates; }

bool HTTPSocketVDL::ApplyProxy() {
    if (mProxyAddress.isEmpty()) {
        mManager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        return true;
    }
    // Checked before the cast below, which would turn 65537 into port 1.
    if (!ProxyRules::IsUsablePort(mProxyPort)) return false;
    mManager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, mProxyAddress, static_cast<quint16>(mProxyPort)));
    return true;
}

void HTTPSocketVDL::Start(const Request& request) {
    // Comes first, since it resets mOpen and mFile and releases any caller still waiting on the
    // previous request.
    Abandon();
    // Lets a failure still queued by FailLater see that its request has been replaced.
    ++mRequestNumber;
    mOpen = true;
    mSynchronous = request.synchronous;
    mBody.clear();
    mReceived = 0;
    mAbortCode = 0;
    mConnectedRaised = false;
    mHeadersRaised = false;
    // StrictMode refuses a malformed address instead of repairing it.
    const QUrl url = QUrl::fromEncoded(request.address.toUtf8(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        FailLater(SocketError::NameResolution);
        return;
    }
    if (!ApplyProxy()) {
        FailLater(SocketError::InvalidPort);
        return;
    }
    // Opened only after the address and proxy have passed, so a request refused for either leaves
    // the existing file untouched.
    if (request.file) {
        // Written as it arrives; what the file held goes.
        auto file = std::make_unique<QFile>(request.file->Path());
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            FailLater(SocketError::FileFailed);
            return;
        }
        mFile = std::move(file);
        mFileItem = request.file;
    }

    QNetworkRequest networkRequest(url);
    networkRequest.setMaximumRedirectsAllowed(kMostRedirects);
    if (scheme == QLatin1String("https")) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        // Adds to the default authorities and does not replace them; verification stays on either
        // way.
        if (!mTrusted.isEmpty()) tls.addCaCertificates(mTrusted);
        networkRequest.setSslConfiguration(tls);
    }
    // Stays the address first asked for: every redirect is compared with it, and the completion
    // events report it.
    mRequestUrl = url;
    QNetworkReply* reply;
    if (request.post) {
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader,
                                 QByteArrayLiteral("application/x-www-form-urlencoded"));
        reply = mManager->post(networkRequest, mFormData);
    } else {
        reply = mManager->get(networkRequest);
    }
    // Set before the request reaches the network thread, which then reads
    // only as fast as this socket takes the data.
    reply->setReadBufferSize(kReadBufferBytes);
    mReply = reply;
    // requestSent may come more than once for one request, after a redirect for example; the flag
    // keeps Connected to a single event.
    connect(reply, &QNetworkReply::requestSent, this, [this] {
        if (mConnectedRaised) return;
        mConnectedRaised = true;
        if (!mWillBeDestroyed) Event_Connected();
    });
    connect(reply, &QNetworkReply::redirected, this, &HTTPSocketVDL::OnRedirected);
    connect(reply, &QNetworkReply::metaDataChanged, this, &HTTPSocketVDL::OnMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &HTTPSocketVDL::OnReadyRead);
    connect(reply, &QNetworkReply::uploadProgress, this, &HTTPSocketVDL::OnUploadProgress);
    connect(reply, &QNetworkReply::finished, this, &HTTPSocketVDL::OnFinished);
    // Started once and not restarted by progress, so a slow but steady transfer still times out.
    mDeadline->start(request.timeout);
}

// The reply is forgotten and disconnected before abort(), whose finished signal would otherwise
// run OnFinished and report an error. deleteLater is needed because this can run inside one of the
// reply's own signals.
void HTTPSocketVDL::Abandon() {
    mDeadline->stop();
    if (QNetworkReply* reply = mReply.data()) {
        mReply.clear();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    EndRequest();
}

// Every way a request ends comes here: the file it wrote is closed, and a
// synchronous caller stops waiting.
void HTTPSocketVDL::EndRequest() {
    mOpen = false;
    // Closed before any completion or error event, so a handler can open the file itself.
    if (mFile) mFile->close();
    mFile.reset();
    if (QEventLoop* waiting = mWaiting.data()) {
        mWaiting.clear();
        waiting->quit();
    }
}

void HTTPSocketVDL::FailLater(std::int32_t code) {
    // If request 7 is refused and request 8 starts before the event loop turns, 7 no longer
    // matches and its error is dropped.
    QTimer::singleShot(0, this, [this, code, request = mRequestNumber] {
        // Only while no later request has taken its place.
        if (mOpen && request == mRequestNumber) Fail(code);
    });
}

void HTTPSocketVDL::Fail(std::int32_t code) {
    // Ends the request before raising the error, so a handler may start the next one at once.
    EndRequest();
    if (mWillBeDestroyed) return;
    mLastErrorCode = code;
    Event_Error(code);
}

void HTTPSocketVDL::Stop(std::int32_t code) {
    if (!mReply) return;
    // Must be stored before abort(), which runs OnFinished inside the call.
    mAbortCode = code;
    // abort() finishes the reply at once: OnFinished reports the code.
    mReply->abort();
}

void HTTPSocketVDL::OnRedirected(const QUrl& target) {
    QNetworkReply* reply = mReply.data();
    if (!reply) return;
    // A target of just "/news" takes its scheme, host and port from the current address.
    const QUrl next = reply->url().resolved(target);
    // Never to another scheme (so never from https to plain http), host or port.
    if (!SameOrigin(next, mRequestUrl)) {
        Stop(SocketError::RedirectRefused);
        return;
    }
    emit reply->redirectAllowed();
}

void HTTPSocketVDL::OnMetaData() {
    QNetworkReply* reply = mReply.data();
    if (!reply) return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return;
    const int code = status.toInt();
    // A redirect is not the answer: its headers are not passed on.
    if (code >= 300 && code < 400 && reply->hasRawHeader("Location")) return;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // Refuses a declared oversize before the body is read; OnReadyRead counts the bytes for
    // answers that declare no length.
    if (length.isValid() && length.toLongLong() > mMaxReplyBytes) {
        Stop(SocketError::ReplyTooLarge);
        return;
    }
    if (!mConnectedRaised) {
        mConnectedRaised = true;
        if (!mWillBeDestroyed) Event_Connected();
    }
    if (mHeadersRaised || !mReply) return;
    mHeadersRaised = true;
    if (!mWillBeDestroyed) Event_HeadersReceived(reply->rawHeaderPairs(), code);
}

void HTTPSocketVDL::OnReadyRead() {
    QNetworkReply* reply = mReply.data();
    if (!reply) return;
    const QByteArray data = reply->readAll();
    // Checked before the data is kept. With the default limit of 4194304 bytes, 4194000 received
    // plus 304 passes and plus 305 stops.
    if (mReceived + data.size() > mMaxReplyBytes) {
        Stop(SocketError::ReplyTooLarge);
        return;
    }
    mReceived += data.size();
    if (mFile) {
        if (mFile->write(data) != data.size()) {
            Stop(SocketError::FileFailed);
            return;
        }
    } else {
        mBody += data;
    }
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // 0 tells the handler that the length is unknown.
    const qint64 total = length.isValid() && length.toLongLong() > 0 ? length.toLongLong() : 0;
    if (!mWillBeDestroyed && !data.isEmpty()) Event_ReceiveProgress(mReceived, total, data);
}

void HTTPSocketVDL::OnUploadProgress(qint64 bytesSent, qint64 bytesTotal) {
    if (!mReply || bytesTotal <= 0) return;
    const bool stop = !mWillBeDestroyed && Event_SendProgress(bytesSent, bytesTotal - bytesSent);
    // Abandon, not Stop: the handler asked for this, so no Error follows, and a synchronous caller
    // gets an unanswered result.
    if (stop) Abandon();
}

void HTTPSocketVDL::OnAuthentication(QNetworkReply* reply, QAuthenticator* authenticator) {
    // The manager's signal serves all requests, so one from a reply that is no longer current is
    // ignored.
    if (!reply || reply != mReply.data()) return;
    QString name;
    QString password;
    // Left without a name, Qt gives the server's refusal as the answer.
    if (!mWillBeDestroyed && Event_AuthenticationRequired(reply->rawHeaderPairs(), name, password)) {
        authenticator->setUser(name);
        authenticator->setPassword(password);
    }
}

void HTTPSocketVDL::OnFinished() {
    QNetworkReply* reply = mReply.data();
    if (!reply) return;
    mDeadline->stop();
    // Takes the last bytes while mReply is still set. A size or write failure found here sets
    // mAbortCode, which is why the code is read only afterwards.
    if (mAbortCode == 0 && reply->bytesAvailable() > 0) OnReadyRead();
    mReply.clear();
    reply->disconnect(this);
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    const std::int32_t aborted = mAbortCode;
    mAbortCode = 0;
    if (aborted != 0) {
        Fail(aborted);
        return;
    }
    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An answer cut short is a lost connection, whatever status it began with.
    if (error == QNetworkReply::RemoteHostClosedError) {
        Fail(SocketError::LostConnection);
        return;
    }
    // A redirect that was not followed (to a scheme Qt does not speak).
    const int code = status.toInt();
    if (status.isValid() && code >= 300 && code < 400 && reply->hasRawHeader("Location")) {
        Fail(SocketError::RedirectRefused);
        return;
    }
    // An error status still brings its page, which the users read as any.
    const bool answered = status.isValid() && (error == QNetworkReply::NoError || error >= 201 ||
                                               error == QNetworkReply::ProxyAuthenticationRequiredError);
    if (!answered) {
        Fail(CodeOf(error));
        return;
    }
    // QFile buffers its writes, so a full disk may show only here.
    if (mFile && !mFile->flush()) {
        Fail(SocketError::FileFailed);
        return;
    }
    const std::optional<Framework::FolderItem> file = mFileItem;
    const bool synchronous = mSynchronous;
    // Filled before EndRequest lets the waiting caller go on to collect it.
    mOutcome = {true, mBody};
    EndRequest();
    if (mWillBeDestroyed || synchronous) return;
    const QString url = mRequestUrl.toString(QUrl::FullyEncoded);
    if (file) Event_DownloadComplete(url, code, reply->rawHeaderPairs(), *file);
    else Event_PageReceived(url, code, reply->rawHeaderPairs(), mBody);
}

// Failures at the proxy share the code of the same failure at the server. Anything unlisted
// becomes Failed.
std::int32_t HTTPSocketVDL::CodeOf(QNetworkReply::NetworkError error) const {
    switch (error) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError: return SocketError::NameResolution;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError: return SocketError::ConnectionRefused;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError: return SocketError::LostConnection;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError: return SocketError::TimedOut;
    case QNetworkReply::SslHandshakeFailedError: return SocketError::SecureConnectionFailed;
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError: return SocketError::RedirectRefused;
    default: return SocketError::Failed;
    }
}

void HTTPSocketVDL::Event_Connected() { emit Connected(); }

void HTTPSocketVDL::Event_HeadersReceived(const InternetHeaders& headers, int httpStatus) {
    emit HeadersReceived(headers, httpStatus);
}

void HTTPSocketVDL::Event_ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray& newData) {
    emit ReceiveProgress(bytesReceived, totalBytes, newData);
}

bool HTTPSocketVDL::Event_SendProgress(qint64 bytesSent, qint64 bytesLeft) {
    // Slots write through the reference during emit, so they must be connected directly. With no
    // slot it stays false and sending goes on.
    bool stop = false;
    emit SendProgress(bytesSent, bytesLeft, stop);
    return stop;
}

void HTTPSocketVDL::Event_PageReceived(const QString& url, int httpStatus, const InternetHeaders& headers,
                                       const QByteArray& content) {
    emit PageReceived(url, httpStatus, headers, content);
}

void HTTPSocketVDL::Event_DownloadComplete(const QString& url, int httpStatus, const InternetHeaders& headers,
                                           const Framework::FolderItem& file) {
    emit DownloadComplete(url, httpStatus, headers, file);
}

bool HTTPSocketVDL::Event_AuthenticationRequired(const InternetHeaders& headers, QString& name, QString& password) {
    // Slots share this one variable, so the last to write it decides.
    bool answer = false;
    emit AuthenticationRequired(headers, name, password, answer);
    return answer;
}

void HTTPSocketVDL::Event_Error(std::int32_t code) { emit Error(code); }
