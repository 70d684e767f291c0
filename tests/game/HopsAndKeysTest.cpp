// The frame step on the rules alone: bonus drain, hops, turns, edges,
// repeats, revival, the level-skip key and Escape.
#include "RulesFixture.h"

namespace {

// Each test begins with a game just started: the frog at (300, 444) facing up, five lives, level
// 1. Tests change settings, hold or release keys and then run frames, whose argument is the time
// passed in microseconds. Keys act only when a frame runs, so the order of Hold, Let and Frame is
// part of each case.
class KeysTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        Start();
    }
    // Turns the frog without moving it (a first press only turns).
    void Face(int key) {
        // The setting stays off after the call, so a test that wants turn and hop in one press
        // must switch it on again afterwards. If the frog already faces that way, the press is a
        // hop and moves it.
        Settings().values["VedoHopTurn"] = false;
        Tap(key);
    }
};

} // namespace

TEST_F(KeysTest, BonusDrainsTwoPointsATenthOfASecondWhileTheFrogLives) {
    Frame();
    EXPECT_EQ(S().BonusPointsUsed, 2) << "the first frame drains at once";
    // Two frames of 50000 make exactly 100000 since the last drain, which is not enough; one
    // microsecond more is. The limit is therefore a strict "more than".
    Frame(50000);
    EXPECT_EQ(S().BonusPointsUsed, 2);
    Frame(50000);
    EXPECT_EQ(S().BonusPointsUsed, 2) << "not at exactly a tenth of a second";
    Frame(1);
    EXPECT_EQ(S().BonusPointsUsed, 4);
    // Fifty tenths of a second pass in one frame, yet only 2 points go: time beyond the interval
    // is not made up for.
    Frame(5'000'000);
    EXPECT_EQ(S().BonusPointsUsed, 6) << "at most one drain per frame";
    Kill();
    Frame(5'000'000);
    EXPECT_EQ(S().BonusPointsUsed, 6) << "no drain while the frog lies dead";
    EXPECT_EQ(rules->GetPossibleBonus(), 2000 - 6);
}

TEST_F(KeysTest, PossibleBonusNeverGoesBelowZero) {
    // Each revival costs 500, so four make 2000, and the steady drain takes the total past the
    // 2000 points of level 1. Four losses also leave one of the five lives, so the game is still
    // running.
    for (int i = 0; i < 4; ++i) LoseALife();
    ASSERT_GT(S().BonusPointsUsed, 2000);
    EXPECT_EQ(rules->GetPossibleBonus(), 0);
}

TEST_F(KeysTest, HeldKeyRepeatsAfterTheDelayOfTheSetting) {
    // "GameHopDelay" and the microseconds a held key waits between hops.
    const std::pair<double, double> delays[] = {{-3, 0},       {-2, 25000}, {-1, 50000}, {0, 100000}, {1, 500000},
                                                {2, 1'000'000}, {3, 100000}, {0.5, 100000}, {-4, 100000}};
    // The last three settings, 3, 0.5 and -4, are none of the whole steps from -3 to 2 and get the
    // same 100000 as 0. At -3 the delay is 0, and the repeat still needs time to pass: a frame of
    // 0 does not hop, a frame of 1 does.
    for (const auto& [setting, delay] : delays) {
        SCOPED_TRACE(setting);
        Settings().values["GameHopDelay"] = setting;
        // A new game puts the frog back at 444, so every pass expects the same 432 and 420.
        rules->StartNewGame();
        Hold(Key::Up);
        Frame();
        ASSERT_EQ(FrogY(), 432) << "the press hops at once";
        Frame(delay);
        EXPECT_EQ(FrogY(), 432) << "not before the delay has passed";
        Frame(1);
        EXPECT_EQ(FrogY(), 420) << "just after it";
        Let(Key::Up);
    }
}

TEST_F(KeysTest, WithoutAllowKeyDownAHeldKeyHopsOnce) {
    Settings().values["AllowKeyDown"] = false;
    Hold(Key::Up);
    // Four seconds in all, far longer than any delay a setting can give.
    for (int i = 0; i < 20; ++i) Frame(200000);
    EXPECT_EQ(FrogY(), 432);
    Let(Key::Up);
    // This frame sees no key down and so ends the hold; without it the next key would count as the
    // old one still held. W is the other key for up, so it hops without a turn.
    Frame();
    Hold(Key::W);
    Frame();
    EXPECT_EQ(FrogY(), 420) << "a fresh press after a frame with no key";
}

TEST_F(KeysTest, SettingsAreReadWhenUsed) {
    Hold(Key::Up);
    Frame();
    Settings().values["AllowKeyDown"] = false;
    Frame(200000);
    EXPECT_EQ(FrogY(), 432) << "switched off in mid-hold: no repeat";
    Settings().values["AllowKeyDown"] = true;
    // The wait goes on while the setting is off: the 200000 already passed count, so one more
    // microsecond is enough for the hop.
    Frame(1);
    EXPECT_EQ(FrogY(), 420) << "switched on again: the repeat comes";
}

TEST_F(KeysTest, AFreshPressIgnoresTheDelay) {
    Settings().values["GameHopDelay"] = 2.0; // a full second
    Tap(Key::Up);
    Tap(Key::Up);
    EXPECT_EQ(FrogY(), 420);
}

TEST_F(KeysTest, FirstPressInANewDirectionOnlyTurns) {
    Tap(Key::Right);
    EXPECT_EQ(FrogX(), 300);
    EXPECT_EQ(S().vedoOrientation, 1);
    EXPECT_FLOAT_EQ(S().spriteVedo->Orientation(), 1.570795f);
    Tap(Key::D);
    EXPECT_EQ(FrogX(), 312) << "the second press hops";
    const struct {
        int key, code;
        float orientation;
    } turns[] = {{Key::Down, 2, 3.14159f}, {Key::Left, 3, 4.712385f}, {Key::Up, 0, 0.0f}, {Key::S, 2, 3.14159f},
                 {Key::A, 3, 4.712385f},   {Key::W, 0, 0.0f},         {Key::D, 1, 1.570795f}};
    // Every press differs from the facing before it, beginning with Down after the frog was left
    // facing right. So each one only turns, and the place stays at (312, 444) to the end. The
    // codes run clockwise from 0 for up, in quarter turns of about 1.5708 radians.
    for (const auto& t : turns) {
        Tap(t.key);
        EXPECT_EQ(S().vedoOrientation, t.code) << t.key;
        EXPECT_FLOAT_EQ(S().spriteVedo->Orientation(), t.orientation) << t.key;
    }
    EXPECT_EQ(FrogX(), 312);
    EXPECT_EQ(FrogY(), 444);
}

TEST_F(KeysTest, WithHopTurnAPressTurnsAndMoves) {
    Settings().values["VedoHopTurn"] = true;
    Tap(Key::Left);
    EXPECT_EQ(FrogX(), 288);
    EXPECT_EQ(S().vedoOrientation, 3);
    Tap(Key::S);
    EXPECT_EQ(FrogY(), 456);
    EXPECT_EQ(S().vedoOrientation, 2);
}

TEST_F(KeysTest, EdgesStopHopsAndTurns) {
    // A frog facing down at (x, y) and a press: where it ends, facing what.
    const struct {
        float x, y;
        int key;
        float wantX, wantY;
        int wantOrientation;
    } cases[] = {
        {300, 12, Key::Up, 300, 0, 0},       {300, 10, Key::Up, 300, 10, 2},     {619, 200, Key::Right, 631, 200, 1},
        {620, 200, Key::Right, 620, 200, 2}, {300, 454, Key::Down, 300, 466, 2}, {300, 455, Key::Down, 300, 455, 2},
        {3, 200, Key::Left, -9, 200, 3},     {2, 200, Key::Left, 2, 200, 2},
    };
    // The rows come in pairs on either side of an edge, with a hop of 12: from y = 12 the frog
    // reaches 0, from 10 it would reach -2 and stays. To the right 631 is allowed and 632 not,
    // downwards 466 and not 467, to the left -9 and not -10. A refused press does not turn the
    // frog either, so it still faces down.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " key " << c.key);
        Face(Key::Down);
        ASSERT_EQ(S().vedoOrientation, 2);
        Settings().values["VedoHopTurn"] = true;
        // The place is set after Face and not before, since a frog left facing down by the row
        // before would take that press as a hop.
        S().spriteVedo->SetX(c.x);
        S().spriteVedo->SetY(c.y);
        Tap(c.key);
        EXPECT_EQ(FrogX(), c.wantX);
        EXPECT_EQ(FrogY(), c.wantY);
        EXPECT_EQ(S().vedoOrientation, c.wantOrientation);
    }
}

TEST_F(KeysTest, ABlockedHopStillStartsTheRepeatDelay) {
    Settings().values["GameHopDelay"] = 2.0; // a full second
    S().spriteVedo->SetY(5);
    Hold(Key::Up);
    Frame();
    EXPECT_EQ(FrogY(), 5) << "beyond the edge: no hop";
    // Back in the open, only the delay can hold the frog now. It counts from the refused hop:
    // 500000 is too early, and 500001 more makes 1000001, just over the second.
    S().spriteVedo->SetY(300);
    Frame(500000);
    EXPECT_EQ(FrogY(), 300) << "the held key waits out the delay all the same";
    Frame(500001);
    EXPECT_EQ(FrogY(), 288);
}

TEST_F(KeysTest, OnlyTheFirstDirectionInOrderUpDownLeftRightActs) {
    Settings().values["VedoHopTurn"] = true;
    const struct {
        int a, b, code;
    } pairs[] = {{Key::Up, Key::Right, 0}, {Key::Down, Key::Up, 0},    {Key::Left, Key::Down, 2},
                 {Key::Right, Key::Left, 3}, {Key::D, Key::S, 2},      {Key::A, Key::W, 0}};
    // In all pairs but the first, the key that wins is the one held second, so the order of
    // pressing plays no part.
    for (const auto& p : pairs) {
        S().spriteVedo->SetX(300);
        S().spriteVedo->SetY(300);
        Hold(p.a);
        Hold(p.b);
        Frame();
        Let(p.a);
        Let(p.b);
        // A frame with both keys up, so that the next pair counts as a fresh press and not as a
        // key still held.
        Frame();
        EXPECT_EQ(S().vedoOrientation, p.code) << p.a << "+" << p.b;
        EXPECT_EQ((FrogX() != 300) + (FrogY() != 300), 1) << "one hop only";
    }
}

TEST_F(KeysTest, ShiftHalvesHopsAndLevelSevenShortensThem) {
    stage.shift = true;
    Tap(Key::Up);
    EXPECT_EQ(FrogY(), 438);
    stage.shift = false;
    SkipTo(7);
    ASSERT_EQ(S().LevelID, 7);
    // The new level has put the frog back at 444. A hop here is 12 less 2, and with Shift it is 6
    // less 2, which gives 4 and not half of 10.
    Tap(Key::Up);
    EXPECT_EQ(FrogY(), 434) << "10 pixels on level 7";
    stage.shift = true;
    Tap(Key::Up);
    EXPECT_EQ(FrogY(), 430) << "4 with Shift";
}

TEST_F(KeysTest, RevivalCostsALifeAndFiveHundredBonus) {
    for (int key : {Key::Return, Key::KeypadEnter}) {
        Kill();
        Tap(key);
        EXPECT_TRUE(S().VedoAlive) << key;
    }
    // Dying alone costs nothing; the two revivals above took the lives from five to three.
    ASSERT_EQ(S().LivesRemaining, 3);
    Settings().values["VedoHopTurn"] = true;
    Tap(Key::Left); // the frog now faces left, 12 pixels from its start
    Kill();
    EXPECT_EQ(S().spriteVedo->Image(), Pic(Pictures::picVedoDead));
    const int used = S().BonusPointsUsed;
    Tap(Key::Up);
    EXPECT_EQ(FrogX(), 288) << "a dead frog does not hop";
    EXPECT_EQ(S().BonusPointsUsed, used) << "and does not drain the bonus";
    Hold(Key::Space);
    Frame();
    EXPECT_EQ(S().LivesRemaining, 2);
    EXPECT_EQ(S().BonusPointsUsed, used + 500);
    EXPECT_TRUE(S().VedoAlive);
    EXPECT_EQ(FrogX(), 300);
    EXPECT_EQ(FrogY(), 444);
    EXPECT_EQ(S().spriteVedo->Image(), Pic(Pictures::picVedoUp));
    EXPECT_EQ(S().vedoOrientation, 3) << "it comes back facing the way it faced";
    EXPECT_FLOAT_EQ(S().spriteVedo->Orientation(), 4.712385f);
    // Space is still held in this second frame, but the frog lives, so no further life is spent.
    Frame();
    EXPECT_EQ(S().LivesRemaining, 2) << "a live frog is not brought back";
}

TEST_F(KeysTest, DeathLeavesTheHeldKeyStateAlone) {
    Hold(Key::Up);
    Frame();
    ASSERT_TRUE(S().VedoKeyStillDown);
    Kill();
    Let(Key::Up);
    Frame();
    EXPECT_TRUE(S().VedoKeyStillDown) << "not touched while the frog is dead";
}

TEST_F(KeysTest, SpendingTheLastFrogEndsTheGameAndOffersTheScore) {
    ReachGift(); // a score, and six lives on level 2
    // Losing lives takes from the bonus and not from the score, so the number read here is the one
    // offered at the end, together with level 2.
    const int score = S().ScorePoints;
    ASSERT_GT(score, 0);
    for (int i = 0; i < 5; ++i) LoseALife();
    ASSERT_EQ(S().LivesRemaining, 1);
    ASSERT_TRUE(S().GameIsRunning);
    // Cleared so that the count below covers the last loss alone.
    stateChanges = 0;
    LoseALife();
    EXPECT_FALSE(S().GameIsRunning);
    EXPECT_EQ(S().LivesRemaining, 0);
    EXPECT_EQ(Engine().Starting(QStringLiteral("score")), QStringList{QStringLiteral("score %1 2").arg(score)});
    EXPECT_EQ(stateChanges, 1);
    EXPECT_FALSE(stage.Running());
}

TEST_F(KeysTest, EscapeEndsTheGameUnlessTheReviveKeyActs) {
    Kill();
    Hold(Key::Space);
    Hold(Key::Escape);
    Frame();
    EXPECT_TRUE(S().GameIsRunning) << "Space acted; Escape was not looked at";
    Frame();
    EXPECT_FALSE(S().GameIsRunning) << "the frog lives: Escape now acts, Space held or not";
    EXPECT_FALSE(Offered()) << "a score of 0 is not offered";
}

TEST_F(KeysTest, EscapeOffersTheScoreWithTheLevelPlayed) {
    ReachGift();
    ReachGift();
    const int score = S().ScorePoints;
    Tap(Key::Escape);
    EXPECT_EQ(Engine().Starting(QStringLiteral("score")), QStringList{QStringLiteral("score %1 3").arg(score)});
}

TEST_F(KeysTest, HeldSkipKeySkipsOneLevelWithoutBonus) {
    Hold(Key::R);
    Frames(30);
    EXPECT_EQ(S().LevelID, 2);
    EXPECT_EQ(S().ScorePoints, 0);
    EXPECT_TRUE(S().CheatKeyStillDown);
    Let(Key::R);
    // The mark is cleared by a frame that finds the key up, not by the release itself; only then
    // does the next press skip again.
    Frame();
    EXPECT_FALSE(S().CheatKeyStillDown);
    Tap(Key::R);
    EXPECT_EQ(S().LevelID, 3);
}

TEST_F(KeysTest, SkipKeyWorksOnADeadFrogAndBringsItBack) {
    LoseALife();
    Kill();
    Tap(Key::R);
    EXPECT_EQ(S().LevelID, 2);
    EXPECT_TRUE(S().VedoAlive);
    EXPECT_EQ(S().LivesRemaining, 4) << "no life is taken";
    EXPECT_EQ(S().spriteVedo->Image(), Pic(Pictures::picVedoUp));
}

TEST_F(KeysTest, SkippingTheSeventhLevelWinsWithoutItsBonus) {
    // The gift gives a score above 0, as a score of 0 would not be offered and the calls below
    // would lack it.
    ReachGift();
    SkipTo(7);
    ASSERT_EQ(S().LevelID, 7);
    const int score = S().ScorePoints;
    Engine().calls.clear();
    Tap(Key::R);
    EXPECT_FALSE(S().GameIsRunning);
    EXPECT_EQ(S().ScorePoints, score);
    EXPECT_EQ(S().LevelID, 7);
    EXPECT_EQ(Engine().calls, (QStringList{QStringLiteral("score %1 7").arg(score), "music deckpw.mid"}))
        << "the closing music comes after the score";
}

TEST_F(KeysTest, NothingButTheGameStepRunsOnAFrame) {
    Frame();
    EXPECT_EQ(frames, 1);
    Tap(Key::Escape);
    // Tap has run frames of its own, so the count starts again from 0.
    frames = 0;
    Frame();
    EXPECT_EQ(frames, 0) << "a stopped game raises nothing";
}
