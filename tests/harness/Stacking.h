#pragma once
// How the window manager stacks the windows it manages: its list of them
// from the bottom to the top (_NET_CLIENT_LIST_STACKING on the root window),
// read with xprop, and what the focused window is.
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

namespace Stacking {

// The managed windows, bottom first; empty without a window manager.
inline QList<quint64> Order() {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-root", "-notype", "_NET_CLIENT_LIST_STACKING"});
    xprop.waitForFinished(5000);
    QList<quint64> order;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    const QString text = QString::fromLatin1(xprop.readAllStandardOutput());
    for (const QRegularExpressionMatch& m : id.globalMatch(text)) order << m.captured().toULongLong(nullptr, 16);
    return order;
}

// Whether the window manager stacks the window above the other one (both
// managed).
inline bool Above(quint64 window, quint64 other) {
    const QList<quint64> order = Order();
    const qsizetype at = order.indexOf(window);
    const qsizetype otherAt = order.indexOf(other);
    return at >= 0 && otherAt >= 0 && at > otherAt;
}

// The window the window manager says is active (_NET_ACTIVE_WINDOW), or 0.
inline quint64 Active() {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-root", "-notype", "_NET_ACTIVE_WINDOW"});
    xprop.waitForFinished(5000);
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    const QRegularExpressionMatch m = id.match(QString::fromLatin1(xprop.readAllStandardOutput()));
    return m.hasMatch() ? m.captured().toULongLong(nullptr, 16) : 0;
}

} // namespace Stacking
