// Placing windows on the screens, case by case, without any window.
#include <QWidget>
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "ui/windows/WindowPlacement.h"

namespace {

using UniversalExtension::WindowDimensionsVDL;
using namespace WindowPlacement;

// One 1440 x 900 screen under a 22-pixel menu bar, windows with a 22-pixel
// title bar.
Environment OneScreen() {
    Environment e;
    e.screens = {{QRect(0, 0, 1440, 900), QRect(0, 22, 1440, 878)}};
    e.menuBarHeight = 22;
    e.frameHeight = 22;
    return e;
}

// Screen 0 at 0,0 of 1440 by 900; screen 1 to its right, 1920 by 1080.
Environment TwoScreens() {
    Environment e = OneScreen();
    e.screens.append({QRect(1440, 0, 1920, 1080), QRect(1440, 0, 1920, 1080)});
    return e;
}

WindowDimensionsVDL Request(std::int32_t top, std::int32_t left, std::int32_t width = 0, std::int32_t height = 0) {
    WindowDimensionsVDL d;
    d.Top = top;
    d.Left = left;
    d.Width = width;
    d.Height = height;
    return d;
}

TEST(Placement, TopAndLeftAreClampedToTheSummedScreens) {
    const struct {
        std::int32_t top, left, currentWidth;
        std::int32_t wantTop, wantLeft;
    } cases[] = {
        {10, 100, 500, 44, 100},      // above the menu bar and title bar
        {2000, 100, 500, 878, 100},   // below the screen: the title bar stays on it
        {300, 1500, 500, 300, 1430},  // right of the screen: 10 pixels stay on it
        {300, -900, 500, 300, -490},  // left of the screen, by more than the width
        {300, -500, 500, 300, -500},  // exactly one width to the left: kept
        {44, 1440, 500, 44, 1440},    // the summed width itself is not beyond it
        {878, 0, 500, 878, 0},        // the lowest top allowed
        {0, 0, 500, 44, 0},           // "only the top given": the left of 0 stays 0
    };
    for (const auto& c : cases) {
        WindowDimensionsVDL d = Request(c.top, c.left);
        FixTopLeft(d, OneScreen(), c.currentWidth);
        EXPECT_EQ(d.Top, c.wantTop) << "top " << c.top << " left " << c.left;
        EXPECT_EQ(d.Left, c.wantLeft) << "top " << c.top << " left " << c.left;
        EXPECT_FALSE(d.applyTop || d.applyLeft) << "clamping sets no flag";
    }
}

TEST(Placement, TheLowerLimitWinsOverTheUpperOne) {
    // A screen lower than menu bar and frame together: the bottom limit
    // comes last and wins.
    Environment e;
    e.screens = {{QRect(0, 0, 800, 30), QRect(0, 0, 800, 30)}};
    e.menuBarHeight = 22;
    e.frameHeight = 22;
    WindowDimensionsVDL d = Request(0, 0);
    FixTopLeft(d, e, 100);
    EXPECT_EQ(d.Top, 8);
}

TEST(Placement, SizesAreClampedToTheLimitsAndTheScreens) {
    const QSize noMinimum(0, 0);
    const QSize noMaximum(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const struct {
        std::int32_t width, height;
        QSize minimum, maximum;
        std::int32_t wantWidth, wantHeight;
    } cases[] = {
        {500, 1000, noMinimum, noMaximum, 500, 856},         // taller than the screens
        {900, 400, noMinimum, QSize(800, 600), 800, 400},    // above the window's maximum
        {100, 50, QSize(200, 120), noMaximum, 200, 120},     // below the window's minimum
        {2000, 400, noMinimum, noMaximum, 1440, 400},        // wider than the screens
        {500, 900, noMinimum, noMaximum, 500, 900},          // exactly the screens' height
        {500, 1000, noMinimum, QSize(2000, 950), 500, 856},  // the maximum still above the screens
    };
    for (const auto& c : cases) {
        WindowDimensionsVDL d = Request(0, 0, c.width, c.height);
        const auto moveTo = FixWidthHeight(d, OneScreen(), c.minimum, c.maximum, 100);
        EXPECT_EQ(d.Width, c.wantWidth) << c.width << "x" << c.height;
        EXPECT_EQ(d.Height, c.wantHeight) << c.width << "x" << c.height;
        EXPECT_FALSE(moveTo.has_value());
    }
}

TEST(Placement, AWindowFarLeftIsMovedBeforeItsWidthIsApplied) {
    const QSize noMaximum(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    WindowDimensionsVDL d = Request(0, 7, 500, 300);
    EXPECT_EQ(FixWidthHeight(d, OneScreen(), QSize(0, 0), noMaximum, -800), std::optional<std::int32_t>(-490));
    EXPECT_EQ(d.Left, 7) << "the request's own left is not changed";
    // The new width decides: 400 wide, -450 is beyond reach; 500 wide it is not.
    WindowDimensionsVDL narrow = Request(0, 0, 400, 300);
    EXPECT_EQ(FixWidthHeight(narrow, OneScreen(), QSize(0, 0), noMaximum, -450), std::optional<std::int32_t>(-390));
    WindowDimensionsVDL wide = Request(0, 0, 500, 300);
    EXPECT_FALSE(FixWidthHeight(wide, OneScreen(), QSize(0, 0), noMaximum, -450).has_value());
}

TEST(Placement, CentringPutsTheWindowAThirdOfTheWayDown) {
    EXPECT_EQ(CenterOnMainScreen(OneScreen(), QSize(500, 400)), std::optional<QPoint>(QPoint(470, 196)));
    // Too tall to fit: no higher than the available top plus the title bar.
    EXPECT_EQ(CenterOnMainScreen(OneScreen(), QSize(500, 1000)), std::optional<QPoint>(QPoint(470, 44)));
    // Fractions are dropped.
    EXPECT_EQ(CenterOnMainScreen(OneScreen(), QSize(501, 401)), std::optional<QPoint>(QPoint(469, 195)));
    // The second screen plays no part.
    EXPECT_EQ(CenterOnMainScreen(TwoScreens(), QSize(500, 400)), std::optional<QPoint>(QPoint(470, 196)));
    EXPECT_FALSE(CenterOnMainScreen(Environment(), QSize(500, 400)).has_value());
}

TEST(Placement, CentringFollowsAMainScreenAwayFromTheOrigin) {
    Environment e = OneScreen();
    e.screens = {{QRect(1920, 0, 1440, 900), QRect(1920, 22, 1440, 878)}};
    EXPECT_EQ(CenterOnMainScreen(e, QSize(500, 400)), std::optional<QPoint>(QPoint(1920 + 470, 196)));
}

TEST(Placement, TheScreenShowingMostOfTheWindow) {
    const QList<QRect> screens = {QRect(0, 0, 1440, 900), QRect(1440, 0, 1920, 1080)};
    const struct {
        QRect window;
        std::int32_t want;
    } cases[] = {
        {QRect(1300, 100, 400, 300), 1},    // shares 0.35 and 0.65
        {QRect(1100, 100, 400, 300), 0},    // shares 0.85 and 0.15
        {QRect(1500, 100, 400, 300), 1},    // wholly on screen 1
        {QRect(100, 100, 400, 300), 0},     // wholly on screen 0
        {QRect(5000, 5000, 400, 300), -1},  // on neither
        {QRect(1240, 100, 400, 300), 0},    // an even split: the first
        {QRect(1300, 850, 400, 300), 1},    // partly below screen 0, less of it there
        {QRect(-400, 0, 400, 300), -1},     // touching the left edge only
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenIndex(c.window, screens), c.want)
            << c.window.x() << "," << c.window.y() << " " << c.window.width() << "x" << c.window.height();
    }
    EXPECT_EQ(ScreenIndex(QRect(0, 0, 100, 100), QList<QRect>()), -1) << "no screens at all";
}

TEST(Placement, TheFirstScreenShowingAllOfTheWindowWins) {
    // Overlapping (mirrored) screens both show the whole window.
    const QList<QRect> screens = {QRect(0, 0, 800, 600), QRect(0, 0, 1440, 900)};
    EXPECT_EQ(ScreenIndex(QRect(10, 10, 300, 200), screens), 0);
    EXPECT_EQ(ScreenIndex(QRect(700, 10, 300, 200), screens), 1);
}

TEST(Placement, AWindowOffEveryScreenComesBackOntoTheNearest) {
    const QRect current(100, 100, 400, 300);
    const struct {
        const char* what;
        Environment environment;
        WindowDimensionsVDL request;
        bool moved;
        std::int32_t wantTop, wantLeft;
    } cases[] = {
        // Below screen 0 but within the summed heights of both screens.
        {"below the shorter screen", TwoScreens(), [] {
             auto d = Request(1500, 100);
             d.applyTop = d.applyLeft = true;
             return d;
         }(), true, 600, 100},
        // The summed width itself: no pixel left on the screen.
        {"at the right edge", OneScreen(), [] {
             auto d = Request(300, 1440);
             d.applyTop = d.applyLeft = true;
             return d;
         }(), true, 300, 1040},
        // A screen that is gone: the saved place lies beyond the others.
        {"far right of both", TwoScreens(), [] {
             auto d = Request(200, 4000);
             d.applyTop = d.applyLeft = true;
             return d;
         }(), true, 200, 2960},
        // Only a size requested, for a window that stays on the screen.
        {"size only, window on the screen", OneScreen(), [] {
             auto d = Request(0, 0, 400, 300);
             d.applyWidth = d.applyHeight = true;
             return d;
         }(), false, 0, 0},
        // Ten pixels on the screen is on the screen.
        {"ten pixels showing", OneScreen(), [] {
             auto d = Request(300, 1430);
             d.applyTop = d.applyLeft = true;
             return d;
         }(), false, 300, 1430},
    };
    for (const auto& c : cases) {
        WindowDimensionsVDL d = c.request;
        const bool moved = BringOntoNearestScreen(d, current, c.environment);
        EXPECT_EQ(moved, c.moved) << c.what;
        if (c.moved) {
            EXPECT_EQ(d.Top, c.wantTop) << c.what;
            EXPECT_EQ(d.Left, c.wantLeft) << c.what;
            EXPECT_TRUE(d.applyTop && d.applyLeft) << c.what;
            EXPECT_NE(ScreenIndex(RequestedRect(d, current), c.environment.screens), -1) << c.what;
        } else {
            EXPECT_EQ(d.Top, c.request.Top) << c.what;
            EXPECT_EQ(d.Left, c.request.Left) << c.what;
        }
    }
}

TEST(Placement, AWindowPresentlyOffScreenWithOnlyASizeRequestedComesBack) {
    WindowDimensionsVDL d = Request(0, 0, 400, 300);
    d.applyWidth = d.applyHeight = true;
    ASSERT_TRUE(BringOntoNearestScreen(d, QRect(3000, -2000, 200, 200), OneScreen()));
    // Nearest to the top right corner of the available area, title bar on it.
    EXPECT_EQ(d.Left, 1040);
    EXPECT_EQ(d.Top, 22 + 22);
    EXPECT_EQ(d.Width, 400);
    EXPECT_EQ(d.Height, 300);
}

TEST(Placement, AWindowLargerThanTheNearestScreenGoesToItsTopLeft) {
    WindowDimensionsVDL d = Request(5000, 5000, 3000, 2000);
    d.applyTop = d.applyLeft = d.applyWidth = d.applyHeight = true;
    ASSERT_TRUE(BringOntoNearestScreen(d, QRect(), OneScreen()));
    EXPECT_EQ(d.Left, 0);
    EXPECT_EQ(d.Top, 44);
}

TEST(Placement, WithoutScreensNothingIsMoved) {
    WindowDimensionsVDL d = Request(5000, 5000);
    d.applyTop = d.applyLeft = true;
    EXPECT_FALSE(BringOntoNearestScreen(d, QRect(0, 0, 10, 10), Environment()));
    EXPECT_EQ(d.Top, 5000);
}

} // namespace
