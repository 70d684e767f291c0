#pragma once
// How the window manager stacks the windows it manages: its list of them
// from the bottom to the top (_NET_CLIENT_LIST_STACKING on the root window),
// read with xprop, what the focused window is, and another program's window
// to stack them against.
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QThread>

#include "harness/Patience.h"

namespace Stacking {

// The ceiling of a question to the display and of a window to come, in
// milliseconds before the patience: far beyond what either takes on a
// loaded machine.
inline constexpr int kStackingCeiling = 30000;

// The managed windows, bottom first; empty without a window manager.
inline QList<quint64> Order() {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-root", "-notype", "_NET_CLIENT_LIST_STACKING"});
    xprop.waitForFinished(kStackingCeiling * Patience());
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
    xprop.waitForFinished(kStackingCeiling * Patience());
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    const QRegularExpressionMatch m = id.match(QString::fromLatin1(xprop.readAllStandardOutput()));
    return m.hasMatch() ? m.captured().toULongLong(nullptr, 16) : 0;
}

// Another program's window: xmessage at the place given, which the window
// manager makes the active window as it appears. Ended with the object.
class OtherProgram {
public:
    explicit OtherProgram(const QRect& place) {
        mTitle = QStringLiteral("Another program %1").arg(++sMade);
        mProcess.start(QStringLiteral("xmessage"),
                       {"-title", mTitle, "-geometry",
                        QStringLiteral("%1x%2+%3+%4").arg(place.width()).arg(place.height()).arg(place.x()).arg(place.y()),
                        mTitle});
        mProcess.waitForStarted(kStackingCeiling * Patience());
    }
    ~OtherProgram() {
        mProcess.kill();
        mProcess.waitForFinished(kStackingCeiling * Patience());
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Its window, once the window manager has made it the active one; 0 when
    // that did not happen within the ceiling.
    quint64 ActiveWindow() {
        QElapsedTimer t;
        t.start();
        do {
            // xmessage does not name its process on its window: found by its title.
            QProcess search;
            search.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", mTitle});
            search.waitForFinished(kStackingCeiling * Patience());
            const quint64 id = QString::fromLatin1(search.readAllStandardOutput()).section(u'\n', 0, 0).toULongLong();
            if (id != 0 && Active() == id) return id;
            QThread::msleep(100);
        } while (t.elapsed() < kStackingCeiling * Patience());
        return 0;
    }

private:
    static inline int sMade = 0;
    QString mTitle;
    QProcess mProcess;
};

} // namespace Stacking
