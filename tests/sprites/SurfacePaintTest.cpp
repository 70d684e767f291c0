// A sprite surface in a shown window on real GL: frames read back show the
// backdrop, the tiles, the sprites in priority order and the overlay.
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QScreen>
#include <gtest/gtest.h>

#include "SpriteTestSupport.h"
#include "gl/RBGLGraphics.h"
#include "gl/RBGLPicture.h"
#include "harness/GlWindowFixture.h"
#include "sprites/SpriteTimer.h"

using namespace SpriteTest;
using Framework::Picture;

namespace {

// The tests here open a real window, set up a backdrop, sprites and signal handlers, then call
// Update or Refresh(true) and read pixels back through Frame. Update runs a whole frame: it moves
// time on, sorts the sprites and repaints, while Refresh(true) repaints the list as it stands.
// Several tests depend on that difference to show which state a paint uses. Later tests close the
// window or the surface to see what happens to a running timer, and the last one records GL calls
// instead of looking at pixels.
class SurfaceWindowTest : public GlWindowTestOf<RBGLSpriteSurface> {
protected:
    // A reference to the fixture's own pointer, not a copy, so it follows whatever Open or a test
    // assigns to canvas later on.
    RBGLSpriteSurface*& surface = canvas;

    // Attaching puts the sprite at the end of the list. Its priority has no effect on the drawing
    // order until the next Update sorts the list.
    ProbePtr Add(Framework::PicturePtr picture, float x, float y, std::int32_t priority = 0) {
        auto s = ProbeSprite::Make(std::move(picture), x, y, 0, priority);
        surface->Attach(s);
        return s;
    }
    // A picture whose left half is one colour and right half another.
    static Framework::PicturePtr Halves(int w, int h, QRgb left, QRgb right) {
        // The whole picture is filled first and the left part painted over it, so with an odd
        // width the spare column goes to the right colour. At width 32, columns 0 to 15 are left
        // and 16 to 31 are right.
        auto p = Picture::New(w, h);
        p->Fill(right);
        p->FillRect(left, 0, 0, w / 2, h);
        return p;
    }
};

} // namespace

// The two sprites cover 200 to 239 and 220 to 259 on both axes. Pixel 230 lies in both and shows
// the order, 245 lies in the lower one alone, and 252 falls in the overlay's square of 250 to 255.
// The higher priority is attached first, so drawing in plain attach order would put yellow at 230
// and fail.
TEST_F(SurfaceWindowTest, FrameShowsBackdropSpritesByPriorityAndOverlayOnTop) {
    Open();
    surface->SetBackdrop(Halves(32, 32, 0xff0000, 0x0000ff));
    auto top = Add(Solid(40, 40, 0x00ff00), 200, 200, 2);
    auto under = Add(Solid(40, 40, 0xffff00), 220, 220, 1);
    int overlays = 0;
    QObject::connect(surface, &RBGLSpriteSurface::PaintOverlay, [&](std::shared_ptr<RBGL::RBGLGraphics> g) {
        ++overlays;
        g->SetForeColor(0xff00ff);
        g->FillRect(250, 250, 6, 6);
    });
    surface->Update();
    // Checked before Frame is called, so a repaint left for the event loop to do later would count
    // 0 here.
    EXPECT_EQ(overlays, 1) << "one overlay per frame, drawn synchronously";
    const auto f = Frame();
    EXPECT_RGB_NEAR(f->Pixel(5, 300), 0xff0000) << "backdrop tiled";
    EXPECT_RGB_NEAR(f->Pixel(20, 300), 0x0000ff);
    EXPECT_RGB_NEAR(f->Pixel(37, 300), 0xff0000);
    EXPECT_RGB_NEAR(f->Pixel(630, 470), 0x0000ff); // 630 mod 32 = 22
    EXPECT_RGB_NEAR(f->Pixel(205, 205), 0x00ff00);
    EXPECT_RGB_NEAR(f->Pixel(230, 230), 0x00ff00) << "higher priority on top, though attached first";
    EXPECT_RGB_NEAR(f->Pixel(245, 245), 0xffff00);
    EXPECT_RGB_NEAR(f->Pixel(252, 252), 0xff00ff) << "the overlay above the sprites";
}

// The sprites overlap from 120 to 139. Refresh(true) repaints without sorting, so the sprite of
// priority -5 is still last in the list and covers the other; the following Update moves it in
// front of the one with 5, where it is painted first and covered.
TEST_F(SurfaceWindowTest, NewlyAttachedSpriteDrawsLastUntilTheNextFrame) {
    Open();
    Add(Solid(40, 40, 0x00ff00), 100, 100, 5);
    surface->Update();
    Add(Solid(40, 40, 0xffff00), 120, 120, -5);
    surface->Refresh(true);
    EXPECT_RGB_NEAR(Frame()->Pixel(130, 130), 0xffff00) << "listed last, drawn last";
    surface->Update();
    EXPECT_RGB_NEAR(Frame()->Pixel(130, 130), 0x00ff00) << "sorted in behind";
}

TEST_F(SurfaceWindowTest, BackdropFollowsTheScrollOrStretches) {
    Open();
    surface->SetBackdrop(Halves(32, 32, 0xff0000, 0x0000ff));
    // With a scroll of 8, surface column x shows picture column (x + 8) mod 32: 0 gives 8 (red), 9
    // gives 17 (blue) and 24 gives 0 again (red).
    surface->SetScrollX(8);
    surface->Update();
    auto f = Frame();
    EXPECT_RGB_NEAR(f->Pixel(0, 100), 0xff0000);
    EXPECT_RGB_NEAR(f->Pixel(9, 100), 0x0000ff) << "the scroll is the offset into the picture";
    EXPECT_RGB_NEAR(f->Pixel(24, 100), 0xff0000);
    // Stretched over 640 pixels the colours meet near 320. The samples at 100 and 500 stay far
    // from that edge, so filtering there cannot disturb them.
    surface->StretchBackdrop = true;
    surface->Update();
    f = Frame();
    EXPECT_RGB_NEAR(f->Pixel(100, 100), 0xff0000);
    EXPECT_RGB_NEAR(f->Pixel(500, 100), 0x0000ff);
}

// A sprite at 300 under a scroll of 250 lands at 50 to 69 on the screen. The second sample looks
// where it would have been without the scroll.
TEST_F(SurfaceWindowTest, SpritesMoveWithTheScroll) {
    Open();
    Add(Solid(20, 20, 0x00ff00), 300, 100);
    surface->SetScrollX(250);
    surface->Update();
    const auto f = Frame();
    EXPECT_RGB_NEAR(f->Pixel(55, 110), 0x00ff00);
    EXPECT_RGB_NEAR(f->Pixel(305, 110), 0x000000) << "cleared to black";
}

TEST_F(SurfaceWindowTest, TilesArePaintedClippedWhereTheirColumnsLie) {
    Open();
    std::vector<std::pair<int, int>> seen;
    QObject::connect(surface, &RBGLSpriteSurface::PaintTile,
                     [&](std::shared_ptr<RBGL::RBGLGraphics> tile, std::int32_t column, std::int32_t row) {
                         seen.emplace_back(column, row);
                         // Comparing with 0 keeps the chequers right for negative indices too: (-1
                         // + 0) % 2 is -1 in C++, which still counts as odd.
                         tile->SetForeColor((column + row) % 2 == 0 ? 0x404040u : 0xc0c0c0u);
                         // Without the clip the last tile, column 11 of row 8 with the odd sum 19,
                         // would paint the whole surface light, and the dark pixel at 63 would
                         // fail.
                         tile->FillRect(-1000, -1000, 5000, 5000); // the clip keeps it to the tile
                     });
    surface->Update();
    // 640 / 64 is 10 columns and 480 / 64 is 7 whole rows. Three more of each make 13 by 10.
    ASSERT_EQ(seen.size(), 130u);
    EXPECT_EQ(seen.front(), std::make_pair(-1, -1));
    EXPECT_EQ(seen.back(), std::make_pair(11, 8));
    auto f = Frame();
    EXPECT_RGB_NEAR(f->Pixel(63, 10), 0x404040);
    EXPECT_RGB_NEAR(f->Pixel(64, 10), 0xc0c0c0);
    EXPECT_RGB_NEAR(f->Pixel(64, 64), 0x404040);

    surface->SetScrollX(100);
    surface->Update();
    f = Frame();
    EXPECT_RGB_NEAR(f->Pixel(27, 10), 0xc0c0c0) << "column 1 drawn from x = -36";
    EXPECT_RGB_NEAR(f->Pixel(28, 10), 0x404040) << "column 2 from x = 28";
}

TEST_F(SurfaceWindowTest, PaintRunsTilesThenSpritesThenOverlay) {
    Open();
    QStringList order;
    QObject::connect(surface, &RBGLSpriteSurface::PaintTile, [&](auto, std::int32_t, std::int32_t) {
        // A run of tiles is noted once, so the expected list stays short, yet a tile painted after
        // a sprite would still show up as a second entry.
        if (order.isEmpty() || order.back() != "tile") order << "tile";
    });
    QObject::connect(surface, &RBGLSpriteSurface::PaintOverlay, [&](auto) { order << "overlay"; });
    auto back = Add(Solid(4, 4), 10, 10, 1);
    auto front = Add(Solid(4, 4), 10, 10, 2);
    auto detached = Add(Solid(4, 4), 10, 10, 3);
    back->onPaint = [&](const auto&) { order << "back"; };
    front->onPaint = [&](const auto&) { order << "front"; };
    detached->onPaint = [&](const auto&) { order << "detached"; };
    surface->Update();
    order.clear();
    // Remove leaves the sprite in the list until the next Update, and Refresh(true) runs none. The
    // paint itself therefore has to pass over a sprite that is listed but detached.
    surface->Remove(detached);
    surface->Refresh(true);
    EXPECT_EQ(order, (QStringList{"tile", "back", "front", "overlay"}));
}

TEST_F(SurfaceWindowTest, HiddenWindowPaintsNothing) {
    Open();
    int events = 0;
    QObject::connect(surface, &RBGLSpriteSurface::PaintTile, [&](auto, std::int32_t, std::int32_t) { ++events; });
    QObject::connect(surface, &RBGLSpriteSurface::PaintOverlay, [&](auto) { ++events; });
    auto s = Add(Solid(4, 4), 10, 10);
    // Hidden only after Open, so the GL context exists and visibility alone decides. Painting is
    // then tried both ways, by a direct paint event and through Update.
    window->hide();
    surface->Event_Paint(surface->Graphics());
    surface->Update();
    EXPECT_EQ(events, 0);
    EXPECT_EQ(s->paints, 0);
    EXPECT_EQ(s->elapsed.size(), 1u) << "the frame itself still runs";
}

// The picture spans x 100 to 139, and the samples at 105 and 135 lie 15 pixels either side of its
// centre at 120. A half turn about the centre swaps the colours within the same rectangle, whereas
// a turn about the corner would carry the sprite away from both samples.
TEST_F(SurfaceWindowTest, SpritesMirrorAndTurnAboutTheirCentre) {
    Open();
    auto s = Add(Halves(40, 20, 0x00ff00, 0x0000ff), 100, 100);
    struct Case {
        const char* name;
        bool flipX;
        float orientation;
        QRgb left, right;
    };
    const Case cases[] = {
        {"plain", false, 0, 0x00ff00, 0x0000ff},
        {"flip x", true, 0, 0x0000ff, 0x00ff00},
        {"half turn", false, 3.14159f, 0x0000ff, 0x00ff00},
    };
    for (const Case& c : cases) {
        s->SetFlipX(c.flipX);
        s->SetOrientation(c.orientation);
        surface->Update();
        const auto f = Frame();
        EXPECT_RGB_NEAR(f->Pixel(105, 110), c.left) << c.name;
        EXPECT_RGB_NEAR(f->Pixel(135, 110), c.right) << c.name;
    }
}

TEST_F(SurfaceWindowTest, TintAndOpacityBlendTheSprite) {
    Open();
    auto s = Add(Solid(20, 20, 0xffff00), 10, 10);
    s->SetTint(0xff0000);
    auto faint = Add(Solid(20, 20, 0x00ff00), 50, 10);
    faint->SetOpacity(0.5f);
    surface->Update();
    const auto f = Frame();
    EXPECT_RGB_NEAR(f->Pixel(20, 20), 0xff0000);
    // Half of 255 is 127.5, which may round either way, hence the explicit tolerance of 4.
    EXPECT_PRED2([](QRgb a, QRgb b) { return Near(a, b, 4); }, f->Pixel(60, 20), qRgb(0, 127, 0));
}

TEST_F(SurfaceWindowTest, BlockingLoopKeepsShowingFramesOnTheScreen) {
    // FrameSpeed 0 on a clock that never moves: no frame leaves time to
    // wait in. The frames paint red until the screen shows red, then green
    // until it shows green; the window system may show only some frames,
    // but never none.
    auto clock = std::make_shared<FakeClock>(0.0);
    Framework::ScopedClock scoped(clock);
    Open();
    QRgb paint = 0x808080;
    QObject::connect(surface, &RBGLSpriteSurface::PaintOverlay, [&](std::shared_ptr<RBGL::RBGLGraphics> g) {
        g->SetForeColor(paint);
        g->FillRect(0, 0, 640, 480);
    });
    // Reads the middle pixel from the screen rather than from the surface's own frame, so it tells
    // whether a painted frame was really presented.
    auto shown = [&] { return window->screen()->grabWindow(window->winId()).toImage().pixel(320, 240); };
    surface->Refresh(true);
    ASSERT_TRUE(WaitFor([&] { return Near(shown(), paint); })) << "the screen shows the canvas at all";

    const QRgb phases[] = {0xff0000, 0x00ff00};
    std::size_t phase = 0;
    int frames = 0;
    // A loaded machine may show frames late: the bound is generous and
    // only ends a loop that would otherwise never stop.
    const QDeadlineTimer deadline(20000);
    QObject::connect(surface, &RBGLSpriteSurface::NextFrame, [&](double) {
        // NextFrame comes before the frame's paint, so the screen can at best show what earlier
        // frames painted. The first call is passed over because no frame has used a phase colour
        // yet.
        if (frames > 0 && Near(shown(), phases[phase])) ++phase;
        ++frames;
        // The deadline runs on real time and expires although the frame clock stands still. The
        // return matters as well: once phase is 2, reading phases[phase] below would run past the
        // array.
        if (phase == std::size(phases) || deadline.hasExpired()) {
            surface->Stop();
            return;
        }
        paint = phases[phase];
    });
    surface->SetFrameSpeed(0);
    surface->Run(false, 5);
    EXPECT_EQ(phase, std::size(phases)) << "after " << frames << " frames";
}

// --- Qt closing the surface or its window ---

namespace {

// Counts its close events and accepts or refuses them.
class ClosingWindow : public QWidget {
public:
    bool accept = true;
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        // A refused event makes QWidget::close return false and leaves the window shown.
        event->setAccepted(accept);
    }
};

} // namespace

TEST_F(SurfaceWindowTest, ClosingTheWindowOrTheSurfaceClosesTheSurface) {
    struct Case {
        const char* name;
        std::function<void(QWidget*, RBGLSpriteSurface*)> close;
    };
    const Case cases[] = {
        {"the window", [](QWidget* w, RBGLSpriteSurface*) { w->close(); }},
        {"the surface", [](QWidget*, RBGLSpriteSurface* s) { s->close(); }},
    };
    for (const Case& c : cases) {
        // Opened anew for each case, since the case before has closed its surface.
        Open();
        int frames = 0;
        QObject::connect(surface, &RBGLSpriteSurface::NextFrame, [&](double) { ++frames; });
        surface->Run(true, 5);
        c.close(window.get(), surface);
        // Running drops at once, while the timer stays active until its next tick. That tick runs
        // the one last frame and switches the timer off, which is why the next check has to wait
        // on the event loop.
        EXPECT_FALSE(surface->FrameTimer()->Running()) << c.name;
        EXPECT_TRUE(WaitFor([&] { return !surface->FrameTimer()->isActive(); })) << c.name;
        EXPECT_EQ(frames, 1) << c.name << ": one more frame, as after Stop";
        EXPECT_FALSE(surface->isVisible()) << c.name << ": Qt's close still happened";
    }
}

TEST_F(SurfaceWindowTest, WindowThatRefusesToCloseKeepsItsSurfaceRunning) {
    // The fixture's steps are repeated by hand to get a window that can refuse. Assigning canvas
    // is what makes surface refer to the new one.
    auto* closing = new ClosingWindow;
    window.reset(closing);
    closing->resize(640, 480);
    canvas = new RBGLSpriteSurface(closing);
    canvas->setGeometry(0, 0, 640, 480);
    closing->show();
    ASSERT_TRUE(WaitExposed(closing));
    // Run throws while the surface has not opened, so the test waits for that first.
    ASSERT_TRUE(WaitFor([&] { return surface->IsOpen(); }));
    surface->Run(true, 5);

    closing->accept = false;
    EXPECT_FALSE(closing->close());
    EXPECT_EQ(closing->closes, 1) << "the window's own handler decides";
    // Lets anything the refused close has posted arrive before the window is hidden, so a late
    // reaction to it would be caught below.
    QCoreApplication::processEvents();
    closing->hide();
    EXPECT_TRUE(surface->FrameTimer()->Running()) << "refused, then only hidden: not closed";

    closing->show();
    ASSERT_TRUE(WaitExposed(closing));
    closing->accept = true;
    EXPECT_TRUE(closing->close());
    EXPECT_EQ(closing->closes, 2);
    EXPECT_FALSE(surface->FrameTimer()->Running());
}

namespace {

// A shown surface whose GL goes to the recording GL.
class RecordedSurfaceTest : public SurfaceWindowTest {
protected:
    // Members of a fixture exist before the test body runs, so the recording is in place when Open
    // is called.
    FakeGlScope fake;
};

} // namespace

// Tiled at whole-pixel scroll positions the backdrop's pixels fall on the
// surface's one for one: it is sampled nearest, which gives the same pixels
// as its filter for less work; the picture keeps its own filter.
TEST_F(RecordedSurfaceTest, TheBackdropIsSampledNearestWhereItFallsPixelForPixel) {
    Open();
    auto backdrop = Solid(64, 64, 0x336699);
    surface->SetBackdrop(backdrop);
    surface->Update(); // the backdrop's texture is made
    const QString nearest = "glTexParameteri(0x2801,0x2600)";
    // At 10.5 each surface pixel falls between two picture pixels, and when stretched one picture
    // pixel covers several. Both need the filter, so nearest sampling must not be set for them.
    const struct {
        const char* name;
        float scrollX;
        bool stretched;
        bool sampledNearest;
    } cases[] = {
        {"tiled", 0, false, true},
        {"tiled, scrolled by whole pixels", -40, false, true},
        {"tiled, scrolled by half a pixel", 10.5f, false, false},
        {"stretched", 0, true, false},
    };
    for (const auto& c : cases) {
        surface->SetScrollX(c.scrollX);
        surface->StretchBackdrop = c.stretched;
        // Drops the calls of earlier frames; otherwise a nearest setting from a previous case
        // would be found again.
        fake.gl.Clear();
        surface->Update();
        const int begin = fake.gl.IndexOf("glBegin");
        ASSERT_GE(begin, 0) << c.name;
        const int toNearest = fake.gl.IndexOf(nearest);
        // The setting works only if it comes before the first glBegin, so its place in the
        // recording is compared. IndexOf gives -1 for a call that was not made.
        if (c.sampledNearest)
            EXPECT_TRUE(toNearest >= 0 && toNearest < begin) << c.name;
        else
            EXPECT_EQ(toNearest, -1) << c.name;
        EXPECT_EQ(RBGL::RBGLGraphics::CachedTexture(backdrop)->Downscaling(), RBGL::RBGLScalingMode::Linear) << c.name;
    }
}
