#pragma once
// The program's HTTP client: one asynchronous request at a time over its own
// QNetworkAccessManager. Before every request it applies the proxy settings
// of the preferences ("ProxyEnabled", "ProxyAddress", "ProxyPort"); its
// events arrive on the main thread, through the event loop, never from
// inside Get or Post.
//
// Every request is bounded: it fails with TimedOut when the whole transfer
// takes longer than TransferTimeout, and with ReplyTooLarge once the answer
// grows beyond MaxReplyBytes; what the network side buffers meanwhile is
// bounded too (kReadBufferBytes). Certificates are always checked, and a
// redirect is followed only to the same scheme, host and port.
//
// A subclass handles an event by overriding Event_Name and calling the base
// to pass it on; users connect to the signal of the same name. After
// CloseVDL no event reaches either.
#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <cstdint>

// The headers of an answer, in the order they came.
using InternetHeaders = QList<QPair<QByteArray, QByteArray>>;

// The error codes the socket reports. Codes below 200 are the ones with
// texts of their own (ErrorCodeHandler); the others read as unknown.
namespace SocketError {
inline constexpr std::int32_t LostConnection = 102;
inline constexpr std::int32_t NameResolution = 103;
inline constexpr std::int32_t InvalidPort = 107;
inline constexpr std::int32_t ConnectionRefused = 200;
inline constexpr std::int32_t TimedOut = 201;
inline constexpr std::int32_t ReplyTooLarge = 202;
inline constexpr std::int32_t RedirectRefused = 203;
inline constexpr std::int32_t SecureConnectionFailed = 204;
inline constexpr std::int32_t Failed = 205;
} // namespace SocketError

class HTTPSocketVDL : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultTransferTimeout{60'000};
    static constexpr qint64 kDefaultMaxReplyBytes = 4 * 1024 * 1024;
    // What Qt's network thread may hold of an answer that this socket has
    // not taken yet: beyond it the thread stops reading, so an answer never
    // fills memory faster than the socket counts it against the limit.
    static constexpr qint64 kReadBufferBytes = 256 * 1024;

    explicit HTTPSocketVDL(QObject* parent = nullptr);
    // Runs Destructor.
    ~HTTPSocketVDL() override;

    // Starts a GET of the address and returns at once. A request still
    // under way is abandoned first (it raises nothing more).
    virtual void Get(const QString& address);
    // Starts a POST of the form data set beforehand (or none).
    virtual void Post(const QString& address);
    // The form of the next Post: the pairs URL-encoded, joined with "&".
    void SetFormData(const QList<QPair<QString, QString>>& form);

    // Applies the proxy preferences to the socket.
    virtual void SetProxyVDL();
    // Closes the socket for good: no later event is raised.
    virtual void CloseVDL();

    // Whether a request is under way.
    bool IsConnected() const;
    // The code of the last Error raised; 0 before any.
    std::int32_t LastErrorCode() const { return mLastErrorCode; }
    void Disconnect();
    void Close();

    // The proxy the next request uses; empty for none.
    QString HTTPProxyAddress() const { return mProxyAddress; }
    std::int32_t HTTPProxyPort() const { return mProxyPort; }

    // The bounds of every request. Tests shorten them.
    void SetTransferTimeout(std::chrono::milliseconds timeout) { mTransferTimeout = timeout; }
    std::chrono::milliseconds TransferTimeout() const { return mTransferTimeout; }
    void SetMaxReplyBytes(qint64 bytes) { mMaxReplyBytes = bytes; }
    qint64 MaxReplyBytes() const { return mMaxReplyBytes; }
    // Certificates trusted besides the system's (a test's own authority).
    void AddTrustedCertificates(const QList<QSslCertificate>& certificates);

signals:
    void Connected();
    void HeadersReceived(const InternetHeaders& headers, int httpStatus);
    void ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray& newData);
    void PageReceived(const QString& url, int httpStatus, const InternetHeaders& headers, const QByteArray& content);
    void Error(std::int32_t code);

protected:
    // Handlers of the framework socket's events; each raises its event.
    virtual void Event_Connected();
    virtual void Event_HeadersReceived(const InternetHeaders& headers, int httpStatus);
    virtual void Event_ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray& newData);
    virtual void Event_PageReceived(const QString& url, int httpStatus, const InternetHeaders& headers,
                                    const QByteArray& content);
    virtual void Event_Error(std::int32_t code);
    virtual void Destructor();

    bool WillBeDestroyed() const { return mWillBeDestroyed; }

private:
    void Start(const QString& address, bool post);
    void Abandon();
    void FailLater(std::int32_t code);
    void Fail(std::int32_t code);
    void OnRedirected(const QUrl& target);
    void OnMetaData();
    void OnReadyRead();
    void OnFinished();
    void Stop(std::int32_t code);
    std::int32_t CodeOf(QNetworkReply::NetworkError error) const;

    bool mWillBeDestroyed = false;
    QString mProxyAddress;
    std::int32_t mProxyPort = 0;
    std::int32_t mLastErrorCode = 0;
    QByteArray mFormData;
    std::chrono::milliseconds mTransferTimeout = kDefaultTransferTimeout;
    qint64 mMaxReplyBytes = kDefaultMaxReplyBytes;
    QList<QSslCertificate> mTrusted;

    QNetworkAccessManager* mManager = nullptr;
    QPointer<QNetworkReply> mReply;
    QTimer* mDeadline = nullptr;
    QUrl mRequestUrl;
    QByteArray mBody;
    bool mConnectedRaised = false;
    bool mHeadersRaised = false;
    // Why the socket itself aborted the reply; 0 when it did not.
    std::int32_t mAbortCode = 0;
    // A pending failure raised from the event loop.
    bool mFailurePending = false;
};
