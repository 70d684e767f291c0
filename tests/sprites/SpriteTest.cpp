// Sprites on their own and on an unshown surface: properties, lazy start,
// collision shapes, surface binding, frames, groups and drawing on a
// recording GL.
#include <gtest/gtest.h>

#include "SpriteTestSupport.h"
#include "gl/RBGLContext.h"
#include "gl/RBGLGraphics.h"
#include "platform/app/Exceptions.h"

using namespace SpriteTest;
using Framework::Picture;
using RBGLSprites::private_sprite_collider;

namespace {

// Both switches are static and so shared by all sprites. TearDown also runs after a failed
// assertion, which keeps one test's setting out of the next.
struct SpriteFixture : ::testing::Test, SurfaceFixture {
    void TearDown() override {
        RBGLSprite::SetRespectImageTransparency(false);
        RBGLSprite::SetDebugCollisions(false);
    }
};

} // namespace

// The start happens once in a sprite's life and sets white and full opacity, so each route needs a
// new sprite.
TEST_F(SpriteFixture, NewSpriteIsTransparentUntilItsFirstPictureMaskOrSurface) {
    for (int route = 0; route < 3; ++route) {
        auto s = std::make_shared<RBGLSprite>();
        EXPECT_EQ(s->Opacity(), 0.0f);
        EXPECT_EQ(s->Tint(), 0x000000u);
        if (route == 0) s->SetImage(Solid(4, 4));
        // Reading the surface is enough to start a sprite, even when it has none. Later tests use
        // this call, with its result dropped, just to get past the start.
        if (route == 1) (void)s->Surface();
        if (route == 2) s->SetImage(nullptr);
        EXPECT_EQ(s->Opacity(), 1.0f) << "route " << route;
        EXPECT_EQ(s->Tint(), 0xffffffu) << "route " << route;
    }
}

// The start writes white and full opacity over whatever was there, so a caller has to set its own
// values after the first picture or surface access.
TEST_F(SpriteFixture, TintAndOpacitySetBeforeTheStartAreReplaced) {
    auto s = std::make_shared<RBGLSprite>();
    s->SetTint(0xff0000);
    s->SetOpacity(0.5f);
    (void)s->Surface();
    EXPECT_EQ(s->Tint(), 0xffffffu);
    EXPECT_EQ(s->Opacity(), 1.0f);
}

TEST_F(SpriteFixture, OpacityIsStoredAsAClampedByte) {
    struct Case {
        float set;
        float read;
    };
    // The value is scaled by 255 and its fraction dropped: 0.5 gives 127.5, stored as 127, and
    // 0.999 gives 254.745, stored as 254. Clamping has to come before the narrowing to a byte, or
    // 200 would become 51000 and wrap to 56.
    const Case cases[] = {{0.5f, 127 / 255.0f}, {1.0f, 1.0f}, {0.0f, 0.0f},   {1.5f, 1.0f},
                          {-0.5f, 0.0f},        {200.0f, 1.0f}, {0.999f, 254 / 255.0f}};
    for (const Case& c : cases) {
        auto s = std::make_shared<RBGLSprite>();
        (void)s->Surface();
        s->SetOpacity(c.set);
        EXPECT_FLOAT_EQ(s->Opacity(), c.read) << "set " << c.set;
    }
    auto s = std::make_shared<RBGLSprite>();
    (void)s->Surface();
    // NaN compares false with everything, so a clamp made of plain comparisons can let it through.
    // The rule here is that it ends as 0.
    s->SetOpacity(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(s->Opacity(), 0.0f);
}

// The two setters share one colour but each must leave the other's part alone. 0x102030 carries no
// alpha of its own, so the 127 read after SetTint is the one SetOpacity stored.
TEST_F(SpriteFixture, TintKeepsTheAlphaAndOpacityKeepsTheTint) {
    auto s = std::make_shared<RBGLSprite>();
    (void)s->Surface();
    s->SetOpacity(0.5f);
    s->SetTint(0x102030);
    EXPECT_FLOAT_EQ(s->Opacity(), 127 / 255.0f);
    s->SetOpacity(1.0f);
    EXPECT_EQ(s->Tint(), 0x102030u);
}

TEST_F(SpriteFixture, CollisionShapeFollowsThePictureKind) {
    // Threshold 256 makes even white solid; 255 leaves white empty; a mask
    // is read at 127. Each picture is 4 x 1 with a white right half.
    auto picture = [] {
        auto p = Solid(4, 1, 0x000000);
        p->FillRect(0xffffff, 2, 0, 2, 1);
        return p;
    };
    // Moved to x = 2, this probe covers columns 2 and 3. A fully solid picture has a run from 0 to
    // 3 and is hit; with the white half empty the run is 0 to 1 and is missed.
    auto far = std::make_shared<RBGLSprite>();
    surface->Attach(far);
    far->SetImage(Solid(2, 1)); // runs of one pixel never overlap

    struct Case {
        const char* name;
        bool respect;
        int transparent;
        bool mask;
        bool hitsWhiteHalf;
    };
    const Case cases[] = {
        {"forced white transparency", false, 0, false, false},
        {"respected, opaque", true, 0, false, true},
        {"respected, white transparent", true, 1, false, false},
        {"mask with a solid right half", true, 0, true, true},
    };
    for (const Case& c : cases) {
        RBGLSprite::SetRespectImageTransparency(c.respect);
        // Each case needs a new picture, because the unrespected case changes the one it is given.
        auto p = picture();
        p->SetTransparent(c.transparent);
        if (c.mask) {
            // The mask reverses the picture: empty on the left, solid on the right. 0x202020 has a
            // grey level of 32, well under 127, so it counts as solid without being pure black.
            auto m = Solid(4, 1, 0xffffff);
            m->FillRect(0x202020, 2, 0, 2, 1);
            p->SetMask(m);
        }
        auto s = std::make_shared<RBGLSprite>();
        surface->Attach(s);
        s->SetImage(p);
        far->SetX(2);
        EXPECT_EQ(s->CollidingWith(far), c.hitsWhiteHalf) << c.name;
        // The first case passes 0 in, so reading 1 here shows that the picture object itself was
        // written and not a copy. Other holders of the same picture see the change too.
        if (!c.respect) {
            EXPECT_EQ(p->Transparent(), 1) << "the caller's picture is switched";
        }
    }
}

// While a mask is set it alone decides the shape. The pointer is compared across a larger picture
// and then none, so a shape rebuilt from either would show. The first picture has to come before
// the mask, which is refused without one.
TEST_F(SpriteFixture, MaskKeepsItsShapeAndReferenceSizeWhenThePictureChanges) {
    auto s = std::make_shared<RBGLSprite>();
    s->SetImage(Solid(8, 8));
    auto mask = Solid(8, 8, 0xffffff);
    mask->FillRect(0x000000, 0, 0, 2, 2);
    s->SetCollisionMask(mask);
    private_sprite_collider* shape = s->Collider();
    ASSERT_NE(shape, nullptr);
    s->SetImage(Solid(16, 16));
    EXPECT_EQ(s->Collider(), shape) << "the mask's shape stays";
    EXPECT_EQ(s->CollisionMask(), mask);
    s->SetImage(nullptr);
    EXPECT_EQ(s->Collider(), shape) << "still colliding through the mask";
    s->SetCollisionMask(nullptr);
    EXPECT_EQ(s->Collider(), nullptr) << "no picture, no mask: no shape";
}

// Without a mask the picture is the only source of the shape, so removing it must leave a null
// collider and not the old shape.
TEST_F(SpriteFixture, ImageNilWithoutMaskDropsTheShape) {
    auto s = std::make_shared<RBGLSprite>();
    s->SetImage(Solid(8, 8));
    EXPECT_NE(s->Collider(), nullptr);
    s->SetImage(nullptr);
    EXPECT_EQ(s->Collider(), nullptr);
}

TEST_F(SpriteFixture, MaskNilGivesThePictureShapeBack) {
    RBGLSprite::SetRespectImageTransparency(true);
    auto a = std::make_shared<RBGLSprite>();
    auto b = std::make_shared<RBGLSprite>();
    surface->Attach(a);
    surface->Attach(b);
    a->SetImage(Solid(4, 4));
    // The picture and the mask have the same size, and the two sprites are not moved, so only the
    // mask's lack of solid pixels can explain the miss. Clearing it has to bring back a shape made
    // from the picture.
    a->SetCollisionMask(Solid(4, 4, 0xffffff)); // all empty
    b->SetImage(Solid(4, 4));
    EXPECT_FALSE(a->CollidingWith(b));
    a->SetCollisionMask(nullptr);
    EXPECT_TRUE(a->CollidingWith(b));
}

TEST_F(SpriteFixture, MaskWithoutAPictureIsRefusedAndLeavesNoTrace) {
    auto s = std::make_shared<RBGLSprite>();
    // The refusal must leave the sprite unchanged, so the mask and the shape are both read before
    // a picture is given. A mask kept by mistake would otherwise decide the shape of the next
    // picture.
    EXPECT_THROW(s->SetCollisionMask(Solid(4, 4)), Framework::NilObjectException);
    EXPECT_EQ(s->CollisionMask(), nullptr);
    EXPECT_EQ(s->Collider(), nullptr);
    s->SetImage(Solid(4, 4));
    EXPECT_NE(s->Collider(), nullptr) << "the picture's own shape, not a stale mask's";
}

// A sprite can be bound by its own setter, by the surface's Attach or by NewSprite. In each case
// both sides must agree, and the list keeps the order of binding.
TEST_F(SpriteFixture, SurfaceBindingFromEitherSideListsTheSpriteOnce) {
    auto viaSprite = std::make_shared<RBGLSprite>();
    viaSprite->SetSurface(surface);
    auto viaSurface = std::make_shared<RBGLSprite>();
    surface->Attach(viaSurface);
    auto made = surface->NewSprite(Solid(2, 2), 10, 20);
    EXPECT_EQ(viaSprite->Surface(), surface.data());
    EXPECT_EQ(viaSurface->Surface(), surface.data());
    EXPECT_EQ(made->Surface(), surface.data());
    EXPECT_EQ(made->X(), 10.0f);
    EXPECT_EQ(made->Y(), 20.0f);
    EXPECT_EQ(Listed(), (std::vector<RBGLSprite*>{viaSprite.get(), viaSurface.get(), made.get()}));
    // Binding again to the same surface, once from each side, must add no second entry.
    surface->Attach(viaSprite);
    viaSprite->SetSurface(surface);
    EXPECT_EQ(surface->SpriteCount(), 3);
}

TEST_F(SpriteFixture, SurfaceGoneReadsNil) {
    auto s = std::make_shared<RBGLSprite>();
    surface->Attach(s);
    // The sprite does not keep its surface alive. After the delete it has to read null instead of
    // the old address, and its screen position has to work without asking for a scroll.
    delete surface.data();
    EXPECT_EQ(s->Surface(), nullptr);
    s->SetX(5);
    EXPECT_EQ(s->ScreenX(), 5.0f) << "no scroll without a surface";
}

TEST_F(SpriteFixture, ScreenPositionIsLessTheScroll) {
    auto s = std::make_shared<RBGLSprite>();
    s->SetX(100);
    s->SetY(50);
    surface->SetScrollX(40);
    surface->SetScrollY(10);
    // The scroll is already 40 and 10 here, but it counts only once the sprite is attached: 100 -
    // 40 = 60 and 50 - 10 = 40. Setting a screen position adds the scroll back, so screen 0 is
    // stored as 40 and 10.
    EXPECT_EQ(s->ScreenX(), 100.0f) << "unattached: surface coordinates";
    surface->Attach(s);
    EXPECT_EQ(s->ScreenX(), 60.0f);
    EXPECT_EQ(s->ScreenY(), 40.0f);
    s->SetScreenX(0);
    s->SetScreenY(0);
    EXPECT_EQ(s->X(), 40.0f);
    EXPECT_EQ(s->Y(), 10.0f);
}

TEST_F(SpriteFixture, UpdateReportsElapsedSecondsCappedAtOneAndOnlyWhenAttached) {
    auto s = ProbeSprite::Make(Solid(2, 2));
    // The clock counts microseconds. These 2 s are still pending at the first attached update,
    // which reports them as 1.
    clock->Advance(2'000'000);
    s->Update();
    EXPECT_TRUE(s->elapsed.empty()) << "detached: nothing";
    surface->Attach(s);
    s->Update();
    clock->Advance(250'000);
    s->Update();
    // Close detaches the sprite. If the update that follows moved the sprite's last time, the one
    // after the new Attach would report 0 and not 0.5.
    s->Close();
    clock->Advance(500'000);
    s->Update();
    surface->Attach(s);
    s->Update();
    EXPECT_EQ(s->elapsed, (std::vector<double>{1.0, 0.25, 0.5}))
        << "first capped since the start; a detached sprite's time does not move";
}

// The test for contact needs one attached sprite, whichever side asks, while the collision event
// needs both. That is why the same Collided call records nothing at first and b once after b is
// attached.
TEST_F(SpriteFixture, CollidedNeedsBothAttachedButCollidingWithOnlyOne) {
    auto a = ProbeSprite::Make(Solid(4, 4));
    auto b = ProbeSprite::Make(Solid(4, 4));
    EXPECT_FALSE(a->CollidingWith(b)) << "neither attached";
    surface->Attach(a);
    EXPECT_TRUE(a->CollidingWith(b));
    EXPECT_TRUE(b->CollidingWith(a));
    a->Collided(b);
    EXPECT_TRUE(a->collisions.empty());
    surface->Attach(b);
    a->Collided(b);
    EXPECT_EQ(a->collisions, std::vector<RBGLSprite*>{b.get()});
    EXPECT_THROW(a->Collided(nullptr), Framework::NilObjectException);
    EXPECT_THROW(a->CollidingWith(nullptr), Framework::NilObjectException);
}

TEST_F(SpriteFixture, WithoutShapesNothingCollides) {
    auto a = ProbeSprite::Make();
    auto b = ProbeSprite::Make(Solid(4, 4));
    surface->Attach(a);
    surface->Attach(b);
    EXPECT_FALSE(a->CollidingWith(b));
    EXPECT_FALSE(b->CollidingWith(a));
    // The rectangle covers the sprite's position, so the false answer comes from the missing shape
    // and not from distance.
    EXPECT_FALSE(a->IntersectingRect(0, 0, 100, 100));
}

TEST_F(SpriteFixture, CanCollideWithFollowsTheGroupRule) {
    struct Case {
        int a, b;
        bool collide;
    };
    // Group 0 collides with nothing. Two equal positive groups do not collide, but different ones
    // do. A negative group collides with every non-zero group in the table, its own number
    // included. Mixed pairs are listed both ways round, as the answer must not depend on which
    // sprite asks.
    const Case cases[] = {{-1, -1, true}, {2, 2, false}, {0, 5, false}, {5, 0, false}, {0, 0, false},
                          {3, 5, true},   {-2, 4, true}, {4, -2, true}, {-1, -7, true}};
    for (const Case& c : cases) {
        auto a = std::make_shared<RBGLSprite>();
        auto b = std::make_shared<RBGLSprite>();
        a->SetGroup(c.a);
        b->SetGroup(c.b);
        EXPECT_EQ(a->CanCollideWith(b), c.collide) << c.a << " with " << c.b;
    }
}

TEST_F(SpriteFixture, IntersectingRectPosesTheShapeOnScreen) {
    auto s = std::make_shared<RBGLSprite>();
    s->SetImage(Solid(10, 10));
    s->SetX(100);
    s->SetY(100);
    EXPECT_FALSE(s->IntersectingRect(95, 95, 10, 10)) << "not attached";
    surface->Attach(s);
    EXPECT_TRUE(s->IntersectingRect(95, 95, 10, 10));
    // The box runs from 100 to 110 on both axes, so a rectangle starting at 110 still touches and
    // one starting at 111 misses.
    EXPECT_TRUE(s->IntersectingRect(110, 110, 5, 5)) << "touching counts";
    EXPECT_FALSE(s->IntersectingRect(111, 100, 5, 5));
    surface->SetScrollX(50);
    EXPECT_TRUE(s->IntersectingRect(50, 100, 5, 5)) << "screen coordinates";
    // With the scroll of 50 the sprite's screen position is (50, 100). As the middle of a 10 x 10
    // box that means 45 to 55 across and 95 to 105 down, so the first rectangle touches the corner
    // at (45, 95) and the second, starting at 56, misses.
    s->SetCentered(true);
    EXPECT_TRUE(s->IntersectingRect(40, 90, 5, 5)) << "centred: the position is the middle";
    EXPECT_FALSE(s->IntersectingRect(56, 100, 5, 5));
}

TEST_F(SpriteFixture, TurnedShapeButUnturnedFlipsForCollisions) {
    // A 10 x 2 bar turned a quarter stands upright about its centre and
    // crosses a flat bar lying above it.
    auto bar = std::make_shared<RBGLSprite>();
    auto flat = std::make_shared<RBGLSprite>();
    surface->Attach(bar);
    surface->Attach(flat);
    bar->SetImage(Solid(10, 2));
    flat->SetImage(Solid(8, 1));
    // The flat bar covers x 1 to 9 at y = -2, above the unturned bar's rows 0 and 1. Turned a
    // quarter about (5, 1), the other bar covers x 4 to 6 and y -4 to 6, and so crosses it.
    flat->SetX(1);
    flat->SetY(-2);
    EXPECT_FALSE(bar->CollidingWith(flat));
    bar->SetOrientation(1.5707963f);
    EXPECT_TRUE(bar->CollidingWith(flat));
    flat->SetY(30);
    EXPECT_FALSE(bar->CollidingWith(flat));
    // Back at angle 0 the bar's first row is 0 again, with columns 0 to 9, and the flat bar's
    // columns 1 to 8 lie inside it on the same row.
    flat->SetY(0);
    bar->SetOrientation(0);
    bar->SetFlipX(true);
    bar->SetFlipY(true);
    EXPECT_TRUE(bar->CollidingWith(flat)) << "mirroring leaves the shape alone";
}

// --- drawing, on a recording GL ---

namespace {

// The fake GL is a member, so it is in place before SetUp makes the context and goes away only
// after TearDown has released it. The canvas belongs to the window, its Qt parent, which deletes
// it.
struct DrawFixture : SpriteFixture {
    FakeGlScope fake;
    QWidget* canvas = new QWidget(window.get());
    std::shared_ptr<RBGL::RBGLContext> context;
    std::shared_ptr<RBGL::RBGLGraphics> g;

    void SetUp() override {
        // The view tests count on this width: a sprite at x = 1000 is outside, while one at 636
        // with a width of 8 crosses the edge at 640.
        canvas->setGeometry(0, 0, 640, 480);
        context = RBGL::RBGLContext::NewForCanvas(canvas);
        g = context->Graphics();
    }
    void TearDown() override {
        // The graphics, the context and the cache go while the fake GL is still in place. The base
        // TearDown has to be called by hand, or the static switches would stay set.
        g.reset();
        context.reset();
        RBGL::RBGLGraphics::ClearCache();
        SpriteFixture::TearDown();
    }
    // The calls between the sprite's push and pop of the matrix.
    QStringList Transform() const {
        const int push = fake.gl.IndexOf("glPushMatrix");
        const int pop = fake.gl.IndexOf("glPopMatrix");
        // A missing or misplaced pair gives an empty list, which no expected transform equals, so
        // the comparison fails instead of reading a wrong range.
        if (push < 0 || pop < push) return {};
        QStringList out;
        // The + 1 keeps the pop itself in the range. Colour and vertex calls in between are
        // filtered out.
        for (const QString& c : fake.gl.calls.mid(push, pop - push + 1))
            if (c.startsWith("glTranslatef") || c.startsWith("glRotatef") || c.startsWith("glScalef") ||
                c.startsWith("glPushMatrix") || c.startsWith("glPopMatrix"))
                out << c;
        return out;
    }
};

} // namespace

TEST_F(DrawFixture, DetachedSpriteDrawsAndRaisesNothing) {
    auto s = ProbeSprite::Make(Solid(8, 8));
    fake.gl.Clear();
    s->Draw(g);
    EXPECT_EQ(s->paints, 0);
    EXPECT_EQ(fake.gl.Count("glPushMatrix"), 0);
    // The sprite is still detached here, so null graphics must be refused before the attachment is
    // looked at.
    EXPECT_THROW(s->Draw(nullptr), Framework::NilObjectException);
}

TEST_F(DrawFixture, TransformsForPositionTurnAndFlips) {
    struct Case {
        const char* name;
        bool centered, flipX, flipY;
        float orientation;
        QStringList want;
    };
    // glRotatef takes degrees, so 1 radian is expected as about 57.3. The number goes through the
    // recorder's own formatting so that both texts are rounded alike.
    const QString turn = "glRotatef(" + RecordingGl::N(static_cast<float>(1.0 * 57.2957795)) + ",0,0,1)";
    const std::vector<Case> cases = {
        {"plain", false, false, false, 0,
         {"glPushMatrix()", "glTranslatef(16,8.5,0)", "glScalef(1,1,1)", "glPopMatrix()"}},
        {"centred", true, false, false, 0,
         {"glPushMatrix()", "glTranslatef(10,5,0)", "glScalef(1,1,1)", "glPopMatrix()"}},
        {"below the turn threshold", false, false, false, 0.0005f,
         {"glPushMatrix()", "glTranslatef(16,8.5,0)", "glScalef(1,1,1)", "glPopMatrix()"}},
        {"turned", false, false, false, 1.0f,
         {"glPushMatrix()", "glTranslatef(16,8.5,0)", turn, "glScalef(1,1,1)", "glPopMatrix()"}},
        {"both flips", false, true, true, 0,
         {"glPushMatrix()", "glTranslatef(16,8.5,0)", "glScalef(-1,-1,1)", "glPopMatrix()"}},
        {"flip x", false, true, false, 0,
         {"glPushMatrix()", "glTranslatef(16,8.5,0)", "glScalef(-1,1,1)", "glPopMatrix()"}},
        {"flip y", false, false, true, 0,
         {"glPushMatrix()", "glTranslatef(16,8.5,0)", "glScalef(1,-1,1)", "glPopMatrix()"}},
    };
    for (const Case& c : cases) {
        // Unless centred, the origin moves to the picture's middle: 10 + 12 / 2 = 16 and 5 + 7 / 2
        // = 8.5. Turn and flips follow the translation and so act about that middle. Lists are
        // compared whole, so the 0.0005 case also proves that no glRotatef is sent.
        auto s = ProbeSprite::Make(Solid(12, 7), 10, 5);
        s->SetCentered(c.centered);
        s->SetFlipX(c.flipX);
        s->SetFlipY(c.flipY);
        s->SetOrientation(c.orientation);
        surface->Attach(s);
        fake.gl.Clear();
        s->Draw(g);
        EXPECT_EQ(Transform(), c.want) << c.name;
        EXPECT_EQ(s->paints, 1) << c.name;
    }
}

TEST_F(DrawFixture, PictureDrawnFromHalfItsSizeInItsBlendColour) {
    auto s = ProbeSprite::Make(Solid(33, 9));
    surface->Attach(s);
    s->SetTint(0x336699);
    s->SetOpacity(0.5f);
    // Starts false so that a paint event that never comes fails the test. The recording is cleared
    // before Draw, so a count of no pops inside the handler means the matrix is still pushed.
    bool insideTransform = false;
    s->onPaint = [&](const std::shared_ptr<RBGL::RBGLGraphics>& paintG) {
        insideTransform = fake.gl.Count("glPopMatrix") == 0;
        EXPECT_EQ(paintG, g);
    };
    fake.gl.Clear();
    s->Draw(g);
    // The corner is minus half the size, cut towards zero: -16.5 becomes -16 and -4.5 becomes -4.
    // The translation, by contrast, keeps its fraction.
    EXPECT_EQ(fake.gl.Matching("glVertex").value(0), "glVertex(-16,-4)") << "the fraction of -16.5 is dropped";
    EXPECT_TRUE(fake.gl.InOrder({"glColor4ubv(51,102,153,127)"}));
    EXPECT_EQ(g->ForeColor(), (RBGL::RBGLColor{0x33, 0x66, 0x99, 127})) << "the blend colour stays";
    EXPECT_TRUE(insideTransform);
}

TEST_F(DrawFixture, OutOfViewSkipsThePictureButStillRaisesPaint) {
    auto s = ProbeSprite::Make(Solid(8, 8), 1000, 10);
    surface->Attach(s);
    fake.gl.Clear();
    s->Draw(g);
    EXPECT_EQ(fake.gl.Count("glBegin"), 0);
    // The view test skips only the picture. The paint event still comes, so a handler can draw for
    // a sprite whose picture is off the canvas.
    EXPECT_EQ(s->paints, 1);
    s->SetX(636);
    fake.gl.Clear();
    s->Draw(g);
    EXPECT_GT(fake.gl.Count("glBegin"), 0) << "partly in view draws";
}

TEST_F(DrawFixture, PictureLargerThanItsMaskShapeIsAlwaysInView) {
    auto s = ProbeSprite::Make(Solid(8, 8), 1000, 10);
    s->SetCollisionMask(Solid(8, 8));
    // The shape keeps the mask's 8 x 8 while the picture grows to 16 x 16, so the shape's size no
    // longer bounds what is drawn. At the same x = 1000 where the previous test skips the picture,
    // this one must be drawn.
    s->SetImage(Solid(16, 16));
    surface->Attach(s);
    fake.gl.Clear();
    s->Draw(g);
    EXPECT_GT(fake.gl.Count("glBegin"), 0);
}

TEST_F(DrawFixture, ExceptionFromPaintStillEndsTheTransform) {
    auto s = ProbeSprite::Make(Solid(8, 8));
    surface->Attach(s);
    s->onPaint = [](const auto&) { throw Framework::RuntimeException("paint failed"); };
    fake.gl.Clear();
    EXPECT_THROW(s->Draw(g), Framework::RuntimeException);
    // The paint handler runs between push and pop, so a throw must still pass through the pop. A
    // matrix left on the stack would shift whatever is drawn next.
    EXPECT_EQ(fake.gl.Count("glPushMatrix"), fake.gl.Count("glPopMatrix"));
}

TEST_F(DrawFixture, DebugOutlineOnlyForNonZeroGroupsOutsideTheTransform) {
    RBGLSprite::SetDebugCollisions(true);
    // A colour that neither sprite uses, so the last check can tell the sprite's own colour from
    // one merely put back.
    g->SetForeColor(RBGL::RBGLColor{10, 20, 30, 40});
    auto quiet = ProbeSprite::Make(Solid(8, 8), 20, 20, 0);
    surface->Attach(quiet);
    fake.gl.Clear();
    quiet->Draw(g);
    const int afterPop = fake.gl.IndexOf("glPopMatrix");
    // The picture has its own glBegin inside the transform, so the outline is looked for only
    // after the pop. With no pop the index would be -1 and no valid place to start from, hence the
    // assertion.
    ASSERT_GE(afterPop, 0) << "the sprite was drawn in its transform";
    EXPECT_EQ(fake.gl.IndexOf("glBegin", afterPop), -1) << "group 0 draws no outline";

    auto loud = ProbeSprite::Make(Solid(8, 8), 20, 20, 1);
    surface->Attach(loud);
    loud->SetTint(0x00ff00);
    fake.gl.Clear();
    loud->Draw(g);
    EXPECT_TRUE(fake.gl.InOrder({"glPopMatrix", "glColor4ubv(255,255,255,255)", "glBegin"}))
        << "an outline in opaque white after the transform";
    EXPECT_EQ(g->ForeColor(), (RBGL::RBGLColor{0, 255, 0, 255})) << "the sprite's colour comes back opaque";
}
