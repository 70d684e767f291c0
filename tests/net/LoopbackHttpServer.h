#pragma once
// A small HTTP server on 127.0.0.1 for the network tests, listening on a
// port the system picks. Each path answers from a script (a page, a stall,
// a body cut short, a long streamed body, a redirect, a demand for a
// password); every request it receives is recorded. Given a certificate and key it speaks TLS. A
// second one serves as a forward proxy: it answers the absolute-form
// requests a proxy receives from its own scripts.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        Page,     // status, headers and body, then close
        Stall,    // reads the request and never answers
        CutShort, // announces twice the body's length, sends the body, closes
        Stream,   // streams streamBytes bytes of "x" as the client reads
    };
    struct Script {
        Mode mode = Mode::Page;
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        qint64 streamBytes = 0;
        // Leaves out Content-Length (the body ends when the server closes).
        bool noLength = false;
        // When set, a request without this Authorization header is refused
        // with 401 and a Basic challenge.
        QByteArray authorization;
    };

    // Plain HTTP.
    LoopbackHttpServer();
    // HTTPS with the certificate and key.
    LoopbackHttpServer(const QSslCertificate& certificate, const QSslKey& key);
    ~LoopbackHttpServer() override;

    bool IsListening() const;
    quint16 Port() const;
    // "http://127.0.0.1:<port>" (https with TLS).
    QString BaseAddress() const;

    // Answers requests for the path (query ignored) with the script; other
    // paths answer 404 with an HTML page.
    void Serve(const QString& path, const Script& script);
    void ServePage(const QString& path, int status, const QByteArray& body) {
        Script s;
        s.status = status;
        s.body = body;
        Serve(path, s);
    }
    void ServeRedirect(const QString& path, const QString& location) {
        Script s;
        s.status = 302;
        s.headers = {{"Location", location.toUtf8()}};
        s.body = "moved";
        Serve(path, s);
    }

    // The request lines received ("GET /versions.php?... HTTP/1.1"), oldest
    // first.
    const QStringList& RequestLines() const { return mRequestLines; }
    // The request targets (the middle part of each request line).
    QStringList Targets() const;
    // The body of each request (empty for none), in the same order.
    const QList<QByteArray>& RequestBodies() const { return mRequestBodies; }
    // The whole head of each request (request line and header lines).
    const QList<QByteArray>& RequestHeads() const { return mRequestHeads; }
    // How many connections were accepted.
    int Accepted() const { return int(mSockets.size()); }
    // Bytes of streamed bodies actually written.
    qint64 StreamedBytes() const { return mStreamed; }
    // Whether a stalled or streamed connection is still open.
    int OpenConnections() const;

private:
    void Accept();
    void Read(QTcpSocket* socket);
    void Answer(QTcpSocket* socket, const QByteArray& target, const QByteArray& head);
    void Pump(QTcpSocket* socket);

    std::unique_ptr<QTcpServer> mServer;
    bool mTls = false;
    QHash<QString, Script> mScripts;
    QStringList mRequestLines;
    QList<QByteArray> mRequestBodies;
    QList<QByteArray> mRequestHeads;
    QHash<QTcpSocket*, QByteArray> mPending;
    // Streams under way: bytes still to send.
    QHash<QTcpSocket*, qint64> mStreams;
    QList<QPointer<QTcpSocket>> mSockets;
    qint64 mStreamed = 0;
};
