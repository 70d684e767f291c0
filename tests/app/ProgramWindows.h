#pragma once
// The real program's windows as the display shows them, and checks of a
// screenshot of them.
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QString>
#include <algorithm>
#include <cstdlib>

#include "Waiting.h"

struct ProgramWindow {
    QString id;
    // Where its content lies on the screen.
    QRect rect;
};

// The visible windows of the process.
inline QList<ProgramWindow> ProgramWindows(qint64 pid) {
    QProcess search;
    search.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--pid", QString::number(pid)});
    search.waitForFinished(kStepCeiling * Patience());
    QList<ProgramWindow> windows;
    for (const QString& id : QString::fromLatin1(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        // xwininfo, since xdotool's position of a window in a frame is off
        // by the window's place in the frame.
        QProcess geometry;
        geometry.start(QStringLiteral("xwininfo"), {"-id", id});
        geometry.waitForFinished(kStepCeiling * Patience());
        int x = 0, y = 0, w = 0, h = 0;
        for (const QString& line : QString::fromLatin1(geometry.readAllStandardOutput()).split(u'\n')) {
            const QString item = line.trimmed();
            const int value = item.section(u':', 1).trimmed().toInt();
            if (item.startsWith(QLatin1String("Absolute upper-left X:"))) x = value;
            if (item.startsWith(QLatin1String("Absolute upper-left Y:"))) y = value;
            if (item.startsWith(QLatin1String("Width:"))) w = value;
            if (item.startsWith(QLatin1String("Height:"))) h = value;
        }
        if (w > 1 && h > 1) windows.append({id, QRect(x, y, w, h)});
    }
    return windows;
}

inline QImage Screen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// A part of the screen, read back alone (quicker than the whole).
inline QImage Screen(const QRect& area) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

inline bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 30;
}

// How much of the picture shows at the offset, looked at every step pixels.
inline double Matches(const QImage& shot, const QImage& picture, QPoint at, int step) {
    int same = 0, total = 0;
    for (int y = 0; y < picture.height(); y += step)
        for (int x = 0; x < picture.width(); x += step) {
            ++total;
            same += shot.valid(at.x() + x, at.y() + y) && Near(shot.pixel(at.x() + x, at.y() + y), picture.pixel(x, y));
        }
    return total ? static_cast<double>(same) / total : 0;
}

// How much of an icon with transparent parts shows at the offset, over the
// ground the screenshot has beside it.
inline double IconMatches(const QImage& shot, const QImage& icon, QPoint at) {
    const QColor ground = shot.pixelColor(at.x() - 4, at.y() + icon.height() / 2);
    QImage over(icon.size(), QImage::Format_RGB32);
    over.fill(ground);
    const QImage argb = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            const int a = qAlpha(p);
            auto mix = [a](int c, int g) { return (c * a + g * (255 - a)) / 255; };
            over.setPixel(x, y, qRgb(mix(qRed(p), ground.red()), mix(qGreen(p), ground.green()), mix(qBlue(p), ground.blue())));
        }
    return Matches(shot, over, at, 2);
}

// Whether the window shows as drawn: the four corners of its content show
// one light grey, the ground of the program's dialogs. A window mapped but
// not yet drawn shows whatever the screen showed there before.
inline bool Drawn(const ProgramWindow& w) {
    const QImage shot = Screen(w.rect);
    const QRgb ground = shot.pixel(2, 2);
    if (qRed(ground) != qGreen(ground) || qGreen(ground) != qBlue(ground) || qRed(ground) < 200) return false;
    for (const QPoint corner : {QPoint(shot.width() - 3, 2), QPoint(2, shot.height() - 3),
                                QPoint(shot.width() - 3, shot.height() - 3)})
        if (shot.pixel(corner) != ground) return false;
    return true;
}

// The pixels dark enough to be text.
inline int DarkPixels(const QImage& area) {
    int dark = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QRgb p = area.pixel(x, y);
            dark += qRed(p) + qGreen(p) + qBlue(p) < 240;
        }
    return dark;
}
