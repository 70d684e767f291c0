/*
 * Works out window positions and sizes without touching any window. FixTopLeft, FixWidthHeight and
 * BringOntoNearestScreen rewrite the request they are given; the other functions only return a
 * result. BringOntoNearestScreen merges the request with the current geometry through
 * RequestedRect and asks ScreenIndex whether any screen would show it. Coordinates are mostly
 * combined in 64 bits, so that extreme requests cannot overflow, and come back to 32 bits through
 * ToInt32.
 */
#include "WindowPlacement.h"

#include <algorithm>
#include <limits>

namespace WindowPlacement {
namespace {

struct Sums {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// Two 1920 by 1080 screens side by side sum to 3840 by 2160, so the limits built on this can be
// wider than the real desktop.
Sums SummedScreenSize(const QList<Screen>& screens) {
    Sums sums;
    for (const Screen& screen : screens) {
        sums.width += screen.full.width();
        sums.height += screen.full.height();
    }
    return sums;
}

// Stops at the nearest 32-bit limit instead of wrapping round to the other sign.
std::int32_t ToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The gap between two rectangles along one axis (0 when they overlap).
std::int64_t Gap(std::int64_t start, std::int64_t end, std::int64_t otherStart, std::int64_t otherEnd) {
    if (end <= otherStart) return otherStart - end;
    if (otherEnd <= start) return start - otherEnd;
    return 0;
}

// Lo when the range is empty, else value brought into [lo, hi].
std::int64_t Within(std::int64_t value, std::int64_t lo, std::int64_t hi) {
    return hi < lo ? lo : std::clamp(value, lo, hi);
}

} // namespace

void FixTopLeft(WindowDimensionsVDL& d, const Environment& environment, std::int32_t currentWidth) {
    const Sums sums = SummedScreenSize(environment.screens);
    const std::int64_t lowestTop = std::int64_t(environment.menuBarHeight) + environment.frameHeight;
    std::int64_t top = d.Top;
    std::int64_t left = d.Left;
    if (top < lowestTop) top = lowestTop;
    // With a current width of 400, a left below -400 becomes -390, which leaves the last 10 pixels
    // in reach.
    if (left < -std::int64_t(currentWidth)) left = 10 - std::int64_t(currentWidth);
    // Tested after the upper limit, so the lower one wins when the screens are too short for both.
    if (sums.height - environment.frameHeight < top) top = sums.height - environment.frameHeight;
    if (sums.width < left) left = sums.width - 10;
    d.Top = ToInt32(top);
    d.Left = ToInt32(left);
}

std::optional<std::int32_t> FixWidthHeight(WindowDimensionsVDL& d, const Environment& environment, QSize minimum,
                                           QSize maximum, std::int32_t currentLeft) {
    const Sums sums = SummedScreenSize(environment.screens);
    // The maximum is applied last and wins if it is smaller than the minimum.
    std::int64_t width = std::min<std::int64_t>(std::max(d.Width, minimum.width()), maximum.width());
    std::int64_t height = std::min<std::int64_t>(std::max(d.Height, minimum.height()), maximum.height());
    // The screens come after the window's own limits and can push the size below its minimum. With
    // a summed height of 1080, a frame of 30 and a menu bar of 20, a height of 1200 becomes 1030.
    if (sums.height < height) height = sums.height - environment.frameHeight - environment.menuBarHeight;
    if (sums.width < width) width = sums.width;
    d.Width = ToInt32(width);
    d.Height = ToInt32(height);
    // Uses the width just fixed: at 300 wide, a window now at -400 must move to -290.
    if (currentLeft < -width) return ToInt32(10 - width);
    return std::nullopt;
}

QPoint CenterOnScreen(const Screen& screen, QSize windowSize) {
    const QRect& area = screen.available;
    // For a window wider than the area the difference is negative, so it sticks out on both sides.
    const std::int64_t left = area.left() + (std::int64_t(area.width()) - windowSize.width()) / 2;
    const std::int64_t top = area.top() + (std::int64_t(area.height()) - windowSize.height()) / 2;
    return QPoint(ToInt32(left), ToInt32(top));
}

std::optional<QPoint> CenterOnMainScreen(const Environment& environment, QSize windowSize) {
    if (environment.screens.isEmpty()) return std::nullopt;
    const Screen& main = environment.screens.first();
    // A double keeps the division by 3 below from truncating early. With 1040 available, a window
    // 410 high, a frame of 30 and a menu bar of 20, the offset is 600 / 3 + 50 = 250.
    const double frame = environment.frameHeight;
    // Offsets from the main screen's corner: the window system may put the
    // main screen anywhere in the global coordinates.
    std::int64_t top = main.full.top() + static_cast<std::int64_t>((main.available.height() - windowSize.height() - frame) / 3.0 +
                                                                   environment.menuBarHeight + frame);
    const std::int64_t highest = std::int64_t(main.available.top()) + environment.frameHeight;
    // A window taller than the area gets a negative third, which could push its title bar above
    // the available area.
    if (top < highest) top = highest;
    const std::int64_t left =
        main.full.left() + static_cast<std::int64_t>(main.full.width() / 2.0 - windowSize.width() / 2.0);
    return QPoint(ToInt32(left), ToInt32(top));
}

std::int32_t ScreenIndex(const QRect& window, const QList<QRect>& screens) {
    const std::int64_t area = std::int64_t(window.width()) * window.height();
    std::int32_t best = -1;
    double bestShare = 0.0;
    for (std::int32_t i = 0; i < screens.size(); ++i) {
        const QRect& screen = screens.at(i);
        // From here the window is measured from the screen's corner, so the screen spans 0 to its
        // width and height.
        const std::int64_t left = std::int64_t(window.left()) - screen.left();
        const std::int64_t top = std::int64_t(window.top()) - screen.top();
        const std::int64_t x0 = std::max<std::int64_t>(left, 0);
        const std::int64_t x1 = std::min<std::int64_t>(left + window.width(), screen.width());
        const std::int64_t y0 = std::max<std::int64_t>(top, 0);
        const std::int64_t y1 = std::min<std::int64_t>(top + window.height(), screen.height());
        // Without the test, a window apart on both axes would multiply two negative lengths into a
        // positive overlap.
        const std::int64_t overlap = (x1 < x0 || y1 < y0) ? 0 : (x1 - x0) * (y1 - y0);
        // An empty window has area 0 and so matches the first screen, wherever it lies.
        if (overlap == area) return i;
        const double share = area > 0 ? double(overlap) / double(area) : 0.0;
        // Strictly greater, so the first of equal shares stays and a share of 0 leaves -1 in
        // place.
        if (share > bestShare) {
            bestShare = share;
            best = i;
        }
    }
    return best;
}

std::int32_t ScreenIndex(const QRect& window, const QList<Screen>& screens) {
    QList<QRect> full;
    // The full rectangles count, so a window hidden behind a desktop panel is still on its screen.
    for (const Screen& screen : screens) full.append(screen.full);
    return ScreenIndex(window, full);
}

QRect RequestedRect(const WindowDimensionsVDL& d, const QRect& current) {
    return QRect(d.applyLeft ? d.Left : current.left(), d.applyTop ? d.Top : current.top(),
                 d.applyWidth ? d.Width : current.width(), d.applyHeight ? d.Height : current.height());
}

bool BringOntoNearestScreen(WindowDimensionsVDL& d, const QRect& current, const Environment& environment) {
    if (environment.screens.isEmpty()) return false;
    const QRect wanted = RequestedRect(d, current);
    // Even one visible pixel is enough to leave the request alone.
    if (ScreenIndex(wanted, environment.screens) != -1) return false;

    const Screen* nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const Screen& screen : environment.screens) {
        const QRect area = screen.available.isEmpty() ? screen.full : screen.available;
        // The ends are left plus width, because QRect::right() is one pixel less.
        const std::int64_t dx = Gap(wanted.left(), std::int64_t(wanted.left()) + wanted.width(), area.left(),
                                    std::int64_t(area.left()) + area.width());
        const std::int64_t dy = Gap(wanted.top(), std::int64_t(wanted.top()) + wanted.height(), area.top(),
                                    std::int64_t(area.top()) + area.height());
        // The squared distance orders the screens just as the distance would, without a root.
        const double distance = double(dx) * double(dx) + double(dy) * double(dy);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = &screen;
        }
    }
    // Never null here: the list is not empty, and each distance is finite and so below the
    // starting infinity.
    const QRect area = nearest->available.isEmpty() ? nearest->full : nearest->available;
    // On an area from 0 to 1920, a window 400 wide wanted at 2500 goes to 1520. One wider than the
    // area starts at its left edge.
    const std::int64_t left = Within(wanted.left(), area.left(), std::int64_t(area.left()) + area.width() - wanted.width());
    // The rectangle excludes the frame, so the top starts one frame height down to leave room for
    // the title bar. That limit also holds for a window too tall to fit.
    const std::int64_t top = Within(wanted.top(), std::int64_t(area.top()) + environment.frameHeight,
                                    std::int64_t(area.top()) + area.height() - wanted.height());
    d.Left = ToInt32(left);
    d.Top = ToInt32(top);
    d.applyLeft = true;
    d.applyTop = true;
    return true;
}

} // namespace WindowPlacement
