// What a pair of touching sprites leads to, on the rules alone.
#include "RulesFixture.h"

namespace {

// Every test here begins with a game already started, on level 1 with five lives. The tests hand
// pairs of sprites straight to HandleCollision, so the sprites need not overlap and no frame has
// to run.
class CollisionRulesTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        Start();
    }
};

} // namespace

TEST_F(CollisionRulesTest, EveryDeadlyObjectKillsTheLiveFrogOnceInEitherOrder) {
    const struct {
        const char* name;
        std::function<RBGLSprites::RBGLSpritePtr(const PlayFieldState&)> deadly;
        bool frogFirst;
    } cases[] = {
        {"vehicle, frog first", [](const PlayFieldState& s) { return s.spriteCar[0]; }, true},
        {"vehicle, frog second", [](const PlayFieldState& s) { return s.spriteCar[31]; }, false},
        {"flyer", [](const PlayFieldState& s) { return s.spriteCandy[4]; }, true},
        {"sea", [](const PlayFieldState& s) { return s.spriteSea; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the frog dead, so each case needs a fresh game. The calls and the
        // counter are cleared after the restart, so that only what the hit causes is counted.
        rules->StartNewGame();
        Engine().calls.clear();
        collisions = 0;
        const auto frog = S().spriteVedo, other = c.deadly(S());
        auto hit = [&] { c.frogFirst ? rules->HandleCollision(frog, other) : rules->HandleCollision(other, frog); };
        hit();
        EXPECT_FALSE(S().VedoAlive);
        EXPECT_EQ(frog->Image(), Pic(Pictures::picVedoDead));
        EXPECT_EQ(frog->CollisionMask(), Pic(Pictures::picVedoCollider)) << "it keeps its shape";
        EXPECT_EQ(FrogX(), 300) << "it stays where it was hit";
        EXPECT_EQ(Engine().calls, QStringList{"splat"});
        EXPECT_EQ(collisions, 1);
        hit();
        hit();
        EXPECT_EQ(Engine().calls, QStringList{"splat"}) << "a dead frog is hit no more";
        EXPECT_EQ(collisions, 1) << "and raises no event";
        EXPECT_EQ(S().LivesRemaining, 5) << "a death costs no life until the frog is brought back";
    }
}

// Each order counts as a full gift: the level goes 1, 2, 3, the lives go 5, 6, 7, and two events
// are raised.
TEST_F(CollisionRulesTest, TheGiftPairCountsInEitherOrder) {
    rules->HandleCollision(S().spritePresent, S().spriteVedo);
    EXPECT_EQ(S().LevelID, 2);
    rules->HandleCollision(S().spriteVedo, S().spritePresent);
    EXPECT_EQ(S().LevelID, 3);
    EXPECT_EQ(S().LivesRemaining, 7);
    EXPECT_EQ(collisions, 2);
}

TEST_F(CollisionRulesTest, OtherPairsOnlyRaiseTheEvent) {
    const auto gift = S().spritePresent;
    gift->SetY(60);
    // Two partners in two orders make the four events expected below.
    for (const auto& other : {RBGLSprites::RBGLSpritePtr(S().spriteCandy[1]), RBGLSprites::RBGLSpritePtr(S().spriteCar[3])}) {
        rules->HandleCollision(other, gift);
        rules->HandleCollision(gift, other);
    }
    EXPECT_EQ(collisions, 4);
    EXPECT_EQ(S().LevelID, 1);
    EXPECT_TRUE(S().VedoAlive);
    EXPECT_EQ(S().LivesRemaining, 5);
    EXPECT_EQ(gift->Y(), 60) << "the gift stays where it is";
    EXPECT_EQ(Engine().calls, QStringList{"music hollyjol.mid"});
}

TEST_F(CollisionRulesTest, TheGiftMovesOutOfSightBeforeTheLevelPlacesItAgain) {
    std::vector<float> seen;
    // The fake answers each draw with its lower bound and notes the gift's height whenever that
    // bound is 0. Exactly one such draw happens, and it must find the gift already at -1000.
    fakes.chance->answer = [&](std::int32_t low, std::int32_t) {
        if (low == 0) seen.push_back(S().spritePresent->Y());
        return low;
    };
    ReachGift();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], -1000);
}

TEST_F(CollisionRulesTest, ACollisionAfterTheGameEndedIsIgnored) {
    const RBGLSprites::RBGLSpritePtr frog = S().spriteVedo, car = S().spriteCar[0], gift = S().spritePresent;
    SkipTo(7);
    rules->HandleCollision(frog, gift); // the win
    ASSERT_FALSE(S().GameIsRunning);
    // Cleared after the win, so that nothing the win itself caused is counted against the two late
    // collisions.
    collisions = 0;
    Engine().calls.clear();
    rules->HandleCollision(frog, car);
    rules->HandleCollision(frog, gift);
    EXPECT_EQ(collisions, 0);
    EXPECT_TRUE(Engine().calls.isEmpty());
}
