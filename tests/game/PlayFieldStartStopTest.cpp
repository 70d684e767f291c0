// Starting a game, its first state, and stopping it.
#include "GameFixture.h"

TEST_F(GameTest, NewGameStartState) {
    field->StartNewGame();
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(field->LivesRemaining, 5);
    EXPECT_EQ(field->ScorePoints, 0);
    EXPECT_EQ(field->LevelID, 1);
    EXPECT_EQ(field->LevelPassPoints, 2000);
    EXPECT_EQ(field->BonusPointsUsed, 0);
    EXPECT_EQ(field->GetPossibleBonus(), 2000);
    EXPECT_EQ(FrogX(), 300);
    EXPECT_EQ(FrogY(), 444);
    EXPECT_EQ(field->vedoOrientation, 0);
    EXPECT_TRUE(field->GameIsRunning);
    EXPECT_TRUE(field->SetupComplete);
    EXPECT_TRUE(field->VedoAlive);
    EXPECT_EQ(field->ExtraVedoPower, 0);
    EXPECT_EQ(field->Backdrop(), Pictures::picObjectBackdrop());
    EXPECT_EQ(Music(), "hollyjol.mid");
    EXPECT_EQ(field->scoreString->FontName(), "Arial");
    EXPECT_EQ(field->bonusString->FontSize(), 14);
    EXPECT_TRUE(field->bonusString->Bold());
}

TEST_F(GameTest, SpritesAreAttachedInDrawingOrderWithTheirGroups) {
    Start();
    Frame(); // the list takes in what was attached at the next frame
    const auto& sprites = field->Sprites();
    ASSERT_EQ(sprites.size(), 43u);
    EXPECT_EQ(sprites[0], field->spriteSea);
    EXPECT_EQ(sprites[1], field->spriteVedo);
    EXPECT_EQ(sprites[2], field->spritePresent);
    for (size_t i = 0; i < 32; ++i) EXPECT_EQ(sprites[3 + i], field->spriteCar[i]) << i;
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(sprites[35 + i], field->spriteCandy[i]) << i;
    EXPECT_EQ(field->spriteVedo->Group(), 1);
    EXPECT_EQ(field->spritePresent->Group(), 4);
    EXPECT_EQ(field->spriteSea->Group(), 2);
    for (const auto& car : field->spriteCar) EXPECT_EQ(car->Group(), 2);
    for (const auto& candy : field->spriteCandy) EXPECT_EQ(candy->Group(), 2);
    EXPECT_EQ(field->spriteVedo->CollisionMask(), Pictures::picVedoCollider())
        << "the frog collides with its body, whatever it shows";
}

TEST_F(GameTest, GiftIsPlacedInsideItsZone) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        GlobalMethods::SetMasterRandom(std::make_shared<Framework::Random>(seed));
        field->StartNewGame();
        const float x = field->spritePresent->X(), y = field->spritePresent->Y();
        const int h = field->spritePresent->Image()->Height();
        EXPECT_TRUE(x >= 0 && x <= 600 && x == std::floor(x)) << x;
        EXPECT_TRUE(y >= 38 && y <= std::max(38, 90 - h) && y == std::floor(y)) << y;
        field->StopGame(false, true);
    }
}

TEST_F(GameTest, GameSpeedSettingIsReadOncePerGame) {
    const std::pair<double, float> table[] = {{-1, 0.5f}, {0, 1.0f}, {1, 1.5f}, {2, 2.0f}, {3, 2.5f},
                                              {4, 3.0f},  {5, 1.0f}, {-2, 1.0f}, {1.5, 1.0f}};
    for (const auto& [setting, factor] : table) EXPECT_EQ(SpriteSurfaceVedo::SpeedMultiplierFor(setting), factor) << setting;
    CorePreferences::SetPrefsValue("GameSpeedModifier", 2.0);
    Start();
    EXPECT_EQ(field->iGameSpeedMultiplier, 2.0f);
    CorePreferences::SetPrefsValue("GameSpeedModifier", -1.0);
    Frame();
    EXPECT_EQ(field->iGameSpeedMultiplier, 2.0f) << "a change applies from the next game on";
}

TEST_F(GameTest, StopGameClearsTheFieldAndOffersOnlyAScore) {
    Start();
    field->StopGame(true, true);
    EXPECT_FALSE(field->GameIsRunning);
    EXPECT_FALSE(field->SetupComplete);
    EXPECT_EQ(stateChanges, 1);
    EXPECT_FALSE(OfferedAnything()) << "a score of 0 is not offered";
    EXPECT_EQ(field->spriteVedo, nullptr);
    EXPECT_EQ(field->spritePresent, nullptr);
    EXPECT_EQ(field->spriteSea, nullptr);
    for (const auto& c : field->spriteCar) EXPECT_EQ(c, nullptr);
    for (const auto& c : field->spriteCandy) EXPECT_EQ(c, nullptr);
    EXPECT_EQ(field->Backdrop(), nullptr);
    EXPECT_EQ(field->LivesRemaining, 5) << "the state keeps its values until the next game";
    Frame();
    EXPECT_TRUE(field->Sprites().empty()) << "closed sprites leave the list";

    field->StopGame(true, true);
    EXPECT_EQ(stateChanges, 1) << "stopping a stopped game does nothing";

    field->StartNewGame();
    EXPECT_TRUE(field->GameIsRunning);
    EXPECT_NE(field->spriteVedo, nullptr) << "everything is built anew";
    field->ScorePoints = 1;
    field->StopGame(true, true);
    EXPECT_TRUE(Offered(1, 1));
}

TEST_F(GameTest, StartingARunningGameStartsAfresh) {
    Start();
    field->ScorePoints = 700;
    field->StartNewGame();
    EXPECT_FALSE(OfferedAnything());
    EXPECT_EQ(field->ScorePoints, 0);
    EXPECT_TRUE(field->GameIsRunning);
    Frame();
    EXPECT_EQ(field->Sprites().size(), 43u);
}

TEST_F(GameTest, NothingHappensBeforeAGameOrAfterIt) {
    Frame();
    EXPECT_EQ(frames, 0);
    Start();
    field->StopGame(false, true);
    Framework::Keyboard::Press(Key::Escape);
    Frame();
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(stateChanges, 1);
}
