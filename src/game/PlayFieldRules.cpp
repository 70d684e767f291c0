/*
 * Runs the game from start to end: it builds the sprites, moves traffic and flyers, reads the
 * keys, judges collisions and leads through seven levels. StartNewGame creates the sprites and has
 * NextLevel lay out level 1; after that HandleNextFrame drives motion and keys, and a collision
 * with the gift calls NextLevel again. StopGame closes the sprites and may offer the score. All of
 * them work on mState, where SetupComplete and GameIsRunning must both hold before a frame or a
 * collision has an effect.
 */
#include "PlayFieldRules.h"

#include <algorithm>
#include <initializer_list>

#include "game/GameSettings.h"
#include "platform/app/Exceptions.h"
#include "platform/input/Keyboard.h"
#include "support/Pictures.h"

namespace {

using Framework::KeyCode::A;
using Framework::KeyCode::D;
using Framework::KeyCode::S;
using Framework::KeyCode::W;
namespace Key = Framework::KeyCode;

// HandleCollision finds a death by comparing these groups, but knows the gift by the sprite
// itself.
constexpr std::int32_t kGroupFrog = 1;
constexpr std::int32_t kGroupDeadly = 2;
constexpr std::int32_t kGroupGift = 4;
constexpr float kStartX = 300;
constexpr float kStartY = 444;
// Parked sprites are lifted far above the field instead of being removed, so the arrays stay full
// and a later level can bring them back.
constexpr float kParkedY = -1000;

struct Direction {
    int key1, key2;
    float orientation;
};
// Up, right, down, left: the direction codes 0 to 3.
constexpr Direction kDirections[4] = {
    {Key::Up, W, 0.0f}, {Key::Right, D, 1.570795f}, {Key::Down, S, 3.14159f}, {Key::Left, A, 4.712385f}};
// The order in which direction keys are looked at: up, down, left, right.
constexpr int kKeyOrder[4] = {0, 2, 3, 1};

// The kind is one of MRVSprite's kind numbers; direction 1 drives right and 0 left.
struct CarStart {
    std::int32_t kind, direction, x, y;
};
// The order matters: MoveCarsAndCandy takes the speed from the index ranges 0-6, 7-12, 13-19,
// 20-26 and 27-31, and kParkedCars names vehicles by index. A row moved to another range would get
// that lane's speed and sign, whatever its own direction says.
constexpr CarStart kCars[32] = {
    {2, 1, -120, 385}, {2, 1, -20, 385},  {3, 1, 100, 387},  {2, 1, 260, 385},  {2, 1, 340, 385},
    {1, 1, 450, 382},  {2, 1, 540, 382},  {2, 1, -120, 350}, {2, 1, -40, 349},  {3, 1, 20, 349},
    {3, 1, 240, 349},  {2, 1, 410, 350},  {2, 1, 520, 350},  {2, 0, -119, 310}, {2, 0, 20, 310},
    {2, 0, 170, 310},  {2, 0, 240, 310},  {2, 0, 410, 310},  {2, 0, 500, 310},  {2, 0, 610, 310},
    {2, 0, -119, 275}, {2, 0, 20, 275},   {3, 0, 130, 275},  {2, 0, 240, 275},  {2, 0, 410, 275},
    {2, 0, 500, 275},  {3, 0, 610, 275},  {1, 0, -119, 238}, {2, 0, 50, 243},   {2, 0, 240, 243},
    {3, 0, 400, 243},  {2, 0, 600, 243}};

// Each y lies between 100 and 200, the band in which MoveCarsAndCandy turns the flyers round.
constexpr std::int32_t kFlyingStart[8][2] = {{-120, 110}, {0, 150},   {120, 120}, {200, 105},
                                             {300, 175},  {380, 128}, {460, 106}, {540, 185}};

// -1 parked, 0 down, 1 up; by level 1 to 7, then flying object 0 to 7.
constexpr std::int32_t kFlyingLayout[7][8] = {
    {-1, 1, -1, -1, 0, 1, -1, -1}, {0, 1, -1, -1, 0, 1, -1, -1}, {0, 1, 0, -1, 0, 1, 0, -1},
    {0, 1, 0, 1, 0, 1, 0, -1},     {0, 1, 0, 1, 0, 1, 0, 1},     {0, 1, 0, 1, 0, 1, 0, 1},
    {0, 1, 0, 1, 0, 1, 0, 1}};

// Bits({0, 1, 2, 4}) is 1 + 2 + 4 + 16 = 23. An index must be 0 to 31, since a wider shift of a
// 32-bit value is undefined.
constexpr std::uint32_t Bits(std::initializer_list<int> indices) {
    std::uint32_t bits = 0;
    for (int i : indices) bits |= 1u << i;
    return bits;
}

// Vehicles parked, by level, one bit per vehicle; every other one is shown.
constexpr std::uint32_t kParkedCars[7] = {
    Bits({0, 1, 2, 4, 7, 9, 10, 12, 13, 14, 16, 18, 20, 22, 24, 25, 26, 29, 30, 31}),
    Bits({0, 1, 4, 9, 10, 12, 13, 16, 18, 22, 24, 25, 26, 29, 31}),
    Bits({1, 10, 12, 13, 18, 22, 24, 26, 29}),
    Bits({12, 18, 22, 26, 29}),
    Bits({}),
    Bits({18}),
    Bits({18})};

// Levels count from 1 and vehicles from 0: on level 6 only bit 18 is set, so vehicle 18 is parked
// and the other 31 are shown.
bool CarShown(std::int32_t level, std::int32_t index) { return (kParkedCars[level - 1] & (1u << index)) == 0; }

// The velocities are added to the base speeds in MoveCarsAndCandy: on level 2 the first lane runs
// at 0.5 + 0.1 = 0.6 before the speed multiplier.
struct LevelRow {
    const char* music; // nullptr: the music goes on
    float velocity1, velocity2, velocity3, candyHoriz, candyVert;
};
constexpr LevelRow kLevels[7] = {
    {"hollyjol.mid", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {nullptr, 0.1f, 0.1f, 0.1f, 0.2f, 0.1f},
    {"letitsno.mid", 0.1f, 0.2f, 0.2f, 0.3f, 0.2f}, {nullptr, 0.2f, 0.2f, 0.3f, 0.4f, 0.3f},
    {nullptr, 0.2f, 0.3f, 0.3f, 0.4f, 0.4f},        {"itsbegin.mid", 0.3f, 0.3f, 0.4f, 0.3f, 0.7f},
    {"itsbegin.mid", 0.3f, 0.4f, 0.4f, 0.7f, 0.7f}};

// Closes a sprite (detaching it from its surface) and lets it go.
template <class Ptr> void CloseAndClear(Ptr& sprite) {
    if (sprite) sprite->Close();
    sprite.reset();
}

} // namespace

PlayFieldRules::PlayFieldRules(PlayField::Stage& stage, std::shared_ptr<const PlayField::Services> services,
                               QObject* parent)
    : QObject(parent), mStage(stage), mServices(std::move(services)) {}

PlayFieldRules::~PlayFieldRules() = default;

std::int32_t PlayFieldRules::GetPossibleBonus() const {
    // A level 2 pass is worth 4000; with 1500 used so far, 2500 remain. NextLevel does not reset
    // BonusPointsUsed, so points used on one level also count on the later ones.
    return std::max(mState.LevelPassPoints - mState.BonusPointsUsed, 0);
}

// --- starting and stopping ---

void PlayFieldRules::StartNewGame() {
    PlayFieldState& s = mState;
    if (s.GameIsRunning) {
        // The old game ends without offering its score and without stopping the frames. The
        // repeated call then finds GameIsRunning false and goes on to the setup.
        StopGame(false, false);
        StartNewGame();
        return;
    }
    emit MenuBarVisibleRequested(false);
    s.BonusPointsUsed = 0;
    s.CandyAccelerationHoriz = 0;
    s.CandyAccelerationVert = 0;
    s.CheatKeyStillDown = false;
    s.dNextAllowEatBonusMS = 0;
    s.dNextAllowVedoJumpMS = 0;
    s.ExtraVedoPower = 0;
    s.VedoAlive = true;
    s.VedoKeyStillDown = false;
    s.IncreasedVelocity1 = s.IncreasedVelocity2 = s.IncreasedVelocity3 = 0;
    s.LevelID = 0;
    s.LevelPassPoints = 0;
    s.LivesRemaining = 5;
    s.ScorePoints = 0;
    s.SetupComplete = false;
    const double speed = mServices->settings->GetNumber(GameSettings::GameSpeedModifier.Key());
    s.iGameSpeedMultiplier = GameSettings::SpeedMultiplierFor(speed);

    mStage.ShowBackdrop(mServices->Picture(Pictures::picObjectBackdrop));
    s.spriteSea = NewMRVSprite(MRVSprite::kSea, -1, 0, 100);
    s.spriteVedo = NewSprite(Pictures::picVedoUp, static_cast<std::int32_t>(kStartX), static_cast<std::int32_t>(kStartY));
    // Collisions are tested against the frog's body, whatever it shows.
    if (auto collider = mServices->Picture(Pictures::picVedoCollider); collider && s.spriteVedo->Image())
        s.spriteVedo->SetCollisionMask(collider);
    // Waits out of reach until NextLevel gives it a place.
    s.spritePresent = NewSprite(Pictures::picObjectGift, 0, static_cast<std::int32_t>(kParkedY));
    s.vedoOrientation = 0;
    InitializeCarSprites();
    InitializeFlyingSprites();
    s.spriteSea->SetGroup(kGroupDeadly);
    s.spriteVedo->SetGroup(kGroupFrog);
    s.spritePresent->SetGroup(kGroupGift);
    // Needs the frog, the gift and both sprite arrays in place. With LevelID and LevelPassPoints
    // at 0 it adds no score and lays out level 1; it leaves SetupComplete false as it found it, so
    // the flag is raised here afterwards.
    NextLevel();
    mStage.TakeFocus();
    s.SetupComplete = true;
    s.GameIsRunning = true;
    // Both flags are up by now, so the first frame is not ignored.
    mStage.StartFrames();
    emit GameStateChanged();
}

void PlayFieldRules::StopGame(bool offerScore, bool stopFrameTimer) {
    PlayFieldState& s = mState;
    if (!s.GameIsRunning) return;
    if (stopFrameTimer) mStage.StopFrames();
    // Lowered before the sprites go, because the frame code dereferences them without a null
    // check.
    s.SetupComplete = false;
    s.BonusPointsUsed = 0;
    s.CheatKeyStillDown = false;
    CloseAndClear(s.spriteVedo);
    CloseAndClear(s.spritePresent);
    CloseAndClear(s.spriteSea);
    for (auto& sprite : s.spriteCandy) CloseAndClear(sprite);
    for (auto& sprite : s.spriteCar) CloseAndClear(sprite);
    for (auto& sprite : s.spriteRoads) CloseAndClear(sprite);
    for (auto& sprite : s.spriteSnow) CloseAndClear(sprite);
    mStage.ShowBackdrop(nullptr);
    emit MenuBarVisibleRequested(true);
    // Score and level still belong to the ended game, as only StartNewGame clears them. The engine
    // gets them before GameStateChanged reports the stop.
    if (offerScore && s.ScorePoints > 0) mServices->engine->HandleNewsScore(s.ScorePoints, s.LevelID);
    s.GameIsRunning = false;
    emit GameStateChanged();
}

// --- the frame ---

void PlayFieldRules::HandleNextFrame() {
    PlayFieldState& s = mState;
    if (!s.SetupComplete || !s.GameIsRunning) return;
    // A living frog costs 2 bonus points at most every 100000 microseconds, about 20 a second, so
    // level 1's 2000 points last some 100 seconds. While the frog is dead the loss pauses.
    if (s.VedoAlive && s.dNextAllowEatBonusMS < Now()) {
        s.BonusPointsUsed += 2;
        s.dNextAllowEatBonusMS = Now() + 100000;
    }
    // Each step looks again: the keys may have ended the game.
    if (s.SetupComplete) MoveCarsAndCandy();
    if (s.SetupComplete) GameKeys();
    if (s.SetupComplete) emit NextFrame();
}

double PlayFieldRules::GetVedoHopDelay() const {
    return GameSettings::HopDelayFor(mServices->settings->GetNumber(GameSettings::GameHopDelay.Key()));
}

void PlayFieldRules::GameKeys() {
    PlayFieldState& s = mState;
    PlayField::Settings& settings = *mServices->settings;
    // A fresh press hops at once. A key still down hops again only with AllowKeyDown set and the
    // delay over: at the "Normal" delay of 100000 microseconds, no more than about ten hops a
    // second.
    const bool mayHop = !s.VedoKeyStillDown || (settings.GetBool(GameSettings::AllowKeyDown.Key()) &&
                                                s.dNextAllowVedoJumpMS < Now());
    if (s.VedoAlive) {
        const double length = mStage.ShiftDown() ? 6.0 : 12.0;
        int direction = -1;
        // The first held direction in this order wins, so up and right together move the frog up
        // and never diagonally.
        for (int code : kKeyOrder)
            if (mStage.KeyDown(kDirections[code].key1) || mStage.KeyDown(kDirections[code].key2)) {
                direction = code;
                break;
            }
        if (direction < 0) {
            // Needs a frame with no direction key down; changing from one key to another without
            // such a gap still counts as holding.
            s.VedoKeyStillDown = false;
        } else if (mayHop) {
            // Set even when the edge blocks the hop or the press merely turns the frog, so these
            // also start the delay.
            s.dNextAllowVedoJumpMS = Now() + GetVedoHopDelay();
            RBGLSprites::RBGLSprite& frog = *s.spriteVedo;
            const float x = frog.X(), y = frog.Y();
            // Tested on the position before the hop, so the hop itself may pass the limit: from
            // the start at y 444 a hop down lands on 456, and the next one is refused.
            const bool inside = (direction == 0 && y > 10) || (direction == 1 && x < 620) ||
                                (direction == 2 && y < 455) || (direction == 3 && x > 2);
            if (inside) {
                // Without VedoHopTurn, a press in a new direction only turns the frog. The
                // comparison needs the old orientation, so it must come before the update below.
                if (settings.GetBool(GameSettings::VedoHopTurn.Key()) || s.vedoOrientation == direction) {
                    // On level 7 the extra power is -2, so hops shrink from 12 to 10, and with
                    // Shift from 6 to 4.
                    const double step = length + s.ExtraVedoPower;
                    switch (direction) {
                    case 0: frog.SetY(static_cast<float>(static_cast<double>(y) - step)); break;
                    case 1: frog.SetX(static_cast<float>(static_cast<double>(x) + step)); break;
                    case 2: frog.SetY(static_cast<float>(static_cast<double>(y) + step)); break;
                    default: frog.SetX(static_cast<float>(static_cast<double>(x) - step)); break;
                    }
                }
                if (s.vedoOrientation != direction) {
                    s.vedoOrientation = direction;
                    frog.SetOrientation(kDirections[direction].orientation);
                }
            }
            s.VedoKeyStillDown = true;
        }
    }
    if (mStage.KeyDown(Key::R)) {
        if (!s.CheatKeyStillDown) {
            // With no pass points the bonus is 0, so a skipped level adds nothing to the score.
            // CheatKeyStillDown then holds further skips back until the key is released.
            s.LevelPassPoints = 0;
            NextLevel();
            s.CheatKeyStillDown = true;
            if (!s.GameIsRunning) return; // a skip past level 7 won the game
        }
    } else {
        s.CheatKeyStillDown = false;
    }
    if ((mStage.KeyDown(Key::Space) || mStage.KeyDown(Key::Return) || mStage.KeyDown(Key::KeypadEnter)) &&
        !s.VedoAlive) {
        // A life is paid here, when the player goes on, not at the moment of death. Starting with
        // five and gaining none, the fifth death brings the count to 0 and ends the game.
        s.BonusPointsUsed += 500;
        s.LivesRemaining -= 1;
        if (s.LivesRemaining == 0) {
            StopGame(true, true);
            // StopGame has let the frog go, so the lines below would use a null pointer.
            return;
        }
        s.spriteVedo->SetX(kStartX);
        s.spriteVedo->SetY(kStartY);
        if (auto up = mServices->Picture(Pictures::picVedoUp)) s.spriteVedo->SetImage(up);
        s.VedoAlive = true;
    } else if (mStage.KeyDown(Key::Escape)) {
        // Reached only when this frame did not bring a dead frog back, as that branch comes first.
        StopGame(true, true);
    }
}

// --- collisions ---

void PlayFieldRules::HandleCollision(const SpritePtr& first, const SpritePtr& second) {
    PlayFieldState& s = mState;
    // Comes before the null check, so a null sprite throws only during a running, fully set up
    // game.
    if (!s.SetupComplete || !s.GameIsRunning) return;
    if (!first || !second) throw Framework::NilObjectException("No sprite in the collision");
    const bool deadly = (first->Group() == kGroupFrog && second->Group() == kGroupDeadly) ||
                        (first->Group() == kGroupDeadly && second->Group() == kGroupFrog);
    if (deadly) {
        // A dead frog stays where it was hit and may be hit again; leaving here avoids a second
        // splat and a second signal.
        if (!s.VedoAlive) return;
        s.VedoAlive = false;
        if (auto dead = mServices->Picture(Pictures::picVedoDead)) s.spriteVedo->SetImage(dead);
        mServices->engine->PlaySplat();
    }
    // The pair may arrive either way round, as in the group test above.
    if ((first == s.spriteVedo && second == s.spritePresent) || (first == s.spritePresent && second == s.spriteVedo)) {
        s.spritePresent->SetY(kParkedY);
        s.LivesRemaining += 1;
        mServices->engine->PlayPresentSaved();
        NextLevel();
    }
    // Sent after the rules have acted, so a receiver sees the state after the death or the level
    // change.
    emit Collision(first, second);
}

// --- levels ---

void PlayFieldRules::NextLevel() {
    PlayFieldState& s = mState;
    // Remembered because there are two situations: during StartNewGame the flag must stay false,
    // while in a running game it must come back true once the level stands.
    const bool wasComplete = s.SetupComplete;
    s.SetupComplete = false;
    // Must come before LevelPassPoints is replaced, since it pays for the level just finished:
    // level 1 with 300 points used adds 1700.
    s.ScorePoints += GetPossibleBonus();
    const std::int32_t n = s.LevelID + 1;
    // Level 7 was passed. LevelID is still 7 when StopGame offers the score, and the closing music
    // is loaded after that.
    if (n == 8) {
        StopGame(true, true);
        mServices->engine->LoadMusic(QStringLiteral("deckpw.mid"));
        return;
    }
    if (!s.spriteVedo || !s.spritePresent) throw Framework::NilObjectException("The level has no frog or gift");
    s.spriteVedo->SetX(kStartX);
    s.spriteVedo->SetY(kStartY);
    if (auto up = mServices->Picture(Pictures::picVedoUp)) s.spriteVedo->SetImage(up);
    s.LevelPassPoints = 2000 * n;
    PlayField::Chance& chance = *mServices->chance;
    s.spritePresent->SetX(static_cast<float>(chance.InRange(0, 600)));
    const auto gift = s.spritePresent->Image();
    // A gift 30 high gets a y from 38 to 60, which keeps its lower edge at 90 or above.
    const std::int32_t h = gift ? gift->Height() : 0;
    // A gift taller than its zone still gets a place: the top of the range.
    s.spritePresent->SetY(static_cast<float>(chance.InRange(38, std::max(38, 90 - h))));
    s.VedoAlive = true;
    const LevelRow& row = kLevels[n - 1];
    if (row.music) mServices->engine->LoadMusic(QString::fromLatin1(row.music));
    s.IncreasedVelocity1 = row.velocity1;
    s.IncreasedVelocity2 = row.velocity2;
    s.IncreasedVelocity3 = row.velocity3;
    s.CandyAccelerationHoriz = row.candyHoriz;
    s.CandyAccelerationVert = row.candyVert;
    // Needs no undoing on the way, as no level follows this one and StartNewGame sets it back to
    // 0.
    if (n == 7) s.ExtraVedoPower = -2;
    for (std::int32_t i = 0; i < 8; ++i) {
        const std::int32_t layout = kFlyingLayout[n - 1][i];
        // A layout of -1 parks the flyer; 0 or 1 shows it and becomes its first direction.
        RepositionMRVSprite(s.spriteCandy[static_cast<size_t>(i)], layout >= 0, layout);
    }
    for (auto& candy : s.spriteCandy) candy->AssignRandomFlyingType();
    // The -1 has no effect on vehicles, because RepositionMRVSprite passes a direction on to
    // flyers only.
    for (std::int32_t i = 0; i < 32; ++i) RepositionMRVSprite(s.spriteCar[static_cast<size_t>(i)], CarShown(n, i), -1);
    s.LevelID = n;
    s.SetupComplete = wasComplete;
}

// --- placement ---

PlayFieldRules::SpritePtr PlayFieldRules::NewSprite(PlayField::PictureConstant picture, std::int32_t x,
                                                    std::int32_t y) {
    auto sprite = std::make_shared<RBGLSprites::RBGLSprite>();
    sprite->SetImage(mServices->Picture(picture));
    sprite->SetX(static_cast<float>(x));
    sprite->SetY(static_cast<float>(y));
    mStage.AttachSprite(sprite);
    return sprite;
}

PlayFieldRules::MRVSpritePtr PlayFieldRules::NewMRVSprite(std::int32_t kind, std::int32_t direction, std::int32_t x,
                                                          std::int32_t y) {
    auto sprite = std::make_shared<MRVSprite>(mServices);
    sprite->MRVCurrentFrame = 0;
    sprite->MRVDirection = direction;
    sprite->MRVType = kind;
    // Kind and direction must be set before this call: the kind selects the picture list, and the
    // direction decides whether a vehicle is turned.
    sprite->AssignImage();
    sprite->SetX(static_cast<float>(x));
    sprite->SetY(static_cast<float>(y));
    // Kept so that RepositionMRVSprite can send the sprite home at each new level.
    sprite->iInitialX = x;
    sprite->iInitialY = y;
    mStage.AttachSprite(sprite);
    return sprite;
}

void PlayFieldRules::InitializeCarSprites() {
    for (size_t i = 0; i < 32; ++i)
        mState.spriteCar[i] = NewMRVSprite(kCars[i].kind, kCars[i].direction, kCars[i].x, kCars[i].y);
    for (auto& car : mState.spriteCar) car->SetGroup(kGroupDeadly);
}

void PlayFieldRules::InitializeFlyingSprites() {
    // They begin as boots with direction -1, which keeps them still; NextLevel then sets
    // direction, height and a new random kind.
    for (size_t i = 0; i < 8; ++i)
        mState.spriteCandy[i] = NewMRVSprite(MRVSprite::kFlyingBoot, -1, kFlyingStart[i][0], kFlyingStart[i][1]);
    for (auto& candy : mState.spriteCandy) candy->SetGroup(kGroupDeadly);
}

void PlayFieldRules::RepositionMRVSprite(const MRVSpritePtr& sprite, bool show, std::int32_t direction) {
    if (!sprite) throw Framework::NilObjectException("No sprite to reposition");
    sprite->SetX(static_cast<float>(sprite->iInitialX));
    sprite->SetY(show ? static_cast<float>(sprite->iInitialY) : kParkedY);
    // Vehicles keep their direction even when parked, so they go on driving unseen at y -1000; a
    // parked flyer stands still.
    if (sprite->IsFlying()) sprite->MRVDirection = show ? direction : -1;
}

// --- motion ---

void PlayFieldRules::MoveCarsAndCandy() {
    const PlayFieldState& s = mState;
    const double m = s.iGameSpeedMultiplier;
    for (size_t i = 0; i < 32; ++i) {
        MRVSprite& car = *s.spriteCar[i];
        // Limits a sprite to one step per 1000 microseconds. A step has a fixed length however
        // late the frame comes, so lost time is not made up.
        if (Now() < car.dNextMoveMicSec) continue;
        double speed;
        // The index range picks the lane, and a negative speed drives left. On level 2 at "1.5x",
        // vehicle 7 moves (0.1 + 0.8) * 1.5 = 1.35 per step and vehicle 20 moves -1.35.
        if (i <= 6)
            speed = (s.IncreasedVelocity1 + 0.5) * m;
        else if (i <= 12)
            speed = (s.IncreasedVelocity2 + 0.8) * m;
        else if (i <= 19)
            speed = -(s.IncreasedVelocity3 + 1.0) * m;
        else if (i <= 26)
            speed = -(s.IncreasedVelocity2 + 0.8) * m;
        else
            speed = -(s.IncreasedVelocity1 + 0.5) * m;
        const auto laneSpeed = static_cast<float>(speed); // held in single precision
        if (car.MRVDirection == -1) continue;
        double x = static_cast<double>(car.X()) + laneSpeed;
        // Each test looks at the direction as well, so a vehicle that has just entered at one edge
        // is not sent straight back to the other.
        if (car.MRVDirection == 1 && x >= 760) x = -120;
        if (car.MRVDirection == 0 && x <= -120) x = 760;
        car.SetX(static_cast<float>(x));
        car.dNextMoveMicSec = Now() + 1000;
    }
    for (const auto& candyPtr : s.spriteCandy) {
        MRVSprite& candy = *candyPtr;
        if (Now() < candy.dNextMoveMicSec) continue;
        if (candy.MRVDirection == -1) continue;
        const double v = (s.CandyAccelerationVert + 0.5) * m;
        double y = candy.Y();
        if (candy.MRVDirection == 1) {
            y -= v;
            // Turns at the bound and then moves down until 200. On level 1 at normal speed the
            // step is 0.5, so a flyer starting upwards from 150 turns after 100 steps.
            if (y <= 100) candy.MRVDirection = 0;
        } else {
            y += v;
            if (y >= 200) candy.MRVDirection = 1;
        }
        // The drift is to the right for both vertical directions, and the speed multiplier does
        // not enter into it.
        double x = static_cast<double>(candy.X()) + 0.5 + s.CandyAccelerationHoriz;
        if (x >= 760) x = -120;
        candy.SetX(static_cast<float>(x));
        candy.SetY(static_cast<float>(y));
        candy.dNextMoveMicSec = Now() + 1000;
    }
}
