#pragma once
// The play field: a sprite surface that runs a whole game — the frog, the
// gift, the sea strip, 32 vehicles and 8 flying objects, lives, bonus, score
// and seven levels. The surface's frame loop drives everything.
#include <array>
#include <memory>

#include "game/MRVSprite.h"
#include "gl/RBGLStringTexture.h"
#include "sprites/RBGLSpriteSurface.h"

class SpriteSurfaceVedo : public RBGLSprites::RBGLSpriteSurface {
    Q_OBJECT
public:
    using SpritePtr = RBGLSprites::RBGLSpritePtr;
    using MRVSpritePtr = std::shared_ptr<MRVSprite>;

    explicit SpriteSurfaceVedo(QWidget* parent = nullptr);
    ~SpriteSurfaceVedo() override;

    virtual void StartNewGame();
    virtual void StopGame(bool offerScore, bool stopFrameTimer);

    // The game's state (public so the game window and tests can read it).
    std::int32_t LivesRemaining = 0;
    float IncreasedVelocity1 = 0;
    std::int32_t LevelPassPoints = 0;
    std::int32_t LevelID = 0;
    float CandyAccelerationHoriz = 0;
    float IncreasedVelocity2 = 0;
    std::array<MRVSpritePtr, 32> spriteCar{};
    std::array<MRVSpritePtr, 8> spriteCandy{};
    SpritePtr spriteVedo;
    SpritePtr spritePresent;
    std::array<SpritePtr, 6> spriteRoads{};
    MRVSpritePtr spriteSea;
    std::array<SpritePtr, 2> spriteSnow{};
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
    std::int32_t ScorePointsLastUpdated = -1;
    std::int32_t ScoreBonusLastUpdated = -1;
    std::int32_t vedoOrientation = 0;
    std::shared_ptr<RBGL::RBGLStringTexture> scoreString;
    std::shared_ptr<RBGL::RBGLStringTexture> bonusString;

    std::int32_t GetPossibleBonus() const;

    // The frame, collision and overlay handling of the game.
    virtual void Event_NextFrame(double elapsed);
    virtual void Event_Collision(const SpritePtr& first, const SpritePtr& second);
    virtual void Event_PaintOverlay(const std::shared_ptr<RBGL::RBGLGraphics>& g);
    // Every key that reaches the play field is consumed; the game polls keys.
    virtual bool Event_KeyDown(const QString& key);

    // The level table and layouts.
    struct LevelRow {
        const char* music; // nullptr: the music goes on
        float velocity1, velocity2, velocity3, candyHoriz, candyVert;
    };
    static const LevelRow& Level(std::int32_t n);
    // Flying objects: -1 parked, 0 shown moving down, 1 shown moving up.
    static std::int32_t FlyingLayout(std::int32_t level, std::int32_t index);
    static bool CarShown(std::int32_t level, std::int32_t index);
    // The hop delay for a "GameHopDelay" value, and the speed factor for a
    // "GameSpeedModifier" value.
    static double HopDelayFor(double setting);
    static float SpeedMultiplierFor(double setting);

signals:
    void NextFrame();
    void GameStateChanged();

protected:
    void RaiseNextFrame(double elapsed) override { Event_NextFrame(elapsed); }
    void RaiseCollision(const SpritePtr& first, const SpritePtr& second) override { Event_Collision(first, second); }
    void RaisePaintOverlay(const std::shared_ptr<RBGL::RBGLGraphics>& g) override { Event_PaintOverlay(g); }
    void keyPressEvent(QKeyEvent* event) override;

private:
    void GameKeys();
    double GetVedoHopDelay() const;
    void MoveCarsAndCandy();
    void NextLevel();
    void DrawScore(const std::shared_ptr<RBGL::RBGLGraphics>& g);
    MRVSpritePtr NewMRVSprite(std::int32_t kind, std::int32_t direction, std::int32_t x, std::int32_t y);
    void InitializeCarSprites();
    void RepositionMRVSprite(const MRVSpritePtr& sprite, bool show, std::int32_t direction);
    void InitializeFlyingSprites();
    void private_set_menu_bar_visible(bool visible);
};
