// Collisions found by the sprite engine's pass over the real pictures: deaths,
// the gift, pairs that only pass through, and a game that ends inside the
// pass; and the moving objects' pictures and animation on the surface.
#include "GameFixture.h"

namespace {

class FieldTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Start();
        ClearTheField();
    }
    // Kills the frog with a vehicle, then takes the vehicle away again.
    void RunOver() {
        const auto& car = field->spriteCar()[3];
        DriveOnto(car);
        Frame();
        car->SetY(-1000);
    }
};

} // namespace

TEST_F(FieldTest, AVehicleKillsTheFrogOnce) {
    Frame();
    DriveOnto(field->spriteCar()[3]);
    collisions = 0;
    Frame();
    EXPECT_FALSE(field->VedoAlive());
    EXPECT_EQ(field->spriteVedo()->Image(), Pictures::picVedoDead());
    EXPECT_TRUE(CoreEngine::sndVedoSplat()->IsPlaying());
    EXPECT_EQ(collisions, 1);
    Frames(5);
    EXPECT_EQ(collisions, 1) << "a dead frog is hit no more";
    EXPECT_EQ(field->spriteVedo()->CollisionMask(), Pictures::picVedoCollider()) << "it keeps its shape";
}

TEST_F(FieldTest, FlyersAndTheSeaKillToo) {
    DriveOnto(field->spriteCandy()[1]);
    Frame();
    EXPECT_FALSE(field->VedoAlive());

    field->spriteCandy()[1]->SetY(-1000);
    Tap(Key::Space);
    ASSERT_TRUE(field->VedoAlive());
    field->spriteSea()->SetY(100);
    // The middle of the sea strip at an x where it is water in every frame.
    bool died = false;
    for (float x = 0; x <= 620 && !died; x += 6) {
        field->spriteVedo()->SetX(x);
        field->spriteVedo()->SetY(112);
        Frame();
        died = !field->VedoAlive();
    }
    EXPECT_TRUE(died) << "the sea drowns a frog somewhere across the strip";
}

TEST_F(FieldTest, TheGiftAddsALifeTheBonusAndTheNextLevel) {
    field->spriteVedo()->SetY(200);
    Frames(3);
    const int used = field->BonusPointsUsed();
    PlaceGiftOnFrog();
    collisions = 0;
    Frame();
    EXPECT_EQ(field->LivesRemaining(), 6);
    EXPECT_EQ(field->LevelID(), 2);
    EXPECT_EQ(field->ScorePoints(), 2000 - used);
    EXPECT_EQ(field->LevelPassPoints(), 4000);
    EXPECT_TRUE(CoreEngine::sndPresentSaved()->IsPlaying());
    EXPECT_EQ(collisions, 1);
    EXPECT_EQ(FrogX(), 300);
    EXPECT_EQ(FrogY(), 444);
    EXPECT_GE(field->spritePresent()->Y(), 38) << "a new place for the next gift";
}

TEST_F(FieldTest, ADeadFrogOnTheGiftLivesAgainOnTheNextLevel) {
    RunOver();
    ASSERT_FALSE(field->VedoAlive());
    const int used = field->BonusPointsUsed();
    PlaceGiftOnFrog();
    Frame();
    EXPECT_EQ(field->LevelID(), 2);
    EXPECT_TRUE(field->VedoAlive());
    EXPECT_EQ(field->ScorePoints(), 2000 - used) << "a dead frog drains nothing";
    EXPECT_EQ(field->spriteVedo()->Image(), Pictures::picVedoUp());
}

TEST_F(FieldTest, AFlyerOnTheGiftOnlyRaisesTheEvent) {
    field->spritePresent()->SetX(100);
    field->spritePresent()->SetY(60);
    const auto& flyer = field->spriteCandy()[0];
    flyer->SetX(100);
    flyer->SetY(60);
    flyer->MRVDirection = -1;
    collisions = 0;
    Frame();
    EXPECT_EQ(collisions, 1);
    EXPECT_EQ(field->LevelID(), 1);
    EXPECT_TRUE(field->VedoAlive());
}

TEST_F(FieldTest, WinningTheSeventhGiftAddsItsBonusAndEndsTheGame) {
    while (field->LevelID() < 7) WinALevel();
    RunOver(); // a dead frog: no drain in the last frame
    const int score = field->ScorePoints(), lives = field->LivesRemaining();
    const int bonus = 14000 - field->BonusPointsUsed();
    ASSERT_GT(bonus, 0);
    PlaceGiftOnFrog();
    Frame();
    EXPECT_FALSE(field->GameIsRunning());
    EXPECT_EQ(field->LivesRemaining(), lives + 1) << "the life is still added";
    EXPECT_TRUE(Offered(score + bonus, 7));
    EXPECT_EQ(Music(), "deckpw.mid");
    EXPECT_EQ(stateChanges, 1);
    EXPECT_FALSE(field->FrameTimer()->Running());
}

TEST_F(FieldTest, StoppingInsideTheCollisionPassTouchesNothingAfterIt) {
    // The last gift ends the game from inside the collision pass; a vehicle on
    // the frog in the same frame must find the game gone.
    while (field->LevelID() < 7) WinALevel();
    PlaceGiftOnFrog();
    DriveOnto(field->spriteCar()[31]);
    int atStop = -1;
    QObject::connect(field, &SpriteSurfaceVedo::GameStateChanged, [&] { atStop = collisions; });
    collisions = 0;
    Frame();
    EXPECT_FALSE(field->GameIsRunning());
    ASSERT_GE(atStop, 0);
    EXPECT_EQ(collisions, atStop + 1) << "only the gift's own event follows the stop";
    Frames(3);
    EXPECT_EQ(stateChanges, 1);
}

// --- the moving objects on the surface ---

TEST_F(GameTest, VehiclesKeepTheirPicturesAndFaceTheirWay) {
    Start();
    std::vector<Framework::PicturePtr> before;
    for (const auto& car : field->spriteCar()) before.push_back(car->Image());
    for (int i = 0; i < 32; ++i) {
        const auto& car = field->spriteCar()[static_cast<size_t>(i)];
        EXPECT_FLOAT_EQ(car->Orientation(), car->MRVDirection == 0 ? 3.14159f : 0.0f) << i;
        const int kind = car->MRVType;
        EXPECT_EQ(kind, i == 5 || i == 27 ? 1 : (i == 2 || i == 9 || i == 10 || i == 22 || i == 26 || i == 30) ? 3 : 2) << i;
        EXPECT_TRUE(car->CollisionMask()) << i;
    }
    Frames(200);
    for (size_t i = 0; i < 32; ++i)
        if (field->spriteCar()[i]->MRVType != MRVSprite::kBlower) {
            EXPECT_EQ(field->spriteCar()[i]->Image(), before[i]) << i;
        }
}

TEST_F(GameTest, TheSurfaceAnimatesTheSeaAndTheBlowers) {
    Start();
    const auto& sea = field->spriteSea();
    const auto blower = field->spriteCar()[5];
    Frame();
    const auto seaPicture = sea->Image();
    const auto blowerPicture = blower->Image();
    const auto blowerMask = blower->CollisionMask();
    // 59 ticks later the sea has not changed, at 60 it has.
    Frame(59 * 1'000'000.0 / 60 - kFrame);
    EXPECT_EQ(sea->Image(), seaPicture);
    Frame(2 * 1'000'000.0 / 60);
    EXPECT_NE(sea->Image(), seaPicture);
    EXPECT_NE(blower->Image(), blowerPicture);
    EXPECT_EQ(blower->CollisionMask(), blowerMask) << "the first picture's shape stays";
    EXPECT_EQ(sea->CollisionMask(), nullptr) << "the sea's shape follows its picture";
}
