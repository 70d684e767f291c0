#pragma once
// Where a window may go: the arithmetic of placing windows on the screens,
// kept apart from any window so it can be checked case by case. Rectangles
// are a window's content area (without its frame) in global coordinates.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <optional>

#include "platform/text/UniversalExtension.h"

namespace WindowPlacement {

using UniversalExtension::WindowDimensionsVDL;

struct Screen {
    QRect full;
    // Without the desktop's panels; the same as full where there are none.
    QRect available;
};

// What placement depends on besides the window itself.
struct Environment {
    // The main screen first.
    QList<Screen> screens;
    std::int32_t menuBarHeight = 0;
    // The window's title bar and borders: frame height minus content height.
    std::int32_t frameHeight = 0;
};

// Clamps a requested top and left: the top no higher than the menu bar and
// the frame allow and no lower than the summed screen heights less the
// frame; the left so that 10 pixels of the window stay within the summed
// screen widths. The sums add every screen's size, however they are arranged.
void FixTopLeft(WindowDimensionsVDL& dimensions, const Environment& environment, std::int32_t currentWidth);

// Clamps a requested width and height to the window's limits and to the
// summed screen sizes. Answers the left to which the window itself must be
// moved at once when its present left would put it out of reach at the new
// width (the request's own left is not changed).
std::optional<std::int32_t> FixWidthHeight(WindowDimensionsVDL& dimensions, const Environment& environment,
                                           QSize minimum, QSize maximum, std::int32_t currentLeft);

// The top left corner of a window of this size centred across the main
// screen and a third of the way down it. Nothing without a screen.
std::optional<QPoint> CenterOnMainScreen(const Environment& environment, QSize windowSize);

// The top left corner of a window of this size centred in the screen's
// available area.
QPoint CenterOnScreen(const Screen& screen, QSize windowSize);

// The index of the screen that shows the largest share of the window: the
// first that shows all of it, else the largest share (the first of equal
// shares), or -1 when no screen shows any of it.
std::int32_t ScreenIndex(const QRect& window, const QList<QRect>& screens);
std::int32_t ScreenIndex(const QRect& window, const QList<Screen>& screens);

// The geometry a request asks for: the requested values where flagged, the
// current ones elsewhere.
QRect RequestedRect(const WindowDimensionsVDL& dimensions, const QRect& current);

// When the requested geometry would leave the window on no screen at all,
// moves the request onto the nearest screen (within its available area,
// title bar included) and flags the new top and left. Answers whether it did.
bool BringOntoNearestScreen(WindowDimensionsVDL& dimensions, const QRect& current, const Environment& environment);

} // namespace WindowPlacement
