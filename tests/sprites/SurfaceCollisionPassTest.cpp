// The collision pass leaves out pairs whose shapes cannot reach each other;
// its Collision events must be exactly those of asking CollidingWith for
// every pair in the pass's order.
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <random>

#include "SpriteTestSupport.h"

using namespace SpriteTest;

namespace {

// A scene made twice from one seed: shapes with holes, all four kinds of
// group, turns, centring, masks and a scroll.
void Build(SurfaceFixture& f, unsigned seed, int count) {
    std::mt19937 random(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    f.surface->SetScrollX(static_cast<float>(pick(-40, 40)));
    f.surface->SetScrollY(static_cast<float>(pick(-40, 40)));
    const int groups[] = {-3, -1, 0, 1, 2, 2, 3};
    for (int i = 0; i < count; ++i) {
        const int w = pick(1, 30);
        const int h = pick(1, 30);
        auto picture = Solid(w, h, 0x102030);
        picture->FillRect(0xffffff, 0, 0, w / 2, h / 3); // a white hole
        auto s = ProbeSprite::Make(picture, static_cast<float>(pick(-20, 200)) + 0.25f * static_cast<float>(pick(0, 3)),
                                   static_cast<float>(pick(-20, 200)), groups[pick(0, 6)]);
        if (pick(0, 3) == 0) s->SetOrientation(static_cast<float>(pick(1, 628)) / 100.0f);
        if (pick(0, 4) == 0) s->SetCentered(true);
        if (pick(0, 5) == 0) {
            auto mask = Solid(w, h, 0xffffff);
            mask->FillRect(0x000000, 0, h / 2, w, h - h / 2);
            s->SetCollisionMask(mask);
        }
        f.surface->Attach(s);
    }
}

using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;

std::size_t IndexOf(const std::vector<RBGLSpritePtr>& list, const RBGLSprite* s) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == s) return i;
    return static_cast<std::size_t>(-1);
}

// Every pair asked, in the pass's order, with the same reactions.
Pairs AskEveryPair(RBGLSpriteSurface* surface, const std::function<void(const RBGLSpritePtr&, const RBGLSpritePtr&)>& react) {
    const std::vector<RBGLSpritePtr> list = surface->Sprites();
    std::map<int, std::vector<RBGLSpritePtr>> buckets;
    for (std::size_t i = list.size(); i-- > 0;)
        if (list[i]->Group() != 0) buckets[std::max(-1, list[i]->Group())].push_back(list[i]);
    std::vector<std::vector<RBGLSpritePtr>*> keyed;
    for (auto& [k, b] : buckets) keyed.push_back(&b);
    Pairs out;
    auto ask = [&](const RBGLSpritePtr& s1, const RBGLSpritePtr& s2) {
        if (!s1->CollidingWith(s2)) return;
        s1->Collided(s2);
        s2->Collided(s1);
        out.emplace_back(IndexOf(list, s1.get()), IndexOf(list, s2.get()));
        if (react) react(s1, s2);
    };
    for (std::size_t a = keyed.size(); a-- > 1;)
        for (std::size_t b = a; b-- > 0;)
            for (std::size_t i = keyed[a]->size(); i-- > 0;)
                for (std::size_t j = keyed[b]->size(); j-- > 0;) ask((*keyed[a])[i], (*keyed[b])[j]);
    if (buckets.count(-1)) {
        auto& n = buckets[-1];
        for (std::size_t i = n.size(); i-- > 1;)
            for (std::size_t j = i; j-- > 0;) ask(n[i], n[j]);
    }
    return out;
}

Pairs RunPass(RBGLSpriteSurface* surface, const std::function<void(const RBGLSpritePtr&, const RBGLSpritePtr&)>& react) {
    const std::vector<RBGLSpritePtr> list = surface->Sprites();
    Pairs out;
    auto connection = QObject::connect(surface, &RBGLSpriteSurface::Collision,
                                       [&](const RBGLSpritePtr& s1, const RBGLSpritePtr& s2) {
                                           out.emplace_back(IndexOf(list, s1.get()), IndexOf(list, s2.get()));
                                           if (react) react(s1, s2);
                                       });
    surface->Update();
    QObject::disconnect(connection);
    return out;
}

// Compares the pass with asking every pair over scenes from many seeds;
// answers how many collisions there were in all.
std::size_t ExpectSameAsAskingEveryPair(unsigned firstSeed, unsigned seeds, int count,
                                        const std::function<void(const RBGLSpritePtr&, const RBGLSpritePtr&)>& react) {
    std::size_t total = 0;
    for (unsigned seed = firstSeed; seed < firstSeed + seeds; ++seed) {
        SurfaceFixture pass, every;
        Build(pass, seed, count);
        Build(every, seed, count);
        const Pairs expected = AskEveryPair(every.surface, react);
        EXPECT_EQ(RunPass(pass.surface, react), expected) << "seed " << seed;
        total += expected.size();
    }
    return total;
}

} // namespace

TEST(SurfaceCollisionPass, SameEventsAsAskingEveryPair) {
    EXPECT_GT(ExpectSameAsAskingEveryPair(1, 40, 60, nullptr), 100u)
        << "the scenes collide often enough to mean something";
}

TEST(SurfaceCollisionPass, SameEventsWhenHandlersMoveSpritesDuringThePass) {
    // Each collision throws the second sprite onto another one and turns
    // the first, so reaches worked out before the pass go stale.
    auto react = [](const RBGLSpritePtr& s1, const RBGLSpritePtr& s2) {
        s2->SetX(s2->X() + 37.0f);
        s2->SetY(s1->Y() + 2.0f);
        s1->SetOrientation(s1->Orientation() + 0.5f);
    };
    EXPECT_GT(ExpectSameAsAskingEveryPair(100, 30, 40, react), 30u);
}

TEST(SurfaceCollisionPass, ScrollAndCentringChangedDuringThePassAreSeen) {
    // Centring or scrolling in a handler moves shapes too.
    auto react = [](const RBGLSpritePtr& s1, const RBGLSpritePtr& s2) {
        s2->SetCentered(!s2->Centered());
        if (auto* surface = s1->Surface()) surface->Scroll(3, -2);
    };
    EXPECT_GT(ExpectSameAsAskingEveryPair(200, 20, 40, react), 20u);
}

TEST(SurfaceCollisionPass, ReachNeverRulesOutAPairThatCollides) {
    std::mt19937 random(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    SurfaceFixture f;
    int hits = 0;
    for (int n = 0; n < 3000; ++n) {
        auto a = ProbeSprite::Make(Solid(pick(1, 12), pick(1, 12)), 50, 50);
        auto b = ProbeSprite::Make(Solid(pick(1, 12), pick(1, 12)),
                                   50.0f + static_cast<float>(pick(-160, 160)) / 10.0f,
                                   50.0f + static_cast<float>(pick(-160, 160)) / 10.0f);
        if (pick(0, 1)) a->SetOrientation(static_cast<float>(pick(0, 628)) / 100.0f);
        if (pick(0, 1)) b->SetOrientation(static_cast<float>(pick(0, 628)) / 100.0f);
        a->SetCentered(pick(0, 1) == 1);
        f.surface->Attach(a);
        if (pick(0, 1)) f.surface->Attach(b);
        const bool collides = a->CollidingWith(b);
        hits += collides;
        if (collides) {
            EXPECT_TRUE(a->MayCollideWith(*b)) << "case " << n;
        }
    }
    EXPECT_GT(hits, 300);
}

TEST(SurfaceCollisionPass, NoShapeReachesNothing) {
    SurfaceFixture f;
    auto a = f.Add(nullptr, 0, 0, 1);
    auto b = f.Add(Solid(8, 8), 0, 0, 2);
    EXPECT_FALSE(a->MayCollideWith(*b));
    EXPECT_FALSE(b->MayCollideWith(*a));
    EXPECT_TRUE(b->MayCollideWith(*b));
}

namespace {

// Collides with everything, shape or not: the pass must ask it every pair.
class Magnet : public ProbeSprite {
public:
    bool CollidingWith(const RBGLSpritePtr&) override { return true; }
};

} // namespace

TEST(SurfaceCollisionPass, SpritesThatDoNotGoByShapesAreAskedEveryPair) {
    SurfaceFixture f;
    auto magnet = std::make_shared<Magnet>();
    magnet->SetGroup(2);
    f.surface->Attach(magnet);
    auto far = f.Add(Solid(4, 4), 500, 400, 1);
    auto shapeless = f.Add(nullptr, 0, 0, 1);
    int events = 0;
    QObject::connect(f.surface, &RBGLSpriteSurface::Collision, [&](const RBGLSpritePtr&, const RBGLSpritePtr&) { ++events; });
    f.surface->Update();
    EXPECT_EQ(events, 2);
    EXPECT_EQ(magnet->collisions.size(), 2u);
}

TEST(SurfaceCollisionPass, SpriteWhoseNewSurfaceIsDestroyedMidPassIsTestedWhereItIsNow) {
    // Pairs in order: (second, first), (between, first), (third, first).
    SurfaceFixture f;
    auto first = f.Add(Solid(8, 8), 10, 10, 1);
    auto second = f.Add(Solid(8, 8), 10, 10, 2);
    auto between = f.Add(Solid(8, 8), 10, 10, 2);
    auto third = f.Add(Solid(8, 8), 10, 10, 2);
    auto* elsewhere = new RBGLSpriteSurface(f.window.get());
    elsewhere->SetScrollX(1000);
    std::vector<RBGLSprite*> seen;
    QObject::connect(f.surface, &RBGLSpriteSurface::Collision, [&](const RBGLSpritePtr& s1, const RBGLSpritePtr&) {
        seen.push_back(s1.get());
        // Scrolled far away, then (once that reach has been used) on no
        // surface at all: unscrolled, right on top of the first again.
        if (seen.size() == 1) elsewhere->Attach(third);
        if (seen.size() == 2) delete elsewhere;
    });
    f.surface->Update();
    EXPECT_EQ(seen, (std::vector<RBGLSprite*>{second.get(), between.get(), third.get()}));
}

namespace {

// Overrides CollidingWith alone: it reaches every other sprite, wherever it
// is and whether or not it has a shape.
class Lasso : public ProbeSprite {
public:
    bool CollidingWith(const RBGLSpritePtr& other) override { return other.get() != this; }
};

// And a class below it that changes nothing more.
class LassoKind : public Lasso {};

} // namespace

TEST(SurfaceCollisionPass, OverridingOnlyCollidingWithLosesNoPair) {
    struct Case {
        const char* name;
        std::shared_ptr<ProbeSprite> lasso;
        std::int32_t lassoGroup, othersGroup;
    };
    const Case cases[] = {
        {"across buckets", std::make_shared<Lasso>(), 2, 1},
        {"within the negative bucket", std::make_shared<Lasso>(), -1, -3},
        {"a subclass of the override", std::make_shared<LassoKind>(), 2, 1},
    };
    for (const Case& c : cases) {
        SurfaceFixture f;
        // Listed first, so it is the one asked in every pair.
        c.lasso->SetGroup(c.lassoGroup);
        c.lasso->SetImage(Solid(4, 4));
        f.surface->Attach(c.lasso);
        f.Add(Solid(4, 4), 500, 400, c.othersGroup);
        f.Add(Solid(4, 4), -300, 20, c.othersGroup);
        f.Add(nullptr, 0, 0, c.othersGroup);
        int events = 0;
        QObject::connect(f.surface, &RBGLSpriteSurface::Collision,
                         [&](const RBGLSpritePtr& s1, const RBGLSpritePtr&) { events += s1 == c.lasso; });
        f.surface->Update();
        EXPECT_EQ(events, 3) << c.name;
        EXPECT_EQ(c.lasso->collisions.size(), 3u) << c.name;
    }
}

TEST(SurfaceCollisionPass, OnlySpritesWhoseCollidingWithIsTheEnginesGoByShapes) {
    EXPECT_TRUE(RBGLSprite().ShapesDecideCollisions());
    EXPECT_FALSE(Lasso().ShapesDecideCollisions());
    EXPECT_FALSE(LassoKind().ShapesDecideCollisions());
#if defined(__GNUC__) && !defined(__clang__)
    // Where the compiler can tell, a subclass that keeps the engine's
    // CollidingWith keeps the shortcut.
    EXPECT_TRUE(ProbeSprite().ShapesDecideCollisions());
#endif
}
