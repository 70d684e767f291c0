/*
 * Checks proxy settings without keeping state: the two text checks return an empty string for text
 * that may be stored, otherwise the message to show, and PortProblem relies on the same range as
 * the socket.
 */
#include "ProxyRules.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QRegularExpression>
#include <QUrl>

namespace ProxyRules {

bool IsUsablePort(std::int64_t port) { return port >= 1 && port <= 65535; }

QString AddressProblem(const QString& text) {
    if (text.isEmpty()) return QString();
    static const QString why = QStringLiteral(
        "Address not saved: enter a host name or an IP address only, such as proxy.example.net or 192.0.2.10.");
    if (QHostAddress address; address.setAddress(text)) return QString();
    // A name in any script, in the form it takes on the wire.
    const QByteArray ace = QUrl::toAce(text);
    // toAce gives an empty result for a name it cannot encode.
    if (ace.isEmpty() || ace.size() > 253) return why;
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    QList<QByteArray> labels = ace.split('.');
    // One closing dot is allowed: "a.b." splits into "a", "b" and an empty part, which the label
    // pattern would refuse.
    if (ace.endsWith('.')) labels.removeLast();
    if (labels.isEmpty()) return why;
    for (const QByteArray& part : labels)
        if (!label.match(QString::fromLatin1(part)).hasMatch()) return why;
    // A name whose last part is all digits would be read as an address.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (digits.match(QString::fromLatin1(labels.last())).hasMatch()) return why;
    return QString();
}

QString PortProblem(const QString& text) {
    if (text.isEmpty()) return QString();
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
    bool ok = false;
    const int port = text.toInt(&ok);
    // toInt alone would accept "+80"; the pattern refuses it.
    if (digits.match(text).hasMatch() && ok && IsUsablePort(port)) return QString();
    return QStringLiteral("Port not saved: a port is a number from 1 to 65535.");
}

} // namespace ProxyRules
