// The canvas's draw cycle and textures on a real GL context under a display.
#include <QOpenGLContext>
#include <stdexcept>

#include "harness/GlWindowFixture.h"
#include "gl/RBGLPicture.h"

using namespace RBGL;
using Framework::Picture;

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
    canvas->EraseBackground = false;
    int frame = 0;
    QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics> g) {
        g->SetForeColor(frame == 0 ? 0x00ff00u : 0x0000ffu);
        g->FillRect(frame * 100, 0, 100, 100);
        ++frame;
    });
    window->show();
    ASSERT_TRUE(WaitExposed(window.get()));
    ASSERT_TRUE(WaitFor([&] { return canvas->IsOpen(); }));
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
    window->hide();
    canvas->Refresh();
    EXPECT_EQ(paints, 0);
    window->show();
    ASSERT_TRUE(WaitExposed(window.get()));
    paints = 0;
    canvas->Refresh();
    EXPECT_EQ(paints, 1);
}

TEST_F(GlWindowTest, InvisibleCanvasRunsItsCycleAtHeightZero) {
    Open(100, 100);
    int heightSeen = -1, paints = 0;
    QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics> g) {
        ++paints;
        heightSeen = canvas->Height();
        EXPECT_EQ(g->Height(), 0);
    });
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
    canvas->hide();
    EXPECT_THROW(canvas->Refresh(), std::runtime_error);
    EXPECT_EQ(canvas->Height(), 100);
}

TEST_F(GlWindowTest, MaskedAndWhiteTransparentPicturesBlend) {
    Open(200, 100, 0x0000ff);
    auto masked = Picture::New(50, 50);
    masked->Fill(0xff0000);
    masked->Mask(true)->Fill(qRgb(128, 128, 128)); // alpha 127
    auto cutout = Picture::New(50, 50);
    cutout->Fill(0x00ff00);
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
    auto white = Picture::New(50, 50);
    QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics> g) {
        g->SetForeColor(RGBA(0xff000080u)); // translucent red
        g->DrawPicture(white, 0, 0, true);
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
    EXPECT_RGB_NEAR(Rgb(f, 175, 65), 0x000000);
}

TEST_F(GlWindowTest, PaddedTileFillsExactlyItsRectangle) {
    Open(300, 150, 0x000000);
    auto pic = Picture::New(100, 50);
    pic->Fill(0xff00ff);
    auto tex = RBGLPicture::New(pic);
    ASSERT_TRUE(tex->Padded());
    QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics> g) {
        g->TilePicture(tex, 10, 10, 250, 120, 30, 10, false);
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

TEST_F(GlWindowTest, ReadBackIsTopRowFirstAndCountsYFromTheTop) {
    Open(128, 128, 0x000000);
    QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics> g) {
        g->SetForeColor(0xff0000u);
        g->FillRect(0, 0, 128, 10);
    });
    canvas->Refresh();
    auto top = canvas->GetPicture(0, 0, 64, 64);
    EXPECT_RGB_NEAR(top->Pixel(5, 5), 0xff0000);
    EXPECT_RGB_NEAR(top->Pixel(5, 20), 0x000000);
    auto lower = canvas->GetPicture(0, 5, 64, 64);
    EXPECT_RGB_NEAR(lower->Pixel(5, 0), 0xff0000);
    EXPECT_RGB_NEAR(lower->Pixel(5, 5), 0x000000);
}

TEST_F(GlWindowTest, ReparentedCanvasGetsANewHandleAndUploadsAgain) {
    Open(100, 100, 0x000000);
    auto pic = Picture::New(20, 20);
    pic->Fill(0x00ffff);
    QObject::connect(canvas, &RBGLCanvas::Paint,
                     [&](std::shared_ptr<RBGLGraphics> g) { g->DrawPicture(pic, 10, 10, false); });
    canvas->Refresh();
    const auto before = canvas->Context()->Handle();
    auto tex = RBGLGraphics::CachedTexture(pic);
    ASSERT_TRUE(tex);
    EXPECT_NE(tex->NameIn(before), 0u);
    auto second = std::make_unique<QWidget>();
    second->resize(100, 100);
    canvas->setParent(second.get());
    canvas->show();
    second->show();
    ASSERT_TRUE(WaitExposed(second.get()));
    ASSERT_TRUE(WaitFor([&] { return canvas->Context()->Handle() != before; }));
    canvas->Refresh();
    EXPECT_NE(tex->NameIn(canvas->Context()->Handle()), 0u);
    EXPECT_RGB_NEAR(Frame()->Pixel(15, 15), 0x00ffff);
    canvas->setParent(window.get()); // back, so the fixture frees it
}

TEST(GlOffscreen, OffscreenContextDrawsAndReadsBack) {
    auto ctx = RBGLContext::NewOffscreen(100, 60);
    EXPECT_EQ(ctx->Width(), 128);
    EXPECT_EQ(ctx->Height(), 64);
    ctx->SetClearColor({0, 0, 255, 255});
    auto g = ctx->Graphics();
    ctx->Clear();
    g->SetForeColor(0xff0000u);
    g->FillRect(0, 0, 10, 10);
    auto back = g->GetPicture(0, 0, 20, 20);
    EXPECT_RGB_NEAR(back->Pixel(5, 5), 0xff0000);
    EXPECT_RGB_NEAR(back->Pixel(15, 15), 0x0000ff);
}

TEST(GlWindowContext, WholeWindowContextDraws) {
    QWidget window;
    window.resize(120, 80);
    window.show();
    ASSERT_TRUE(WaitExposed(&window));
    auto ctx = RBGLContext::NewForWindow(&window);
    auto g = ctx->Graphics();
    ctx->SetClearColor({0, 255, 0, 255});
    ctx->Clear();
    EXPECT_RGB_NEAR(g->Pixel(60, 40), 0x00ff00);
    EXPECT_EQ(ctx->Width(), 120);
}

TEST_F(GlWindowTest, CanvasDestroyedByItsOwnPaintHandlerIsNotTouchedAgain) {
    Open(100, 100);
    QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics>) {
        delete canvas;
        canvas = nullptr;
    });
    RBGLCanvas* raw = canvas;
    raw->Refresh();
    EXPECT_EQ(canvas, nullptr);
    EXPECT_TRUE(window->findChildren<RBGLCanvas*>().isEmpty());
}
