// Shapes, pixels, clipping and text drawn on a real GL context, read back.
#include <QFontMetrics>

#include "harness/GlWindowFixture.h"
#include "gl/RBGLStringTexture.h"

using namespace RBGL;

namespace {

// Each test starts on a black 200 by 100 canvas, hands its drawing to Draw as a lambda, and checks
// single pixels of the picture it gets back. Draw runs the lambda inside one Paint signal with
// white as the starting fore colour, so a test that sets no colour can judge its pixels with Lit
// alone. Expected edges follow from half-open rectangles: one at 10 with width 10 covers pixels 10
// to 19.
class ShapesTest : public GlWindowTest {
protected:
    void SetUp() override { Open(200, 100, 0x000000); }
    // Draws through a Paint handler and answers the frame.
    template <typename F> Framework::PicturePtr Draw(F&& paint) {
        auto c = QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics> g) {
            g->SetForeColor(0xffffffu);
            paint(*g);
        });
        canvas->Refresh();
        // The handler holds paint by reference, so it has to be disconnected before this call
        // returns. Left connected, a later repaint would call a lambda that no longer exists.
        QObject::disconnect(c);
        return Frame();
    }
    // Only red is looked at, so white, yellow and red count as lit while black, green and blue do
    // not.
    static bool Lit(const Framework::PicturePtr& f, int x, int y) { return qRed(f->Pixel(x, y)) > 128; }
};

} // namespace

TEST_F(ShapesTest, FrameCoversExactlyItsEdgePixels) {
    auto f = Draw([](RBGLGraphics& g) { g.DrawRect(10, 10, 10, 10); });
    // The scan reaches two pixels past the rectangle on each side, so a frame that is shifted or
    // grows outwards fails as well as one with gaps.
    for (int y = 8; y < 22; ++y)
        for (int x = 8; x < 22; ++x) {
            const bool inside = x >= 10 && x < 20 && y >= 10 && y < 20;
            const bool edge = inside && (x == 10 || x == 19 || y == 10 || y == 19);
            ASSERT_EQ(Lit(f, x, y), edge) << x << "," << y;
        }
}

TEST_F(ShapesTest, FillCoversItsAreaAndAWidePenFrameIsThick) {
    auto f = Draw([](RBGLGraphics& g) {
        g.FillRect(5, 5, 3, 2);
        g.SetPenWidth(3);
        g.SetPenHeight(2);
        // Pen width thickens the upright sides and pen height the level ones, both inwards: the
        // left side covers x 50 to 52 and the top covers y 10 to 11.
        g.DrawRect(50, 10, 20, 20);
    });
    for (int y = 3; y < 10; ++y)
        for (int x = 3; x < 10; ++x) ASSERT_EQ(Lit(f, x, y), x >= 5 && x < 8 && y >= 5 && y < 7) << x << "," << y;
    EXPECT_TRUE(Lit(f, 52, 20));
    EXPECT_FALSE(Lit(f, 53, 20));
    EXPECT_TRUE(Lit(f, 60, 11));
    EXPECT_FALSE(Lit(f, 60, 12));
    EXPECT_FALSE(Lit(f, 60, 20));
}

TEST_F(ShapesTest, LinesCoverBothEnds) {
    auto f = Draw([](RBGLGraphics& g) {
        // A line whose ends coincide still marks its one pixel.
        g.DrawLine(5, 5, 5, 5);
        g.DrawLine(0, 20, 10, 20);
        g.SetPenWidth(2);
        g.SetPenHeight(2);
        // The pen reaches right and down from each point, so with a 2 by 2 pen the end at (110,
        // 15) also covers (111, 16).
        g.DrawLine(100, 10, 110, 15);
    });
    EXPECT_TRUE(Lit(f, 5, 5));
    EXPECT_FALSE(Lit(f, 6, 5));
    EXPECT_FALSE(Lit(f, 5, 6));
    for (int x = 0; x <= 10; ++x) EXPECT_TRUE(Lit(f, x, 20)) << x;
    EXPECT_FALSE(Lit(f, 11, 20));
    EXPECT_TRUE(Lit(f, 100, 10));
    EXPECT_TRUE(Lit(f, 111, 16));
    EXPECT_FALSE(Lit(f, 110, 10));
}

TEST_F(ShapesTest, OvalFillsItsMiddleNotItsCorners) {
    auto f = Draw([](RBGLGraphics& g) {
        g.FillOval(10, 10, 40, 40);
        g.DrawOval(100, 10, 40, 40);
    });
    EXPECT_TRUE(Lit(f, 30, 30));
    // The circle has its centre at (30, 30) and radius 20; this pixel is about 26 away, inside the
    // bounding square but outside the curve.
    EXPECT_FALSE(Lit(f, 11, 11));
    EXPECT_TRUE(Lit(f, 100, 30)) << "the outline touches its rectangle's edge";
    EXPECT_FALSE(Lit(f, 120, 30)) << "and is hollow";
}

TEST_F(ShapesTest, ClipCutsDrawingToTheSubRectangle) {
    auto f = Draw([](RBGLGraphics& g) {
        auto clip = g.Clip(20, 20, 30, 30);
        clip->SetForeColor(0x00ff00u);
        // Clip coordinates start at the clip's corner, so this fill runs from -80 to 920 on the
        // canvas. Only the clip can hold it to pixels 20 to 49.
        clip->FillRect(-100, -100, 1000, 1000);
        clip->SetForeColor(0xff0000u);
        clip->FillRect(0, 0, 5, 5); // at the clip's own origin
    });
    EXPECT_RGB_NEAR(f->Pixel(19, 30), 0x000000);
    EXPECT_RGB_NEAR(f->Pixel(30, 30), 0x00ff00);
    EXPECT_RGB_NEAR(f->Pixel(49, 49), 0x00ff00);
    EXPECT_RGB_NEAR(f->Pixel(50, 49), 0x000000);
    // Canvas (22, 22) is (2, 2) within the clip, inside the red square. Had the square been placed
    // from the canvas origin, this pixel would still be green.
    EXPECT_RGB_NEAR(f->Pixel(22, 22), 0xff0000);
}

TEST_F(ShapesTest, ClearRectUsesTheClearColourAndRestoresTheClip) {
    // Blue differs from both fore colours used below, so a ClearRect that painted with the fore
    // colour would show up as white or red.
    canvas->Context()->SetClearColor({0, 0, 255, 255});
    auto f = Draw([](RBGLGraphics& g) {
        g.FillRect(0, 0, 200, 100);
        g.SetForeColor(0xff0000u);
        // The rectangle would end at (240, 140) on a 200 by 100 canvas, which leaves a 10 by 10
        // corner to clear.
        g.ClearRect(190, 90, 50, 50); // cut at the right and bottom
        auto clip = g.Clip(0, 0, 50, 50);
        clip->ClearRect(10, 10, 5, 5);
        clip->SetForeColor(0x00ff00u);
        clip->FillRect(0, 0, 1000, 1000);
    });
    EXPECT_RGB_NEAR(f->Pixel(195, 95), 0x0000ff);
    EXPECT_RGB_NEAR(f->Pixel(185, 95), 0xffffff);
    EXPECT_RGB_NEAR(f->Pixel(12, 12), 0x00ff00) << "cleared, then covered";
    EXPECT_RGB_NEAR(f->Pixel(60, 60), 0xffffff) << "drawing after ClearRect is cut to the clip again";
}

TEST_F(ShapesTest, PixelsWriteAndReadBackWithBlending) {
    std::vector<RBGLColor> read;
    Draw([&](RBGLGraphics& g) {
        g.SetPixel(3, 4, qRgb(255, 0, 0));
        // The value is read as red, green, blue, alpha: full blue with alpha 0x80, which is 128 of
        // 255, so over black about 128 of blue remains.
        g.SetPixelRGBA(10, 4, 0x0000ff80);
        read.push_back(g.RGBAPixel(3, 4));
        read.push_back(g.RGBAPixel(10, 4));
        read.push_back(g.RGBAPixel(11, 4));
    });
    // Three entries show that the handler ran exactly once, and they make the indexing below
    // valid.
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].Red, 255);
    EXPECT_EQ(read[0].Blue, 0);
    EXPECT_NEAR(read[1].Blue, 128, 2) << "half blue over black";
    EXPECT_EQ(read[2].Blue, 0) << "only the one pixel";
}

TEST_F(ShapesTest, TextDrawsInTheForeColourWithItsBaselineAtY) {
    // The probe has the same text, font and size as the drawn string, so its measures give the
    // bounds for whichever font is resolved.
    RBGLStringTexture probe("Hello");
    probe.SetFontName("Arial");
    probe.SetFontSize(20);
    auto f = Draw([](RBGLGraphics& g) {
        g.SetTextFont("Arial");
        g.SetTextSize(20);
        g.SetForeColor(0xffff00u);
        g.DrawString("Hello", 10, 50, 0, false, true);
    });
    const int ascent = probe.Ascent();
    const int width = static_cast<int>(std::ceil(probe.Width()));
    // The limits start beyond the canvas so the first inked pixel replaces them. If nothing is
    // drawn, bottom stays -1 and the assertion after the loop stops the test.
    int top = 1000, bottom = -1, left = 1000, right = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (qRed(f->Pixel(x, y)) > 128) {
                EXPECT_GT(qGreen(f->Pixel(x, y)), 128) << "yellow ink";
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
    ASSERT_GE(bottom, 0);
    EXPECT_LE(bottom, 50) << "nothing below the baseline in \"Hello\"";
    EXPECT_GE(bottom, 48);
    EXPECT_GE(top, 50 - ascent);
    EXPECT_GE(left, 10);
    EXPECT_LE(right, 10 + width);
}

TEST_F(ShapesTest, UntintedTextIsBlackWhateverTheForeColour) {
    auto f = Draw([](RBGLGraphics& g) {
        // Black glyphs could not be told from the canvas's own black, so the ground is made white
        // first.
        g.FillRect(0, 0, 200, 100); // white ground
        g.SetTextFont("Arial");
        g.SetTextSize(20);
        g.SetForeColor(0xff0000u);
        g.DrawString("Hello", 10, 50, 0, false, false);
        g.FillRect(150, 0, 50, 100); // shapes take the fore colour again
    });
    int dark = 0, tinted = 0;
    for (int y = 20; y < 60; ++y)
        for (int x = 0; x < 140; ++x) {
            const QRgb p = f->Pixel(x, y);
            if (qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60) ++dark;
            // White, black and the grey of smoothed edges have equal red and green, so only
            // coloured ink is counted. The scan ends at x 139, short of the red bar that starts at
            // 150.
            if (qRed(p) - qGreen(p) > 60) ++tinted;
        }
    EXPECT_GT(dark, 20) << "the glyphs are black";
    EXPECT_EQ(tinted, 0) << "no red in the text";
    EXPECT_RGB_NEAR(f->Pixel(175, 50), 0xff0000);
}

TEST_F(ShapesTest, IconsDrawTheirArtOverWhatIsThere) {
    auto f = Draw([](RBGLGraphics& g) {
        g.DrawStopIcon(0, 0);
        g.DrawCautionIcon(40, 0);
    });
    EXPECT_GT(qRed(f->Pixel(6, 16)), 150) << "the stop sign is red";
    EXPECT_LT(qGreen(f->Pixel(6, 16)), 100);
    // This is one pixel in from the corner of the caution icon's position at (40, 0), so an icon
    // drawn with an opaque background would fail here.
    EXPECT_RGB_NEAR(f->Pixel(41, 1), 0x000000) << "outside the triangle stays as it was";
    EXPECT_GT(qRed(f->Pixel(56, 26)), 150) << "the triangle is drawn";
}
