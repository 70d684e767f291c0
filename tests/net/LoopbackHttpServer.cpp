/*
 * Accepts connections, collects each request and answers it from the script stored for its path,
 * all through socket signals on the thread that owns the object. Incoming bytes go through Read,
 * which waits for a whole request, records it and calls Answer; a long body is then continued by
 * Pump as earlier bytes leave the socket. Partial requests and unfinished streams are kept in maps
 * keyed by socket, and both entries go when the socket disconnects. Nothing moves unless that
 * thread runs its event loop, so a test has to spin it while waiting.
 */
#include "LoopbackHttpServer.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslServer>
#include <QUrl>

namespace {

// Unit in which a streamed body is produced. Pump adds one chunk while at most two are queued, so
// about 192 KiB wait in a socket at the most.
constexpr qint64 kChunk = 64 * 1024;

QByteArray Reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer() : mServer(std::make_unique<QTcpServer>()) {
    connect(mServer.get(), &QTcpServer::pendingConnectionAvailable, this, &LoopbackHttpServer::Accept);
    mServer->listen(QHostAddress::LocalHost, 0);
}

LoopbackHttpServer::LoopbackHttpServer(const QSslCertificate& certificate, const QSslKey& key) : mTls(true) {
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // The TLS settings go in while the pointer still has the QSslServer type, since mServer only
    // knows QTcpServer, and before listen lets a client in.
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(tls);
    mServer = std::move(server);
    connect(mServer.get(), &QTcpServer::pendingConnectionAvailable, this, &LoopbackHttpServer::Accept);
    mServer->listen(QHostAddress::LocalHost, 0);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    for (const QPointer<QTcpSocket>& socket : mSockets) {
        if (socket) {
            // The disconnected handler must not run during abort: it would touch the maps and
            // schedule a second deletion. Sockets that ended earlier were deleted by that handler,
            // and their QPointer is null here.
            socket->disconnect(this);
            socket->abort();
            delete socket.data();
        }
    }
}

bool LoopbackHttpServer::IsListening() const { return mServer->isListening(); }
quint16 LoopbackHttpServer::Port() const { return mServer->serverPort(); }

QString LoopbackHttpServer::BaseAddress() const {
    return QStringLiteral("%1://127.0.0.1:%2").arg(mTls ? QStringLiteral("https") : QStringLiteral("http")).arg(Port());
}

void LoopbackHttpServer::Serve(const QString& path, const Script& script) { mScripts.insert(path, script); }

QStringList LoopbackHttpServer::Targets() const {
    QStringList targets;
    for (const QString& line : mRequestLines) targets << line.section(u' ', 1, 1);
    return targets;
}

int LoopbackHttpServer::OpenConnections() const {
    int open = 0;
    for (const QPointer<QTcpSocket>& socket : mSockets) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState) ++open;
    }
    return open;
}

void LoopbackHttpServer::Accept() {
    while (QTcpSocket* socket = mServer->nextPendingConnection()) {
        // Without a parent the socket no longer belongs to the QTcpServer; the disconnected
        // handler or the destructor deletes it.
        socket->setParent(nullptr);
        mSockets << socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { Pump(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            mStreams.remove(socket);
            mPending.remove(socket);
            socket->deleteLater();
        });
        // Bytes that arrived before readyRead was connected raise no new signal, so they are read
        // here or the request could wait forever.
        if (socket->bytesAvailable() > 0) Read(socket);
    }
}

// Called for each arrival, so a request split over several packets builds up in mPending until it
// is complete.
void LoopbackHttpServer::Read(QTcpSocket* socket) {
    QByteArray& pending = mPending[socket];
    pending += socket->readAll();
    const qsizetype end = pending.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QByteArray head = pending.left(end);
    // A request with a body is answered once the whole body is in.
    qsizetype length = 0;
    for (const QByteArray& field : head.split('\n')) {
        if (field.trimmed().toLower().startsWith("content-length:"))
            length = field.mid(field.indexOf(':') + 1).trimmed().toLongLong();
    }
    // The 4 skips the blank line's CRLF CRLF. With the head ending at 100 and a length of 10, the
    // request is complete at 114 bytes. Without a Content-Length the length stays 0 and the head
    // alone is enough.
    if (pending.size() - (end + 4) < length) return;
    const QByteArray body = pending.mid(end + 4, length);
    pending.clear();
    const QByteArray line = head.left(head.indexOf("\r\n") < 0 ? head.size() : head.indexOf("\r\n"));
    mRequestLines << QString::fromLatin1(line);
    mRequestBodies << body;
    mRequestHeads << head;
    Answer(socket, line.split(' ').value(1), head);
}

void LoopbackHttpServer::Answer(QTcpSocket* socket, const QByteArray& target, const QByteArray& request) {
    // A proxy receives the absolute form; both forms serve the same path.
    QString path = QUrl::fromEncoded(target).path();
    if (path.isEmpty()) path = QString::fromLatin1(target.left(target.indexOf('?')));
    Script script;
    if (auto found = mScripts.constFind(path); found != mScripts.constEnd()) {
        // A copy, so the refusal below can replace it without changing the stored script.
        script = *found;
    } else {
        script.status = 404;
        script.body = "<html><body><h1>Not Found</h1></body></html>";
    }
    // Tested before the authorization, so a stalled path stays silent for a request without a
    // password too.
    if (script.mode == Mode::Stall) return;
    if (!script.authorization.isEmpty()) {
        bool authorized = false;
        for (const QByteArray& field : request.split('\n')) {
            const qsizetype colon = field.indexOf(':');
            if (colon > 0 && field.left(colon).trimmed().toLower() == "authorization")
                authorized = field.mid(colon + 1).trimmed() == script.authorization;
        }
        if (!authorized) {
            // A fresh Script has Mode::Page, so a refused stream or cut body gets a plain,
            // complete 401.
            Script refusal;
            refusal.status = 401;
            refusal.body = "denied";
            refusal.headers = {{"WWW-Authenticate", "Basic realm=\"merivane\""}};
            script = refusal;
        }
    }

    const qint64 length = script.mode == Mode::Stream     ? script.streamBytes
                          : script.mode == Mode::CutShort ? script.body.size() * 2
                                                           : script.body.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(script.status) + ' ' + Reason(script.status) + "\r\n";
    if (!script.noLength) head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto& [name, value] : script.headers) head += name + ": " + value + "\r\n";
    head += "\r\n";
    socket->write(head);
    if (script.mode == Mode::Stream) {
        mStreams.insert(socket, script.streamBytes);
        Pump(socket);
        return;
    }
    socket->write(script.body);
    if (script.mode == Mode::CutShort) {
        // Pushes the body out first, because abort throws away whatever is still queued. The
        // client then holds half of the announced bytes when the connection drops.
        socket->flush();
        socket->abort();
        return;
    }
    socket->disconnectFromHost();
}

// Runs once from Answer and again on each bytesWritten. For sockets without a stream it does
// nothing.
void LoopbackHttpServer::Pump(QTcpSocket* socket) {
    auto left = mStreams.find(socket);
    if (left == mStreams.end()) return;
    // Keep a little queued: the body is produced as the client reads it.
    if (socket->bytesToWrite() > 2 * kChunk) return;
    const qint64 n = std::min(kChunk, *left);
    if (n > 0) {
        socket->write(QByteArray(n, 'x'));
        mStreamed += n;
        *left -= n;
    }
    // Also true at once for a stream of 0 bytes. disconnectFromHost still sends what is queued
    // before it closes.
    if (*left == 0) {
        mStreams.erase(left);
        socket->disconnectFromHost();
    }
}
