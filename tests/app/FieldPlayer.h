#pragma once
// A player of the real program who watches the screen and plays the first
// level to its gift: it finds the frog by its colours, hops up the column
// the frog starts in (it crosses the sea on an ice bridge) whenever the
// rows ahead are clear of whatever moves, steps back when something comes
// at it, walks over to the gift on the snow at the top and takes it. It
// knows what a player knows: which way each band of the field moves; the
// rest it reads from the shipped pictures and the screen.
//
// It plays at the game's pace, whatever the machine's: it holds each key
// until the screen shows the hop (the game looks at the keys once a frame),
// it counts its time in frames, reading how long a frame takes from the
// traffic on the screen, and it reads how fast the traffic goes, so that
// when slow frames slow it down the frog waits for a gap no longer than
// at full pace (the level's bonus runs out by the clock). It suits a game
// with a long hop delay, where a key still held after its hop does not hop
// again at once.
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "Driving.h"

// The ceiling of a game played to its gift, in milliseconds of play at the
// game's full pace: many times what the player needs.
inline constexpr int kPlayCeiling = 120000;

class FieldPlayer {
public:
    enum class Outcome { TookTheGift, GameOver, OutOfTime };

    // Where the frog starts, in the play field, and how far one hop takes it.
    static constexpr QPoint kStart{300, 444};
    static constexpr int kHop = 12;

    // The play field as the screen shows it.
    static QImage Look() { return Screen(QRect(PictureCorner(), QSize(640, 480))); }

    // The rows where things move, on the screen: they change on every frame.
    static QRect Traffic() { return QRect(PictureCorner() + QPoint(0, kSeaTop), QSize(640, kStart.y() - kSeaTop)); }

    // The time a frame of the game takes, in milliseconds, read from the
    // screen: the traffic moves on every frame, so the share of quick looks
    // at it that find it moved tells how often frames come. Looks slower
    // than the frames see fewer of them, so the answer errs long, never
    // short. At most a few hundred milliseconds of looking.
    static double FrameInterval() {
        QElapsedTimer clock;
        clock.start();
        QImage last = Screen(Traffic());
        int changes = 0;
        while (changes < 10 && clock.elapsed() < 300) {
            const QImage now = Screen(Traffic());
            if (now != last) ++changes;
            last = now;
        }
        // Until the traffic moves, one frame takes all the time looked.
        return static_cast<double>(clock.elapsed()) / std::max(changes, 1);
    }

    // Waits until the game has drawn two more frames: by then it has looked
    // at the keys as they are now. A key pressed again before the game saw
    // it let go counts as held, and a held key hops again only after the
    // hop delay.
    static bool FramesPass() {
        QImage last = Screen(Traffic());
        int changes = 0;
        return WaitUntil(
            [&] {
                const QImage now = Screen(Traffic());
                if (now != last) ++changes;
                last = now;
                return changes >= 2;
            },
            kStepCeiling, "the game to draw two more frames");
    }

    // One hop: the key held until the frog shows elsewhere (or not at all:
    // run over, or the field gone), then let go and seen let go. False when
    // no frame showed the hop.
    static bool Hop(const QString& window, const QString& key, QPoint from) {
        const bool hopped = HoldUntil(
            window, key,
            [&] {
                const std::optional<QPoint> seen = FindFrog(Look(), from);
                return !seen || *seen != from;
            },
            "the frog to hop");
        FramesPass();
        return hopped;
    }

    // Space for a new life, held until a live frog shows: at the start
    // again, or still where it was (a frog hidden a moment by something
    // passing over it was not run over), or until the title screen shows,
    // when that was the last life. Where the live frog is.
    static std::optional<QPoint> Revive(const QString& window, QPoint near) {
        std::optional<QPoint> alive;
        HoldUntil(
            window, QStringLiteral("space"),
            [&] {
                const QImage shot = Look();
                alive = FindFrog(shot, kStart) == kStart ? std::optional<QPoint>(kStart) : FindFrog(shot, near);
                return alive.has_value() || TitleShows();
            },
            "a live frog or the title screen");
        if (alive) FramesPass();
        return alive;
    }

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

    // Where a frog not found where it was last seen has gone: a held key
    // hops again after the hop delay, so on a slow machine it may be a few
    // hops past there, in a straight line. The first place, outward, where
    // the test finds it, between the top row and the start: the trees on
    // the snow above are green too.
    template <typename Test>
    static std::optional<QPoint> Strayed(const QImage& shot, QPoint from, Test&& there) {
        for (int hops = 1; hops <= kStray; ++hops)
            for (const QPoint step : {QPoint(0, -kHop), QPoint(0, kHop), QPoint(-kHop, 0), QPoint(kHop, 0)}) {
                const QPoint at = from + hops * step;
                if (at.y() >= kTopRow && at.y() <= kStart.y() && there(shot, at)) return at;
            }
        return std::nullopt;
    }
    static bool LightGreenFrog(const QImage& shot, QPoint at) { return FindFrog(shot, at) == at; }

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

    // Plays in the game window until the frog has reached the gift, the game
    // is over (the title screen is back) or the time is up: ms milliseconds
    // (times the patience) of play at the game's full pace of a frame every
    // kFrame milliseconds, so slower frames give it longer. The game must
    // have started.
    Outcome PlayToTheGift(const QString& window, int ms) {
        QElapsedTimer clock;
        clock.start();
        double played = 0;
        double pace = std::min(1.0, kFrame / FrameInterval());
        QPoint frog = kStart;
        bool atTheTop = false;
        const double limit = static_cast<double>(ms) * Patience();
        mSpeeds.clear();
        mCycle = 0;
        // What the play took, said when the gift is taken.
        int runOver = 0, hops = 0;
        QElapsedTimer wall;
        wall.start();
        const auto took = [&] {
            std::fprintf(stderr, "took the gift after %.1f s (%.1f s at the game's full pace), %d hops, run over %d times\n",
                         wall.elapsed() / 1000.0, played / 1000, hops, runOver);
            return Outcome::TookTheGift;
        };
        QImage last;
        QElapsedTimer sinceLast, unseen;
        // Slow frames give the player longer, but never without end.
        while (played < limit && static_cast<double>(wall.elapsed()) < kSlowest * limit) {
            played += static_cast<double>(clock.restart()) * pace;
            const QImage shot = Look();
            // The traffic measured a few times a second: between closer
            // looks it moves too little to tell.
            if (last.isNull() || sinceLast.elapsed() >= 100) {
                if (!last.isNull()) Measure(last, shot, sinceLast.elapsed());
                last = shot;
                sinceLast.start();
            }
            std::optional<QPoint> seen = FindFrog(shot, frog);
            if (!seen && !atTheTop) seen = Strayed(shot, frog, LightGreenFrog);
            if (seen) unseen.invalidate();
            else if (!unseen.isValid()) unseen.start();
            // Only the gift takes a live frog back to the start row from far
            // up the field (one run over stays where it fell until Space).
            // It may do so on the hop that reaches the top row, before the
            // player has seen the frog there, and a key still held for a
            // hop towards the gift may take it a hop along the row at once.
            if (!seen && frog.y() < kStart.y() - kStray * kHop) {
                const std::optional<QPoint> back = FindFrog(shot, kStart);
                if (back && back->y() == kStart.y()) return took();
            }
            if (!seen && atTheTop) {
                // Nothing reaches the frog up there: it is behind the gift
                // it is taking.
                if (TitleShows()) return Outcome::GameOver;
                QThread::msleep(kLookAgain);
                continue;
            }
            if (!seen) {
                if (TitleShows()) return Outcome::GameOver;
                // A frog that strayed and was run over there is looked for
                // only once it has been out of sight a while: something
                // passing over a live frog hides it a moment.
                std::optional<QPoint> dead = DeadFrog(shot, frog) ? std::optional<QPoint>(frog) : std::nullopt;
                if (!dead && unseen.elapsed() > kOutOfSight) dead = Strayed(shot, frog, DeadFrog);
                if (dead) {
                    // A life for the frog back at the start, where nothing
                    // reaches it while the pace is read again. Without one,
                    // the next look finds the title screen.
                    ++runOver;
                    frog = *dead;
                    if (Revive(window, frog) == kStart) {
                        pace = std::min(1.0, kFrame / FrameInterval());
                        frog = kStart;
                    }
                } else {
                    QThread::msleep(kLookAgain);
                }
                continue;
            }
            frog = *seen;
            if (frog.y() <= kTopRow) {
                atTheTop = true;
                TowardsTheGift(window, shot, frog);
            } else if (Clear(shot, frog, frog.y() - 2 * kHop, frog.y() + kFrog, Reach(kMargin))) {
                TimedHop(window, QStringLiteral("Up"), frog);
                ++hops;
            } else if (frog.y() < kStart.y() && !Clear(shot, frog, frog.y(), frog.y() + kFrog, Reach(kNear)) &&
                       Clear(shot, frog, frog.y() + kHop, frog.y() + kHop + kFrog, Reach(kMargin))) {
                TimedHop(window, QStringLiteral("Down"), frog);
                ++hops;
            } else {
                QThread::msleep(kLookAgain);
            }
        }
        std::fprintf(stderr,
                     "gave up after %.0f s of play at the game's full pace (%.0f s) without reaching the gift: "
                     "%d hops, run over %d times, the frog last at (%d, %d)%s, the pace %.2f, reach %d\n",
                     played / 1000, wall.elapsed() / 1000.0, hops, runOver, frog.x(), frog.y(),
                     atTheTop ? " at the top" : "", pace, Reach(kMargin));
        return Outcome::OutOfTime;
    }

private:
    static constexpr int kFrog = 22;
    // How many hops past where it was seen a frog is looked for, and how
    // long it may be out of sight before it counts as run over there.
    static constexpr int kStray = 5;
    static constexpr qint64 kOutOfSight = 1000;
    // How many times its ceiling a game may take on the clock however slow
    // the frames: a quarter of the full pace at the least.
    static constexpr double kSlowest = 4;
    // The row from which nothing can reach the frog.
    static constexpr int kTopRow = 72;
    static constexpr int kSeaTop = 100;
    // How far the rows ahead must be clear on the side things come from,
    // how close something may come before the frog steps back, and how far
    // past the frog something must have gone.
    static constexpr int kMargin = 48;
    static constexpr int kNear = 24;
    static constexpr int kBehind = 8;
    // The game's frame at its full pace, in milliseconds, and how far the
    // fastest traffic goes in a millisecond then (half a pixel a frame at
    // half speed, the speed these tests choose).
    static constexpr double kFrame = 16;
    static constexpr double kFullSpeed = 0.5 / kFrame;
    // The reach never falls below what the traffic goes while the player
    // hops this many times, nor below a few pixels.
    static constexpr double kCycles = 3;
    static constexpr int kLeastReach = 8;
    // The lanes of the road, each the rows its cars take and the way they
    // go, and how far traffic may go between two looks to be measured.
    struct Lane {
        int top, bottom, heading;
    };
    static constexpr Lane kLanes[] = {{243, 263, -1}, {276, 296, -1}, {311, 331, -1}, {350, 370, 1}, {386, 406, 1}};
    static constexpr int kMaxShift = 48;
    // The pause before a new look when there is nothing to do, which leaves
    // the program the processor.
    static constexpr int kLookAgain = 20;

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

    // How far from the frog on the side things come from a row must be
    // clear, for what it is at the game's full pace: as far as the fastest
    // traffic seen lately goes in the time the full-pace reach gives, or in
    // a few of the player's hops if they take longer. Never further than at
    // full pace; the full-pace reach until the traffic has been measured.
    int Reach(int atFullPace) const {
        if (mSpeeds.isEmpty()) return atFullPace;
        const double speed = *std::max_element(mSpeeds.begin(), mSpeeds.end());
        const double warning = std::max(atFullPace / kFullSpeed, kCycles * mCycle);
        return std::clamp(static_cast<int>(std::ceil(speed * warning)), kLeastReach, atFullPace);
    }

    // A hop, its time kept: the longest of the player's hops so far.
    void TimedHop(const QString& window, const QString& key, QPoint from) {
        QElapsedTimer hop;
        hop.start();
        Hop(window, key, from);
        mCycle = std::max(mCycle, static_cast<double>(hop.elapsed()));
    }

    // The rows of the play field the lanes of the road take.
    static QRect Lanes() { return QRect(0, kLanes[0].top, 640, kLanes[4].bottom - kLanes[0].top + 1); }

    // How many pixels of each column of a lane show something on the road.
    QList<int> Profile(const QImage& shot, const Lane& lane) const {
        QList<int> profile(shot.width(), 0);
        for (int y = lane.top; y <= lane.bottom; ++y) {
            const auto* seen = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
            const auto* ground = reinterpret_cast<const QRgb*>(mBackdrop.constScanLine(y));
            for (int x = 0; x < shot.width(); ++x) profile[x] += !Near(seen[x], ground[x]);
        }
        return profile;
    }

    // The speed of the traffic between two looks ms apart, in pixels a
    // millisecond, kept among the last few: for each lane with cars in both,
    // the shift that best lines up the first look's cars with the second's.
    // Looks with no frame between them tell nothing of the speed.
    void Measure(const QImage& before, const QImage& after, qint64 ms) {
        if (ms > kMaxShift / kFullSpeed || before.copy(Lanes()) == after.copy(Lanes())) return;
        double fastest = -1;
        for (const Lane& lane : kLanes) {
            const QList<int> a = Profile(before, lane), b = Profile(after, lane);
            if (std::count_if(a.begin(), a.end(), [](int n) { return n > 0; }) < 10 ||
                std::count_if(b.begin(), b.end(), [](int n) { return n > 0; }) < 10)
                continue;
            int best = 0;
            double least = -1;
            for (int shift = 0; shift <= kMaxShift; ++shift) {
                long error = 0, columns = 0;
                for (int x = 0; x < a.size(); ++x) {
                    const int to = x + lane.heading * shift;
                    if (to < 0 || to >= b.size()) continue;
                    error += std::abs(a[x] - b[to]);
                    ++columns;
                }
                const double perColumn = static_cast<double>(error) / std::max(columns, 1L);
                if (least < 0 || perColumn < least) {
                    least = perColumn;
                    best = shift;
                }
            }
            fastest = std::max(fastest, best / static_cast<double>(ms));
        }
        if (fastest < 0) return;
        mSpeeds.append(fastest);
        if (mSpeeds.size() > 8) mSpeeds.removeFirst();
    }

    // On the snow at the top: over to the gift, then up into it.
    static void TowardsTheGift(const QString& window, const QImage& shot, QPoint frog) {
        long sx = 0, n = 0;
        for (int y = 38; y < 100; ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (Near(shot.pixel(x, y), qRgb(0xf6, 0xc9, 0x45))) {
                    sx += x;
                    ++n;
                }
        if (n < 5) {
            QThread::msleep(kLookAgain);
            return;
        }
        const double dx = static_cast<double>(sx) / n - (frog.x() + kFrog / 2.0);
        if (dx > kHop) {
            Hop(window, QStringLiteral("Right"), frog);
        } else if (dx < -kHop) {
            Hop(window, QStringLiteral("Left"), frog);
        } else {
            Hop(window, QStringLiteral("Up"), frog);
        }
    }

    QImage mBackdrop;
    QList<QImage> mSea;
    // The traffic's speeds measured lately, and the longest hop so far.
    QList<double> mSpeeds;
    double mCycle = 0;
};
