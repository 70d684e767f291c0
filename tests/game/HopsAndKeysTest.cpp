// The frame step: bonus drain, hops, turns, edges, repeats, revival, the
// level-skip key and Escape.
#include "GameFixture.h"

namespace {

class KeysTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Start();
        ClearTheField();
    }
    void Hold(int key) { Framework::Keyboard::Press(key); }
    void Let(int key) { Framework::Keyboard::Release(key); }
    void Kill() {
        field->VedoAlive = false;
        field->spriteVedo->SetImage(Pictures::picVedoDead());
    }
};

} // namespace

TEST_F(KeysTest, HopDelayTable) {
    const std::pair<double, double> table[] = {{-3, 0},      {-2, 25000}, {-1, 50000}, {0, 100000},
                                               {1, 500000}, {2, 1000000}, {3, 100000}, {0.5, 100000}};
    for (const auto& [setting, delay] : table) EXPECT_EQ(SpriteSurfaceVedo::HopDelayFor(setting), delay) << setting;
}

TEST_F(KeysTest, BonusDrainsTwoPointsATenthOfASecondWhileTheFrogLives) {
    Frame();
    EXPECT_EQ(field->BonusPointsUsed, 2) << "the first frame drains at once";
    Frame(50000);
    EXPECT_EQ(field->BonusPointsUsed, 2);
    Frame(50001);
    EXPECT_EQ(field->BonusPointsUsed, 4);
    Frame(5'000'000);
    EXPECT_EQ(field->BonusPointsUsed, 6) << "at most one drain per frame";
    Kill();
    Frame(5'000'000);
    EXPECT_EQ(field->BonusPointsUsed, 6) << "no drain while the frog lies dead";
    field->BonusPointsUsed = 5000;
    EXPECT_EQ(field->GetPossibleBonus(), 0) << "never negative";
}

TEST_F(KeysTest, HeldKeyHopsAtOnceThenAfterEachDelay) {
    Hold(Key::Up);
    Frame();
    EXPECT_EQ(FrogY(), 432);
    Frame(50000);
    EXPECT_EQ(FrogY(), 432);
    Frame(50001);
    EXPECT_EQ(FrogY(), 420) << "a held key repeats after 100,000 microseconds";
}

TEST_F(KeysTest, WithoutAllowKeyDownAHeldKeyHopsOnce) {
    CorePreferences::SetPrefsValue("AllowKeyDown", false);
    Hold(Key::Up);
    Frames(20);
    EXPECT_EQ(FrogY(), 432);
    Let(Key::Up);
    Frame();
    Hold(Key::W);
    Frame();
    EXPECT_EQ(FrogY(), 420);
}

TEST_F(KeysTest, AFreshPressIgnoresTheDelay) {
    CorePreferences::SetPrefsValue("GameHopDelay", 2.0); // a full second
    Tap(Key::Up);
    Tap(Key::Up);
    EXPECT_EQ(FrogY(), 420);
}

TEST_F(KeysTest, FirstPressInANewDirectionOnlyTurns) {
    Tap(Key::Right);
    EXPECT_EQ(FrogX(), 300);
    EXPECT_EQ(field->vedoOrientation, 1);
    EXPECT_FLOAT_EQ(field->spriteVedo->Orientation(), 1.570795f);
    Tap(Key::D);
    EXPECT_EQ(FrogX(), 312);
    struct Case {
        int key, code;
        float orientation;
    } turns[] = {{Key::Down, 2, 3.14159f}, {Key::Left, 3, 4.712385f}, {Key::Up, 0, 0.0f}};
    for (const auto& c : turns) {
        Tap(c.key);
        EXPECT_EQ(field->vedoOrientation, c.code);
        EXPECT_FLOAT_EQ(field->spriteVedo->Orientation(), c.orientation);
    }
    EXPECT_EQ(FrogX(), 312);
    EXPECT_EQ(FrogY(), 444);
}

TEST_F(KeysTest, WithHopTurnAPressTurnsAndMoves) {
    CorePreferences::SetPrefsValue("VedoHopTurn", true);
    Tap(Key::Left);
    EXPECT_EQ(FrogX(), 288);
    EXPECT_EQ(field->vedoOrientation, 3);
}

TEST_F(KeysTest, EdgesStopHopsAndTurns) {
    CorePreferences::SetPrefsValue("VedoHopTurn", true);
    struct Case {
        float x, y;
        int key;
        float wantX, wantY;
        int wantOrientation;
    } cases[] = {
        {300, 12, Key::Up, 300, 0, 0},    {300, 10, Key::Up, 300, 10, 2},   {619, 200, Key::Right, 631, 200, 1},
        {620, 200, Key::Right, 620, 200, 2}, {300, 454, Key::Down, 300, 466, 2}, {300, 455, Key::Down, 300, 455, 2},
        {3, 200, Key::Left, -9, 200, 3},  {2, 200, Key::Left, 2, 200, 2},
    };
    for (const auto& c : cases) {
        field->spriteVedo->SetX(c.x);
        field->spriteVedo->SetY(c.y);
        field->vedoOrientation = 2;
        Tap(c.key);
        EXPECT_EQ(FrogX(), c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(FrogY(), c.wantY) << c.x << "," << c.y;
        EXPECT_EQ(field->vedoOrientation, c.wantOrientation) << c.x << "," << c.y;
    }
}

TEST_F(KeysTest, OnlyOneDirectionActsPerFrame) {
    Hold(Key::Up);
    Hold(Key::Right);
    Frame();
    EXPECT_EQ(FrogY(), 432);
    EXPECT_EQ(FrogX(), 300);
    EXPECT_EQ(field->vedoOrientation, 0);
}

TEST_F(KeysTest, ShiftHalvesHopsAndLevelSevenShortensThem) {
    Framework::Keyboard::SetModifiers(Qt::ShiftModifier);
    Tap(Key::Up);
    EXPECT_EQ(FrogY(), 438);
    Framework::Keyboard::SetModifiers(Qt::NoModifier);
    field->ExtraVedoPower = -2;
    Tap(Key::Up);
    EXPECT_EQ(FrogY(), 428);
    Framework::Keyboard::SetModifiers(Qt::ShiftModifier);
    Tap(Key::Up);
    EXPECT_EQ(FrogY(), 424);
}

TEST_F(KeysTest, RevivalCostsALifeAndFiveHundredBonus) {
    CorePreferences::SetPrefsValue("VedoHopTurn", true);
    Tap(Key::Left); // the frog now faces left
    Kill();
    field->LivesRemaining = 3;
    const int used = field->BonusPointsUsed;
    Tap(Key::Up);
    EXPECT_EQ(FrogY(), 444) << "a dead frog does not hop";
    Tap(Key::Space);
    EXPECT_EQ(field->LivesRemaining, 2);
    EXPECT_EQ(field->BonusPointsUsed, used + 500);
    EXPECT_TRUE(field->VedoAlive);
    EXPECT_EQ(FrogX(), 300);
    EXPECT_EQ(FrogY(), 444);
    EXPECT_EQ(field->spriteVedo->Image(), Pictures::picVedoUp());
    EXPECT_EQ(field->vedoOrientation, 3) << "it comes back facing the way it faced";
    field->LivesRemaining = 5;
    for (int key : {Key::Return, Key::KeypadEnter}) {
        Kill();
        Tap(key);
        EXPECT_TRUE(field->VedoAlive) << key;
    }
}

TEST_F(KeysTest, SpendingTheLastFrogEndsTheGameAndOffersTheScore) {
    field->ScorePoints = 1234;
    Kill();
    field->LivesRemaining = 1;
    Tap(Key::Space);
    EXPECT_FALSE(field->GameIsRunning);
    EXPECT_TRUE(Offered(1234, 1));
    EXPECT_EQ(stateChanges, 1);
}

TEST_F(KeysTest, EscapeEndsTheGameUnlessTheReviveKeyActs) {
    Kill();
    Hold(Key::Space);
    Hold(Key::Escape);
    Frame();
    EXPECT_TRUE(field->GameIsRunning) << "Space acted; Escape was not looked at";
    Let(Key::Space);
    Frame();
    EXPECT_FALSE(field->GameIsRunning);
}

TEST_F(KeysTest, HeldSkipKeySkipsOneLevelWithoutBonus) {
    Hold(Key::R);
    Frames(30);
    EXPECT_EQ(field->LevelID, 2);
    EXPECT_EQ(field->ScorePoints, 0);
    Let(Key::R);
    Frame();
    Tap(Key::R);
    EXPECT_EQ(field->LevelID, 3);
}

TEST_F(KeysTest, SkipKeyWorksOnADeadFrogAndBringsItBack) {
    Kill();
    field->LivesRemaining = 2;
    Tap(Key::R);
    EXPECT_EQ(field->LevelID, 2);
    EXPECT_TRUE(field->VedoAlive);
    EXPECT_EQ(field->LivesRemaining, 2) << "no life is taken";
    EXPECT_EQ(field->spriteVedo->Image(), Pictures::picVedoUp());
}

TEST_F(KeysTest, SkippingTheSeventhLevelWinsWithoutItsBonus) {
    for (int level = 1; level < 7; ++level) Tap(Key::R);
    ASSERT_EQ(field->LevelID, 7);
    field->ScorePoints = 900;
    Tap(Key::R);
    EXPECT_FALSE(field->GameIsRunning);
    EXPECT_TRUE(Offered(900, 7));
    EXPECT_EQ(field->LevelID, 7);
    EXPECT_EQ(Music(), "deckpw.mid");
}

TEST_F(KeysTest, EveryKeyPressIsConsumed) {
    EXPECT_TRUE(field->Event_KeyDown("x"));
    EXPECT_TRUE(field->Event_KeyDown(""));
}
