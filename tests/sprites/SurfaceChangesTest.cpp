// A surface that draws again only what changed shows, frame after frame,
// what a surface that draws every frame whole shows: two surfaces side by
// side get the same sprites and the same changes, and their frames (read
// back, and on the screen) are compared pixel for pixel. And it does draw
// only there.
#include <QScreen>
#include <gtest/gtest.h>

#include "SpriteTestSupport.h"
#include "gl/RBGLContext.h"
#include "gl/RBGLGraphics.h"
#include "harness/GlWindowFixture.h"

using namespace SpriteTest;
using Framework::Picture;
using RBGL::GLIntRect;

namespace {

// A translucent bar the surface's overlay draws where a test puts it.
struct Overlay {
    int x = 20;
    int drawnAt = -1;
    GLIntRect Rect(int at) const { return GLIntRect{at, 8, 40, 16}; }
};

// Draws every frame whole: it cannot tell where its overlay changed.
class WholeSurface : public RBGLSpriteSurface {
public:
    using RBGLSpriteSurface::RBGLSpriteSurface;
    Overlay overlay;

protected:
    void RaisePaintOverlay(const std::shared_ptr<RBGL::RBGLGraphics>& g) override {
        g->SetForeColorRGBA(0xffff0080u);
        const GLIntRect r = overlay.Rect(overlay.x);
        g->FillRect(r.Left, r.Top, r.Width, r.Height);
    }
};

// Tells where its overlay changed: it draws again only what changed.
class ChangesSurface : public WholeSurface {
public:
    using WholeSurface::WholeSurface;

protected:
    std::optional<OverlayChanges> ChangedOverlay() override {
        OverlayChanges changes;
        changes.bounds = overlay.Rect(overlay.x);
        if (overlay.drawnAt != overlay.x) {
            if (overlay.drawnAt >= 0) changes.changed.push_back(overlay.Rect(overlay.drawnAt));
            changes.changed.push_back(changes.bounds);
        }
        overlay.drawnAt = overlay.x;
        return changes;
    }
};

// A picture whose mask fades from opaque to clear across it, so blending
// shows at every edge.
Framework::PicturePtr Faded(int w, int h, QRgb rgb) {
    auto p = Solid(w, h, rgb);
    auto mask = p->Mask(true);
    for (int x = 0; x < w; ++x) mask->FillRect(qRgb(x * 255 / w, x * 255 / w, x * 255 / w), x, 0, 1, h);
    return p;
}

class SurfaceChangesTest : public ::testing::Test {
protected:
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    WholeSurface* whole = new WholeSurface(window.get());
    ChangesSurface* changes = new ChangesSurface(window.get());
    // The same sprites on both surfaces, in pairs.
    std::vector<std::pair<RBGLSpritePtr, RBGLSpritePtr>> sprites;

    void SetUp() override {
        window->resize(660, 240);
        whole->setGeometry(0, 0, 320, 240);
        changes->setGeometry(340, 0, 320, 240);
        auto backdrop = Picture::New(48, 32);
        for (int x = 0; x < 48; x += 6) backdrop->FillRect(qRgb(40 + x * 4, 90, 160 - x * 2), x, 0, 6, 32);
        backdrop->FillRect(0x204020, 0, 28, 48, 4);
        for (RBGLSpriteSurface* s : Surfaces()) s->SetBackdrop(backdrop);
        window->show();
        ASSERT_TRUE(WaitExposed(window.get()));
        ASSERT_TRUE(WaitFor([&] { return whole->IsOpen() && changes->IsOpen(); }));
        Add(Faded(40, 24, 0xff2020), 30, 60, 1);
        Add(Faded(30, 30, 0x20ff20), 100, 100, 2);
        Add(Solid(20, 20, 0x2020ff), 200.5f, 150.25f, 3);
        Add(Faded(50, 20, 0xff20ff), 250, 20, 4);
        Frame();
    }
    void TearDown() override {
        RBGL::RBGLGraphics::ClearCache();
        window.reset(); // while whatever GL the test installed is still there
    }

    std::vector<RBGLSpriteSurface*> Surfaces() { return {whole, changes}; }
    void Add(Framework::PicturePtr picture, float x, float y, int priority) {
        std::pair<RBGLSpritePtr, RBGLSpritePtr> pair;
        for (RBGLSpritePtr* s : {&pair.first, &pair.second}) {
            *s = std::make_shared<RBGLSprite>();
            (*s)->SetImage(picture);
            (*s)->SetX(x);
            (*s)->SetY(y);
            (*s)->SetPriority(priority);
        }
        whole->Attach(pair.first);
        changes->Attach(pair.second);
        sprites.push_back(pair);
    }
    // Does the same to a sprite on both surfaces.
    void Both(std::size_t i, const std::function<void(RBGLSprite&)>& change) {
        change(*sprites[i].first);
        change(*sprites[i].second);
    }
    void Frame() {
        for (RBGLSpriteSurface* s : Surfaces()) s->Update();
    }
    static QImage Shown(QWidget* w) {
        QApplication::processEvents();
        const QPoint at = w->mapToGlobal(QPoint(0, 0));
        return w->screen()->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    static int Differing(const QImage& a, const QImage& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff);
        return n;
    }
};

} // namespace

TEST_F(SurfaceChangesTest, DrawingOnlyWhatChangedShowsWhatDrawingWholeFramesShows) {
    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"nothing changes", [] {}},
        {"a sprite moves by fractions", [&] { Both(0, [](RBGLSprite& s) { s.SetX(s.X() + 3.5f); s.SetY(s.Y() + 0.25f); }); }},
        {"a sprite moves over another", [&] { Both(0, [](RBGLSprite& s) { s.SetX(95); s.SetY(105); }); }},
        {"the one under moves", [&] { Both(1, [](RBGLSprite& s) { s.SetX(s.X() + 7); }); }},
        {"a sprite turns", [&] { Both(2, [](RBGLSprite& s) { s.SetOrientation(0.4f); }); }},
        {"a sprite is mirrored", [&] { Both(0, [](RBGLSprite& s) { s.SetFlipX(true); }); }},
        {"a sprite is tinted and faded", [&] { Both(1, [](RBGLSprite& s) { s.SetTint(0x8080ff); s.SetOpacity(0.5f); }); }},
        {"a sprite shows another picture", [&] { Both(2, [](RBGLSprite& s) { s.SetImage(Solid(26, 14, 0xffffff)); }); }},
        {"a sprite leaves", [&] { Both(3, [](RBGLSprite& s) { s.Close(); }); }},
        {"a sprite comes", [&] { Add(Faded(24, 24, 0x20ffff), 150, 80, 5); }},
        {"two sprites change places in the order", [&] {
             Both(0, [](RBGLSprite& s) { s.SetPriority(9); });
         }},
        {"a sprite moves partly off the surface", [&] { Both(1, [](RBGLSprite& s) { s.SetX(305); s.SetY(-10); }); }},
        {"the overlay moves", [&] {
             whole->overlay.x = 140;
             changes->overlay.x = 140;
         }},
        {"a sprite moves under the overlay", [&] { Both(4, [](RBGLSprite& s) { s.SetX(150); s.SetY(4); }); }},
        {"and on", [&] { Both(4, [](RBGLSprite& s) { s.SetX(s.X() + 11.75f); }); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        Frame();
        Frame(); // a frame after the change, drawn from the one before
        EXPECT_EQ(Differing(whole->GetPicture()->Image(), changes->GetPicture()->Image()), 0) << "frames read back";
        EXPECT_EQ(Differing(Shown(whole), Shown(changes)), 0) << "frames on the screen";
    }
}

namespace {

// Both surfaces on the recording GL: where drawing is let through.
class RecordedChangesTest : public SurfaceChangesTest {
protected:
    FakeGlScope fake;
    // The scissor boxes set for the backdrop's draws.
    QStringList BackdropBoxes() const {
        QStringList boxes;
        QString last;
        for (const QString& c : fake.gl.calls) {
            if (c.startsWith("glScissor")) last = c;
            if (c.startsWith("glTexParameteri(0x2801,0x2600)")) boxes << last; // the backdrop, sampled nearest
        }
        return boxes;
    }
};

} // namespace

// One sprite moving: the surface that knows what changed draws the backdrop
// only around where the sprite was and is; the other, all of it.
TEST_F(RecordedChangesTest, OnlyTheRectanglesThatChangedAreDrawnAgain) {
    Frame();
    Both(2, [](RBGLSprite& s) { s.SetX(s.X() + 2); });
    fake.gl.Clear();
    whole->Update();
    EXPECT_EQ(BackdropBoxes(), QStringList{"glScissor(0,0,320,240)"});
    fake.gl.Clear();
    changes->Update();
    // 20 x 20 at (200.5, 150.25), then 2 further right: a pixel wider on
    // every side, from x 199 to 224 and y 149 to 172, in GL's rows from the
    // bottom of the 240 high surface.
    EXPECT_EQ(BackdropBoxes(), QStringList{"glScissor(199,68,25,23)"});
    fake.gl.Clear();
    changes->Update();
    EXPECT_TRUE(BackdropBoxes().isEmpty()) << "nothing changed, nothing is drawn";
}

TEST(SurfaceChanges, RectanglesAreJoinedUntilNoneOverlaps) {
    using Rects = std::vector<GLIntRect>;
    const GLIntRect none{0, 0, 0, 0};
    const struct {
        const char* name;
        Rects in;
        GLIntRect together;
        Rects out;
    } cases[] = {
        {"far apart", {{0, 0, 10, 10}, {200, 200, 10, 10}}, none, {{0, 0, 10, 10}, {200, 200, 10, 10}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, none, {{0, 0, 15, 15}}},
        {"near enough", {{0, 0, 30, 30}, {31, 0, 30, 30}}, none, {{0, 0, 61, 30}}},
        {"in a chain", {{0, 0, 10, 10}, {100, 100, 10, 10}, {8, 8, 95, 95}}, none, {{0, 0, 110, 110}}},
        {"meeting the overlay", {{0, 0, 10, 10}, {300, 0, 10, 10}}, {5, 0, 300, 5}, {{0, 0, 310, 10}}},
        {"empty ones dropped", {{0, 0, 0, 10}, {4, 4, 10, -3}}, none, {}},
    };
    for (const auto& c : cases) {
        Rects out = RBGLSpriteSurface::CoverWithoutOverlaps(c.in, c.together);
        EXPECT_EQ(out.size(), c.out.size()) << c.name;
        for (const GLIntRect& expected : c.out)
            EXPECT_TRUE(std::any_of(out.begin(), out.end(), [&](const GLIntRect& r) { return r == expected; }))
                << c.name << ": " << expected.Left << "," << expected.Top << " " << expected.Width << "x"
                << expected.Height;
    }
}
