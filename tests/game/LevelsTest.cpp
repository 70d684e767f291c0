// The seven levels on the rules alone: the level table, which objects each
// level shows and where they start, the gift's place, the bonus handed to
// the score, and the win.
#include <QStringList>

#include "RulesFixture.h"

namespace {

// Vehicle start table: kind, direction, x, y.
struct VehicleStart {
    // The kind is compared with MRVType. Direction 0 goes with a picture turned by half a circle,
    // 1 with one not turned. The y is the place of a shown vehicle; a parked one keeps its x and
    // stands at y = -1000.
    int kind, direction, x, y;
};
// A row's position is the vehicle's index in spriteCar, and the lists of shown vehicles use the
// same numbers, so the order must not change.
const VehicleStart kVehicles[32] = {
    {2, 1, -120, 385}, {2, 1, -20, 385},  {3, 1, 100, 387},  {2, 1, 260, 385},  {2, 1, 340, 385},  {1, 1, 450, 382},
    {2, 1, 540, 382},  {2, 1, -120, 350}, {2, 1, -40, 349},  {3, 1, 20, 349},   {3, 1, 240, 349},  {2, 1, 410, 350},
    {2, 1, 520, 350},  {2, 0, -119, 310}, {2, 0, 20, 310},   {2, 0, 170, 310},  {2, 0, 240, 310},  {2, 0, 410, 310},
    {2, 0, 500, 310},  {2, 0, 610, 310},  {2, 0, -119, 275}, {2, 0, 20, 275},   {3, 0, 130, 275},  {2, 0, 240, 275},
    {2, 0, 410, 275},  {2, 0, 500, 275},  {3, 0, 610, 275},  {1, 0, -119, 238}, {2, 0, 50, 243},   {2, 0, 240, 243},
    {3, 0, 400, 243},  {2, 0, 600, 243}};

// Flying-object start table: x, y.
const int kFlyers[8][2] = {{-120, 110}, {0, 150}, {120, 120}, {200, 105}, {300, 175}, {380, 128}, {460, 106}, {540, 185}};

// Vehicles shown by level, lane by lane (lanes 0-6, 7-12, 13-19, 20-26, 27-31).
const char* const kShown[7][5] = {
    {"3, 5, 6", "8, 11", "15, 17, 19", "21, 23", "27, 28"},
    {"2, 3, 5, 6", "7, 8, 11", "14, 15, 17, 19", "20, 21, 23", "27, 28, 30"},
    {"0, 2, 3, 4, 5, 6", "7, 8, 9, 11", "14, 15, 16, 17, 19", "20, 21, 23, 25", "27, 28, 30, 31"},
    {"all", "7, 8, 9, 10, 11", "13, 14, 15, 16, 17, 19", "20, 21, 23, 24, 25", "27, 28, 30, 31"},
    {"all", "all", "all", "all", "all"},
    {"all", "all", "13, 14, 15, 16, 17, 19", "all", "all"},
    {"all", "all", "13, 14, 15, 16, 17, 19", "all", "all"}};
// First and last vehicle of each lane, both included: 7, 6, 7, 7 and 5 vehicles make the 32. They
// are used to spell out an "all" entry.
const int kLaneFirst[5] = {0, 7, 13, 20, 27};
const int kLaneLast[5] = {6, 12, 19, 26, 31};

// Answers the indices of the vehicles on the road at a level from 1 to 7. An entry is either
// "all", which takes the lane's whole range, or a list of numbers: "8, 11" is split at the comma
// and trimmed to 8 and 11. Level 1 gives 3 + 2 + 3 + 2 + 2 = 12.
std::set<int> ShownVehicles(int level) {
    std::set<int> shown;
    for (int lane = 0; lane < 5; ++lane) {
        const QString entry = QString::fromLatin1(kShown[level - 1][lane]);
        if (entry == "all") {
            for (int i = kLaneFirst[lane]; i <= kLaneLast[lane]; ++i) shown.insert(i);
        } else {
            for (const QString& n : entry.split(',')) shown.insert(n.trimmed().toInt());
        }
    }
    return shown;
}

// Flying objects by level: P parked, D shown moving down, U shown moving up.
const char* const kFlying[8] = {"PDDDDDD", "UUUUUUU", "PPDDDDD", "PPPUUUU", "DDDDDDD", "UUUUUUU", "PPDDDDD", "PPPPUUU"};

// Each test begins on level 1 of a running game and has two ways onward. The skip key builds the
// next level and leaves score and lives alone, while the gift hands over the bonus and adds a
// life, so the choice decides which numbers a test can expect.
class LevelsTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        Start();
    }
    // The level-skip key down for one frame: the new level is built after
    // that frame's motion, so its objects stand where the level put them.
    void SkipWithoutMoving() {
        // The skip key acts once per press and is ready again only after a frame that saw it up.
        // The release at the end runs no frame, since that would move the new objects, so the
        // frame is run here at the next call instead.
        Frame(); // the key was up: the next press counts
        Hold(Key::R);
        Frame();
        Let(Key::R);
    }
    // Runs the game to the last frame of level 7 with nothing on the score
    // but the gifts.
    void ReachLevel(int level) {
        while (S().LevelID < level) ReachGift();
    }
};

} // namespace

TEST_F(LevelsTest, LevelTable) {
    const struct {
        int level;
        const char* music; // asked for on that level, or nullptr
        // The three values added to the speeds, then the sideways and the up-and-down acceleration
        // of the flying objects.
        float v1, v2, v3, h, v;
        int extra;
    } rows[] = {{1, "hollyjol.mid", 0, 0, 0, 0, 0, 0},
                {2, nullptr, 0.1f, 0.1f, 0.1f, 0.2f, 0.1f, 0},
                {3, "letitsno.mid", 0.1f, 0.2f, 0.2f, 0.3f, 0.2f, 0},
                {4, nullptr, 0.2f, 0.2f, 0.3f, 0.4f, 0.3f, 0},
                {5, nullptr, 0.2f, 0.3f, 0.3f, 0.4f, 0.4f, 0},
                {6, "itsbegin.mid", 0.3f, 0.3f, 0.4f, 0.3f, 0.7f, 0},
                {7, "itsbegin.mid", 0.3f, 0.4f, 0.4f, 0.7f, 0.7f, -2}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.level);
        if (r.level > 1) {
            // On level 1 the calls from the start of the game are kept, as its music was asked for
            // there. For later levels they are cleared first, so that the list holds only what the
            // new level asked for, and is empty where the music plays on.
            Engine().calls.clear();
            SkipWithoutMoving();
        }
        ASSERT_EQ(S().LevelID, r.level);
        const QStringList music = Engine().Starting(QStringLiteral("music"));
        EXPECT_EQ(music, r.music ? QStringList{QStringLiteral("music ") + r.music} : QStringList{});
        EXPECT_EQ(S().IncreasedVelocity1, r.v1);
        EXPECT_EQ(S().IncreasedVelocity2, r.v2);
        EXPECT_EQ(S().IncreasedVelocity3, r.v3);
        EXPECT_EQ(S().CandyAccelerationHoriz, r.h);
        EXPECT_EQ(S().CandyAccelerationVert, r.v);
        EXPECT_EQ(S().ExtraVedoPower, r.extra);
        EXPECT_EQ(S().LevelPassPoints, 2000 * r.level);
        EXPECT_TRUE(S().SetupComplete);
    }
}

TEST_F(LevelsTest, EveryLevelPutsEveryObjectBackAtItsStartShownOrParked) {
    // The counts are written out separately as a check on the tables above: a slip in a lane's
    // list would show here before the single vehicles are compared.
    const int shownVehicles[7] = {12, 17, 23, 27, 32, 31, 31};
    const int shownFlyers[7] = {3, 4, 6, 7, 8, 8, 8};
    for (int level = 1; level <= 7; ++level) {
        SCOPED_TRACE(level);
        // The exact start places can only be seen before anything has moved, which is why a plain
        // run of frames will not do here.
        if (level > 1) SkipWithoutMoving();
        ASSERT_EQ(S().LevelID, level);
        const std::set<int> shown = ShownVehicles(level);
        EXPECT_EQ(static_cast<int>(shown.size()), shownVehicles[level - 1]);
        for (int i = 0; i < 32; ++i) {
            const MRVSprite& car = *S().spriteCar[static_cast<size_t>(i)];
            const VehicleStart& start = kVehicles[i];
            const bool isShown = shown.count(i) > 0;
            EXPECT_EQ(car.X(), start.x) << "vehicle " << i;
            EXPECT_EQ(car.Y(), isShown ? start.y : -1000) << "vehicle " << i;
            EXPECT_EQ(car.MRVDirection, start.direction) << "vehicle " << i << " keeps its direction";
            EXPECT_EQ(car.MRVType, start.kind) << "vehicle " << i;
            EXPECT_FLOAT_EQ(car.Orientation(), start.direction == 0 ? 3.14159f : 0.0f) << "vehicle " << i;
        }
        int flyers = 0;
        for (int i = 0; i < 8; ++i) {
            const MRVSprite& flyer = *S().spriteCandy[static_cast<size_t>(i)];
            // One string per flying object, one letter per level. The first letters are P, U, P,
            // P, D, U, P, P, so three objects are shown on level 1.
            const char state = kFlying[i][level - 1];
            flyers += state != 'P';
            EXPECT_EQ(flyer.X(), kFlyers[i][0]) << "flyer " << i;
            EXPECT_EQ(flyer.Y(), state == 'P' ? -1000 : kFlyers[i][1]) << "flyer " << i;
            // The direction also tells that an object is parked: -1 then, 1 for up and 0 for down.
            // IsFlying stays true for parked ones.
            EXPECT_EQ(flyer.MRVDirection, state == 'P' ? -1 : state == 'U' ? 1 : 0) << "flyer " << i;
            EXPECT_TRUE(flyer.IsFlying()) << "flyer " << i;
        }
        EXPECT_EQ(flyers, shownFlyers[level - 1]);
    }
}

TEST_F(LevelsTest, FlyersTakeANewKindEveryLevelParkedOnesToo) {
    // Taken before the change of level, so that the check further down can tell that the same mask
    // object is still in use after the picture has changed.
    const auto mask = S().spriteCandy[0]->CollisionMask();
    ASSERT_NE(mask, nullptr);
    // The kind's draw answers 3 (a tree or gingerbread man), its picture's 2.
    fakes.chance->answer = [](std::int32_t low, std::int32_t high) { return low == 1 && high == 3 ? 3 : high; };
    SkipWithoutMoving();
    // All eight are checked, though four of them are parked on level 2. The type is the drawn
    // number plus 2: a draw of 3 gives type 5, and the draw of 2 below gives type 4.
    for (const auto& flyer : S().spriteCandy) {
        EXPECT_EQ(flyer->MRVType, 5);
        EXPECT_EQ(flyer->Image(), Pic(Pictures::picGingerbreadMan));
        EXPECT_EQ(flyer->MRVCurrentFrame, 0);
    }
    EXPECT_EQ(S().spriteCandy[0]->CollisionMask(), mask) << "the shape of the first picture stays";
    fakes.chance->answer = [](std::int32_t low, std::int32_t high) { return low == 1 && high == 3 ? 2 : high; };
    SkipWithoutMoving();
    for (const auto& flyer : S().spriteCandy) {
        EXPECT_EQ(flyer->MRVType, 4);
        EXPECT_EQ(flyer->Image(), Pic(Pictures::picFlyingCaneWest));
        EXPECT_EQ(flyer->MRVCurrentFrame, 0) << "a cane starts its cycle at frame 0";
    }
}

TEST_F(LevelsTest, TheGiftIsDrawnInsideItsZoneXFirst) {
    // The gift is 20 pixels high here: y from 38 to 70.
    const struct {
        const char* name;
        std::function<std::int32_t(std::int32_t, std::int32_t)> answer;
        float x, y;
    } cases[] = {{"lowest", [](std::int32_t low, std::int32_t) { return low; }, 0, 38},
                 {"highest", [](std::int32_t, std::int32_t high) { return high; }, 600, 70}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.chance->answer = c.answer;
        // Only the draws of the next level may be in the list, as the first two are compared by
        // their place: x from 0 to 600, then y.
        fakes.chance->asked.clear();
        ReachGift();
        EXPECT_EQ(S().spritePresent->X(), c.x);
        EXPECT_EQ(S().spritePresent->Y(), c.y);
        // Stops the test before the two entries are read, should fewer draws have been made.
        ASSERT_GE(fakes.chance->asked.size(), 2u);
        EXPECT_EQ(fakes.chance->asked[0], std::make_pair(0, 600));
        EXPECT_EQ(fakes.chance->asked[1], std::make_pair(38, 70));
    }
}

TEST_F(LevelsTest, AGiftTallerThanItsZoneStandsAtItsTop) {
    // With a height of 20 the zone ends at y = 70, so the lower edge of the gift is at 90. A gift
    // 60 high would have to end at 30, above the top of 38, so the range shrinks to 38 to 38 and
    // does not turn round.
    fakes.pictures->Resize(Pictures::picObjectGift, QSize(20, 60));
    // The place is drawn when a level is built, so a new game is needed for the new height to
    // count.
    rules->StartNewGame();
    EXPECT_EQ(S().spritePresent->Y(), 38);
    const auto& asked = fakes.chance->asked;
    // Searched for anywhere in the list, because earlier draws are still in it.
    EXPECT_NE(std::find(asked.begin(), asked.end(), std::make_pair(38, 38)), asked.end());
}

TEST_F(LevelsTest, TheGiftHandsTheBonusToTheScoreAndBuildsTheNextLevel) {
    // The very first frame drains 2 points, so there is something used to subtract from the 2000.
    Frames(3);
    const int used = S().BonusPointsUsed;
    ASSERT_GT(used, 0);
    // Away from the start column, so that the return to x = 300 can be seen.
    S().spriteVedo->SetX(100);
    ReachGift();
    EXPECT_EQ(collisions, 1);
    EXPECT_EQ(S().LivesRemaining, 6);
    EXPECT_EQ(S().LevelID, 2);
    EXPECT_EQ(S().ScorePoints, 2000 - used);
    EXPECT_EQ(S().LevelPassPoints, 4000);
    EXPECT_EQ(S().BonusPointsUsed, used) << "a new level never resets what was used";
    // What was used goes on counting against the larger pool, so the same points are taken off
    // again at the next gift.
    EXPECT_EQ(rules->GetPossibleBonus(), 4000 - used);
    EXPECT_EQ(Engine().Count("present"), 1);
    EXPECT_EQ(FrogX(), 300);
    EXPECT_EQ(FrogY(), 444);
    EXPECT_GE(S().spritePresent->Y(), 38) << "a new place for the next gift";
}

TEST_F(LevelsTest, BonusArithmeticAcrossLevels) {
    SkipTo(3);
    const int score = S().ScorePoints;
    ASSERT_EQ(score, 0) << "skipped levels hand over nothing";
    // The revival takes 500 at once; the loop then drains 2 points per frame, each just over a
    // tenth of a second long, until 700 is reached.
    LoseALife();
    while (S().BonusPointsUsed < 700) Frame(100001);
    ASSERT_EQ(S().BonusPointsUsed, 700);
    ASSERT_EQ(S().LivesRemaining, 4);
    Kill(); // a dead frog drains nothing and still takes the gift
    ReachGift();
    EXPECT_EQ(S().ScorePoints, 5300) << "6000 less the 700 used";
    EXPECT_EQ(S().LevelPassPoints, 8000);
    EXPECT_EQ(S().LevelID, 4);
    EXPECT_EQ(S().LivesRemaining, 5);
    EXPECT_TRUE(S().VedoAlive) << "a dead frog reaching the gift lives again";
    EXPECT_EQ(S().spriteVedo->Image(), Pic(Pictures::picVedoUp));
}

TEST_F(LevelsTest, MoreBonusUsedThanThePoolHoldsAddsNothing) {
    // Four revivals at 500 and the drain use more than the 2000 of level 1, so the bonus is held
    // at 0 and the score cannot fall.
    for (int i = 0; i < 4; ++i) LoseALife();
    ASSERT_GT(S().BonusPointsUsed, 2000);
    ReachGift();
    EXPECT_EQ(S().ScorePoints, 0) << "nothing added, nothing taken";
    EXPECT_EQ(S().LevelID, 2);
}

TEST_F(LevelsTest, ANewLevelKeepsTheFrogsFacing) {
    Tap(Key::Left);
    ASSERT_EQ(S().vedoOrientation, 3);
    ReachGift();
    EXPECT_EQ(S().vedoOrientation, 3);
    EXPECT_FLOAT_EQ(S().spriteVedo->Orientation(), 4.712385f);
    EXPECT_EQ(S().spriteVedo->Image(), Pic(Pictures::picVedoUp));
}

TEST_F(LevelsTest, MusicChangesOnlyOnLevelsOneThreeSixAndSeven) {
    SkipTo(7);
    // The calls are not cleared, so the music of level 1 is in the list too. The last piece
    // appears twice because level 7 asks for it again although it is the one from level 6.
    EXPECT_EQ(Engine().Starting("music"),
              (QStringList{"music hollyjol.mid", "music letitsno.mid", "music itsbegin.mid", "music itsbegin.mid"}));
}

TEST_F(LevelsTest, WinningTheSeventhGiftAddsItsBonusAndEndsTheGame) {
    ReachLevel(7);
    const int score = S().ScorePoints, lives = S().LivesRemaining;
    // Six gifts with nothing used: 42000 in all. The exact sum matters, as any drained point would
    // be taken off at every later gift as well.
    ASSERT_EQ(score, 2000 + 4000 + 6000 + 8000 + 10000 + 12000);
    Engine().calls.clear();
    ReachGift();
    EXPECT_FALSE(S().GameIsRunning);
    EXPECT_FALSE(S().SetupComplete);
    // No eighth level is built: the number stays at 7, and that is the level offered with the
    // score of 42000 + 14000 = 56000.
    EXPECT_EQ(S().LevelID, 7);
    EXPECT_EQ(S().LivesRemaining, lives + 1) << "the life is still added";
    EXPECT_EQ(S().ScorePoints, score + 14000);
    // The order counts: the sound of the gift, then the score, and the closing music last.
    EXPECT_EQ(Engine().calls, (QStringList{"present", QStringLiteral("score %1 7").arg(score + 14000),
                                           "music deckpw.mid"}));
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(collisions, 7) << "every gift raised its event, the last one after the stop";
    EXPECT_FALSE(stage.Running());
}
