// The canvas's draw cycle and textures on a real GL context under a display.
#include <QOpenGLContext>
#include <stdexcept>

#include "harness/GlWindowFixture.h"
#include "harness/RecordingGl.h"
#include "gl/RBGLPicture.h"

using namespace RBGL;
using Framework::Picture;

// Draws frames through an RBGLCanvas and checks the pixels, events and GL calls that come out. A
// test usually opens a window with a canvas, connects a Paint handler that draws through the
// graphics object it receives, calls Refresh to run one draw cycle, and reads the result with
// Frame. Tests that need Init build the window by hand, because its handler must be connected
// before the window is shown and the GL context made. RecordedCanvasTest sends the calls to a
// recording GL instead, so that their order and number can be checked.
TEST_F(GlWindowTest, OpensWithInitBeforeOpenAndClearsToTheWindowColour) {
    window = std::make_unique<QWidget>();
    QPalette p = window->palette();
    p.setColor(QPalette::Window, QColor(0x20, 0x40, 0x80));
    window->setPalette(p);
    window->resize(320, 240);
    canvas = new RBGLCanvas(window.get());
    canvas->setGeometry(0, 0, 320, 240);
    QStringList order;
    QObject::connect(canvas, &RBGLCanvas::Init, [&](RBGLContextOptions& o) {
        order << "Init";
        o.DepthSize = 16;
    });
    QObject::connect(canvas, &RBGLCanvas::Open, [&] { order << "Open"; });
    window->show();
    ASSERT_TRUE(WaitExposed(window.get()));
    ASSERT_TRUE(WaitFor([&] { return canvas->IsOpen(); }));
    EXPECT_EQ(order, (QStringList{"Init", "Open"}));
    EXPECT_GE(canvas->format().depthBufferSize(), 16) << "Init's options reach the pixel format";
    EXPECT_TRUE(canvas->EraseBackgroundGL) << "the framework switch decides at open";
    EXPECT_FALSE(canvas->EraseBackground);
    canvas->Refresh();
    EXPECT_RGB_NEAR(Rgb(Frame(), 160, 120), qRgb(0x20, 0x40, 0x80));
}

TEST_F(GlWindowTest, BackdropAtNaturalSizeAndStretched) {
    Open(640, 480, 0x000000);
    auto backdrop = Picture::New(100, 50);
    backdrop->Fill(0xff0000);
    canvas->SetBackdrop(backdrop);
    canvas->Refresh();
    auto f = Frame();
    // The backdrop is 100 x 50 and starts at the top left, so (99, 49) is its last pixel and (100,
    // 50) the first one past its corner. Stretched, it has to reach the canvas's last pixel, (639,
    // 479).
    EXPECT_RGB_NEAR(Rgb(f, 0, 0), 0xff0000);
    EXPECT_RGB_NEAR(Rgb(f, 99, 49), 0xff0000);
    EXPECT_RGB_NEAR(Rgb(f, 100, 50), 0x000000);
    EXPECT_RGB_NEAR(Rgb(f, 600, 400), 0x000000);
    canvas->StretchBackdrop = true;
    canvas->Refresh();
    f = Frame();
    EXPECT_RGB_NEAR(Rgb(f, 639, 479), 0xff0000);
    EXPECT_RGB_NEAR(Rgb(f, 320, 240), 0xff0000);
}

TEST_F(GlWindowTest, WithoutEraseDrawingAccumulates) {
    window = std::make_unique<QWidget>();
    window->resize(200, 100);
    canvas = new RBGLCanvas(window.get());
    canvas->setGeometry(0, 0, 200, 100);
    // Set before the window is shown, so that the opening frames are not erased either.
    canvas->EraseBackground = false;
    int frame = 0;
    QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics> g) {
        // Frame 0 paints the left half green and frame 1 the right half blue; later frames would
        // start at x 200, beyond the canvas.
        g->SetForeColor(frame == 0 ? 0x00ff00u : 0x0000ffu);
        g->FillRect(frame * 100, 0, 100, 100);
        ++frame;
    });
    window->show();
    ASSERT_TRUE(WaitExposed(window.get()));
    ASSERT_TRUE(WaitFor([&] { return canvas->IsOpen(); }));
    // Opening the window may already have painted and moved the counter on. Starting again at 0
    // makes the two refreshes draw one half each, and the green half survives the second only if
    // nothing is cleared between them.
    frame = 0;
    canvas->Refresh();
    canvas->Refresh();
    auto f = Frame();
    EXPECT_RGB_NEAR(Rgb(f, 50, 50), 0x00ff00);
    EXPECT_RGB_NEAR(Rgb(f, 150, 50), 0x0000ff);
}

TEST_F(GlWindowTest, PendingGlErrorsBecomeErrorEventsInsideTheCycle) {
    Open(100, 100);
    QList<RBGLErrorCode> errors;
    QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics> g) {
        // GL answers an unknown capability with an invalid enum error and leaves it pending; the
        // cycle finds it after Paint and turns it into an Error event.
        g->Context()->Enable(static_cast<RBGLFeature>(0x1234), true); // not a capability
        g->Context()->Enable(static_cast<RBGLFeature>(0x1235), false);
    });
    QObject::connect(canvas, &RBGLCanvas::Error, [&](RBGLErrorCode e) { errors << e; });
    canvas->Refresh(false);
    // Mesa keeps one pending error at a time; the loop reports it once and stops.
    EXPECT_EQ(errors, (QList<RBGLErrorCode>{RBGLErrorCode::InvalidEnum}));
    errors.clear();
    canvas->Refresh(true); // Refresh's flag is not read: the same cycle runs
    EXPECT_FALSE(errors.isEmpty()) << "recorded capabilities are applied again at each full bind";
}

TEST_F(GlWindowTest, HiddenWindowDrawsNothingAndRaisesNothing) {
    Open(100, 100);
    int paints = 0;
    QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics>) { ++paints; });
    // Hiding the whole window stops the cycle altogether, unlike hiding only the canvas, where the
    // cycle still runs.
    window->hide();
    canvas->Refresh();
    EXPECT_EQ(paints, 0);
    window->show();
    ASSERT_TRUE(WaitExposed(window.get()));
    // Showing the window may have painted by itself, so the count restarts to cover the one
    // refresh below.
    paints = 0;
    canvas->Refresh();
    EXPECT_EQ(paints, 1);
}

TEST_F(GlWindowTest, InvisibleCanvasRunsItsCycleAtHeightZero) {
    Open(100, 100);
    // Starts at -1 so that a 0 can only have come from the handler.
    int heightSeen = -1, paints = 0;
    QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics> g) {
        ++paints;
        heightSeen = canvas->Height();
        EXPECT_EQ(g->Height(), 0);
    });
    // Only the canvas is hidden and its window stays up: Paint is still raised, but both the
    // canvas and its graphics report a height of 0 meanwhile.
    canvas->hide();
    canvas->Refresh();
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(heightSeen, 0);
    EXPECT_EQ(canvas->Height(), 100) << "the height is back after the cycle";
}

TEST_F(GlWindowTest, ExceptionFromPaintReachesTheCallerAndTheHeightIsRestored) {
    Open(100, 100);
    QObject::connect(canvas, &RBGLCanvas::Paint,
                     [&](std::shared_ptr<RBGLGraphics>) { throw std::runtime_error("paint failed"); });
    EXPECT_THROW(canvas->Refresh(), std::runtime_error);
    // A hidden canvas has its height set to 0 for the cycle. The exception leaves in the middle of
    // that, so the 100 checked below shows that the height is put back on the way out too.
    canvas->hide();
    EXPECT_THROW(canvas->Refresh(), std::runtime_error);
    EXPECT_EQ(canvas->Height(), 100);
}

TEST_F(GlWindowTest, MaskedAndWhiteTransparentPicturesBlend) {
    Open(200, 100, 0x0000ff);
    auto masked = Picture::New(50, 50);
    masked->Fill(0xff0000);
    // A mask counts the opposite way to alpha: 255 - 128 = 127. Over the blue canvas that leaves
    // 127 of red and 255 - 127 = 128 of blue.
    masked->Mask(true)->Fill(qRgb(128, 128, 128)); // alpha 127
    auto cutout = Picture::New(50, 50);
    cutout->Fill(0x00ff00);
    // Only the left 25 columns are white. Drawn at x 100, they cover 100 to 124 and let the canvas
    // through, while 125 to 149 stay green.
    cutout->FillRect(0xffffff, 0, 0, 25, 50);
    cutout->SetTransparent(1);
    QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics> g) {
        g->DrawPicture(masked, 0, 0, false);
        g->DrawPicture(cutout, 100, 0, false);
    });
    canvas->Refresh();
    auto f = Frame();
    EXPECT_PRED3([](QRgb a, QRgb b, int t) { return Near(a, b, t); }, Rgb(f, 25, 25), qRgb(127, 0, 128), 3);
    EXPECT_RGB_NEAR(Rgb(f, 110, 25), 0x0000ff) << "white shows the background";
    EXPECT_RGB_NEAR(Rgb(f, 140, 25), 0x00ff00);
}

TEST_F(GlWindowTest, TintedPictureTakesTheForeColourAndUntintedKeepsItsOwn) {
    Open(200, 100, 0x000000);
    // A new picture is white, so tinting it yields the fore colour itself.
    auto white = Picture::New(50, 50);
    QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics> g) {
        // The last byte is the alpha: 0x80 is 128 of 255, which over black turns a red of 255 into
        // 128.
        g->SetForeColor(RGBA(0xff000080u)); // translucent red
        g->DrawPicture(white, 0, 0, true);
        // Drawn between two uses of the fore colour: the tint must not leak into this picture, nor
        // may its plain white leak into the rectangle that follows.
        g->DrawPicture(white, 100, 0, false);
        g->FillRect(0, 60, 50, 40); // shapes use the fore colour again
    });
    canvas->Refresh();
    auto f = Frame();
    EXPECT_PRED3([](QRgb a, QRgb b, int t) { return Near(a, b, t); }, Rgb(f, 25, 25), qRgb(128, 0, 0), 3);
    EXPECT_RGB_NEAR(Rgb(f, 125, 25), 0xffffff);
    EXPECT_PRED3([](QRgb a, QRgb b, int t) { return Near(a, b, t); }, Rgb(f, 25, 80), qRgb(128, 0, 0), 3);
}

TEST_F(GlWindowTest, TiledAndRotatedPictures) {
    Open(256, 128, 0x000000);
    auto tile = Picture::New(32, 32);
    tile->Fill(0x0000ff);
    // Only the top left quarter of the tile is yellow, which shows where each repeat begins: (37,
    // 37) is (5, 5) in the second tile and yellow, while (100, 120) is (4, 24) in its tile and
    // blue.
    tile->FillRect(0xffff00, 0, 0, 16, 16);
    auto bar = Picture::New(40, 10);
    bar->Fill(0x00ff00);
    QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics> g) {
        g->TilePicture(tile, 0, 0, 128, 128, 0, 0, false);
        g->DrawPicture(bar, 170, 60, 1.57079633, false); // a quarter turn clockwise
    });
    canvas->Refresh();
    auto f = Frame();
    EXPECT_RGB_NEAR(Rgb(f, 5, 5), 0xffff00);
    EXPECT_RGB_NEAR(Rgb(f, 37, 37), 0xffff00) << "repeats";
    EXPECT_RGB_NEAR(Rgb(f, 100, 120), 0x0000ff);
    EXPECT_RGB_NEAR(Rgb(f, 200, 125), 0x000000) << "tiling stays in its rectangle";
    // The 40 x 10 bar turned about (190, 65) stands 10 wide and 40 high.
    EXPECT_RGB_NEAR(Rgb(f, 190, 50), 0x00ff00);
    EXPECT_RGB_NEAR(Rgb(f, 190, 80), 0x00ff00);
    // This point lies inside the bar as it was before the turn, x 170 to 209, so black here means
    // that no unturned copy was drawn.
    EXPECT_RGB_NEAR(Rgb(f, 175, 65), 0x000000);
}

TEST_F(GlWindowTest, PaddedTileFillsExactlyItsRectangle) {
    Open(300, 150, 0x000000);
    auto pic = Picture::New(100, 50);
    pic->Fill(0xff00ff);
    auto tex = RBGLPicture::New(pic);
    // The padding is what the test is about: a texture larger than its picture cannot simply be
    // repeated by GL, or the padding would show between the tiles. Without padding the checks
    // below would prove little.
    ASSERT_TRUE(tex->Padded());
    QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics> g) {
        // Covers x 10 to 259 and y 10 to 129, so (259, 129) is the last pixel inside and (260, 60)
        // lies just past the right edge.
        g->TilePicture(tex, 10, 10, 250, 120, 30, 10, false);
        // Covers x 280 to 294 and y 10 to 24. The part of the picture drawn first has to be cut
        // down to 15 pixels, or it would run on over (296, 24).
        g->TilePicture(tex, 280, 10, 15, 15, 30, 10, false); // narrower than the first column
    });
    canvas->Refresh();
    auto f = Frame();
    EXPECT_RGB_NEAR(Rgb(f, 10, 10), 0xff00ff);
    EXPECT_RGB_NEAR(Rgb(f, 259, 129), 0xff00ff);
    EXPECT_RGB_NEAR(Rgb(f, 260, 60), 0x000000);
    EXPECT_RGB_NEAR(Rgb(f, 100, 130), 0x000000);
    EXPECT_RGB_NEAR(Rgb(f, 294, 24), 0xff00ff);
    EXPECT_RGB_NEAR(Rgb(f, 296, 24), 0x000000) << "nothing outside the narrow rectangle";
    EXPECT_RGB_NEAR(Rgb(f, 290, 26), 0x000000);
}

// Tiled without the cache, over rectangles narrower or lower than the
// picture, a picture shows what it shows tiled from the cache.
TEST_F(GlWindowTest, UncachedTilingShowsWhatCachedTilingShows) {
    Open(200, 200, 0x000000);
    auto pic = Picture::New(64, 32);
    // Eight stripes of different colours and a white band along the bottom make a shift or a wrong
    // scale visible in either direction.
    for (int x = 0; x < 64; x += 8) pic->FillRect(qRgb(x * 4, 200 - x * 3, 90), x, 0, 8, 32);
    pic->FillRect(0xffffff, 0, 28, 64, 4);
    // One rectangle is narrower than the 64 x 32 picture, one is lower, and the last is both.
    const QRect rectangles[] = {{0, 0, 40, 150}, {50, 0, 150, 20}, {50, 40, 30, 12}};
    auto drawn = [&](bool cached) {
        // Empties the cache first, so that neither run can draw with textures left by an earlier
        // one.
        RBGLGraphics::ClearCache();
        RBGLGraphics::SetCachePictures(cached);
        const QMetaObject::Connection c = QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics> g) {
            for (const QRect& r : rectangles)
                g->TilePicture(pic, static_cast<float>(r.x()), static_cast<float>(r.y()), static_cast<float>(r.width()),
                               static_cast<float>(r.height()), 0, 0, false);
        });
        canvas->Refresh();
        // Otherwise this handler would draw again in the next run, on top of that run's own.
        QObject::disconnect(c);
        // The setting is static and shared by all graphics objects, so it goes back to on for
        // whatever runs next.
        RBGLGraphics::SetCachePictures(true);
        // A deep copy, so the pixels do not depend on the frame's picture, which is dropped when
        // the function returns.
        return Frame()->Image().copy();
    };
    const QImage uncached = drawn(false), cached = drawn(true);
    for (const QRect& r : rectangles)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ASSERT_EQ(uncached.pixel(x, y), cached.pixel(x, y)) << x << "," << y;
}

TEST_F(GlWindowTest, ReadBackIsTopRowFirstAndCountsYFromTheTop) {
    Open(128, 128, 0x000000);
    QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics> g) {
        g->SetForeColor(0xff0000u);
        g->FillRect(0, 0, 128, 10);
    });
    canvas->Refresh();
    // GL hands rows over from the bottom up. Left unflipped, the red band would be missing from
    // the top rows of this picture.
    auto top = canvas->GetPicture(0, 0, 64, 64);
    EXPECT_RGB_NEAR(top->Pixel(5, 5), 0xff0000);
    EXPECT_RGB_NEAR(top->Pixel(5, 20), 0x000000);
    // Starts five rows down, so its rows 0 to 4 are the canvas's rows 5 to 9, still red, and its
    // row 5 is the canvas's row 10, already black. Counted from the bottom, this part would hold
    // no red at all.
    auto lower = canvas->GetPicture(0, 5, 64, 64);
    EXPECT_RGB_NEAR(lower->Pixel(5, 0), 0xff0000);
    EXPECT_RGB_NEAR(lower->Pixel(5, 5), 0x000000);
}

TEST(GlOffscreen, OffscreenContextDrawsAndReadsBack) {
    auto ctx = RBGLContext::NewOffscreen(100, 60);
    // Sizes go up to the next power of two: 100 becomes 128 and 60 becomes 64.
    EXPECT_EQ(ctx->Width(), 128);
    EXPECT_EQ(ctx->Height(), 64);
    ctx->SetClearColor({0, 0, 255, 255});
    auto g = ctx->Graphics();
    // There is no canvas here to run a draw cycle, so the test clears the surface itself.
    ctx->Clear();
    g->SetForeColor(0xff0000u);
    g->FillRect(0, 0, 10, 10);
    auto back = g->GetPicture(0, 0, 20, 20);
    EXPECT_RGB_NEAR(back->Pixel(5, 5), 0xff0000);
    EXPECT_RGB_NEAR(back->Pixel(15, 15), 0x0000ff);
}

TEST_F(GlWindowTest, CanvasDestroyedByItsOwnPaintHandlerIsNotTouchedAgain) {
    Open(100, 100);
    QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics>) {
        delete canvas;
        canvas = nullptr;
    });
    // The handler deletes the canvas while Refresh is still on the stack and sets the fixture's
    // pointer to null, so the call goes through a copy. After Paint returns, the cycle may not use
    // any member of the canvas.
    RBGLCanvas* raw = canvas;
    raw->Refresh();
    EXPECT_EQ(canvas, nullptr);
    EXPECT_TRUE(window->findChildren<RBGLCanvas*>().isEmpty());
}

// What the caller switches through the context stays switched: every frame
// sets the GL defaults again before the context's own settings.
TEST_F(GlWindowTest, CapabilitiesSwitchedByTheCallerSurviveEveryFrame) {
    struct Case {
        const char* name;
        RBGLFeature feature;
        bool on;
        QRgb atCentre; // what (50, 50) shows after two frames
    } cases[] = {
        // Half-transparent red over blue: blended, or written as it is.
        {"blending as by default", RBGLFeature::Blend, true, qRgb(128, 0, 127)},
        {"blending off", RBGLFeature::Blend, false, qRgb(255, 0, 0)},
        // A corner cleared after a green fill: the scissor box limits it, or not.
        {"scissor test as by default", RBGLFeature::ScissorTest, true, qRgb(0, 255, 0)},
        {"scissor test off", RBGLFeature::ScissorTest, false, qRgb(0, 0, 255)},
    };
    for (const auto& c : cases) {
        Open(100, 100, 0x0000ff);
        QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics> g) {
            if (c.feature == RBGLFeature::Blend) {
                // At alpha 128 of 255, red over blue gives 128 of red and 127 of blue; with
                // blending off the red is written whole.
                g->SetForeColor(RGBA(0xff000080u));
                g->FillRect(0, 0, 100, 100);
            } else {
                g->SetForeColor(0x00ff00u);
                g->FillRect(0, 0, 100, 100);
                // Clears to the canvas's blue. With the scissor test on only the corner turns blue
                // and the centre stays green; with it off the clear spreads over the whole frame.
                g->ClearRect(0, 0, 10, 10);
            }
        });
        // Switched once, before the first frame and outside Paint, so the second frame can only
        // have the setting if the context remembers it.
        canvas->Context()->Enable(c.feature, c.on);
        canvas->Refresh();
        // Qt's own painting runs between the frames.
        QApplication::processEvents();
        canvas->Refresh();
        EXPECT_PRED3([](QRgb a, QRgb b, int t) { return Near(a, b, t); }, Rgb(Frame(), 50, 50), c.atCentre, 3)
            << c.name;
        // The blending cases fill the whole canvas, so the corner matches the centre; in the
        // scissor cases the corner is cleared to blue either way.
        EXPECT_RGB_NEAR(Rgb(Frame(), 5, 5), c.feature == RBGLFeature::Blend ? c.atCentre : qRgb(0, 0, 255)) << c.name;
    }
}

namespace {

// A canvas whose own Refresh decides how it is drawn.
class CountingCanvas : public RBGLCanvas {
public:
    using RBGLCanvas::RBGLCanvas;
    int refreshes = 0;
    QList<bool> flags;
    // Notes the call and its flag and then runs the real cycle; without the call to the base class
    // no Paint would be raised.
    void Refresh(bool eraseBackground) override {
        ++refreshes;
        flags << eraseBackground;
        RBGLCanvas::Refresh(eraseBackground);
    }
};

} // namespace

using CountingCanvasTest = GlWindowTestOf<CountingCanvas>;

TEST_F(CountingCanvasTest, QtPaintsGoThroughTheCanvasRefresh) {
    Open(100, 100, 0x000000);
    int paints = 0;
    QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics> g) {
        ++paints;
        g->SetForeColor(0xff00ffu);
        g->FillRect(0, 0, 100, 100);
    });
    // Opening the window has already refreshed the canvas, so both records start afresh.
    canvas->refreshes = 0;
    canvas->flags.clear();
    // Only asks Qt for a paint, which arrives later from the event loop; hence the wait.
    canvas->update();
    // Waiting for either counter means that a paint which went round Refresh ends the wait too and
    // then fails the check below.
    ASSERT_TRUE(WaitFor([&] { return canvas->refreshes > 0 || paints > 0; }));
    QApplication::processEvents();
    EXPECT_GE(canvas->refreshes, 1) << "a paint from Qt runs the subclass's Refresh";
    EXPECT_EQ(paints, canvas->refreshes) << "and that Refresh draws the frame, once a paint";
    for (bool flag : canvas->flags) EXPECT_EQ(flag, canvas->EraseBackgroundGL);
    EXPECT_RGB_NEAR(Rgb(Frame(), 50, 50), 0xff00ff);
}

namespace {

// A shown canvas whose GL goes to the recording GL.
class RecordedCanvasTest : public GlWindowTest {
protected:
    // As a member it is set up before the test body runs, so a canvas opened there uses the
    // recording GL from its first call.
    FakeGlScope fake;
};

} // namespace

TEST_F(RecordedCanvasTest, EveryPendingGlErrorIsReportedInOrderBeforeTheFlush) {
    Open(100, 100);
    QList<RBGLErrorCode> errors;
    bool first = true;
    QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics>) {
        // Queued from inside Paint so that the errors are pending when the cycle starts to collect
        // them, and only the first time, so that the second refresh finds none.
        if (first) fake.gl.pendingErrors = {0x0500, 0x0501, 0x0505};
        first = false;
        // The events go into the same log as the GL calls, which lets a single check cover the
        // order of both.
        fake.gl.Log("Paint");
    });
    QObject::connect(canvas, &RBGLCanvas::Error, [&](RBGLErrorCode e) {
        errors << e;
        fake.gl.Log("Error " + RecordingGl::H(static_cast<unsigned>(e)));
    });
    // Drops the calls made while opening, so that the counts below belong to one cycle.
    fake.gl.Clear();
    canvas->Refresh();
    EXPECT_EQ(errors, (QList<RBGLErrorCode>{RBGLErrorCode::InvalidEnum, RBGLErrorCode::InvalidValue,
                                            RBGLErrorCode::OutOfMemory}));
    EXPECT_TRUE(fake.gl.InOrder({"Paint", "glGetError()", "Error 0x0500", "glGetError()", "Error 0x0501",
                                 "glGetError()", "Error 0x0505", "glGetError()", "glFlush()"}));
    EXPECT_EQ(fake.gl.Count("glGetError"), 4) << "the drain stops at the first 0";
    errors.clear();
    canvas->Refresh();
    EXPECT_TRUE(errors.isEmpty()) << "each error is reported once";
}

// Rows of textures one or two pixels wide are packed to the byte; GL must
// read them so, or the colours slide from row to row.
TEST_F(GlWindowTest, TexturesOneAndTwoPixelsWideShowTheirRows) {
    Open(240, 80, 0x000000);
    const QRgb rows[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    // Luminance formats keep one value per pixel for all three colours, so only greys come back
    // unchanged.
    const QRgb greys[] = {qRgb(40, 40, 40), qRgb(100, 100, 100), qRgb(160, 160, 160), qRgb(220, 220, 220)};
    struct Case {
        const char* name;
        int width;
        RBGLPixelFormat format;
        const QRgb* colours;
    } cases[] = {
        {"RGB, 1 wide", 1, RBGLPixelFormat::RGB, rows},
        {"RGB, 2 wide", 2, RBGLPixelFormat::RGB, rows},
        {"luminance, 1 wide", 1, RBGLPixelFormat::Luminance, greys},
        {"luminance, 2 wide", 2, RBGLPixelFormat::Luminance, greys},
        {"luminance and alpha, 1 wide", 1, RBGLPixelFormat::LuminanceAlpha, greys},
    };
    std::vector<std::shared_ptr<RBGLPicture>> textures;
    for (const auto& c : cases) {
        // GL expects rows to begin at multiples of four bytes unless told otherwise. These rows
        // take 3 and 6 bytes in RGB and 1 or 2 in the luminance formats, so each would be read
        // from the wrong place from the second row on.
        auto pic = Picture::New(c.width, 4);
        for (int y = 0; y < 4; ++y) pic->FillRect(c.colours[y], 0, y, c.width, 1);
        textures.push_back(RBGLPicture::New(pic, c.format));
    }
    QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics> g) {
        // Each texture scaled up into a 40 x 80 column: four bands of 20 rows.
        for (size_t i = 0; i < textures.size(); ++i) {
            const auto w = static_cast<float>(textures[i]->Width());
            g->DrawPicture(textures[i], static_cast<float>(i) * 48, 0, 40, 80, 0, 0, w, 4, false);
        }
    });
    canvas->Refresh();
    auto f = Frame();
    // Samples the middle of each band, where smoothing between neighbouring rows has the least
    // effect: row 2 of the third column is read at (116, 50).
    for (size_t i = 0; i < std::size(cases); ++i)
        for (int y = 0; y < 4; ++y)
            EXPECT_RGB_NEAR(Rgb(f, static_cast<int>(i) * 48 + 20, y * 20 + 10), cases[i].colours[y])
                << cases[i].name << ", row " << y;
}

TEST_F(GlWindowTest, InitOptionsReachThePixelFormatAndLaterRequestsAreRefused) {
    window = std::make_unique<QWidget>();
    window->resize(64, 64);
    canvas = new RBGLCanvas(window.get());
    canvas->setGeometry(0, 0, 64, 64);
    // Has to be connected before the window is shown, because the options are read when the
    // context is made.
    QObject::connect(canvas, &RBGLCanvas::Init, [&](RBGLContextOptions& o) {
        o.DepthSize = 24;
        o.StencilSize = 8;
    });
    window->show();
    ASSERT_TRUE(WaitExposed(window.get()));
    ASSERT_TRUE(WaitFor([&] { return canvas->IsOpen(); }));
    // The driver may give more bits than were asked for, so these are lower limits.
    EXPECT_GE(canvas->format().depthBufferSize(), 24);
    EXPECT_GE(canvas->format().stencilBufferSize(), 8);
    // Once the canvas's GL context exists its pixel format is fixed: a
    // context asking for more is refused, never quietly given less.
    struct Case {
        const char* name;
        RBGLContextOptions options;
        bool refused;
    } cases[] = {
        {"the canvas's own request", {0, 24, 8, 0}, false},
        {"less than the canvas has", {0, 16, 0, 0}, false},
        {"multisampling", {4, 24, 8, 0}, true},
        {"a deeper depth buffer", {0, 32, 8, 0}, true},
        {"more stencil bits", {0, 24, 16, 0}, true},
    };
    for (const auto& c : cases) {
        if (c.refused) {
            // Caught by hand because the message matters as well as the type of the exception.
            try {
                RBGLContext::NewForCanvas(canvas, c.options);
                ADD_FAILURE() << c.name << ": not refused";
            } catch (const RBGLException& e) {
                EXPECT_STREQ(e.what(), Messages::PixelFormatFixed) << c.name;
            }
        } else {
            EXPECT_NO_THROW(RBGLContext::NewForCanvas(canvas, c.options)) << c.name;
        }
    }
    canvas->Refresh(); // the canvas's own context is unharmed
    EXPECT_RGB_NEAR(Rgb(Frame(), 10, 10), canvas->palette().color(QPalette::Window).rgb());
}
TEST_F(GlWindowTest, MultisamplingAskedForInInitIsHonoured) {
    window = std::make_unique<QWidget>();
    window->resize(64, 64);
    canvas = new RBGLCanvas(window.get());
    canvas->setGeometry(0, 0, 64, 64);
    QObject::connect(canvas, &RBGLCanvas::Init, [&](RBGLContextOptions& o) { o.Samples = 4; });
    GLint samples = -1;
    QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics>) {
        // Asked inside Paint because the canvas's frame buffer is bound there; elsewhere the
        // answer could be about another one.
        glGetIntegerv(GL_SAMPLES, &samples); // of the frame buffer drawn into
    });
    QList<RBGLErrorCode> errors;
    // Connected before the window is shown, so errors in the opening frames are collected too.
    QObject::connect(canvas, &RBGLCanvas::Error, [&](RBGLErrorCode e) { errors << e; });
    window->show();
    ASSERT_TRUE(WaitExposed(window.get()));
    ASSERT_TRUE(WaitFor([&] { return canvas->IsOpen(); }));
    canvas->Refresh();
    EXPECT_EQ(samples, 4);
    EXPECT_TRUE(errors.isEmpty()) << "no frame, Qt's first one included, went wrong";
    EXPECT_NO_THROW(RBGLContext::NewForCanvas(canvas, RBGLContextOptions{4, 0, 0, 0}));
    // The canvas was opened with 4 samples: asking for 4 again is met, asking for 8 would need
    // another pixel format.
    EXPECT_THROW(RBGLContext::NewForCanvas(canvas, RBGLContextOptions{8, 0, 0, 0}), RBGLException);
}

// A handler that asks for a refresh from inside the draw cycle does not
// nest a whole cycle in this one (endless asking would overflow the stack):
// the asks made during a cycle make one more cycle, run after it.
// Keeps the display's own paints (another program's window mapped over this
// one on a shared display) from adding cycles to the ones a test counts.
class PaintsFromTheDisplayKeptOut : public QObject {
public:
    // The filter holds a bare pointer and removes itself in the destructor, so the widget has to
    // outlive it.
    explicit PaintsFromTheDisplayKeptOut(QWidget* w) : mWidget(w) { mWidget->installEventFilter(this); }
    ~PaintsFromTheDisplayKeptOut() override { mWidget->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Returning true swallows the event. Only paint events are held back; the others still
        // reach the widget, and cycles run by calling Refresh are not affected.
        return watched == mWidget && e->type() == QEvent::Paint;
    }

private:
    QWidget* mWidget;
};

TEST_F(GlWindowTest, RefreshAskedForDuringTheCycleRunsOnceAfterIt) {
    Open(100, 100);
    const PaintsFromTheDisplayKeptOut onlyAskedForCycles(canvas);
    const struct {
        const char* handler;
        bool fromError;
    } cases[] = {{"Paint", false}, {"Error", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler);
        int depth = 0, deepest = 0, cycles = 0;
        // Connected before the handler that asks again, so in the Paint case a cycle is counted
        // before its own asks are made.
        QMetaObject::Connection paint = QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics> g) {
            ++cycles;
            if (c.fromError) g->Context()->Enable(static_cast<RBGLFeature>(0x1234), true); // an error to report
        });
        // If Refresh ran a cycle on the spot, this would be entered again before it had returned,
        // and the depth would reach 2.
        auto askAgain = [&] {
            ++depth;
            deepest = std::max(deepest, depth);
            // Asks three times per cycle, until twenty cycles have run; nested,
            // that would be thousands of cycles deep.
            for (int i = 0; i < 3 && cycles < 20; ++i) canvas->Refresh();
            --depth;
        };
        QMetaObject::Connection again = c.fromError
                                            ? QObject::connect(canvas, &RBGLCanvas::Error, [&](RBGLErrorCode) { askAgain(); })
                                            : QObject::connect(canvas, &RBGLCanvas::Paint,
                                                               [&](std::shared_ptr<RBGLGraphics>) { askAgain(); });
        canvas->Refresh();
        EXPECT_EQ(deepest, 1) << "no cycle ran inside another";
        EXPECT_EQ(cycles, 1) << "the asks wait for the cycle to end";
        // The wait runs the event loop, where the postponed cycles take place. Cycle 20 asks for
        // nothing more, so the chain ends there.
        EXPECT_TRUE(WaitFor([&] { return cycles == 20; }));
        QApplication::processEvents();
        // Cycle 19 still asks three times. If each ask led to a cycle of its own, the events
        // processed above would have carried the count past 20.
        EXPECT_EQ(cycles, 20) << "each cycle's asks made one more";
        // Both handlers refer to variables of this round, so they must be gone before the next
        // refresh and before the round ends.
        QObject::disconnect(paint);
        QObject::disconnect(again);
        // Mesa keeps the last error pending until it is read.
        canvas->Refresh();
    }
}

// Where the backdrop covers the whole canvas with opaque pixels, the colour
// the cycle clears to would never be seen, so the cycle does not clear it.
TEST_F(RecordedCanvasTest, NoClearUnderABackdropThatCoversTheCanvas) {
    Open(100, 100);
    auto covering = Picture::New(120, 100);
    // Covers 60 of the canvas's 100 columns, so the clear colour shows beside it unless it is
    // stretched.
    auto small = Picture::New(60, 100);
    auto masked = Picture::New(120, 100);
    // Large enough to cover the canvas, but a mask can let the colour behind show through, so the
    // clear is still needed.
    masked->Mask(true)->FillRect(0xffffff, 0, 0, 10, 10);
    auto whiteTransparent = Picture::New(120, 100); // new pictures are white
    whiteTransparent->SetTransparent(1);
    const struct {
        const char* name;
        Framework::PicturePtr backdrop;
        bool stretched;
        bool cleared;
    } cases[] = {
        {"opaque, larger than the canvas", covering, false, false},
        {"opaque, smaller, stretched", small, true, false},
        {"opaque, smaller", small, false, true},
        {"with a mask", masked, false, true},
        {"white transparent", whiteTransparent, false, true},
        {"none", nullptr, false, true},
    };
    for (const auto& c : cases) {
        canvas->SetBackdrop(c.backdrop);
        canvas->StretchBackdrop = c.stretched;
        fake.gl.Clear();
        canvas->Refresh();
        // The bracket keeps calls to glClearColor out of the count.
        EXPECT_EQ(fake.gl.Count("glClear("), c.cleared ? 1 : 0) << c.name;
    }
}
