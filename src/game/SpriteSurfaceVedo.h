#pragma once
// The play field: the sprite surface that shows a game. The game's rules and
// state live in PlayFieldRules; this surface hands them its frames, collisions
// and keys, shows their sprites and backdrop, draws the score overlay, and
// passes their events on. It never touches its window: the window listens.
#include <array>
#include <memory>

#include "game/MRVSprite.h"
#include "game/PlayFieldRules.h"
#include "gl/RBGLStringTexture.h"
#include "sprites/RBGLSpriteSurface.h"

class SpriteSurfaceVedo : public RBGLSprites::RBGLSpriteSurface, private PlayField::Stage {
    Q_OBJECT
public:
    using SpritePtr = RBGLSprites::RBGLSpritePtr;
    using MRVSpritePtr = std::shared_ptr<MRVSprite>;

    explicit SpriteSurfaceVedo(QWidget* parent = nullptr);
    SpriteSurfaceVedo(std::shared_ptr<const PlayField::Services> services, QWidget* parent = nullptr);
    ~SpriteSurfaceVedo() override;

    // Safe in any state, also before the surface has opened: the frame loop
    // then starts when it opens.
    virtual void StartNewGame();
    virtual void StopGame(bool offerScore, bool stopFrameTimer);

    // The game's state, read only.
    std::int32_t ScorePoints() const { return State().ScorePoints; }
    bool GameIsRunning() const { return State().GameIsRunning; }
    std::int32_t LivesRemaining() const { return State().LivesRemaining; }
    float IncreasedVelocity1() const { return State().IncreasedVelocity1; }
    std::int32_t LevelPassPoints() const { return State().LevelPassPoints; }
    std::int32_t LevelID() const { return State().LevelID; }
    float CandyAccelerationHoriz() const { return State().CandyAccelerationHoriz; }
    float IncreasedVelocity2() const { return State().IncreasedVelocity2; }
    const std::array<MRVSpritePtr, 32>& spriteCar() const { return State().spriteCar; }
    const std::array<MRVSpritePtr, 8>& spriteCandy() const { return State().spriteCandy; }
    const SpritePtr& spriteVedo() const { return State().spriteVedo; }
    const SpritePtr& spritePresent() const { return State().spritePresent; }
    const std::array<SpritePtr, 6>& spriteRoads() const { return State().spriteRoads; }
    const MRVSpritePtr& spriteSea() const { return State().spriteSea; }
    const std::array<SpritePtr, 2>& spriteSnow() const { return State().spriteSnow; }
    std::int32_t BonusPointsUsed() const { return State().BonusPointsUsed; }
    bool VedoAlive() const { return State().VedoAlive; }
    std::int32_t ExtraVedoPower() const { return State().ExtraVedoPower; }
    float IncreasedVelocity3() const { return State().IncreasedVelocity3; }
    float CandyAccelerationVert() const { return State().CandyAccelerationVert; }
    bool SetupComplete() const { return State().SetupComplete; }
    bool VedoKeyStillDown() const { return State().VedoKeyStillDown; }
    double dNextAllowVedoJumpMS() const { return State().dNextAllowVedoJumpMS; }
    bool CheatKeyStillDown() const { return State().CheatKeyStillDown; }
    double dNextAllowEatBonusMS() const { return State().dNextAllowEatBonusMS; }
    float iGameSpeedMultiplier() const { return State().iGameSpeedMultiplier; }
    std::int32_t ScorePointsLastUpdated() const { return mScorePointsLastUpdated; }
    std::int32_t ScoreBonusLastUpdated() const { return mScoreBonusLastUpdated; }
    std::int32_t vedoOrientation() const { return State().vedoOrientation; }
    const std::shared_ptr<RBGL::RBGLStringTexture>& scoreString() const { return mScoreString; }
    const std::shared_ptr<RBGL::RBGLStringTexture>& bonusString() const { return mBonusString; }

    // The rules this surface shows.
    const PlayFieldRules& Rules() const { return *mRules; }

    // The frame, collision and overlay handling of the game.
    virtual void Event_NextFrame(double elapsed);
    virtual void Event_Collision(const SpritePtr& first, const SpritePtr& second);
    virtual void Event_PaintOverlay(const std::shared_ptr<RBGL::RBGLGraphics>& g);
    // Every key that reaches the play field is consumed; the game polls keys.
    virtual bool Event_KeyDown(const QString& key);

signals:
    void NextFrame();
    void GameStateChanged();
    // The window hides its menu bar while a game runs.
    void MenuBarVisibleRequested(bool visible);
    // With debugging on, every frame's rate, as the window's title.
    void FrameRateTitle(const QString& title);

protected:
    void RaiseNextFrame(double elapsed) override { Event_NextFrame(elapsed); }
    void RaiseCollision(const SpritePtr& first, const SpritePtr& second) override { Event_Collision(first, second); }
    void RaisePaintOverlay(const std::shared_ptr<RBGL::RBGLGraphics>& g) override { Event_PaintOverlay(g); }
    void RaiseOpen() override;
    void keyPressEvent(QKeyEvent* event) override;
    // Where the overlay changed, for the surface to draw again only what
    // changed.
    std::optional<OverlayChanges> ChangedOverlay() override;

private:
    // What the overlay draws, as far as two frames can differ in it, and
    // where it draws.
    struct OverlayLook {
        bool shown = false;
        Framework::PicturePtr lives, title, mark;
        std::int32_t level = 0;
        // The texts' textures, held so that no new one takes an old one's place.
        std::shared_ptr<RBGL::RBGLPicture> score, bonus;
        float x = 0, yScore = 0, yBonus = 0;
        RBGL::GLIntRect bounds;
        bool operator==(const OverlayLook& o) const {
            return shown == o.shown && lives == o.lives && title == o.title && mark == o.mark && level == o.level &&
                   score == o.score && bonus == o.bonus && x == o.x && yScore == o.yScore && yBonus == o.yBonus &&
                   bounds == o.bounds;
        }
    };
    OverlayLook LookOfOverlay();
    // The lives picture for the lives remaining.
    PlayField::PictureConstant LivesPicture() const;
    // The score and bonus texts follow their numbers.
    void UpdateScoreTexts();
    // Where the two lines go: both start at x, the wider ending 6 pixels
    // from the right edge; the baselines of the score and the bonus.
    struct ScoreLayout {
        float x = 0, yScore = 0, yBonus = 0;
    };
    ScoreLayout LayOutScore();
    const PlayFieldState& State() const { return mRules->State(); }
    std::int32_t GetPossibleBonus() const { return mRules->GetPossibleBonus(); }
    void DrawScore(const std::shared_ptr<RBGL::RBGLGraphics>& g);

    // The stage the rules play on.
    void AttachSprite(const SpritePtr& sprite) override { Attach(sprite); }
    void ShowBackdrop(Framework::PicturePtr picture) override { SetBackdrop(std::move(picture)); }
    void StartFrames() override;
    void StopFrames() override;
    void TakeFocus() override { setFocus(); }
    bool KeyDown(std::int32_t macKeyCode) override { return KeyTest(macKeyCode); }
    bool ShiftDown() override;

    std::unique_ptr<PlayFieldRules> mRules;
    std::shared_ptr<RBGL::RBGLStringTexture> mScoreString;
    std::shared_ptr<RBGL::RBGLStringTexture> mBonusString;
    std::int32_t mScorePointsLastUpdated = -1;
    std::int32_t mScoreBonusLastUpdated = -1;
    // A game started before the surface opened: its frame loop starts then.
    bool mRunWhenOpen = false;
    // The overlay of the last frame drawn.
    OverlayLook mShownOverlay;
};
