#pragma once
// The rules of a game on the play field, with no widget and no GL: its state
// (lives, score, bonus, level, the frog's facing and timing gates), the seven
// levels and their layouts, the traffic's motion, the frog's hops, what
// collisions lead to, and the start and end of a game. The sprites are plain
// objects; the surface that shows them is reached only through a Stage.
#include <QObject>
#include <array>
#include <cstdint>
#include <memory>

#include "game/MRVSprite.h"
#include "game/PlayFieldServices.h"
#include "sprites/RBGLSprite.h"

namespace PlayField {

// What the rules need of the sprite surface that shows the game.
class Stage {
public:
    virtual ~Stage() = default;
    // Adds a sprite to the surface's list, drawn in the order added.
    virtual void AttachSprite(const RBGLSprites::RBGLSpritePtr& sprite) = 0;
    virtual void ShowBackdrop(Framework::PicturePtr picture) = 0;
    // Starts and stops the surface's frame loop; neither may fail.
    virtual void StartFrames() = 0;
    virtual void StopFrames() = 0;
    virtual void TakeFocus() = 0;
    // Whether the key with this macOS virtual key code is down now.
    virtual bool KeyDown(std::int32_t macKeyCode) = 0;
    virtual bool ShiftDown() = 0;
};

} // namespace PlayField

// The game state, with the names the play field gives it.
struct PlayFieldState {
    std::int32_t LivesRemaining = 0;
    float IncreasedVelocity1 = 0;
    std::int32_t LevelPassPoints = 0;
    std::int32_t LevelID = 0;
    float CandyAccelerationHoriz = 0;
    float IncreasedVelocity2 = 0;
    std::array<std::shared_ptr<MRVSprite>, 32> spriteCar{};
    std::array<std::shared_ptr<MRVSprite>, 8> spriteCandy{};
    RBGLSprites::RBGLSpritePtr spriteVedo;
    RBGLSprites::RBGLSpritePtr spritePresent;
    std::array<RBGLSprites::RBGLSpritePtr, 6> spriteRoads{};
    std::shared_ptr<MRVSprite> spriteSea;
    std::array<RBGLSprites::RBGLSpritePtr, 2> spriteSnow{};
    std::int32_t BonusPointsUsed = 0;
    bool VedoAlive = true;
    std::int32_t ExtraVedoPower = 0;
    float IncreasedVelocity3 = 0;
    float CandyAccelerationVert = 0;
    bool SetupComplete = false;
    bool VedoKeyStillDown = false;
    double dNextAllowVedoJumpMS = 0;
    bool CheatKeyStillDown = false;
    double dNextAllowEatBonusMS = 0;
    std::int32_t ScorePoints = 0;
    bool GameIsRunning = false;
    float iGameSpeedMultiplier = 1;
    std::int32_t vedoOrientation = 0;
};

class PlayFieldRules : public QObject {
    Q_OBJECT
public:
    using SpritePtr = RBGLSprites::RBGLSpritePtr;
    using MRVSpritePtr = std::shared_ptr<MRVSprite>;

    // The stage must outlive the rules.
    PlayFieldRules(PlayField::Stage& stage, std::shared_ptr<const PlayField::Services> services,
                   QObject* parent = nullptr);
    ~PlayFieldRules() override;

    const PlayFieldState& State() const { return mState; }
    const PlayField::Services& Services() const { return *mServices; }

    // Builds a game and level 1 and starts the frame loop; a running game
    // is stopped (its score not offered) and a new one started.
    void StartNewGame();
    // Ends the running game; nothing at all when none runs.
    void StopGame(bool offerScore, bool stopFrameTimer);

    // The frame step: bonus drain, traffic, keys.
    void HandleNextFrame();
    // A pair of touching sprites: deaths and the gift.
    void HandleCollision(const SpritePtr& first, const SpritePtr& second);

    // The larger of the level's pool less the bonus used, and 0.
    std::int32_t GetPossibleBonus() const;

signals:
    // A handled frame ended.
    void NextFrame();
    // A handled collision, after its outcome.
    void Collision(RBGLSprites::RBGLSpritePtr first, RBGLSprites::RBGLSpritePtr second);
    // A game started or stopped.
    void GameStateChanged();
    // The window's menu bar is hidden while a game runs.
    void MenuBarVisibleRequested(bool visible);

private:
    void GameKeys();
    double GetVedoHopDelay() const;
    void MoveCarsAndCandy();
    void NextLevel();
    SpritePtr NewSprite(PlayField::PictureConstant picture, std::int32_t x, std::int32_t y);
    MRVSpritePtr NewMRVSprite(std::int32_t kind, std::int32_t direction, std::int32_t x, std::int32_t y);
    void InitializeCarSprites();
    void RepositionMRVSprite(const MRVSpritePtr& sprite, bool show, std::int32_t direction);
    void InitializeFlyingSprites();
    double Now() const { return mServices->Microseconds(); }

    PlayField::Stage& mStage;
    std::shared_ptr<const PlayField::Services> mServices;
    PlayFieldState mState;
};
