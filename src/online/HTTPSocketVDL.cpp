/*
 * Runs one HTTP request at a time and turns the signals of Qt's reply into the virtual Event_
 * handlers, which emit this class's own signals. Get and Post refresh the proxy settings and call
 * Start, which checks the address, sends the request and connects the reply to OnRedirected,
 * OnMetaData, OnReadyRead and OnFinished. mReply marks the current request: those handlers do
 * nothing while it is empty. Abandon empties it before aborting, so the request ends silently,
 * while Stop leaves it set, so that the abort comes back through OnFinished with mAbortCode as the
 * reason.
 */
#include "HTTPSocketVDL.h"

#include <QNetworkRequest>
#include <QSslConfiguration>

#include "platform/text/TextEncoding.h"
#include "prefs/CorePreferences.h"

namespace {

// Past this number Qt ends the reply with an error, which is reported as RedirectRefused.
constexpr int kMostRedirects = 5;

// A port that is not written counts as 0, so an address without a port and the same address with
// its default port spelled out are different origins (0 against 443 for https).
bool SameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(0) == b.port(0);
}

} // namespace

HTTPSocketVDL::HTTPSocketVDL(QObject* parent)
    : QObject(parent), mManager(new QNetworkAccessManager(this)), mDeadline(new QTimer(this)) {
    mManager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    // Under this policy Qt asks before each redirect and waits for redirectAllowed, which
    // OnRedirected emits only for an accepted target.
    mManager->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    mDeadline->setSingleShot(true);
    mDeadline->setTimerType(Qt::PreciseTimer);
    connect(mDeadline, &QTimer::timeout, this, [this] { Stop(SocketError::TimedOut); });
}

// While this destructor runs the subclass part is already gone, so the virtual calls to Destructor
// and CloseVDL reach this class's versions, not a subclass's overrides.
HTTPSocketVDL::~HTTPSocketVDL() { Destructor(); }

void HTTPSocketVDL::Destructor() {
    if (!mWillBeDestroyed) CloseVDL();
}

void HTTPSocketVDL::Get(const QString& address) {
    // Must come before Start, which reads the proxy address and port stored here.
    SetProxyVDL();
    Start(address, false);
}

void HTTPSocketVDL::Post(const QString& address) {
    SetProxyVDL();
    Start(address, true);
}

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
    // The form stays set after a Post, so a second Post sends it again until SetFormData replaces
    // it or Close clears it. An empty list gives an empty body.
    mFormData = pairs.join(u'&').toUtf8();
}

void HTTPSocketVDL::SetProxyVDL() {
    const bool enabled = CorePreferences::GetPrefsBoolValue(QStringLiteral("ProxyEnabled"));
    const QString address = CorePreferences::GetPrefsStrValue(QStringLiteral("ProxyAddress"), false).trimmed();
    const double port = CorePreferences::GetPrefsNumberValue(QStringLiteral("ProxyPort"));
    // Turning the proxy off, or leaving it without an address or port, goes
    // direct from the next request on.
    if (!enabled || address.isEmpty() || port == 0) {
        mProxyAddress.clear();
        mProxyPort = 0;
        return;
    }
    mProxyAddress = address;
    // Converting a double outside the range of int32 is undefined, so such a port becomes -1,
    // which Start refuses as InvalidPort. Fractions are cut off: 8080.9 becomes 8080, and 0.5
    // passes the zero test above but becomes 0 and is refused as well.
    mProxyPort = port > INT32_MAX || port < INT32_MIN ? -1 : static_cast<std::int32_t>(port);
}

void HTTPSocketVDL::CloseVDL() {
    // Set before the request is dropped, so that nothing raised on the way out reaches a handler.
    // It is not reset, unlike the state Close clears, which leaves the socket usable.
    mWillBeDestroyed = true;
    if (IsConnected()) Disconnect();
    Close();
}

bool HTTPSocketVDL::IsConnected() const { return mReply && mReply->isRunning(); }

void HTTPSocketVDL::Disconnect() { Abandon(); }

void HTTPSocketVDL::Close() {
    Abandon();
    mFormData.clear();
}

// Repeated calls add up. The list is read when an https request starts, so a request already under
// way is not affected.
void HTTPSocketVDL::AddTrustedCertificates(const QList<QSslCertificate>& certificates) { mTrusted += certificates; }

void HTTPSocketVDL::Start(const QString& address, bool post) {
    Abandon();
    mBody.clear();
    // A reason left from an earlier request would make OnFinished report this one as aborted.
    mAbortCode = 0;
    mConnectedRaised = false;
    mHeadersRaised = false;
    // Strict parsing expects an address that is already percent-encoded: one with a raw blank in
    // its path is invalid and ends as NameResolution.
    const QUrl url = QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Raised through the event loop, because the caller is still inside Get or Post here.
        FailLater(SocketError::NameResolution);
        return;
    }
    if (!mProxyAddress.isEmpty()) {
        // QNetworkProxy keeps only 16 bits of a port: refuse what does not fit.
        if (mProxyPort < 1 || mProxyPort > 65535) {
            FailLater(SocketError::InvalidPort);
            return;
        }
        mManager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, mProxyAddress, static_cast<quint16>(mProxyPort)));
    } else {
        // The manager keeps the proxy of the previous request, so going direct has to be set
        // explicitly.
        mManager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }

    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(kMostRedirects);
    if (scheme == QLatin1String("https")) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!mTrusted.isEmpty()) tls.addCaCertificates(mTrusted);
        request.setSslConfiguration(tls);
    }
    // Kept as first asked for: OnRedirected measures every hop against it, and Event_PageReceived
    // reports it even when a redirect led to another path.
    mRequestUrl = url;
    QNetworkReply* reply;
    if (post) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        reply = mManager->post(request, mFormData);
    } else {
        reply = mManager->get(request);
    }
    // Set before the request reaches the network thread, which then reads
    // only as fast as this socket takes the data.
    reply->setReadBufferSize(kReadBufferBytes);
    mReply = reply;
    connect(reply, &QNetworkReply::requestSent, this, [this] {
        // requestSent can come more than once for one request, for instance after a redirect; the
        // flag keeps Connected to a single event.
        if (mConnectedRaised) return;
        mConnectedRaised = true;
        if (!mWillBeDestroyed) Event_Connected();
    });
    connect(reply, &QNetworkReply::redirected, this, &HTTPSocketVDL::OnRedirected);
    connect(reply, &QNetworkReply::metaDataChanged, this, &HTTPSocketVDL::OnMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &HTTPSocketVDL::OnReadyRead);
    connect(reply, &QNetworkReply::finished, this, &HTTPSocketVDL::OnFinished);
    // Nothing restarts the timer when data arrives, so a slow but steady answer runs into the same
    // limit.
    mDeadline->start(mTransferTimeout);
}

void HTTPSocketVDL::Abandon() {
    mDeadline->stop();
    if (QNetworkReply* reply = mReply.data()) {
        // abort() emits finished at once. Emptying mReply and disconnecting first keeps OnFinished
        // from treating this as a failure. The deletion is deferred because this can run inside
        // one of the reply's own signals.
        mReply.clear();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void HTTPSocketVDL::FailLater(std::int32_t code) {
    // With this socket as the context object, the call is dropped if the socket is destroyed
    // first.
    QTimer::singleShot(0, this, [this, code] { Fail(code); });
}

void HTTPSocketVDL::Fail(std::int32_t code) {
    if (mWillBeDestroyed) return;
    // Stored before the event, so that a handler can already read it through LastErrorCode.
    mLastErrorCode = code;
    Event_Error(code);
}

void HTTPSocketVDL::Stop(std::int32_t code) {
    if (!mReply) return;
    // Has to be set before abort(), which runs OnFinished and with it the error handlers before it
    // returns. Callers therefore return right after Stop.
    mAbortCode = code;
    // abort() finishes the reply at once: OnFinished reports the code.
    mReply->abort();
}

void HTTPSocketVDL::OnRedirected(const QUrl& target) {
    QNetworkReply* reply = mReply.data();
    if (!reply) return;
    // A relative target is completed from the current address: "/b" keeps the scheme, host and
    // port.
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
    // Refuses an oversized answer by its declared length, before its body is collected: 5,000,000
    // bytes exceed the default of 4,194,304. An answer without a declared length is caught by the
    // count in OnReadyRead.
    if (length.isValid() && length.toLongLong() > mMaxReplyBytes) {
        Stop(SocketError::ReplyTooLarge);
        return;
    }
    // Headers can only follow a connection, so Connected is raised here if requestSent has not
    // done it yet, which keeps the two events in order.
    if (!mConnectedRaised) {
        mConnectedRaised = true;
        if (!mWillBeDestroyed) Event_Connected();
    }
    // The signal can repeat for one answer, and a Connected handler may just have called
    // Disconnect, which empties mReply; in both cases no headers are raised.
    if (mHeadersRaised || !mReply) return;
    mHeadersRaised = true;
    if (!mWillBeDestroyed) Event_HeadersReceived(reply->rawHeaderPairs(), code);
}

void HTTPSocketVDL::OnReadyRead() {
    QNetworkReply* reply = mReply.data();
    if (!reply) return;
    const QByteArray data = reply->readAll();
    // Checked before appending, so mBody never grows past the limit; the chunk that would exceed
    // it is dropped.
    if (mBody.size() + data.size() > mMaxReplyBytes) {
        Stop(SocketError::ReplyTooLarge);
        return;
    }
    mBody += data;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // 0 stands for an unknown total, so receivers must not divide by it.
    const qint64 total = length.isValid() && length.toLongLong() > 0 ? length.toLongLong() : 0;
    if (!mWillBeDestroyed && !data.isEmpty()) Event_ReceiveProgress(mBody.size(), total, data);
}

void HTTPSocketVDL::OnFinished() {
    QNetworkReply* reply = mReply.data();
    if (!reply) return;
    mDeadline->stop();
    // Takes what is left in the buffer while mReply is still set, since OnReadyRead does nothing
    // without it. This may exceed the limit and set mAbortCode, which is why the code is read only
    // afterwards.
    if (mAbortCode == 0 && reply->bytesAvailable() > 0) OnReadyRead();
    // Emptied before any event below, so IsConnected is already false in the handlers.
    mReply.clear();
    reply->disconnect(this);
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
    // Qt numbers connection and proxy failures below 201, and content, protocol and server errors
    // from there up. A 404 is ContentNotFoundError, 203, and so arrives as a page with status 404.
    // A proxy's request for a login is numbered among the proxy failures, so it is named
    // separately.
    if (!answered) {
        Fail(CodeOf(error));
        return;
    }
    if (mWillBeDestroyed) return;
    Event_PageReceived(mRequestUrl.toString(QUrl::FullyEncoded), code, reply->rawHeaderPairs(), mBody);
}

// Maps the failures that brought no answer. A proxy's failure shares the code of its direct
// counterpart, so a proxy that is not found reads as NameResolution; whatever is not listed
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

void HTTPSocketVDL::Event_PageReceived(const QString& url, int httpStatus, const InternetHeaders& headers,
                                       const QByteArray& content) {
    emit PageReceived(url, httpStatus, headers, content);
}

void HTTPSocketVDL::Event_Error(std::int32_t code) { emit Error(code); }
