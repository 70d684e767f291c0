// The surface's list, frame update, collision pass and tile grid, without a
// display: the surface is never shown, so a frame's repaint draws nothing.
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>

#include "SpriteTestSupport.h"
#include "platform/app/Exceptions.h"

using namespace SpriteTest;
using RBGLSprites::Tile;

namespace {

// These tests follow one frame update step by step on a surface that is never shown. Update raises
// NextFrame, brings the list in order and drops detached sprites, updates the sprites, tests pairs
// for collisions, and finally places sprites attached meanwhile. Attach and Remove therefore act
// in two stages: the sprite's link to its surface changes at once, the list is put right at a
// later step. Many tests step in from a handler to attach, remove, destroy or throw at one of
// those points. The last group checks the arithmetic of scrolling and of the tile grid through
// functions that need no frame.
struct SurfaceTest : ::testing::Test, SurfaceFixture {};

// Every Collision event of one surface as pairs of sprites.
struct CollisionLog {
    // Plain pointers, compared for identity and kept in the order of the events. The test holds
    // the sprites.
    std::vector<std::pair<RBGLSprite*, RBGLSprite*>> pairs;
    // The handler keeps the address of this object, so a log has to stay where it was made and
    // last as long as the surface may raise collisions.
    explicit CollisionLog(RBGLSpriteSurface* s) {
        QObject::connect(s, &RBGLSpriteSurface::Collision,
                         [this](const RBGLSpritePtr& a, const RBGLSpritePtr& b) { pairs.emplace_back(a.get(), b.get()); });
    }
    // Unordered pairs, so the order within a pair does not matter.
    std::set<std::set<RBGLSprite*>> Unordered() const {
        std::set<std::set<RBGLSprite*>> out;
        // The inner set also merges a pair reported in both orders, so a test that cares about
        // duplicates has to check the size of pairs as well.
        for (const auto& [a, b] : pairs) out.insert({a, b});
        return out;
    }
};

} // namespace

TEST_F(SurfaceTest, NewSurfaceStartsAsDocumented) {
    EXPECT_EQ(surface->FrameSpeed(), 2.0f);
    EXPECT_TRUE(surface->ClickToStop());
    EXPECT_EQ(surface->TileWidth(), 64u);
    EXPECT_EQ(surface->TileHeight(), 64u);
    EXPECT_EQ(surface->ScrollX(), 0.0f);
    EXPECT_EQ(surface->ScrollY(), 0.0f);
    EXPECT_EQ(surface->SpriteCount(), 0);
    EXPECT_EQ(surface->Depth(), 32);
    EXPECT_EQ(surface->FrameTimer(), nullptr) << "no timer before the surface opens";
}

// Out-of-range values are corrected, not refused: a negative speed and NaN both become 0, and a
// tile size of 0 becomes 1, which keeps the grid's division by the tile size defined. Setting the
// depth changes nothing.
TEST_F(SurfaceTest, PropertyLimits) {
    surface->SetFrameSpeed(-3);
    EXPECT_EQ(surface->FrameSpeed(), 0.0f);
    surface->SetFrameSpeed(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(surface->FrameSpeed(), 0.0f);
    surface->SetFrameSpeed(1.5f);
    EXPECT_EQ(surface->FrameSpeed(), 1.5f);
    surface->SetDepth(8);
    EXPECT_EQ(surface->Depth(), 32);
    surface->SetTileWidth(0);
    surface->SetTileHeight(0);
    EXPECT_EQ(surface->TileWidth(), 1u);
    EXPECT_EQ(surface->TileHeight(), 1u);
    surface->SetClickToStop(false);
    EXPECT_FALSE(surface->ClickToStop());
}

TEST_F(SurfaceTest, ScrollAddsWholeNumbersWithoutLimits) {
    surface->Scroll(5, -3);
    surface->Scroll(5, -3);
    EXPECT_EQ(surface->ScrollX(), 10.0f);
    EXPECT_EQ(surface->ScrollY(), -6.0f);
    // A value far outside any surface is kept as it is; the scroll is not held to a range.
    surface->SetScrollX(-1e6f);
    EXPECT_EQ(surface->ScrollX(), -1e6f);
}

TEST_F(SurfaceTest, SurfaceSizeAndPlaceAreTheControls) {
    surface->SetSurfaceWidth(320);
    surface->SetSurfaceHeight(200);
    surface->SetSurfaceLeft(12);
    surface->SetSurfaceTop(34);
    EXPECT_EQ(surface->geometry(), QRect(12, 34, 320, 200));
    EXPECT_EQ(surface->SurfaceWidth(), 320);
    EXPECT_EQ(surface->SurfaceHeight(), 200);
    EXPECT_EQ(surface->SurfaceLeft(), 12);
    EXPECT_EQ(surface->SurfaceTop(), 34);
}

TEST_F(SurfaceTest, NoSpriteIsANilObject) {
    EXPECT_THROW(surface->Attach(nullptr), Framework::NilObjectException);
    EXPECT_THROW(surface->Remove(nullptr), Framework::NilObjectException);
}

TEST_F(SurfaceTest, NewSpriteIsAttachedAtItsPlaceAndListedLast) {
    // Priority 9 is above that of a sprite fresh from NewSprite, so the Update at the end has to
    // swap the two.
    auto first = Add(Solid(2, 2), 0, 0, 0, 9);
    auto s = surface->NewSprite(Solid(3, 3), 10, 20);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Surface(), surface.data());
    EXPECT_EQ(s->X(), 10.0f);
    EXPECT_EQ(s->Y(), 20.0f);
    EXPECT_EQ(s->Image()->Width(), 3);
    EXPECT_EQ(Listed(), (std::vector<RBGLSprite*>{first.get(), s.get()}));
    surface->Update();
    EXPECT_EQ(Listed(), (std::vector<RBGLSprite*>{s.get(), first.get()}));
}

// Equal priorities must not change places, or overlapping sprites would flicker from frame to
// frame. Here b and e share 1 while a and c share 5, so each pair has to keep its order of
// attaching.
TEST_F(SurfaceTest, UpdateSortsStablyByPriority) {
    auto a = Add(nullptr, 0, 0, 0, 5);
    auto b = Add(nullptr, 0, 0, 0, 1);
    auto c = Add(nullptr, 0, 0, 0, 5);
    auto d = Add(nullptr, 0, 0, 0, 0);
    auto e = Add(nullptr, 0, 0, 0, 1);
    // The smallest int, written as a difference because the literal 2147483648 does not fit in an
    // int. It would also expose a comparison made by subtracting priorities, which overflows at
    // this value.
    auto f = Add(nullptr, 0, 0, 0, -2147483647 - 1);
    EXPECT_EQ(Listed(), (std::vector<RBGLSprite*>{a.get(), b.get(), c.get(), d.get(), e.get(), f.get()}));
    surface->Update();
    EXPECT_EQ(Listed(), (std::vector<RBGLSprite*>{f.get(), d.get(), b.get(), e.get(), a.get(), c.get()}));
    surface->Update();
    EXPECT_EQ(Listed(), (std::vector<RBGLSprite*>{f.get(), d.get(), b.get(), e.get(), a.get(), c.get()}))
        << "equal priorities keep their order from frame to frame";
    auto g = Add(nullptr, 0, 0, 0, 1);
    auto h = Add(nullptr, 0, 0, 0, -5);
    EXPECT_EQ(Listed().back(), h.get()) << "a new sprite of any priority draws last until the next frame";
    surface->Update();
    EXPECT_EQ(Listed(),
              (std::vector<RBGLSprite*>{f.get(), h.get(), d.get(), b.get(), e.get(), g.get(), a.get(), c.get()}))
        << "a new sprite comes after the older ones of its priority";
}

// The new sprite goes before the first one of greater priority, or to the end if there is none: 2
// into 1, 2, 2, 3 lands at index 3. Going in after its equals agrees with the stable sort of the
// frame update.
TEST(SurfaceInsertInOrder, PlacesAfterEveryEqualPriority) {
    struct Case {
        std::vector<int> list;
        int priority;
        std::size_t index;
    };
    const Case cases[] = {
        {{}, 3, 0},           {{1, 2, 3}, 3, 3}, {{1, 2, 3}, 4, 3}, {{1, 2, 3}, 0, 0},
        {{1, 2, 2, 3}, 2, 3}, {{1, 1, 1}, 1, 3}, {{1, 1, 1}, 0, 0}, {{-5, 0, 5, 9}, 4, 2},
    };
    for (const Case& c : cases) {
        std::vector<RBGLSpritePtr> list;
        for (int p : c.list) {
            list.push_back(std::make_shared<RBGLSprite>());
            list.back()->SetPriority(p);
        }
        auto s = std::make_shared<RBGLSprite>();
        s->SetPriority(c.priority);
        RBGLSpriteSurface::private_insert_in_order(list, s);
        ASSERT_EQ(list.size(), c.list.size() + 1);
        EXPECT_EQ(list[c.index], s) << "priority " << c.priority << " into " << ::testing::PrintToString(c.list);
    }
}

TEST_F(SurfaceTest, RemovedSpriteIsInertAtOnceAndDroppedAtTheNextFrame) {
    auto a = Add(Solid(8, 8), 0, 0, 1);
    auto b = Add(Solid(8, 8), 0, 0, 2);
    CollisionLog log(surface);
    // Only the sprite's link to the surface is cut here. The list entry stays, so removing is
    // possible while the list is being walked.
    surface->Remove(b);
    EXPECT_EQ(b->Surface(), nullptr);
    EXPECT_EQ(surface->SpriteCount(), 2) << "still counted until the frame update";
    surface->Update();
    EXPECT_TRUE(b->elapsed.empty()) << "not updated";
    EXPECT_TRUE(log.pairs.empty()) << "not tested";
    EXPECT_EQ(a->elapsed.size(), 1u);
    EXPECT_EQ(surface->SpriteCount(), 1);
}

TEST_F(SurfaceTest, ClearDetachesAllAndOneFrameEmptiesTheList) {
    auto a = Add(nullptr, 0, 0);
    auto b = Add(nullptr, 0, 0);
    surface->Clear();
    EXPECT_EQ(a->Surface(), nullptr);
    EXPECT_EQ(b->Surface(), nullptr);
    EXPECT_EQ(surface->SpriteCount(), 2);
    surface->Update();
    EXPECT_EQ(surface->SpriteCount(), 0);
}

// The old entry is still in the list when the sprite comes back, so attaching has to reuse it and
// not add another. The sprite is taken off and put back twice, once through the surface and once
// through its own Close and SetSurface. A second entry would show as a count of 3 and as double
// updates.
TEST_F(SurfaceTest, SpriteRemovedAndAttachedAgainIsListedOnce) {
    auto a = Add(Solid(8, 8), 0, 0, 1);
    auto b = Add(Solid(8, 8), 0, 0, 2);
    CollisionLog log(surface);
    surface->Remove(b);
    surface->Attach(b);
    b->Close();
    b->SetSurface(surface);
    EXPECT_EQ(surface->SpriteCount(), 2);
    surface->Update();
    EXPECT_EQ(b->elapsed.size(), 1u) << "updated once";
    EXPECT_EQ(log.pairs.size(), 1u) << "one Collision per frame";
    EXPECT_EQ(b->collisions.size(), 1u);
    EXPECT_EQ(surface->SpriteCount(), 2);
}

TEST_F(SurfaceTest, AttachingToAnotherSurfaceMovesTheSprite) {
    RBGLSpriteSurface* other = new RBGLSpriteSurface(window.get());
    auto s = Add(nullptr, 0, 0);
    // The sprite is now linked to the second surface but still has its entry in the first. The
    // first one's Update drops it because the link no longer points there.
    other->Attach(s);
    EXPECT_EQ(s->Surface(), other);
    surface->Update();
    other->Update();
    EXPECT_EQ(surface->SpriteCount(), 0);
    EXPECT_EQ(other->SpriteCount(), 1);
    EXPECT_EQ(s->elapsed.size(), 1u) << "updated by its new surface only";
}

// The cap discards time instead of saving it up: after a gap of 3 seconds the frame reports 1, and
// the next frame, with the clock unmoved, reports 0 and not the remaining 2. A gap just under a
// second passes unchanged.
TEST_F(SurfaceTest, NextFrameReportsElapsedSecondsCappedAtOne) {
    std::vector<double> seen;
    QObject::connect(surface, &RBGLSpriteSurface::NextFrame, [&](double e) { seen.push_back(e); });
    clock->Advance(250'000);
    surface->Update();
    clock->Advance(3'000'000);
    surface->Update();
    surface->Update();
    clock->Advance(999'999);
    surface->Update();
    EXPECT_EQ(seen, (std::vector<double>{0.25, 1.0, 0.0, 0.999999}));
}

// Group 0 never collides. Two positive groups collide if they differ, so 3 and 5 do but 3 and 3 do
// not. A negative group collides with any group but 0, its own included, so -1 and -1 do. The
// pairs given in both orders show that the order of attaching makes no difference.
TEST_F(SurfaceTest, GroupRulesDecideWhichOverlappingPairsCollide) {
    struct Case {
        int a, b;
        std::size_t events;
    };
    const Case cases[] = {{3, 3, 0},  {3, 5, 1},  {-1, -7, 1}, {-2, 4, 1}, {4, -2, 1}, {0, 5, 0},
                          {5, 0, 0},  {0, 0, 0},  {-1, -1, 1}, {2, 2, 0},  {0, -1, 0}, {1, 2, 1}};
    for (const Case& c : cases) {
        // A surface of its own for each case, so sprites of earlier cases cannot join in.
        SurfaceFixture f;
        auto a = f.Add(Solid(8, 8), 10, 10, c.a);
        auto b = f.Add(Solid(8, 8), 12, 12, c.b);
        CollisionLog log(f.surface);
        f.surface->Update();
        EXPECT_EQ(log.pairs.size(), c.events) << "groups " << c.a << " and " << c.b;
        EXPECT_EQ(a->collisions.size(), c.events) << "groups " << c.a << " and " << c.b;
        EXPECT_EQ(b->collisions.size(), c.events) << "groups " << c.a << " and " << c.b;
        if (c.events) {
            EXPECT_EQ(a->collisions.front(), b.get());
            EXPECT_EQ(b->collisions.front(), a.get());
        }
        // The sprites have not moved and still overlap, so the same collision is reported again:
        // nothing remembers that they were touching.
        f.surface->Update();
        EXPECT_EQ(log.pairs.size(), 2 * c.events) << "once per frame";
    }
}

// The groups 1 and 2 would collide, so it is the distance alone that prevents it here.
TEST_F(SurfaceTest, ApartSpritesDoNotCollide) {
    auto a = Add(Solid(8, 8), 10, 10, 1);
    auto b = Add(Solid(8, 8), 100, 10, 2);
    CollisionLog log(surface);
    surface->Update();
    EXPECT_TRUE(log.pairs.empty());
}

// In a pair the sprite listed earlier comes first, and the pairs follow the list: the first sprite
// with the second and third, then the second with the third.
TEST_F(SurfaceTest, ThreeNegativeGroupSpritesGiveEveryPairOnceEarlierFirst) {
    auto a = Add(Solid(8, 8), 10, 10, -1);
    auto b = Add(Solid(8, 8), 11, 11, -3);
    auto c = Add(Solid(8, 8), 12, 12, -1);
    CollisionLog log(surface);
    surface->Update();
    using P = std::pair<RBGLSprite*, RBGLSprite*>;
    EXPECT_EQ(log.pairs, (std::vector<P>{{a.get(), b.get()}, {a.get(), c.get()}, {b.get(), c.get()}}));
}

// a1 and a2 share a positive group and are not tested together. That leaves two pairs with b1, and
// three between n1 and the others: five in all.
TEST_F(SurfaceTest, MixedBucketsTestEachCrossPairOnce) {
    auto a1 = Add(Solid(8, 8), 10, 10, 1);
    auto a2 = Add(Solid(8, 8), 10, 10, 1);
    auto b1 = Add(Solid(8, 8), 10, 10, 2);
    auto n1 = Add(Solid(8, 8), 10, 10, -4);
    CollisionLog log(surface);
    surface->Update();
    using U = std::set<RBGLSprite*>;
    EXPECT_EQ(log.Unordered(), (std::set<U>{{a1.get(), b1.get()},
                                            {a2.get(), b1.get()},
                                            {a1.get(), n1.get()},
                                            {a2.get(), n1.get()},
                                            {b1.get(), n1.get()}}));
    // The set above would hide a pair that was reported twice, so the number of events is checked
    // too.
    EXPECT_EQ(log.pairs.size(), 5u);
}

// NextFrame is raised before the list is put in order, so a sprite attached there is sorted in,
// updated and tested like the older ones.
TEST_F(SurfaceTest, SpriteAttachedInNextFrameTakesPartInThatFrame) {
    auto a = Add(Solid(8, 8), 10, 10, 1);
    ProbePtr late;
    QObject::connect(surface, &RBGLSpriteSurface::NextFrame, [&](double) {
        if (!late) late = Add(Solid(8, 8), 10, 10, 2);
    });
    CollisionLog log(surface);
    surface->Update();
    ASSERT_TRUE(late);
    EXPECT_EQ(late->elapsed.size(), 1u);
    EXPECT_EQ(log.pairs.size(), 1u);
}

// By the time of the collision pass the frame's updates are over and its pairs are chosen, so the
// newcomer gets neither. Its priority 0 is below 5, so it must still move to the front before the
// repaint. In the next frame it meets both others, which gives the two collisions.
TEST_F(SurfaceTest, SpriteAttachedInCollisionIsSortedInButWaitsForTheNextFrame) {
    auto a = Add(Solid(8, 8), 10, 10, 1, 5);
    auto b = Add(Solid(8, 8), 10, 10, 2, 5);
    ProbePtr late;
    QObject::connect(surface, &RBGLSpriteSurface::Collision, [&](const RBGLSpritePtr&, const RBGLSpritePtr&) {
        if (!late) late = Add(Solid(8, 8), 10, 10, 3, 0);
    });
    surface->Update();
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->elapsed.empty());
    EXPECT_TRUE(late->collisions.empty());
    EXPECT_EQ(Listed().front(), late.get()) << "sorted in before the repaint";
    surface->Update();
    EXPECT_EQ(late->elapsed.size(), 1u);
    EXPECT_EQ(late->collisions.size(), 2u);
}

// The pairs are a with b and a with c. The handler detaches b and c during the first, yet the
// surface still reports the second. Sprite a hears of the first alone, since c no longer has a
// surface when its turn comes.
TEST_F(SurfaceTest, BucketsStayFixedWhenACollisionHandlerRemovesASprite) {
    auto a = Add(Solid(8, 8), 10, 10, 1);
    auto b = Add(Solid(8, 8), 10, 10, 2);
    auto c = Add(Solid(8, 8), 10, 10, 2);
    CollisionLog log(surface);
    QObject::connect(surface, &RBGLSpriteSurface::Collision, [&](const RBGLSpritePtr&, const RBGLSpritePtr&) {
        surface->Remove(b);
        surface->Remove(c);
    });
    surface->Update();
    EXPECT_EQ(log.pairs.size(), 2u) << "both pairs are still tested";
    EXPECT_EQ(a->collisions.size(), 1u) << "a detached sprite's Collided raises nothing";
    // The two detached sprites are already gone from the list when Update returns; no further
    // frame is needed.
    EXPECT_EQ(surface->SpriteCount(), 1);
}

// A hundred additions while the list is being walked would very likely make a vector move its
// storage, so the walks must not depend on the live list staying in place.
TEST_F(SurfaceTest, HandlersThatAttachManySpritesDoNotDisturbTheWalks) {
    std::vector<ProbePtr> made;
    auto a = Add(Solid(8, 8), 10, 10, 1);
    a->onNextFrame = [&](double) {
        for (int i = 0; i < 100; ++i) made.push_back(Add(Solid(8, 8), 10, 10, 2));
    };
    surface->Update();
    EXPECT_EQ(surface->SpriteCount(), 101);
    for (const auto& m : made) EXPECT_TRUE(m->elapsed.empty()) << "attached after the walk began";
    surface->Update();
    // The second frame adds another hundred during its update walk. Those come too late for that
    // frame's pass, so a meets the first hundred and no more.
    EXPECT_EQ(a->collisions.size(), 100u);
}

// The surface is deleted while it is raising its own signal. When the handler returns, Update has
// to notice that before it touches any member. The sprite lives on, held by the test, with its
// link to the surface cleared.
TEST_F(SurfaceTest, SurfaceDestroyedInItsNextFrameIsNotTouchedAgain) {
    auto a = Add(Solid(8, 8), 0, 0, 1);
    QObject::connect(surface, &RBGLSpriteSurface::NextFrame, [&](double) { delete surface.data(); });
    surface->Update();
    EXPECT_TRUE(surface.isNull());
    EXPECT_TRUE(a->elapsed.empty());
    EXPECT_EQ(a->Surface(), nullptr);
}

// Both sprites are of equal priority, so a is updated first. Its handler destroys the surface, and
// neither the update of b nor the collision pass may follow.
TEST_F(SurfaceTest, SurfaceDestroyedByASpriteStopsTheFrame) {
    auto a = Add(Solid(8, 8), 0, 0, 1);
    auto b = Add(Solid(8, 8), 0, 0, 2);
    a->onNextFrame = [&](double) { delete surface.data(); };
    surface->Update();
    EXPECT_TRUE(surface.isNull());
    EXPECT_TRUE(b->elapsed.empty());
    EXPECT_TRUE(a->collisions.empty());
}

// Three sprites of a negative group make three pairs, so a pass that carried on after the first
// would count further events.
TEST_F(SurfaceTest, SurfaceDestroyedInACollisionStopsThePass) {
    Add(Solid(8, 8), 0, 0, -1);
    Add(Solid(8, 8), 0, 0, -1);
    Add(Solid(8, 8), 0, 0, -1);
    int events = 0;
    QObject::connect(surface, &RBGLSpriteSurface::Collision, [&](const RBGLSpritePtr&, const RBGLSpritePtr&) {
        ++events;
        delete surface.data();
    });
    surface->Update();
    EXPECT_EQ(events, 1);
}

TEST_F(SurfaceTest, SurfaceDestroyedInASpriteCollisionStopsThePass) {
    auto a = Add(Solid(8, 8), 0, 0, 1);
    auto b = Add(Solid(8, 8), 0, 0, 2);
    int events = 0;
    QObject::connect(surface, &RBGLSpriteSurface::Collision, [&](const RBGLSpritePtr&, const RBGLSpritePtr&) { ++events; });
    a->onCollision = [&](const RBGLSpritePtr&) { delete surface.data(); };
    b->onCollision = [&](const RBGLSpritePtr&) { delete surface.data(); };
    surface->Update();
    EXPECT_TRUE(surface.isNull());
    // Zero events shows the order within a pair: the sprites are told first and the surface raises
    // its Collision afterwards, which it can no longer do here.
    EXPECT_EQ(events, 0);
    // Whichever sprite is told first destroys the surface, and the other must not be told at all.
    // The sum leaves open which of them it is.
    EXPECT_EQ(a->collisions.size() + b->collisions.size(), 1u);
}

// NextFrame comes before any work on the list. The removed sprite is therefore still in it, and 3
// still stands before 1; either would have changed if the list had been put in order.
TEST_F(SurfaceTest, ExceptionFromAHandlerLeavesTheFrameAndTheListAsItWas) {
    auto a = Add(nullptr, 0, 0, 0, 3);
    auto b = Add(nullptr, 0, 0, 0, 1);
    surface->Remove(a);
    QObject::connect(surface, &RBGLSpriteSurface::NextFrame, [](double) { throw std::runtime_error("no"); });
    EXPECT_THROW(surface->Update(), std::runtime_error);
    EXPECT_EQ(Listed(), (std::vector<RBGLSprite*>{a.get(), b.get()})) << "not rebuilt";
    EXPECT_TRUE(b->elapsed.empty());
}

// The exception ends the update walk at once, so the sprite after the failing one gets no update
// in that frame.
TEST_F(SurfaceTest, ExceptionFromASpriteUpdateReachesTheCaller) {
    auto a = Add(nullptr, 0, 0);
    auto b = Add(nullptr, 0, 0);
    a->onNextFrame = [](double) { throw Framework::RuntimeException("sprite failed"); };
    EXPECT_THROW(surface->Update(), Framework::RuntimeException);
    EXPECT_TRUE(b->elapsed.empty());
}

TEST_F(SurfaceTest, KeyTestReadsTheKeyboardByMacCode) {
    EXPECT_FALSE(surface->KeyTest(Framework::KeyCode::Up));
    Framework::Keyboard::Press(Framework::KeyCode::Up);
    EXPECT_TRUE(surface->KeyTest(126));
    EXPECT_FALSE(surface->KeyTest(125));
    // Codes outside the keyboard's range read as not pressed; they may not reach a table lookup.
    EXPECT_FALSE(surface->KeyTest(-1));
    EXPECT_FALSE(surface->KeyTest(100000));
    // Held through a frame, the key reads up as soon as it is let go.
    surface->Update();
    // The Update in between matters: a key pressed since the last frame reads as down even after
    // its release, so without that frame this check would still see it.
    Framework::Keyboard::Release(Framework::KeyCode::Up);
    EXPECT_FALSE(surface->KeyTest(126));
}

// Running and stopping go through the frame timer, which does not exist until the surface opens.
TEST_F(SurfaceTest, RunAndStopBeforeOpeningAreNilObjects) {
    EXPECT_THROW(surface->Run(true, 5), Framework::NilObjectException);
    EXPECT_THROW(surface->Run(false, 5), Framework::NilObjectException);
    EXPECT_THROW(surface->Stop(), Framework::NilObjectException);
    EXPECT_THROW(surface->Close(), Framework::NilObjectException);
}

// The screen position is the surface position less the scroll: 100 - 40 = 60 across and 50 - 10 =
// 40 down. Without a surface there is no scroll, and the value comes back unchanged.
TEST(SurfaceCoordinates, ScreenAndSurfaceDifferByTheScroll) {
    QWidget window;
    RBGLSpriteSurface* s = new RBGLSpriteSurface(&window);
    s->SetScrollX(40);
    s->SetScrollY(10);
    EXPECT_EQ(RBGLSprites::private_surface_to_screen_x(s, 100), 60.0f);
    EXPECT_EQ(RBGLSprites::private_surface_to_screen_y(s, 50), 40.0f);
    EXPECT_EQ(RBGLSprites::private_screen_to_surface_x(s, 60), 100.0f);
    EXPECT_EQ(RBGLSprites::private_screen_to_surface_y(s, 40), 50.0f);
    EXPECT_EQ(RBGLSprites::private_surface_to_screen_x(nullptr, 100), 100.0f);
    EXPECT_EQ(RBGLSprites::private_screen_to_surface_y(nullptr, 7), 7.0f);
}

// --- the tile grid ---

TEST(SurfaceTiles, AbsModKeepsTheSign) {
    struct Case {
        float a, b, want;
    };
    // A value smaller in size than b comes back untouched, fraction and all. Beyond that the two
    // signs differ: 100.5 gives 36 with the fraction dropped, while -100.5 gives -36.5. Replacing
    // the function by fmod would therefore shift the grid at some scroll positions.
    const Case cases[] = {{100, 64, 36},      {100.5f, 64, 36},    {64, 64, 0},       {30.5f, 64, 30.5f},
                          {-10, 64, -10},     {-64, 64, 0},        {-100, 64, -36},   {-100.5f, 64, -36.5f},
                          {0, 64, 0},         {-63.5f, 64, -63.5f}, {130, 64, 2},     {5, 1, 0}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(RBGLSpriteSurface::private_abs_mod(c.a, c.b), c.want) << c.a << " mod " << c.b;
}

// Columns run from -1 to 11 and rows from -1 to 8. With 13 tiles in a row, index 13 starts row 0
// and index 14 is the tile at the corner.
TEST(SurfaceTiles, UnscrolledGridHasAMarginOfOneTile) {
    const auto tiles = RBGLSpriteSurface::TileLayout(0, 0, 64, 64, 640, 480);
    ASSERT_EQ(tiles.size(), 130u);
    EXPECT_EQ(tiles.front().column, -1);
    EXPECT_EQ(tiles.front().row, -1);
    EXPECT_EQ(tiles.front().x, -64);
    EXPECT_EQ(tiles.front().y, -64);
    EXPECT_EQ(tiles.back().column, 11);
    EXPECT_EQ(tiles.back().row, 8);
    // Rows top to bottom, each left to right; tile (0, 0) at the corner.
    EXPECT_EQ(tiles[1].column, 0);
    EXPECT_EQ(tiles[1].row, -1);
    EXPECT_EQ(tiles[13].column, -1);
    EXPECT_EQ(tiles[13].row, 0);
    const Tile& origin = tiles[14];
    EXPECT_EQ(origin.column, 0);
    EXPECT_EQ(origin.row, 0);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
}

TEST(SurfaceTiles, ScrollMovesTheGrid) {
    // Where the tile of one column lands for a horizontal scroll.
    struct Case {
        float scroll;
        int column;
        int x;
    };
    // A tile lies at column * 64 less the scroll, cut towards zero: for a scroll of 30.5, column 0
    // goes from -30.5 to -30 and column 1 from 33.5 to 33. The two are then 63 pixels apart, a gap
    // smaller than the tile, so no seam opens between them.
    const Case cases[] = {
        {100, 1, -36}, {-10, 0, 10}, {-10, -1, -54}, {100.5f, 1, -36}, {30.5f, 0, -30},
        {30.5f, 1, 33}, {-100, -1, 36}, {-100, -2, -28}, {64, 1, 0},   {640, 10, 0},
    };
    for (const Case& c : cases) {
        const auto tiles = RBGLSpriteSurface::TileLayout(c.scroll, 0, 64, 64, 640, 480);
        bool found = false;
        for (const Tile& t : tiles) {
            if (t.column == c.column && t.row == 0) {
                EXPECT_EQ(t.x, c.x) << "scroll " << c.scroll << " column " << c.column;
                found = true;
            }
        }
        // Without this a layout that left the column out altogether would pass, as the loop would
        // have compared nothing.
        EXPECT_TRUE(found) << "scroll " << c.scroll << " column " << c.column;
    }
}

TEST(SurfaceTiles, VerticalScrollAndOtherSizes) {
    const auto tiles = RBGLSpriteSurface::TileLayout(0, 100, 64, 32, 320, 100);
    // 320 / 64 = 5 columns and 100 / 32 = 3 rows, plus margins.
    ASSERT_EQ(tiles.size(), 8u * 6u);
    // The scroll puts row 3 at the top edge, four pixels cut off, and the margin adds row 2 above
    // it. Six rows from 2 on end with row 7.
    EXPECT_EQ(tiles.front().row, 2);
    EXPECT_EQ(tiles.front().y, -32 - 4) << "first row 100 / 32 = 3, offset 100 mod 32 = 4";
    EXPECT_EQ(tiles.back().column, 6);
    EXPECT_EQ(tiles.back().row, 3 + 4);
}

TEST(SurfaceTiles, TilesCoverTheSurfaceForAnyScroll) {
    for (float scroll : {-1000.0f, -129.25f, -64.0f, -1.5f, 0.0f, 0.75f, 63.0f, 64.5f, 777.0f}) {
        const auto tiles = RBGLSpriteSurface::TileLayout(scroll, scroll, 64, 64, 640, 480);
        // The edges of the surface and their neighbours are where a missing column would show
        // first.
        for (int px : {0, 1, 320, 638, 639}) {
            bool covered = false;
            // With 13 columns, index 14 is always in the second row. One row is enough here,
            // because each row repeats the same columns.
            for (const Tile& t : tiles)
                if (t.row == tiles[14].row && px >= t.x && px < t.x + 64) covered = true;
            EXPECT_TRUE(covered) << "scroll " << scroll << " pixel " << px;
        }
        for (const Tile& t : tiles) {
            // Each tile sits where its column lies in surface coordinates.
            EXPECT_LE(std::abs(t.x - (t.column * 64 - scroll)), 1.0f) << "scroll " << scroll;
        }
    }
}
