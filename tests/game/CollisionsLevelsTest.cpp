// Deaths, the gift, the level table and level layouts, the win.
#include "GameFixture.h"

namespace {

// The game is running and the field is cleared, so a test decides what touches the frog. It places
// an object, runs a frame, and the surface's own collision pass does the rest.
class FieldTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Start();
        ClearTheField();
    }
    // Puts a deadly object right on the frog.
    void DriveOnto(const std::shared_ptr<MRVSprite>& object) {
        object->SetX(FrogX());
        object->SetY(FrogY());
        // The directions 0 and 1 are the ones objects travel in; -1 is neither, so the object is
        // still on the frog when the pass runs.
        object->MRVDirection = -1;
    }
    // Must be called anew for each win: catching the gift sends the frog back to its start and
    // gives the gift a new place.
    void PlaceGiftOnFrog() {
        field->spritePresent->SetX(FrogX());
        field->spritePresent->SetY(FrogY());
    }
};

} // namespace

TEST_F(FieldTest, AVehicleKillsTheFrogOnce) {
    Frame();
    DriveOnto(field->spriteCar[3]);
    collisions = 0;
    Frame();
    EXPECT_FALSE(field->VedoAlive);
    EXPECT_EQ(field->spriteVedo->Image(), Pictures::picVedoDead());
    EXPECT_TRUE(CoreEngine::sndVedoSplat()->IsPlaying());
    EXPECT_EQ(collisions, 1);
    // The vehicle is not taken away, so these frames would raise the count if a dead frog could
    // still be hit.
    Frames(5);
    EXPECT_EQ(collisions, 1) << "a dead frog is hit no more";
    EXPECT_EQ(field->spriteVedo->CollisionMask(), Pictures::picVedoCollider()) << "it keeps its shape";
}

TEST_F(FieldTest, FlyersAndTheSeaKillToo) {
    DriveOnto(field->spriteCandy[1]);
    Frame();
    EXPECT_FALSE(field->VedoAlive);

    // The frog is revived by hand and the flyer is parked at -1000, so that only the sea can cause
    // the next death.
    field->VedoAlive = true;
    field->spriteCandy[1]->SetY(-1000);
    field->spriteSea->SetY(100);
    // The middle of the sea strip at an x where it is water in every frame.
    bool died = false;
    // Walks the frog across the strip in steps of 6, at most 104 frames from x 0 to 618, and stops
    // at the first death. Both coordinates are set again before each frame, so the frog stays at
    // the wanted spot.
    for (float x = 0; x <= 620 && !died; x += 6) {
        field->spriteVedo->SetX(x);
        field->spriteVedo->SetY(112);
        Frame();
        died = !field->VedoAlive;
    }
    EXPECT_TRUE(died) << "the sea drowns a frog somewhere across the strip";
}

TEST_F(FieldTest, TheGiftAddsALifeTheBonusAndTheNextLevel) {
    // Away from the start height of 444, so that the check on FrogY below proves the frog was
    // brought back.
    field->spriteVedo->SetY(200);
    Frames(3);
    // Read before the winning frame. Level 1 is worth 2000, and the score gets that less the
    // points used so far; LevelPassPoints then shows 4000, the worth of level 2.
    const int used = field->BonusPointsUsed;
    PlaceGiftOnFrog();
    collisions = 0;
    Frame();
    EXPECT_EQ(field->LivesRemaining, 6);
    EXPECT_EQ(field->LevelID, 2);
    EXPECT_EQ(field->ScorePoints, 2000 - used);
    EXPECT_EQ(field->LevelPassPoints, 4000);
    EXPECT_TRUE(CoreEngine::sndPresentSaved()->IsPlaying());
    EXPECT_EQ(collisions, 1);
    EXPECT_EQ(FrogX(), 300);
    EXPECT_EQ(FrogY(), 444);
    EXPECT_GE(field->spritePresent->Y(), 38) << "a new place for the next gift";
}

// A level is worth 2000 times its number, less the points used. Two gifts lead to level 3, worth
// 6000; with 700 used, 5300 is added. Level 4 is worth 8000; with 9000 used the difference would
// be -1000, and the score must stay as it was instead of falling.
TEST_F(FieldTest, BonusArithmeticAcrossLevels) {
    for (int i = 0; i < 2; ++i) {
        PlaceGiftOnFrog();
        field->BonusPointsUsed = 0;
        Frame();
        ClearTheField();
    }
    ASSERT_EQ(field->LevelID, 3);
    const int score = field->ScorePoints;
    field->BonusPointsUsed = 700;
    field->VedoAlive = false; // no drain in the next frame
    field->LivesRemaining = 4;
    PlaceGiftOnFrog();
    Frame();
    EXPECT_EQ(field->ScorePoints, score + 5300) << "6000 less the 700 drained";
    EXPECT_EQ(field->LevelPassPoints, 8000);
    EXPECT_EQ(field->LevelID, 4);
    EXPECT_EQ(field->LivesRemaining, 5);
    EXPECT_TRUE(field->VedoAlive) << "a dead frog reaching the gift lives again";
    EXPECT_EQ(field->BonusPointsUsed, 700) << "a new level never resets what was used";
    field->BonusPointsUsed = 9000;
    ClearTheField();
    PlaceGiftOnFrog();
    field->VedoAlive = false;
    const int before = field->ScorePoints;
    Frame();
    EXPECT_EQ(field->ScorePoints, before) << "nothing added, nothing taken";
}

TEST_F(FieldTest, AFlyerOnTheGiftOnlyRaisesTheEvent) {
    field->spritePresent->SetX(100);
    field->spritePresent->SetY(60);
    // DriveOnto is used here for the direction it sets. The position is then overwritten with the
    // gift's, so the flyer meets the gift and not the frog.
    DriveOnto(field->spriteCandy[0]);
    field->spriteCandy[0]->SetX(100);
    field->spriteCandy[0]->SetY(60);
    collisions = 0;
    Frame();
    EXPECT_EQ(collisions, 1);
    EXPECT_EQ(field->LevelID, 1);
    EXPECT_TRUE(field->VedoAlive);
}

TEST_F(FieldTest, WinningTheSeventhGiftAddsItsBonusAndEndsTheGame) {
    // The field is cleared after each win because the next level lays its objects out again.
    while (field->LevelID < 7) {
        PlaceGiftOnFrog();
        Frame();
        ClearTheField();
    }
    const int score = field->ScorePoints, lives = field->LivesRemaining;
    field->BonusPointsUsed = 0;
    // A dead frog drains nothing, so with the used points at 0 the whole 2000 * 7 = 14000 is added
    // in the last frame.
    field->VedoAlive = false;
    PlaceGiftOnFrog();
    Frame();
    EXPECT_FALSE(field->GameIsRunning);
    EXPECT_EQ(field->LivesRemaining, lives + 1) << "the life is still added";
    EXPECT_TRUE(Offered(score + 14000, 7));
    EXPECT_EQ(Music(), "deckpw.mid");
    EXPECT_EQ(stateChanges, 1);
}

TEST_F(FieldTest, LevelTable) {
    struct Row {
        int level;
        const char* music;
        float v1, v2, v3, h, v;
        int extra;
    } rows[] = {{2, "hollyjol.mid", 0.1f, 0.1f, 0.1f, 0.2f, 0.1f, 0}, {3, "letitsno.mid", 0.1f, 0.2f, 0.2f, 0.3f, 0.2f, 0},
                {4, "letitsno.mid", 0.2f, 0.2f, 0.3f, 0.4f, 0.3f, 0}, {5, "letitsno.mid", 0.2f, 0.3f, 0.3f, 0.4f, 0.4f, 0},
                {6, "itsbegin.mid", 0.3f, 0.3f, 0.4f, 0.3f, 0.7f, 0}, {7, "itsbegin.mid", 0.3f, 0.4f, 0.4f, 0.7f, 0.7f, -2}};
    for (const auto& r : rows) {
        // One press moves the game on by one level. The release gets a frame of its own so that
        // the next press counts as a new one; the rows therefore have to run from 2 to 7 without a
        // gap.
        Framework::Keyboard::Press(Key::R);
        Frame();
        Framework::Keyboard::Release(Key::R);
        Frame();
        ASSERT_EQ(field->LevelID, r.level);
        EXPECT_EQ(Music(), r.music) << r.level;
        // The floats are compared exactly, so the levels must set these very constants. A value
        // built up by adding 0.1f repeatedly could miss by a rounding error.
        EXPECT_EQ(field->IncreasedVelocity1, r.v1) << r.level;
        EXPECT_EQ(field->IncreasedVelocity2, r.v2) << r.level;
        EXPECT_EQ(field->IncreasedVelocity3, r.v3) << r.level;
        EXPECT_EQ(field->CandyAccelerationHoriz, r.h) << r.level;
        EXPECT_EQ(field->CandyAccelerationVert, r.v) << r.level;
        EXPECT_EQ(field->ExtraVedoPower, r.extra) << r.level;
        EXPECT_EQ(field->LevelPassPoints, 2000 * r.level);
    }
}

// Two presses reach level 3, passing the point where the tune would change from hollyjol.mid to
// letitsno.mid. The player was emptied first, so any tune started on the way would show.
TEST_F(FieldTest, MusicOffLeavesTheMusicAlone) {
    CorePreferences::SetPrefsValue("MusicEnabled", false);
    CoreEngine::LoadMusic(QString()); // nothing playing
    Framework::Keyboard::Press(Key::R);
    Frame();
    Framework::Keyboard::Release(Key::R);
    Frame();
    Framework::Keyboard::Press(Key::R);
    Frame();
    EXPECT_EQ(field->LevelID, 3);
    EXPECT_EQ(Music(), QString());
}

// Uses GameTest and not FieldTest, since a cleared field would hide the layout being checked.
TEST_F(GameTest, LayoutsShowAndParkByLevel) {
    Start();
    const int shownCars[] = {12, 17, 23, 27, 32, 31, 31};
    const int shownFlyers[] = {3, 4, 6, 7, 8, 8, 8};
    for (int level = 1; level <= 7; ++level) {
        if (level > 1) {
            Framework::Keyboard::Press(Key::R);
            Frame(1); // almost no time: nothing has moved yet
            Framework::Keyboard::Release(Key::R);
            Frame(1);
        }
        ASSERT_EQ(field->LevelID, level);
        int cars = 0, flyers = 0;
        for (int i = 0; i < 32; ++i) {
            const auto& car = field->spriteCar[static_cast<size_t>(i)];
            // A parked vehicle is known by its height: -1000 or less means out of play.
            const bool shown = car->Y() > -1000;
            cars += shown;
            EXPECT_EQ(shown, SpriteSurfaceVedo::CarShown(level, i)) << level << ":" << i;
            if (shown) {
                EXPECT_EQ(car->Y(), car->iInitialY);
            }
            // Holds for parked vehicles too. The tolerance of 4 leaves room for a little movement
            // in the short frames.
            EXPECT_NEAR(car->X(), car->iInitialX, 4.0) << "back at its start";
        }
        for (int i = 0; i < 8; ++i) {
            const auto& f = field->spriteCandy[static_cast<size_t>(i)];
            const int want = SpriteSurfaceVedo::FlyingLayout(level, i);
            flyers += f->Y() > -1000;
            EXPECT_EQ(f->MRVDirection, want) << level << ":" << i;
            // A layout value of 0 or 1 is a starting direction and must match the index's parity;
            // negative values have no parity to check.
            if (want >= 0) {
                EXPECT_EQ(want, i % 2 == 0 ? 0 : 1) << "even ones start down, odd ones up";
            }
            EXPECT_TRUE(f->IsFlying());
        }
        EXPECT_EQ(cars, shownCars[level - 1]) << level;
        EXPECT_EQ(flyers, shownFlyers[level - 1]) << level;
    }
    // These explain the counts above: level 5 shows all 32 vehicles, level 6 lacks only number 18,
    // and level 4 lacks the five listed, 32 - 5 = 27.
    EXPECT_TRUE(SpriteSurfaceVedo::CarShown(5, 18));
    EXPECT_FALSE(SpriteSurfaceVedo::CarShown(6, 18));
    for (int i : {12, 18, 22, 26, 29}) EXPECT_FALSE(SpriteSurfaceVedo::CarShown(4, i)) << i;
}

TEST_F(FieldTest, CollisionsWhileBuildingOrStoppedAreIgnored) {
    // With the setup marked as unfinished, a vehicle right on the frog neither kills it nor raises
    // an event.
    field->SetupComplete = false;
    DriveOnto(field->spriteCar[0]);
    collisions = 0;
    Frame();
    EXPECT_TRUE(field->VedoAlive);
    EXPECT_EQ(collisions, 0);
}

TEST_F(FieldTest, StoppingInsideTheCollisionPassTouchesNothingAfterIt) {
    // The last gift ends the game from inside the collision pass; a vehicle on
    // the frog in the same frame must find the game gone.
    while (field->LevelID < 7) {
        PlaceGiftOnFrog();
        Frame();
        ClearTheField();
    }
    PlaceGiftOnFrog();
    DriveOnto(field->spriteCar[31]);
    // Stays -1 unless the signal arrives, so the ASSERT_GE below proves that it did.
    int atStop = -1;
    // Records the count at the moment the game stops. The gift's event is raised after that, which
    // gives atStop + 1; a vehicle handled after the stop would make it atStop + 2.
    QObject::connect(field, &SpriteSurfaceVedo::GameStateChanged, [&] { atStop = collisions; });
    Frame();
    EXPECT_FALSE(field->GameIsRunning);
    ASSERT_GE(atStop, 0);
    EXPECT_EQ(collisions, atStop + 1) << "only the gift's own event follows the stop";
    // Later frames must not announce the end of the game a second time.
    Frames(3);
    EXPECT_EQ(stateChanges, 1);
}
