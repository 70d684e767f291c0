// Starting and stopping a game on the rules alone.
#include "RulesFixture.h"

// Calls StartNewGame itself because the fixture's Start sets stateChanges back to 0, which would
// hide the single change checked here.
TEST_F(RulesTest, NewGameStartState) {
    rules->StartNewGame();
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(menuBar, std::vector<bool>{false}) << "the menu bar is hidden for the game";
    EXPECT_EQ(S().LivesRemaining, 5);
    EXPECT_EQ(S().ScorePoints, 0);
    EXPECT_EQ(S().LevelID, 1);
    EXPECT_EQ(S().LevelPassPoints, 2000);
    EXPECT_EQ(S().BonusPointsUsed, 0);
    EXPECT_EQ(rules->GetPossibleBonus(), 2000);
    EXPECT_EQ(FrogX(), 300);
    EXPECT_EQ(FrogY(), 444);
    EXPECT_EQ(S().vedoOrientation, 0);
    EXPECT_EQ(S().spriteVedo->Orientation(), 0.0f);
    // The fake picture source makes one picture per constant and keeps it, so equal pointers mean
    // the same constant.
    EXPECT_EQ(S().spriteVedo->Image(), Pic(Pictures::picVedoUp));
    EXPECT_TRUE(S().GameIsRunning);
    EXPECT_TRUE(S().SetupComplete);
    EXPECT_TRUE(S().VedoAlive);
    EXPECT_EQ(S().ExtraVedoPower, 0);
    EXPECT_EQ(stage.backdrop, Pic(Pictures::picObjectBackdrop));
    EXPECT_EQ(stage.starts, 1);
    EXPECT_EQ(stage.focus, 1);
    // The whole list is compared, so a splat, a present sound or a score handed over at the start
    // would fail too.
    EXPECT_EQ(Engine().calls, QStringList{"music hollyjol.mid"});
}

TEST_F(RulesTest, SpritesAreMadeInDrawingOrderWithTheirGroups) {
    Start();
    const auto& sprites = stage.attached;
    // 1 sea + 1 frog + 1 gift + 32 vehicles + 8 candies = 43, so vehicles fill places 3 to 34 and
    // candies 35 to 42.
    ASSERT_EQ(sprites.size(), 43u);
    EXPECT_EQ(sprites[0], S().spriteSea);
    EXPECT_EQ(sprites[1], S().spriteVedo);
    EXPECT_EQ(sprites[2], S().spritePresent);
    for (size_t i = 0; i < 32; ++i) EXPECT_EQ(sprites[3 + i], S().spriteCar[i]) << i;
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(sprites[35 + i], S().spriteCandy[i]) << i;
    EXPECT_EQ(S().spriteVedo->Group(), 1);
    EXPECT_EQ(S().spritePresent->Group(), 4);
    EXPECT_EQ(S().spriteSea->Group(), 2);
    EXPECT_EQ(S().spriteSea->MRVType, 7);
    EXPECT_EQ(S().spriteSea->X(), 0);
    EXPECT_EQ(S().spriteSea->Y(), 100);
    for (const auto& car : S().spriteCar) EXPECT_EQ(car->Group(), 2);
    for (const auto& candy : S().spriteCandy) EXPECT_EQ(candy->Group(), 2);
    for (const auto& s : S().spriteRoads) EXPECT_EQ(s, nullptr) << "nothing fills the roads";
    for (const auto& s : S().spriteSnow) EXPECT_EQ(s, nullptr) << "nor the snow";
    EXPECT_EQ(S().spriteVedo->CollisionMask(), Pic(Pictures::picVedoCollider))
        << "the frog collides with its body, whatever it shows";
    EXPECT_EQ(S().spritePresent->Image(), Pic(Pictures::picObjectGift));
}

// Whole settings from -1 to 4 give 1 + setting / 2, so 3 gives 2.5. Anything else, such as 5, -2
// or 1.5, falls back to 1.
TEST_F(RulesTest, GameSpeedSettingScalesTheTrafficAndIsReadOncePerGame) {
    // "GameSpeedModifier" and the factor on the traffic's speeds.
    const std::pair<double, float> factors[] = {{-1, 0.5f}, {0, 1.0f}, {1, 1.5f},  {2, 2.0f},  {3, 2.5f},
                                                {4, 3.0f},  {5, 1.0f}, {-2, 1.0f}, {1.5, 1.0f}};
    for (const auto& [setting, factor] : factors) {
        SCOPED_TRACE(setting);
        Settings().values["GameSpeedModifier"] = setting;
        rules->StartNewGame();
        // Taken after the start, since each new game replaces the sprites.
        const auto& lane1 = S().spriteCar[3];
        const auto& lane3 = S().spriteCar[15];
        const float x1 = lane1->X(), x3 = lane3->X();
        Frame();
        // Vehicle 3 moves right and vehicle 15 left, at twice the speed. At setting 3 one frame
        // moves them 1.25 and -2.5.
        EXPECT_FLOAT_EQ(lane1->X() - x1, 0.5f * factor);
        EXPECT_FLOAT_EQ(lane3->X() - x3, -1.0f * factor);
    }
    Settings().values["GameSpeedModifier"] = 2.0;
    rules->StartNewGame();
    Settings().values["GameSpeedModifier"] = -1.0;
    // Counted after the start has done its reading, so the later comparison covers the frame
    // alone.
    const int reads = Settings().reads["GameSpeedModifier"];
    const float x = S().spriteCar[3]->X();
    Frame();
    // Factor 2 gives 0.5 * 2 = 1 pixel; the new setting of -1 would give 0.25.
    EXPECT_FLOAT_EQ(S().spriteCar[3]->X() - x, 1.0f) << "a change applies from the next game on";
    EXPECT_EQ(Settings().reads["GameSpeedModifier"], reads);
}

TEST_F(RulesTest, StopGameClearsTheFieldAndKeepsTheNumbers) {
    Start();
    // Moves the lives and the used bonus off their starting values, so the checks below can tell a
    // kept number from a reset one.
    LoseALife();
    // A copy, because the stage's own list also takes in the next game's sprites and would then
    // contain the new frog.
    std::vector<RBGLSprites::RBGLSpritePtr> made = stage.attached;
    // The first argument lets the score be offered, the second stops the frames.
    rules->StopGame(true, true);
    EXPECT_FALSE(S().GameIsRunning);
    EXPECT_FALSE(S().SetupComplete);
    EXPECT_EQ(S().BonusPointsUsed, 0);
    EXPECT_FALSE(S().CheatKeyStillDown);
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(menuBar, (std::vector<bool>{false, true})) << "the menu bar shows again";
    EXPECT_FALSE(Offered()) << "a score of 0 is not offered";
    EXPECT_EQ(stage.stops, 1);
    EXPECT_EQ(S().spriteVedo, nullptr);
    EXPECT_EQ(S().spritePresent, nullptr);
    EXPECT_EQ(S().spriteSea, nullptr);
    for (const auto& c : S().spriteCar) EXPECT_EQ(c, nullptr);
    for (const auto& c : S().spriteCandy) EXPECT_EQ(c, nullptr);
    for (const auto& c : S().spriteRoads) EXPECT_EQ(c, nullptr);
    for (const auto& c : S().spriteSnow) EXPECT_EQ(c, nullptr);
    EXPECT_EQ(stage.backdrop, nullptr);
    EXPECT_EQ(S().LivesRemaining, 4) << "lives and level keep their values until the next game";
    EXPECT_EQ(S().LevelID, 1);

    rules->StopGame(true, true);
    EXPECT_EQ(stateChanges, 1) << "stopping a stopped game does nothing";
    EXPECT_EQ(stage.stops, 1);
    EXPECT_EQ(menuBar.size(), 2u);

    rules->StartNewGame();
    EXPECT_TRUE(S().GameIsRunning);
    EXPECT_EQ(S().LivesRemaining, 5);
    ASSERT_NE(S().spriteVedo, nullptr);
    EXPECT_TRUE(std::find(made.begin(), made.end(), S().spriteVedo) == made.end()) << "everything is made anew";
}

TEST_F(RulesTest, StopGameWithoutStoppingTheFramesLeavesThemRunning) {
    Start();
    rules->StopGame(false, false);
    EXPECT_FALSE(S().GameIsRunning);
    EXPECT_EQ(stage.stops, 0);
}

// Taking the gift gives points and moves the game to level 2, which is the level expected in the
// score call.
TEST_F(RulesTest, AScoreIsOfferedWithItsLevelOnceTheFieldIsCleared) {
    Start();
    ReachGift();
    Frame();
    const int score = S().ScorePoints;
    ASSERT_GT(score, 0);
    // What the high-score handling finds when it runs.
    bool running = false, framesStopped = false, cleared = false;
    // Runs inside StopGame, at the moment the score is handed over. The flags start false, so a
    // hand-over that never comes fails the checks as well.
    Engine().onScore = [&] {
        running = S().GameIsRunning;
        framesStopped = !stage.Running();
        cleared = !S().spriteVedo && !stage.backdrop && menuBar.back();
    };
    rules->StopGame(true, true);
    EXPECT_EQ(Engine().Starting(QStringLiteral("score")), QStringList{QStringLiteral("score %1 2").arg(score)});
    // GameIsRunning turns false only after the hand-over, while the frames, the sprites, the
    // backdrop and the menu bar are dealt with before it.
    EXPECT_TRUE(running) << "still running while the score is handled";
    EXPECT_TRUE(framesStopped);
    EXPECT_TRUE(cleared);
    EXPECT_EQ(stateChanges, 1);
}

TEST_F(RulesTest, StopGameWithoutOfferingKeepsTheScoreToItself) {
    Start();
    // Makes the score positive, so only the false argument can hold the offer back.
    ReachGift();
    rules->StopGame(false, true);
    EXPECT_FALSE(Offered());
}

// A restart ends the old game without offering its score, even one above 0.
TEST_F(RulesTest, StartingARunningGameStartsAfresh) {
    Start();
    ReachGift();
    ASSERT_GT(S().ScorePoints, 0);
    rules->StartNewGame();
    EXPECT_FALSE(Offered());
    EXPECT_EQ(S().ScorePoints, 0);
    EXPECT_EQ(S().LevelID, 1);
    EXPECT_TRUE(S().GameIsRunning);
    EXPECT_EQ(stateChanges, 2) << "one for the stop, one for the start";
    EXPECT_EQ(stage.stops, 0) << "the frame loop is not stopped";
    // Two games of 43 sprites each; the fake stage never drops the old ones.
    EXPECT_EQ(stage.attached.size(), 86u);
}

TEST_F(RulesTest, NothingHappensBeforeAGameOrAfterIt) {
    rules->HandleNextFrame();
    EXPECT_EQ(frames, 0);
    Start();
    // Held here because StopGame empties the state's pointers, and the late collisions below need
    // real sprites.
    const RBGLSprites::RBGLSpritePtr frog = S().spriteVedo, car = S().spriteCar[0], gift = S().spritePresent;
    rules->StopGame(false, true);
    // Drops the change that the stop itself reported.
    stateChanges = 0;
    Hold(Key::Escape);
    Frame();
    rules->HandleCollision(frog, car);
    rules->HandleCollision(frog, gift);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(collisions, 0);
    EXPECT_EQ(stateChanges, 0);
    EXPECT_EQ(S().LivesRemaining, 5);
    // Only the music from the start is listed, so the late collisions played no splat or present
    // sound.
    EXPECT_EQ(Engine().calls, QStringList{"music hollyjol.mid"});
}
