#pragma once
// A player of the real program who watches the screen and plays the first
// level to its gift: it finds the frog by its colours, hops up the column
// the frog starts in (it crosses the sea on an ice bridge) whenever the
// rows ahead are clear of whatever moves, steps back when something comes
// at it, walks over to the gift on the snow at the top and takes it. It
// knows what a player knows: which way each band of the field moves; the
// rest it reads from the shipped pictures and the screen.
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QThread>
#include <cmath>
#include <optional>

#include "Driving.h"

// A key held for ms milliseconds in one go, so the time it is down does not
// depend on how quickly a program starts.
inline void Tap(const QString& key, int ms) {
    Xdotool({"keydown", key, "sleep", QString::number(ms / 1000.0, 'f', 3), "keyup", key});
}

class FieldPlayer {
public:
    enum class Outcome { TookTheGift, GameOver, OutOfTime };

    // Where the frog starts, in the play field, and how far one hop takes it.
    static constexpr QPoint kStart{300, 444};
    static constexpr int kHop = 12;

    // The play field as the screen shows it.
    static QImage Look() { return Screen().copy(QRect(PictureCorner(), QSize(640, 480))); }

    // The frog's greens; its light green shows only while it lives.
    static bool Green(QRgb p) { return qGreen(p) > qRed(p) + 30 && qGreen(p) > qBlue(p) + 30; }
    static bool LightGreen(QRgb p) { return Green(p) && qGreen(p) > 160; }

    // The frog's top-left corner on the hop grid from the start, found by
    // its light green near where it was last seen.
    static std::optional<QPoint> FindFrog(const QImage& shot, QPoint near) {
        const QRect area = QRect(near, QSize(kFrog, kFrog)).adjusted(-20, -20, 20, 20) & shot.rect();
        long sx = 0, sy = 0, n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (LightGreen(shot.pixel(x, y))) {
                    sx += x;
                    sy += y;
                    ++n;
                }
        if (n < 30) return std::nullopt;
        // The light green's middle lies near the middle of the frog, however it turns.
        const double left = static_cast<double>(sx) / n - 10, top = static_cast<double>(sy) / n - 9;
        return QPoint(kStart.x() + kHop * static_cast<int>(std::lround((left - kStart.x()) / kHop)),
                      kStart.y() + kHop * static_cast<int>(std::lround((top - kStart.y()) / kHop)));
    }

    // A frog in its greens without the light one: run over.
    static bool DeadFrog(const QImage& shot, QPoint near) {
        const QRect area = QRect(near, QSize(kFrog, kFrog)).adjusted(-14, -14, 14, 14) & shot.rect();
        int green = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) green += Green(shot.pixel(x, y));
        return green >= 40;
    }

    FieldPlayer() : mBackdrop(ShippedPicture("picObjectBackdrop")) {
        // The sea strip in each of its frames, over the backdrop.
        for (const char* frame : {"picOceanFrame1", "picOceanFrame2", "picOceanFrame3"}) {
            QImage sea = mBackdrop;
            QPainter p(&sea);
            p.drawImage(0, kSeaTop,
                        QImage(TestEnvironment::SourceDir() + QStringLiteral("/resources/Pictures/") +
                               QLatin1String(frame) + QStringLiteral(".png")));
            p.end();
            mSea.append(sea);
        }
    }

    // Plays until the frog has reached the gift, the game is over (the
    // title screen is back) or the time is up. The game must have started.
    Outcome PlayToTheGift(int ms) {
        QElapsedTimer clock;
        clock.start();
        QPoint frog = kStart;
        bool atTheTop = false;
        while (clock.elapsed() < ms) {
            const QImage shot = Look();
            const std::optional<QPoint> seen = FindFrog(shot, frog);
            if (!seen) {
                if (TitleShows()) return Outcome::GameOver;
                if (DeadFrog(shot, frog)) {
                    // A life for the frog back at the start.
                    Tap(QStringLiteral("space"), kHold);
                    frog = kStart;
                    atTheTop = false;
                } else if (atTheTop && FindFrog(shot, kStart)) {
                    return Outcome::TookTheGift; // the next level begins at the start
                } else {
                    QThread::msleep(20);
                }
                continue;
            }
            frog = *seen;
            if (atTheTop && frog == kStart) return Outcome::TookTheGift;
            if (frog.y() <= kTopRow) {
                atTheTop = true;
                TowardsTheGift(shot, frog);
            } else if (Clear(shot, frog, frog.y() - 2 * kHop, frog.y() + kFrog, kMargin)) {
                Step(QStringLiteral("Up"));
            } else if (frog.y() < kStart.y() && !Clear(shot, frog, frog.y(), frog.y() + kFrog, kNear) &&
                       Clear(shot, frog, frog.y() + kHop, frog.y() + kHop + kFrog, kMargin)) {
                Step(QStringLiteral("Down"));
            } else {
                QThread::msleep(20);
            }
        }
        return Outcome::OutOfTime;
    }

private:
    static constexpr int kFrog = 22;
    // The row from which nothing can reach the frog.
    static constexpr int kTopRow = 72;
    static constexpr int kSeaTop = 100;
    // How far the rows ahead must be clear on the side things come from,
    // how close something may come before the frog steps back, and how far
    // past the frog something must have gone.
    static constexpr int kMargin = 48;
    static constexpr int kNear = 24;
    static constexpr int kBehind = 8;
    // Long enough for a frame to see the key, short of a second hop.
    static constexpr int kHold = 45;

    // One hop, and the wait until the next may follow.
    static void Step(const QString& key) {
        Tap(key, kHold);
        QThread::msleep(70);
    }

    // Which way what moves in a row of the field goes: the two lanes of the
    // road nearest the start and the flying things run right (+1), the
    // three lanes beyond them left (-1); nothing moves on the snow (0).
    static int Heading(int row) {
        if ((row >= 344 && row <= 412) || (row >= 96 && row < 232)) return 1;
        if (row >= 232 && row < 344) return -1;
        return 0;
    }

    // Nothing that moves in the rows from top to bottom near the frog's
    // column: up to reach pixels on the side things come from, a few on the
    // side they leave by (the frog itself left out, and the snow, where
    // only the gift may be).
    bool Clear(const QImage& shot, QPoint frog, int top, int bottom, int reach) const {
        const QRect self = QRect(frog, QSize(kFrog, kFrog)).adjusted(-2, -2, 2, 2);
        int busy = 0;
        for (int y = std::max(0, top); y <= std::min(bottom, shot.height() - 1); ++y) {
            const int heading = Heading(y);
            if (heading == 0) continue;
            const int left = frog.x() - (heading > 0 ? reach : kBehind);
            const int right = frog.x() + kFrog + (heading < 0 ? reach : kBehind);
            for (int x = std::max(0, left); x <= std::min(right, shot.width() - 1); ++x) {
                if (self.contains(x, y)) continue;
                const QRgb p = shot.pixel(x, y);
                if (Near(p, mBackdrop.pixel(x, y))) continue;
                bool sea = false;
                for (const QImage& frame : mSea) sea = sea || Near(p, frame.pixel(x, y));
                if (!sea && ++busy >= 6) return false;
            }
        }
        return true;
    }

    // On the snow at the top: over to the gift, then up into it.
    static void TowardsTheGift(const QImage& shot, QPoint frog) {
        long sx = 0, n = 0;
        for (int y = 38; y < 100; ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (Near(shot.pixel(x, y), qRgb(0xf6, 0xc9, 0x45))) {
                    sx += x;
                    ++n;
                }
        if (n < 5) {
            QThread::msleep(20);
            return;
        }
        const double dx = static_cast<double>(sx) / n - (frog.x() + kFrog / 2.0);
        if (dx > kHop) {
            Step(QStringLiteral("Right"));
        } else if (dx < -kHop) {
            Step(QStringLiteral("Left"));
        } else {
            Step(QStringLiteral("Up"));
        }
    }

    QImage mBackdrop;
    QList<QImage> mSea;
};
