#pragma once
// The program's HTTP client: one request at a time over its own
// QNetworkAccessManager. Before every request it applies the proxy settings
// of the preferences (CoreSettings::ProxyEnabled, ProxyAddress, ProxyPort);
// its events arrive on the main thread, through the event loop, never from
// inside a request operation.
//
// A request is asynchronous (its answer arrives as PageReceived, or as
// DownloadComplete when it goes to a file), or synchronous: the operation
// runs the event loop, user input held back, until the answer is in, and
// returns it; the answer then raises no PageReceived or DownloadComplete,
// the other events are raised as ever.
//
// Every request is bounded: it fails with TimedOut when the whole transfer
// takes longer than TransferTimeout (or a synchronous request's own
// time-out), and with ReplyTooLarge once the answer grows beyond
// MaxReplyBytes; what the network side buffers meanwhile is bounded too
// (kReadBufferBytes). Certificates are always checked, and a redirect is
// followed only to the same scheme, host and port.
//
// A subclass handles an event by overriding Event_Name and calling the base
// to pass it on; users connect to the signal of the same name. After
// CloseVDL no event reaches either, and the events that ask for an answer
// (SendProgress, AuthenticationRequired) answer false.
#include <QByteArray>
#include <QFile>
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
#include <memory>
#include <optional>

#include "platform/files/FolderItem.h"

class QAuthenticator;
class QEventLoop;

// The headers of an answer, in the order they came.
using InternetHeaders = QList<QPair<QByteArray, QByteArray>>;

// The error codes the socket reports. Codes below 200 are the ones with
// texts of the framework's own; the socket adds the others.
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
// The file an answer goes to could not be written.
inline constexpr std::int32_t FileFailed = 206;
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

    // The request operations; each applies the proxy preferences first. A
    // request still under way is abandoned (it raises nothing more).
    //
    // A GET whose answer arrives as PageReceived.
    virtual void Get(const QString& address);
    // A GET whose answer's body is written to the file (replacing what it
    // held); completion arrives as DownloadComplete.
    virtual void Get(const QString& address, const Framework::FolderItem& file);
    // A synchronous download to the file: whether the answer came and was
    // written. A time-out of 0 or less leaves the transfer time-out.
    virtual bool Get(const QString& address, const Framework::FolderItem& file, std::int32_t timeoutSeconds);
    // A synchronous GET: the answer's body, empty when the request failed.
    virtual QByteArray Get(const QString& address, std::int32_t timeoutSeconds);
    // The same four for a POST of the form data set beforehand (or none).
    virtual void Post(const QString& address);
    virtual void Post(const QString& address, const Framework::FolderItem& file);
    virtual bool Post(const QString& address, const Framework::FolderItem& file, std::int32_t timeoutSeconds);
    virtual QByteArray Post(const QString& address, std::int32_t timeoutSeconds);
    // Applies the proxy preferences, then opens a connection to Address and
    // Port ahead of a request (through the proxy when one is set). Nothing
    // without an address.
    virtual void Connect();

    // The form of the next Post: the pairs URL-encoded, joined with "&".
    void SetFormData(const QList<QPair<QString, QString>>& form);

    // Where Connect connects; requests take theirs from their address.
    void SetAddress(const QString& address) { mAddress = address; }
    QString Address() const { return mAddress; }
    void SetPort(std::int32_t port) { mPort = port; }
    std::int32_t Port() const { return mPort; }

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
    // Setting stop to true ends the request at once; it raises nothing more.
    void SendProgress(qint64 bytesSent, qint64 bytesLeft, bool& stop);
    void PageReceived(const QString& url, int httpStatus, const InternetHeaders& headers, const QByteArray& content);
    void DownloadComplete(const QString& url, int httpStatus, const InternetHeaders& headers,
                          const Framework::FolderItem& file);
    // The server asks for a name and password: fill them in and set answer
    // to true to send them; otherwise the server's refusal arrives as the
    // answer. Never raised for a proxy's request.
    void AuthenticationRequired(const InternetHeaders& headers, QString& name, QString& password, bool& answer);
    void Error(std::int32_t code);

protected:
    // Handlers of the framework socket's events; each raises its event.
    virtual void Event_Connected();
    virtual void Event_HeadersReceived(const InternetHeaders& headers, int httpStatus);
    virtual void Event_ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray& newData);
    // True stops the send.
    virtual bool Event_SendProgress(qint64 bytesSent, qint64 bytesLeft);
    virtual void Event_PageReceived(const QString& url, int httpStatus, const InternetHeaders& headers,
                                    const QByteArray& content);
    virtual void Event_DownloadComplete(const QString& url, int httpStatus, const InternetHeaders& headers,
                                        const Framework::FolderItem& file);
    // True sends the name and password.
    virtual bool Event_AuthenticationRequired(const InternetHeaders& headers, QString& name, QString& password);
    virtual void Event_Error(std::int32_t code);
    virtual void Destructor();

    bool WillBeDestroyed() const { return mWillBeDestroyed; }

private:
    struct Request {
        QString address;
        bool post = false;
        std::optional<Framework::FolderItem> file;
        bool synchronous = false;
        std::chrono::milliseconds timeout{0};
    };
    // What a synchronous request ends with.
    struct Outcome {
        bool answered = false;
        QByteArray body;
    };
    void Start(const Request& request);
    void StartAsynchronously(const QString& address, bool post, const std::optional<Framework::FolderItem>& file);
    Outcome RunSynchronously(Request request, std::int32_t timeoutSeconds);
    bool ApplyProxy();
    void Abandon();
    void EndRequest();
    void FailLater(std::int32_t code);
    void Fail(std::int32_t code);
    void OnRedirected(const QUrl& target);
    void OnMetaData();
    void OnReadyRead();
    void OnUploadProgress(qint64 bytesSent, qint64 bytesTotal);
    void OnAuthentication(QNetworkReply* reply, QAuthenticator* authenticator);
    void OnFinished();
    void Stop(std::int32_t code);
    std::int32_t CodeOf(QNetworkReply::NetworkError error) const;

    bool mWillBeDestroyed = false;
    QString mAddress;
    std::int32_t mPort = 0;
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
    // The request under way: from its start until it answers, fails or is
    // abandoned.
    bool mOpen = false;
    std::uint64_t mRequestNumber = 0;
    bool mSynchronous = false;
    std::optional<Framework::FolderItem> mFileItem;
    std::unique_ptr<QFile> mFile;
    QByteArray mBody;
    qint64 mReceived = 0;
    Outcome mOutcome;
    QPointer<QEventLoop> mWaiting;
    bool mConnectedRaised = false;
    bool mHeadersRaised = false;
    // Why the socket itself aborted the reply; 0 when it did not.
    std::int32_t mAbortCode = 0;
};
