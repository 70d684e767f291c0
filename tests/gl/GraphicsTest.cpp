// The drawing object on a recording GL: its frame, state and clipping, the
// geometry its shapes send, the picture funnels and the shared cache.
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

#include "gl/RBGLContext.h"
#include "gl/RBGLGraphics.h"
#include "gl/RBGLPicture.h"
#include "gl/RBGLStringTexture.h"
#include "FakeContextFixture.h"
#include "harness/RecordingGl.h"

using namespace RBGL;
using Framework::Picture;

namespace {

// Adds a clean cache to the shared context fixture. The texture cache and its limit and switches
// are static, so they outlive a test and would carry one test's textures and settings into the
// next.
struct GraphicsGl : FakeContextTest {
    // The base constructor has already made a context current when the cache is emptied. A size of
    // -1 means no limit.
    GraphicsGl() {
        RBGLGraphics::ClearCache();
        RBGLGraphics::SetCacheSize(-1);
        RBGLGraphics::SetCachePictures(true);
        RBGLGraphics::SetCacheStrings(true);
    }
    // The vertices sent between the last glBegin and its glEnd.
    QStringList LastPrimitive() const {
        // Searches backwards for the last glBegin, then collects vertices up to its glEnd. With no
        // glBegin recorded, begin stays -1, the second loop starts at 0, its i >= 1 test fails at
        // once, and the list comes back empty.
        const QStringList& c = fake.gl.calls;
        int begin = -1;
        for (int i = c.size() - 1; i >= 0; --i)
            if (c[i].startsWith("glBegin")) {
                begin = i;
                break;
            }
        QStringList out;
        // Keeps just the coordinates: the 9 characters of "glVertex(" and the closing bracket are
        // cut off, so "glVertex(50,100)" becomes "50,100".
        for (int i = begin + 1; i >= 1 && i < c.size() && c[i] != "glEnd()"; ++i)
            if (c[i].startsWith("glVertex")) out << c[i].mid(9, c[i].size() - 10);
        return out;
    }
};

} // namespace

TEST_F(GraphicsGl, NewDrawingObjectDefaults) {
    auto g = ctx->Graphics();
    EXPECT_EQ(g->Width(), 640);
    EXPECT_EQ(g->Height(), 480);
    EXPECT_EQ(g->ForeColor(), (RBGLColor{0, 0, 0, 255}));
    EXPECT_EQ(g->PenWidth(), 1.0f);
    EXPECT_EQ(g->PenHeight(), 1.0f);
    EXPECT_TRUE(g->PixelPen());
    // Drawing objects have no handle of their own. They report the one of their context.
    EXPECT_EQ(g->Handle(), ctx->Handle());
}

TEST_F(GraphicsGl, BindSetsScissorViewportProjectionAndColour) {
    fake.gl.Clear();
    // Creating the object also binds it, so no separate Bind call is needed for the calls below.
    auto g = RBGLGraphics::New(ctx, 10, 20, 100, 50);
    // GL counts y from the bottom of the 480-high canvas: 480 - (20 + 50) = 410.
    EXPECT_EQ(fake.gl.Matching("glScissor"), QStringList{"glScissor(10,410,100,50)"});
    EXPECT_EQ(fake.gl.Matching("glViewport"), QStringList{"glViewport(10,410,100,50)"});
    // The projection spans the object's own size, so its drawing coordinates start at 0,0 in its
    // own top-left corner, wherever it lies on the canvas.
    EXPECT_EQ(fake.gl.Matching("glOrtho"), QStringList{"glOrtho(0,100,50,0,-500,500)"});
    EXPECT_EQ(fake.gl.calls.last(), "glColor4ubv(0,0,0,255)");
    fake.gl.Clear();
    g->Bind();
    EXPECT_TRUE(fake.gl.calls.isEmpty()) << "binding the current object again costs nothing";
}

TEST_F(GraphicsGl, ClipSizes) {
    auto whole = ctx->Graphics();
    struct Case {
        std::int32_t x, y, w, h, wantLeft, wantTop, wantW, wantH;
    } cases[] = {
        {0, 0, 64, 64, 0, 0, 64, 64},
        {600, 0, 64, 64, 600, 0, 64, 64},
        {0, 0, 1000, 1000, 0, 0, 640, 480},
        {-10, 5, 20, 20, -10, 5, 20, 20},
    };
    // The oversized row is cut to the canvas, 640 x 480. The row starting at -10 keeps its
    // negative origin and its full size of 20.
    for (const auto& c : cases) {
        auto clip = whole->Clip(c.x, c.y, c.w, c.h);
        EXPECT_EQ((GLIntRect{clip->Left(), clip->Top(), clip->Width(), clip->Height()}),
                  (GLIntRect{c.wantLeft, c.wantTop, c.wantW, c.wantH}))
            << c.x << "," << c.y;
        // Clipping hands back an object that is already bound and recorded as the current one.
        EXPECT_EQ(private_current_graphics().lock(), clip);
    }
    auto tile = whole->Clip(600, 0, 64, 64);
    auto inner = tile->Clip(0, 0, 200, 10);
    EXPECT_EQ(inner->Width(), 200) << "an origin beyond the object's width sets no limit";
    EXPECT_EQ(inner->Left(), 600);
    auto nested = whole->Clip(10, 10, 100, 100)->Clip(5, 5, 200, 200);
    // Origins add up through the nesting: 10 + 5 = 15 on the canvas.
    EXPECT_EQ(nested->Left(), 15);
    EXPECT_EQ(nested->Width(), 90);
}

TEST_F(GraphicsGl, PenSettersKeepTheOnePixelFlag) {
    auto g = ctx->Graphics();
    // The flag holds while both pen sizes are 1. One wider side clears it, and going back to 1
    // sets it again.
    g->SetPenWidth(2);
    EXPECT_FALSE(g->PixelPen());
    g->SetPenWidth(1);
    EXPECT_TRUE(g->PixelPen());
    g->SetPenHeight(3);
    EXPECT_EQ(g->PenHeight(), 3.0f);
    EXPECT_FALSE(g->PixelPen());
}

TEST_F(GraphicsGl, ForeColourAppliesToTheCurrentContextAtOnce) {
    auto a = ctx->Graphics();
    auto b = ctx->Graphics(); // now current
    fake.gl.Clear();
    // The packed value holds red in its top byte and alpha in its lowest: 0x11, 0x22, 0x33, 0x44
    // are 17, 34, 51, 68. Although b is the current object, the colour goes out at once because
    // both share the current context.
    a->SetForeColorRGBA(0x11223344);
    EXPECT_EQ(fake.gl.calls, QStringList{"glColor4ubv(17,34,51,68)"});
    fake.gl.Clear();
    // A colour without alpha is sent as three components and makes the stored colour opaque again.
    a->SetForeColor(qRgb(1, 2, 3));
    EXPECT_EQ(fake.gl.calls, QStringList{"glColor3ubv(1,2,3)"});
    EXPECT_EQ(a->ForeColor().Alpha, 255);
    // qRgb fills the top byte with 0xff, while ForeColorRGB leaves it zero, hence the mask.
    EXPECT_EQ(a->ForeColorRGB(), qRgb(1, 2, 3) & 0xffffffu);
    fake.gl.Clear();
    // Drawing through a has to bind it first, as b is the current object. That bind sends a's
    // stored colour with all four components.
    a->FillRect(0, 0, 1, 1);
    EXPECT_EQ(fake.gl.Count("glColor4ubv(1,2,3,255)"), 1) << "its own colour comes back when it binds";
}

TEST_F(GraphicsGl, SegmentCounts) {
    // The expected counts fit pi * (w + h) / 4 rounded down, with at least 16. For 100 x 100 that
    // is 157.08, so 157, and for 640 x 480 it is 879.6, so 879. An empty oval still gets the
    // minimum of 16.
    const std::tuple<int, int, int> ovals[] = {{10, 11, 16}, {11, 11, 17}, {100, 100, 157}, {640, 480, 879}, {0, 0, 16}};
    for (const auto& [w, h, n] : ovals) EXPECT_EQ(RBGLGraphics::OvalSegments(w, h), n) << w << "x" << h;
    // These fit a quarter of the oval's figure: 25 * pi / 16 = 4.9 gives 4, 26 * pi / 16 = 5.1
    // gives 5, and 200 * pi / 16 = 39.3 gives 39.
    const std::tuple<int, int, int> corners[] = {{12, 13, 4}, {13, 13, 5}, {100, 100, 39}};
    for (const auto& [w, h, m] : corners) EXPECT_EQ(RBGLGraphics::RoundRectCornerSegments(w, h), m) << w << "x" << h;
    // The two sides add up to 4,000,000,000, which no longer fits a 32-bit signed integer, so the
    // count has to be worked out and capped without overflowing.
    EXPECT_LE(RBGLGraphics::OvalSegments(2'000'000'000, 2'000'000'000), 65536) << "huge ovals stay drawable";
}

TEST_F(GraphicsGl, OvalVertexCounts) {
    auto g = ctx->Graphics();
    g->FillOval(0, 0, 100, 100);
    EXPECT_EQ(LastPrimitive().size(), 157);
    EXPECT_EQ(LastPrimitive().first(), "50,100") << "the first point is the bottom";
    g->SetPenWidth(2);
    g->DrawOval(0, 0, 100, 100);
    // A wide pen draws a ring: 157 segments need 158 points to close, and each point is sent
    // twice, once for the outer and once for the inner edge.
    EXPECT_EQ(LastPrimitive().size(), 2 * 158);
    g->SetPenWidth(1);
    g->DrawOval(0, 0, 100, 100);
    EXPECT_EQ(LastPrimitive().size(), 158);
    EXPECT_EQ(fake.gl.Matching("glBegin").last(), "glBegin(0x0002)") << "line loop";
}

TEST_F(GraphicsGl, RoundRectSendsFourCornersAndCloses) {
    auto g = ctx->Graphics();
    g->DrawRoundRect(0, 0, 100, 100, 20, 20);
    // A corner of 39 segments has 40 points. Four corners make 160, one more closes the outline,
    // and each is sent as an outer and inner pair: 2 * 161 = 322. The filled shape needs no
    // closing point and no inner edge.
    EXPECT_EQ(LastPrimitive().size(), 2 * (4 * 40 + 1));
    g->FillRoundRect(0, 0, 100, 100, 20, 20);
    EXPECT_EQ(LastPrimitive().size(), 4 * 40);
    // The corner size of 20 is a full diameter, so the curve begins 10 pixels down the left side.
    EXPECT_EQ(LastPrimitive().first(), "0,10") << "starts at the top of the left side";
}

TEST_F(GraphicsGl, SquareRoundRectOutlineIsTheRectangleFrame) {
    auto g = ctx->Graphics();
    g->DrawRoundRect(0, 0, 10, 10, 0, 0);
    const QStringList sent = LastPrimitive();
    // With corners of size zero the points of each corner fall on the same spot, so the comparison
    // uses a set. What is left are the four outer corners and the four inner ones, one pixel
    // further in.
    const QSet<QString> corners(sent.begin(), sent.end());
    EXPECT_EQ(corners, (QSet<QString>{"0,0", "1,1", "10,0", "9,1", "10,10", "9,9", "0,10", "1,9"}));
}

TEST_F(GraphicsGl, LinesFollowThePen) {
    auto g = ctx->Graphics();
    fake.gl.Clear();
    // A line includes its end pixel, so a line to its own start still covers one pixel: from 5 to
    // 6 in both directions.
    g->DrawLine(5, 5, 5, 5);
    // The end points are put in order first, so this covers the same 11 pixels, 0 to 10, as it
    // would when drawn from left to right.
    g->DrawLine(10, 0, 0, 0);
    EXPECT_EQ(fake.gl.Matching("glRecti"), (QStringList{"glRecti(5,5,6,6)", "glRecti(0,0,11,1)"}));
    g->SetPenWidth(2);
    g->SetPenHeight(2);
    // A slanted line is the area a 2 x 2 pen sweeps from (0,0) to (10,5): two corners of the pen
    // at one end, three at the other and one shared side, six points in all. Swapping the ends
    // gives the same outline from another starting point.
    g->DrawLine(0, 0, 10, 5);
    EXPECT_EQ(LastPrimitive(), (QStringList{"0,0", "2,0", "12,5", "12,7", "10,7", "0,2"}));
    g->DrawLine(10, 5, 0, 0);
    EXPECT_EQ(LastPrimitive(), (QStringList{"12,5", "12,7", "10,7", "0,2", "0,0", "2,0"}));
}

TEST_F(GraphicsGl, RectFrameVertices) {
    auto g = ctx->Graphics();
    g->DrawRect(0, 0, 10, 10);
    // Outer and inner points alternate, the inner ones one pen width further in. The first pair is
    // sent again at the end to close the frame.
    EXPECT_EQ(LastPrimitive(), (QStringList{"0,0", "1,1", "10,0", "9,1", "10,10", "9,9", "0,10", "1,9", "0,0", "1,1"}));
}

TEST_F(GraphicsGl, PolygonsReadPairsFromTheirStart) {
    auto g = ctx->Graphics();
    // With false the pairs start at index 1 and the leading 0 is skipped, leaving three whole
    // pairs. With true they start at index 0, so the same seven values leave one number without a
    // partner.
    g->FillPolygon(std::vector<std::int32_t>{0, 10, 10, 20, 10, 20, 20}, false);
    EXPECT_EQ(LastPrimitive(), (QStringList{"10,10", "20,10", "20,20"}));
    fake.gl.Clear();
    EXPECT_THROW(g->FillPolygon(std::vector<std::int32_t>{0, 10, 10, 20, 10, 20, 20}, true),
                 Framework::OutOfBoundsException);
    EXPECT_EQ(fake.gl.Count("glBegin"), 0) << "an incomplete pair is refused before anything reaches GL";
    EXPECT_THROW(g->DrawPolygon(std::vector<double>{1, 2, 3}, true), Framework::OutOfBoundsException);
    g->DrawPolygon(std::vector<float>{0.5f, 0.5f, 10.5f, 0.5f, 10.5f, 10.5f}, true);
    // The one-pixel outline shifts the points by half a pixel: 0.5 becomes 0 and 10.5 becomes 10.
    EXPECT_EQ(LastPrimitive(), (QStringList{"0,0", "10,0", "10,10"})) << "one-pixel pen: half a pixel less";
    fake.gl.Clear();
    // No points at all is allowed for a fill, and nothing is sent.
    g->FillPolygon(std::vector<std::int32_t>{}, true);
    EXPECT_EQ(fake.gl.Count("glBegin"), 0);
}

TEST_F(GraphicsGl, WidePenPolygonIsOneLinePerEdgeFromTheLastPoint) {
    auto g = ctx->Graphics();
    g->SetPenWidth(2);
    fake.gl.Clear();
    g->DrawPolygon(std::vector<double>{0, 0, 10.7, 0, 10, 10}, true);
    // Counts one shape per edge. The diagonal from (10,10) to (0,0) is sent as a polygon, while
    // the horizontal and the vertical edge become rectangles.
    EXPECT_EQ(fake.gl.Count("glBegin(0x0009)") + fake.gl.Count("glRecti"), 3);
    // 10.7 is cut to 10, and a pen 2 wide and 1 high carries the top edge to 10 + 2 = 12.
    EXPECT_EQ(fake.gl.Matching("glRecti").value(0), "glRecti(0,0,12,1)") << "the closing edge (10,0)-(0,0) is not first";
    // Drawing starts from the last point, so an outline with a wide pen needs at least one
    // complete pair, unlike the empty fill, which is accepted.
    EXPECT_THROW(g->DrawPolygon(std::vector<std::int32_t>{}, true), Framework::OutOfBoundsException);
    EXPECT_THROW(g->DrawPolygon(std::vector<std::int32_t>{7}, false), Framework::OutOfBoundsException);
}

TEST_F(GraphicsGl, ClearRectCutsAtTheRightAndBottomAndRestoresTheScissor) {
    auto g = RBGLGraphics::New(ctx, 10, 20, 100, 50);
    fake.gl.Clear();
    g->ClearRect(90, 40, 50, 50);
    // The object is 100 x 50, so from (90,40) just 10 x 10 pixels remain. On the canvas that is x
    // = 10 + 90 and y = 480 - (20 + 40 + 10) = 410. glClear ignores the viewport but obeys the
    // scissor, which therefore has to be narrowed first and restored afterwards.
    EXPECT_EQ(fake.gl.calls, (QStringList{"glScissor(100,410,10,10)", "glClear(0x4100)", "glScissor(10,410,100,50)"}));
    fake.gl.Clear();
    // A start on the right or bottom edge leaves nothing to clear, and neither does a negative
    // width. The scissor must stay untouched then.
    g->ClearRect(100, 0, 5, 5);
    g->ClearRect(0, 50, 5, 5);
    g->ClearRect(0, 0, -5, 5);
    EXPECT_TRUE(fake.gl.calls.isEmpty());
}

TEST_F(GraphicsGl, PixelsWriteAndReadAtTheirPlace) {
    auto g = RBGLGraphics::New(ctx, 10, 20, 100, 50);
    fake.gl.Clear();
    g->SetPixelRGBA(3, 4, 0xff000080);
    // Pixels are drawn upwards from the raster position, so row 4, which spans 4 to 5 in the
    // downward coordinates, has to start at its lower edge, 5.
    EXPECT_EQ(fake.gl.Matching("glRasterPos2i"), QStringList{"glRasterPos2i(3,5)"});
    EXPECT_EQ(fake.gl.Matching("glDrawPixels"), QStringList{"glDrawPixels(1,1,0x1908)"});
    fake.gl.Clear();
    fake.gl.readValue = 10;
    const RBGLColor c = g->RGBAPixel(3, 4);
    // Reading uses canvas coordinates from the bottom: x = 10 + 3 = 13 and y = 480 - 1 - (20 + 4)
    // = 455.
    EXPECT_EQ(fake.gl.Matching("glReadPixels"), QStringList{"glReadPixels(13,455,1,1,0x1908)"});
    // The recorder fills the buffer with rising bytes from readValue, so a swapped channel would
    // show in the result.
    EXPECT_EQ(c, (RBGLColor{10, 11, 12, 13}));
    EXPECT_EQ(g->Pixel(3, 4), qRgb(10, 11, 12) & 0xffffffu);
}

TEST_F(GraphicsGl, IconsAreBuiltOnceAndDrawn32Square) {
    auto g = ctx->Graphics();
    g->DrawNoteIcon(5, 6);
    auto first = RBGLGraphics::IconTexture(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Width(), 32u);
    EXPECT_EQ(first->Format(), RBGLPixelFormat::RGBA);
    ctx->Graphics()->DrawNoteIcon(0, 0, true);
    // A second drawing object has to get the very same texture, since icon textures are shared and
    // not rebuilt for each object.
    EXPECT_EQ(RBGLGraphics::IconTexture(1), first);
    // An icon that has not been drawn yet has no texture, and asking for it does not build one.
    EXPECT_EQ(RBGLGraphics::IconTexture(0), nullptr);
    // Transparent around the art, opaque inside it.
    const auto& d = first->Data();
    // Four bytes per pixel with alpha last: index 3 is the alpha of the top-left pixel, and the
    // next line reads that of pixel (16,16).
    EXPECT_EQ(d[3], 0);
    EXPECT_EQ(d[(16 * 32 + 16) * 4 + 3], 255);
}

TEST_F(GraphicsGl, FunnelDefaultsForOmittedSizes) {
    auto g = ctx->Graphics();
    auto pic = Picture::New(100, 50);
    fake.gl.Clear();
    g->DrawPicture(pic, 5, 6, kOmitted, kOmitted, 0, 0, kOmitted, kOmitted);
    // Omitted sizes fall back to the picture's 100 x 50, so the far corner is at 5 + 100 and 6 +
    // 50.
    EXPECT_EQ(LastPrimitive(), (QStringList{"5,6", "105,6", "105,56", "5,56"}));
    g->DrawPicture(pic, 0, 0, 40, 20, 10, 10, kOmitted, kOmitted);
    auto tex = RBGLGraphics::CachedTexture(pic);
    const auto c = tex->CoordsFor(10, 10, 40, 20);
    // The last corner sent is the bottom left one, hence s0 with t1. The omitted source takes the
    // 40 x 20 of the target, starting at (10,10).
    EXPECT_EQ(fake.gl.Matching("glTexCoord").last(), "glTexCoord(" + RecordingGl::N(c.s0) + "," + RecordingGl::N(c.t1) + ")")
        << "an omitted source size is an unscaled crop";
}

TEST_F(GraphicsGl, UntintedDrawIsWhiteThenTheForeColourReturns) {
    auto g = ctx->Graphics();
    g->SetForeColorRGBA(0xff000080);
    fake.gl.Clear();
    g->DrawPicture(Picture::New(4, 4), 0, 0, false);
    EXPECT_TRUE(fake.gl.InOrder({"glColor3ubv(255,255,255)", "glBegin", "glEnd", "glColor4ubv(255,0,0,128)"}));
    EXPECT_EQ(fake.gl.calls.last(), "glColor4ubv(255,0,0,128)");
    fake.gl.Clear();
    g->DrawPicture(Picture::New(4, 4), 0, 0, true);
    EXPECT_EQ(fake.gl.Count("glColor"), 0) << "a tinted draw leaves the colour alone";
}

TEST_F(GraphicsGl, CachePolicy) {
    auto g = ctx->Graphics();
    // Three pictures of equal size and content, so a cache that compared pixels instead of picture
    // objects would mix them up.
    auto a = Picture::New(8, 8), b = Picture::New(8, 8), c = Picture::New(8, 8);
    g->DrawPicture(a, 0, 0, false);
    auto texA = RBGLGraphics::CachedTexture(a);
    ASSERT_TRUE(texA);
    EXPECT_EQ(texA->WrapX(), RBGLWrapMode::Clamp);
    g->DrawPicture(a, 0, 0, false);
    EXPECT_EQ(RBGLGraphics::CachedTexture(a), texA) << "one texture per picture";

    RBGLGraphics::SetCacheSize(2);
    EXPECT_EQ(RBGLGraphics::CacheKeyCount(), 1u) << "a limit at or above the count keeps the cache";
    // This picture fills the second and last place. The third is still drawn, but leaves no entry
    // behind.
    g->DrawPicture(b, 0, 0, false);
    g->DrawPicture(c, 0, 0, false);
    EXPECT_EQ(RBGLGraphics::CacheKeyCount(), 2u);
    EXPECT_EQ(RBGLGraphics::CachedTexture(c), nullptr) << "a full cache caches nothing new";
    // Two entries are over the new limit of 1. The whole cache is emptied rather than trimmed to
    // fit.
    RBGLGraphics::SetCacheSize(1);
    EXPECT_EQ(RBGLGraphics::CacheKeyCount(), 0u) << "a limit below the count empties the cache";

    RBGLGraphics::SetCacheSize(-1);
    RBGLGraphics::SetCachePictures(false);
    g->DrawPicture(a, 0, 0, false);
    EXPECT_EQ(RBGLGraphics::CachedTexture(a), nullptr);
    RBGLGraphics::Cache(a);
    EXPECT_TRUE(RBGLGraphics::CachedTexture(a)) << "Cache stores whatever the switches say";
    // The limit of 0 holds back automatic caching but not an explicit Cache call, which stores its
    // picture anyway.
    RBGLGraphics::SetCacheSize(0);
    RBGLGraphics::Cache(b);
    EXPECT_TRUE(RBGLGraphics::CachedTexture(b));
    RBGLGraphics::UnCache(b);
    EXPECT_FALSE(RBGLGraphics::CachedTexture(b));
}

TEST_F(GraphicsGl, CachedTextureKeepsOldPixelsUntilCachedAgain) {
    auto g = ctx->Graphics();
    auto pic = Picture::New(4, 4);
    pic->Fill(0x000000);
    g->DrawPicture(pic, 0, 0, false);
    pic->Fill(0xff0000);
    // Drawing does not look for changes in the picture: the texture is a copy of the pixels at the
    // time of caching. Code that alters a picture has to call Cache again, as below.
    g->DrawPicture(pic, 0, 0, false);
    EXPECT_EQ(RBGLGraphics::CachedTexture(pic)->Data()[0], 0);
    RBGLGraphics::Cache(pic);
    EXPECT_EQ(RBGLGraphics::CachedTexture(pic)->Data()[0], 255);
}

TEST_F(GraphicsGl, UncacheableSmallerDrawIsReducedAndLeavesThePictureAlone) {
    auto g = ctx->Graphics();
    RBGLGraphics::SetCachePictures(false);
    auto pic = Picture::New(64, 64);
    pic->Fill(0x00ff00);
    // A mask brings in alpha, so the upload below is in the four-channel format 0x1908.
    pic->Mask(true)->FillRect(0xffffff, 0, 0, 32, 64);
    // Real copies are taken, so that a draw that reduced the picture or its mask in place would
    // show as a difference.
    const QImage colours = pic->Image().copy(), mask = pic->MaskIfAny()->Image().copy();
    fake.gl.Clear();
    g->DrawPicture(pic, 0, 0, 16, 16, false); // the whole picture scaled down
    EXPECT_EQ(fake.gl.Matching("glTexImage2D"), QStringList{"glTexImage2D(0,0x1908,16,16,0x1908)"});
    EXPECT_EQ(pic->Image(), colours);
    EXPECT_EQ(pic->MaskIfAny()->Image(), mask);
    fake.gl.Clear();
    // The width 20.7 is cut to 20, and each side is then raised to the next power of two: 20 to 32
    // and 10 to 16.
    g->TilePicture(pic, 0, 0, 20.7f, 10, 0, 0, false);
    EXPECT_EQ(fake.gl.Matching("glTexImage2D"), QStringList{"glTexImage2D(0,0x1908,32,16,0x1908)"})
        << "a 20 x 10 crop, padded";
}

// An uncacheable picture tiled over a rectangle smaller than it in either
// direction is cropped to the rectangle (the texture made for the draw is no
// larger than what it shows); where the rectangle is the larger, the crop
// repeats the picture, as the tiling itself would.
TEST_F(GraphicsGl, UncacheableTilingIsCroppedToTheRectangle) {
    auto g = ctx->Graphics();
    RBGLGraphics::SetCachePictures(false);
    auto pic = Picture::New(64, 32);
    pic->Fill(0x336699);
    const struct {
        float width, height;
        QString texture; // the crop's upload: its size in powers of two
    } cases[] = {
        {20.7f, 10, "glTexImage2D(0,0x1907,32,16,0x1907)"},
        {40, 50, "glTexImage2D(0,0x1907,64,64,0x1907)"},   // narrower, but taller
        {100, 20, "glTexImage2D(0,0x1907,128,32,0x1907)"}, // wider, but lower
    };
    // Sides are raised separately: 40 x 50 becomes 64 x 64 and 100 x 20 becomes 128 x 32. Without
    // a mask the upload uses the three-channel format 0x1907.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texture.toStdString());
        fake.gl.Clear();
        g->TilePicture(pic, 0, 0, c.width, c.height, 0, 0, false);
        EXPECT_EQ(fake.gl.Matching("glTexImage2D"), QStringList{c.texture});
    }
}

TEST_F(GraphicsGl, NilPicturesAreNilObjects) {
    auto g = ctx->Graphics();
    // The null pointers are typed so that each line picks its overload: framework picture here,
    // texture in the last check. Both have to be refused before anything is drawn.
    EXPECT_THROW(g->DrawPicture(Framework::PicturePtr(), 0, 0, false), Framework::NilObjectException);
    EXPECT_THROW(g->DrawPicture(Framework::PicturePtr(), 0, 0, 1, 1, 0, 0, 1, 1, 0.0, false),
                 Framework::NilObjectException);
    EXPECT_THROW(g->DrawPicture(RBGLGraphics::TexturePtr(), 0.0f, 0.0f, false), Framework::NilObjectException);
}

TEST_F(GraphicsGl, StringCacheKeys) {
    auto g = ctx->Graphics();
    g->SetTextFont("Arial");
    g->SetTextSize(14);
    g->SetBold(true);
    // The key begins with the settings: wrap width 0, "b" for bold, size 14, then the font name
    // and a bar. Below, 200 is the wrap width and "c" and "i" stand for condense and italic. A
    // setting that changes the rendered text but not the key would bring back a wrong texture.
    EXPECT_TRUE(g->private_string_cache_key("Score").startsWith("0b14Arial|"));
    g->SetBold(false);
    g->SetItalic(true);
    g->SetTextSize(12);
    g->ScratchString()->SetWrapWidth(200);
    g->ScratchString()->SetCondense(true);
    EXPECT_TRUE(g->private_string_cache_key("x").startsWith("200ci12Arial|"));
    EXPECT_EQ(g->private_string_cache_key("abc"), g->private_string_cache_key("abc"));
    EXPECT_NE(g->private_string_cache_key("abc"), g->private_string_cache_key("abd"));
}

TEST_F(GraphicsGl, DrawStringCachesOneTexturePerTextAndSettings) {
    auto g = ctx->Graphics();
    g->DrawString("Lives", 0, 20, 0, false, true);
    g->DrawString("Lives", 0, 40, 0, false, true);
    EXPECT_EQ(RBGLGraphics::CacheKeyCount(), 1u);
    EXPECT_EQ(fake.gl.Count("glGenTextures"), 1) << "rendered and uploaded once";
    g->DrawString("lives", 0, 40, 0, false, true);
    EXPECT_EQ(RBGLGraphics::CacheKeyCount(), 2u) << "letter case counts";
    g->SetBold(true);
    g->DrawString("Lives", 0, 60, 0, false, true);
    EXPECT_EQ(RBGLGraphics::CacheKeyCount(), 3u);
    // Switching string caching off leaves existing entries alone, so the count stays at 3 while
    // the new text goes uncached.
    RBGLGraphics::SetCacheStrings(false);
    g->DrawString("Score", 0, 80, 0, false, true);
    EXPECT_EQ(RBGLGraphics::CacheKeyCount(), 3u) << "uncacheable text draws through the scratch texture";
    EXPECT_EQ(g->ScratchString()->Text(), "Score");
}

TEST_F(GraphicsGl, UntintedTextIsBlackThenTheForeColourReturns) {
    auto g = ctx->Graphics();
    // Translucent green differs from black in colour and alpha, so a fore colour that was restored
    // only in part would show.
    g->SetForeColorRGBA(0x00ff0080);
    fake.gl.Clear();
    g->DrawString("Hi", 0, 20, 0, false, false);
    EXPECT_TRUE(fake.gl.InOrder({"glColor3ubv(0,0,0)", "glBegin", "glEnd", "glColor4ubv(0,255,0,128)"}));
    EXPECT_EQ(fake.gl.Count("glColor"), 2) << "black for the text, then the fore colour";
    EXPECT_EQ(fake.gl.calls.last(), "glColor4ubv(0,255,0,128)");
    fake.gl.Clear();
    g->DrawString("Hi", 0, 40, 0, false, true);
    EXPECT_EQ(fake.gl.Count("glColor"), 0) << "tinted text leaves the colour alone";
    EXPECT_EQ(fake.gl.Count("glBegin"), 1);
}

TEST_F(GraphicsGl, StringBlitWhoseCornerLeavesTheIntegerRangeDrawsNothing) {
    RBGLStringTexture s("Hi");
    s.SetFontSize(14);
    fake.gl.Clear();
    // The largest 32-bit integer becomes 2147483648 as a float, and taking off half a line is lost
    // in rounding. Converting that back to an integer would be undefined, so the corner has to be
    // checked before the conversion.
    s.Blit(std::numeric_limits<std::int32_t>::max(), 20);
    s.Blit(20, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(fake.gl.Count("glRasterPos2i"), 0);
    EXPECT_EQ(fake.gl.Count("glDrawPixels"), 0);
    s.Blit(20, 40); // the corner is half a line up and left of the baseline's start
    EXPECT_EQ(fake.gl.Count("glDrawPixels"), 1);
    EXPECT_EQ(fake.gl.Matching("glRasterPos2i").value(0),
              QStringLiteral("glRasterPos2i(%1,%2)")
                  .arg(static_cast<int>(20 - s.LineHeight() / 2.0f))
                  .arg(static_cast<int>(40 - s.LineHeight() / 2.0f - s.Ascent())));
}

TEST_F(GraphicsGl, NaNOrHugeSizesDrawNothingThroughTheDrawingObject) {
    // Comparisons with NaN are false, so a check that merely looks for sizes that are too large
    // lets it through. 3e9 is beyond the 32-bit maximum of 2147483647.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto g = ctx->Graphics();
    auto tex = RBGLPicture::New(Picture::New(64, 32));
    auto pic = Picture::New(64, 32);
    struct Case {
        const char* name;
        std::function<void()> draw;
    } cases[] = {
        {"texture of NaN size, turned", [&] { g->DrawPicture(tex, 0, 0, nan, nan, 0.3, false); }},
        {"texture 3e9 wide", [&] { g->DrawPicture(tex, 0, 0, 3e9f, 10, true); }},
        {"texture from a NaN source", [&] { g->DrawPicture(tex, 0, 0, 10, 10, 0, 0, nan, 10, 0.3, false); }},
        {"texture tiled 3e9 wide", [&] { g->TilePicture(tex, 0, 0, 3e9f, 10, 0, 0, false); }},
        {"picture tiled at NaN size", [&] { g->TilePicture(pic, 0, 0, nan, 10, 0, 0, false); }},
        {"picture tiled 3e9 high", [&] { g->TilePicture(pic, 0, 0, 100, 3e9f, 0, 0, false); }},
        {"text at a NaN place", [&] { g->DrawString("Hi", nan, 20, 0, false, true); }},
    };
    for (const auto& c : cases) {
        fake.gl.Clear();
        c.draw();
        EXPECT_EQ(fake.gl.Count("glBegin"), 0) << c.name;
        // A turned draw pushes a matrix before its vertices, so the size has to be refused before
        // that, or the matrix stack would be changed for nothing.
        EXPECT_EQ(fake.gl.Count("glPushMatrix"), 0) << c.name;
    }
}

// A texture with no transparent pixel, drawn in an opaque colour, covers
// what is under it: it is drawn without blending, which would give the same
// pixels at the cost of reading every one under it. Anything that can let
// the picture under it through keeps blending.
TEST_F(GraphicsGl, OpaqueDrawsAreNotBlended) {
    auto g = ctx->Graphics();
    auto opaque = Picture::New(8, 8);
    auto masked = Picture::New(8, 8);
    // Grey in the mask makes part of the picture translucent, which is enough for the texture as a
    // whole to need blending.
    masked->Mask(true)->FillRect(0x808080, 0, 0, 4, 4);
    const struct {
        const char* name;
        std::function<void()> draw;
        bool blended;
        bool blendingSwitchedOff = false;
    } cases[] = {
        {"opaque picture, untinted", [&] { g->DrawPicture(opaque, 0, 0, false); }, false},
        {"opaque picture tiled", [&] { g->TilePicture(opaque, 0, 0, 40, 40, 3, 5, false); }, false},
        {"opaque picture in an opaque tint", [&] {
             g->SetForeColorRGBA(0x00ff00ffu);
             g->DrawPicture(opaque, 0, 0, true);
         }, false},
        {"opaque picture in a translucent tint", [&] {
             g->SetForeColorRGBA(0x00ff0080u);
             g->DrawPicture(opaque, 0, 0, true);
         }, true},
        {"masked picture", [&] { g->DrawPicture(masked, 0, 0, false); }, true},
        {"opaque picture with blending switched off", [&] { g->DrawPicture(opaque, 0, 0, false); }, true, true},
    };
    for (const auto& c : cases) {
        // Sets blending anew for each row, so the last row's switch stays its own. The calls are
        // cleared after it, and just the draw's own switches are counted.
        ctx->Enable(RBGLFeature::Blend, !c.blendingSwitchedOff);
        fake.gl.Clear();
        c.draw();
        const int begin = fake.gl.IndexOf("glBegin");
        ASSERT_GE(begin, 0) << c.name;
        // IndexOf gives -1 when the call is absent, so the first check below needs off >= 0 as
        // well as the order.
        const int off = fake.gl.IndexOf("glDisable(0x0be2)"), on = fake.gl.IndexOf("glEnable(0x0be2)");
        if (c.blended) {
            // When the caller has switched blending off, the draw must not switch it back on
            // afterwards, which would override the recorded choice.
            EXPECT_EQ(off, -1) << c.name << ": blending is not switched";
            EXPECT_EQ(on, -1) << c.name << ": blending is not switched";
        } else {
            EXPECT_TRUE(off >= 0 && off < begin) << c.name << ": blending off for the draw";
            EXPECT_GT(on, begin) << c.name << ": and on again after it";
        }
    }
}

// Code written against the framework's drawing operations (AbstractGraphics)
// draws on the GL drawing object; where the class answers in its own terms
// the interface answers in the framework's.
TEST_F(GraphicsGl, TheFrameworkDrawingInterfaceReachesTheDrawingObject) {
    auto g = ctx->Graphics();
    // Calls through this reference take the interface's versions, with whole-number pens and plain
    // colour values. The same names called on g use the class's own types.
    AbstractGraphics& a = *g;

    // Pens in whole pixels: what the integer setter stores the property
    // reads, and the property's fraction is dropped for the integer reader.
    a.SetPenWidth(3);
    EXPECT_EQ(a.PenWidth(), 3);
    EXPECT_EQ(g->PenWidth(), 3.0f);
    EXPECT_FALSE(g->PixelPen());
    a.SetPenWidth(1);
    a.SetPenHeight(1);
    EXPECT_TRUE(g->PixelPen()) << "both pens one pixel again";
    g->SetPenHeight(2.75f);
    // The fraction is dropped, not rounded: 2.75 reads as 2 here while the object keeps the exact
    // value.
    EXPECT_EQ(a.PenHeight(), 2);
    EXPECT_EQ(g->PenHeight(), 2.75f);
    EXPECT_FALSE(g->PixelPen());
    // Back to one pixel, since the line and the polygon outline below depend on the thin pen.
    g->SetPenHeight(1);

    // The colour without its alpha, and a framework colour set opaque.
    g->SetForeColorRGBA(0x11223380u);
    EXPECT_EQ(a.ForeColor(), 0x112233u);
    a.SetForeColor(qRgb(0x44, 0x55, 0x66));
    EXPECT_EQ(g->ForeColor(), (RBGLColor{0x44, 0x55, 0x66, 255}));

    // A clipped drawing object that is one too, by the class's rules.
    const std::shared_ptr<AbstractGraphics> tile = a.Clip(600, 0, 64, 64);
    // A fatal check, as the pointer is used right after it.
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->Width(), 64) << "it reaches past the right edge";
    EXPECT_EQ(tile->Height(), 64);

    // Drawing and text state go to the drawing object.
    fake.gl.Clear();
    // The clipped object became the current one above, so this call has to bind g again before it
    // draws. The rectangle is sent as corners: 1 + 3 = 4 and 2 + 4 = 6.
    a.FillRect(1, 2, 3, 4);
    EXPECT_EQ(fake.gl.Matching("glRecti"), QStringList{"glRecti(1,2,4,6)"});
    a.DrawLine(0, 0, 10, 0);
    EXPECT_EQ(fake.gl.Matching("glRecti").last(), "glRecti(0,0,11,1)");
    a.DrawPolygon(std::vector<std::int32_t>{0, 0, 10, 0, 10, 10}, true);
    EXPECT_EQ(fake.gl.Count("glBegin(0x0002)"), 1) << "a one-pixel pen outlines with a line loop";
    fake.gl.Clear();
    a.DrawNoteIcon(5, 6);
    EXPECT_TRUE(fake.gl.InOrder({"glColor3ubv(255,255,255)", "glBegin"})) << "untinted";
    a.SetTextFont("Arial");
    a.SetBold(true);
    a.SetItalic(true);
    a.SetUnderline(true);
    EXPECT_EQ(g->TextFont(), "Arial");
    EXPECT_TRUE(g->Bold() && g->Italic() && g->Underline());
    EXPECT_EQ(a.TextHeight(), g->ScratchString()->LineHeight());
    // Compares two widths instead of naming one, because the exact numbers depend on the fonts
    // installed.
    EXPECT_GT(a.StringWidth("Wide text"), a.StringWidth("W"));
    a.SetUseOldRenderer(true);
    EXPECT_TRUE(g->UseOldRenderer());
    EXPECT_EQ(a.Width(), 640);
    EXPECT_EQ(a.Height(), 480);
}
