#include "SpriteSurfaceVedo.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <algorithm>
#include <cmath>

#include "game/CoreEngine.h"
#include "gl/RBGLGraphics.h"
#include "platform/system/Clock.h"
#include "platform/input/Keyboard.h"
#include "prefs/CorePreferences.h"
#include "support/GlobalMethods.h"
#include "support/Pictures.h"

namespace {

using Framework::KeyCode::A;
using Framework::KeyCode::D;
using Framework::KeyCode::S;
using Framework::KeyCode::W;
namespace Key = Framework::KeyCode;

constexpr std::int32_t kGroupFrog = 1;
constexpr std::int32_t kGroupDeadly = 2;
constexpr std::int32_t kGroupGift = 4;
constexpr float kStartX = 300;
constexpr float kStartY = 444;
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

struct CarStart {
    std::int32_t kind, direction, x, y;
};
constexpr CarStart kCars[32] = {
    {2, 1, -120, 385}, {2, 1, -20, 385},  {3, 1, 100, 387},  {2, 1, 260, 385},  {2, 1, 340, 385},
    {1, 1, 450, 382},  {2, 1, 540, 382},  {2, 1, -120, 350}, {2, 1, -40, 349},  {3, 1, 20, 349},
    {3, 1, 240, 349},  {2, 1, 410, 350},  {2, 1, 520, 350},  {2, 0, -119, 310}, {2, 0, 20, 310},
    {2, 0, 170, 310},  {2, 0, 240, 310},  {2, 0, 410, 310},  {2, 0, 500, 310},  {2, 0, 610, 310},
    {2, 0, -119, 275}, {2, 0, 20, 275},   {3, 0, 130, 275},  {2, 0, 240, 275},  {2, 0, 410, 275},
    {2, 0, 500, 275},  {3, 0, 610, 275},  {1, 0, -119, 238}, {2, 0, 50, 243},   {2, 0, 240, 243},
    {3, 0, 400, 243},  {2, 0, 600, 243}};

constexpr std::int32_t kFlyingStart[8][2] = {{-120, 110}, {0, 150},   {120, 120}, {200, 105},
                                             {300, 175},  {380, 128}, {460, 106}, {540, 185}};

// -1 parked, 0 down, 1 up; by level 1 to 7, then flying object 0 to 7.
constexpr std::int32_t kFlyingLayout[7][8] = {
    {-1, 1, -1, -1, 0, 1, -1, -1}, {0, 1, -1, -1, 0, 1, -1, -1}, {0, 1, 0, -1, 0, 1, 0, -1},
    {0, 1, 0, 1, 0, 1, 0, -1},     {0, 1, 0, 1, 0, 1, 0, 1},     {0, 1, 0, 1, 0, 1, 0, 1},
    {0, 1, 0, 1, 0, 1, 0, 1}};

// Vehicles shown, by level.
const std::vector<std::int32_t>& ShownCars(std::int32_t level) {
    static const std::vector<std::int32_t> levels[7] = {
        {3, 5, 6, 8, 11, 15, 17, 19, 21, 23, 27, 28},
        {2, 3, 5, 6, 7, 8, 11, 14, 15, 17, 19, 20, 21, 23, 27, 28, 30},
        {0, 2, 3, 4, 5, 6, 7, 8, 9, 11, 14, 15, 16, 17, 19, 20, 21, 23, 25, 27, 28, 30, 31},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 19, 20, 21, 23, 24, 25, 27, 28, 30, 31},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
         29, 30, 31},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
         30, 31},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
         30, 31}};
    return levels[std::clamp(level, 1, 7) - 1];
}

} // namespace

SpriteSurfaceVedo::SpriteSurfaceVedo(QWidget* parent) : RBGLSprites::RBGLSpriteSurface(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

SpriteSurfaceVedo::~SpriteSurfaceVedo() = default;

const SpriteSurfaceVedo::LevelRow& SpriteSurfaceVedo::Level(std::int32_t n) {
    static const LevelRow rows[7] = {
        {"hollyjol.mid", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {nullptr, 0.1f, 0.1f, 0.1f, 0.2f, 0.1f},
        {"letitsno.mid", 0.1f, 0.2f, 0.2f, 0.3f, 0.2f}, {nullptr, 0.2f, 0.2f, 0.3f, 0.4f, 0.3f},
        {nullptr, 0.2f, 0.3f, 0.3f, 0.4f, 0.4f},        {"itsbegin.mid", 0.3f, 0.3f, 0.4f, 0.3f, 0.7f},
        {"itsbegin.mid", 0.3f, 0.4f, 0.4f, 0.7f, 0.7f}};
    return rows[std::clamp(n, 1, 7) - 1];
}

std::int32_t SpriteSurfaceVedo::FlyingLayout(std::int32_t level, std::int32_t index) {
    return kFlyingLayout[std::clamp(level, 1, 7) - 1][std::clamp(index, 0, 7)];
}

bool SpriteSurfaceVedo::CarShown(std::int32_t level, std::int32_t index) {
    const auto& shown = ShownCars(level);
    return std::find(shown.begin(), shown.end(), index) != shown.end();
}

double SpriteSurfaceVedo::HopDelayFor(double setting) {
    if (setting == -3) return 0;
    if (setting == -2) return 25000;
    if (setting == -1) return 50000;
    if (setting == 1) return 500000;
    if (setting == 2) return 1000000;
    return 100000;
}

float SpriteSurfaceVedo::SpeedMultiplierFor(double setting) {
    if (setting == -1) return 0.5f;
    if (setting == 1) return 1.5f;
    if (setting == 2) return 2.0f;
    if (setting == 3) return 2.5f;
    if (setting == 4) return 3.0f;
    return 1.0f;
}

std::int32_t SpriteSurfaceVedo::GetPossibleBonus() const { return std::max(LevelPassPoints - BonusPointsUsed, 0); }

// --- starting and stopping ---

void SpriteSurfaceVedo::private_set_menu_bar_visible(bool visible) {
    // The game window hides the menu bar while a game runs.
    if (auto* bar = window()->findChild<QMenuBar*>()) bar->setVisible(visible);
}

void SpriteSurfaceVedo::StartNewGame() {
    if (GameIsRunning) {
        StopGame(false, false);
        StartNewGame();
        return;
    }
    private_set_menu_bar_visible(false);
    BonusPointsUsed = 0;
    CandyAccelerationHoriz = 0;
    CandyAccelerationVert = 0;
    CheatKeyStillDown = false;
    dNextAllowEatBonusMS = 0;
    dNextAllowVedoJumpMS = 0;
    ExtraVedoPower = 0;
    VedoAlive = true;
    VedoKeyStillDown = false;
    IncreasedVelocity1 = IncreasedVelocity2 = IncreasedVelocity3 = 0;
    LevelID = 0;
    LevelPassPoints = 0;
    LivesRemaining = 5;
    ScorePoints = 0;
    SetupComplete = false;
    iGameSpeedMultiplier = SpeedMultiplierFor(CorePreferences::GetPrefsNumberValue("GameSpeedModifier"));

    SetBackdrop(Pictures::picObjectBackdrop());
    spriteSea = NewMRVSprite(MRVSprite::kSea, -1, 0, 100);
    spriteVedo = NewSprite(Pictures::picVedoUp(), static_cast<std::int32_t>(kStartX), static_cast<std::int32_t>(kStartY));
    // Collisions are tested against the frog's body, whatever it shows.
    if (auto collider = Pictures::picVedoCollider(); collider && spriteVedo->Image()) spriteVedo->SetCollisionMask(collider);
    spritePresent = NewSprite(Pictures::picObjectGift(), 0, static_cast<std::int32_t>(kParkedY));
    for (auto* text : {&scoreString, &bonusString}) {
        *text = std::make_shared<RBGL::RBGLStringTexture>(QString());
        (*text)->SetFontName("Arial");
        (*text)->SetFontSize(14);
        (*text)->SetBold(true);
    }
    ScorePointsLastUpdated = -1;
    ScoreBonusLastUpdated = -1;
    vedoOrientation = 0;
    InitializeCarSprites();
    InitializeFlyingSprites();
    spriteSea->SetGroup(kGroupDeadly);
    spriteVedo->SetGroup(kGroupFrog);
    spritePresent->SetGroup(kGroupGift);
    NextLevel();
    setFocus();
    SetupComplete = true;
    GameIsRunning = true;
    Run(true, 5);
    emit GameStateChanged();
}

void SpriteSurfaceVedo::StopGame(bool offerScore, bool stopFrameTimer) {
    if (!GameIsRunning) return;
    if (stopFrameTimer) Stop();
    SetupComplete = false;
    BonusPointsUsed = 0;
    CheatKeyStillDown = false;
    for (SpritePtr* s : {&spriteVedo, &spritePresent}) {
        if (*s) (*s)->Close();
        s->reset();
    }
    if (spriteSea) spriteSea->Close();
    spriteSea.reset();
    auto closeAll = [](auto& array) {
        for (auto& s : array) {
            if (s) s->Close();
            s.reset();
        }
    };
    closeAll(spriteCandy);
    closeAll(spriteCar);
    closeAll(spriteRoads);
    closeAll(spriteSnow);
    SetBackdrop(nullptr);
    private_set_menu_bar_visible(true);
    if (offerScore && ScorePoints > 0) CoreEngine::HandleNewsScore(ScorePoints, LevelID);
    GameIsRunning = false;
    emit GameStateChanged();
}

// --- the frame ---

void SpriteSurfaceVedo::Event_NextFrame(double elapsed) {
    if (GlobalMethods::DebuggingEnabledVDL() && elapsed > 0) {
        // A frame with no measurable time has no rate to show.
        const long fps = std::lround(std::min(1.0 / elapsed, 1e9));
        window()->setWindowTitle(QStringLiteral("%1 fps").arg(fps, 2, 10, QLatin1Char('0')));
    }
    if (!SetupComplete || !GameIsRunning) return;
    if (VedoAlive && dNextAllowEatBonusMS < Framework::Microseconds()) {
        BonusPointsUsed += 2;
        dNextAllowEatBonusMS = Framework::Microseconds() + 100000;
    }
    if (SetupComplete) MoveCarsAndCandy();
    if (SetupComplete) GameKeys();
    if (SetupComplete) emit NextFrame();
}

bool SpriteSurfaceVedo::Event_KeyDown(const QString&) { return true; }

void SpriteSurfaceVedo::keyPressEvent(QKeyEvent* event) {
    if (Event_KeyDown(event->text())) event->accept();
}

double SpriteSurfaceVedo::GetVedoHopDelay() const {
    return HopDelayFor(CorePreferences::GetPrefsNumberValue("GameHopDelay"));
}

void SpriteSurfaceVedo::GameKeys() {
    const bool mayHop = !VedoKeyStillDown ||
                        (CorePreferences::GetPrefsBoolValue("AllowKeyDown") && dNextAllowVedoJumpMS < Framework::Microseconds());
    if (VedoAlive) {
        const double length = Framework::Keyboard::AsyncShiftKey() ? 6.0 : 12.0;
        int direction = -1;
        for (int code : kKeyOrder)
            if (KeyTest(kDirections[code].key1) || KeyTest(kDirections[code].key2)) {
                direction = code;
                break;
            }
        if (direction < 0) {
            VedoKeyStillDown = false;
        } else if (mayHop) {
            dNextAllowVedoJumpMS = Framework::Microseconds() + GetVedoHopDelay();
            const float x = spriteVedo->X(), y = spriteVedo->Y();
            const bool inside = (direction == 0 && y > 10) || (direction == 1 && x < 620) ||
                                (direction == 2 && y < 455) || (direction == 3 && x > 2);
            if (inside) {
                if (CorePreferences::GetPrefsBoolValue("VedoHopTurn") || vedoOrientation == direction) {
                    const double step = length + ExtraVedoPower;
                    switch (direction) {
                    case 0: spriteVedo->SetY(static_cast<float>(static_cast<double>(y) - step)); break;
                    case 1: spriteVedo->SetX(static_cast<float>(static_cast<double>(x) + step)); break;
                    case 2: spriteVedo->SetY(static_cast<float>(static_cast<double>(y) + step)); break;
                    default: spriteVedo->SetX(static_cast<float>(static_cast<double>(x) - step)); break;
                    }
                }
                if (vedoOrientation != direction) {
                    vedoOrientation = direction;
                    spriteVedo->SetOrientation(kDirections[direction].orientation);
                }
            }
            VedoKeyStillDown = true;
        }
    }
    if (KeyTest(Key::R)) {
        if (!CheatKeyStillDown) {
            LevelPassPoints = 0;
            NextLevel();
            CheatKeyStillDown = true;
            if (!GameIsRunning) return; // a skip past level 7 won the game
        }
    } else {
        CheatKeyStillDown = false;
    }
    if ((KeyTest(Key::Space) || KeyTest(Key::Return) || KeyTest(Key::KeypadEnter)) && !VedoAlive) {
        BonusPointsUsed += 500;
        LivesRemaining -= 1;
        if (LivesRemaining == 0) {
            StopGame(true, true);
            return;
        }
        spriteVedo->SetX(kStartX);
        spriteVedo->SetY(kStartY);
        if (auto up = Pictures::picVedoUp()) spriteVedo->SetImage(up);
        VedoAlive = true;
    } else if (KeyTest(Key::Escape)) {
        StopGame(true, true);
    }
}

// --- collisions ---

void SpriteSurfaceVedo::Event_Collision(const SpritePtr& first, const SpritePtr& second) {
    if (!SetupComplete || !GameIsRunning) return;
    const bool deadly = (first->Group() == kGroupFrog && second->Group() == kGroupDeadly) ||
                        (first->Group() == kGroupDeadly && second->Group() == kGroupFrog);
    if (deadly) {
        if (!VedoAlive) return;
        VedoAlive = false;
        if (auto dead = Pictures::picVedoDead()) spriteVedo->SetImage(dead);
        if (CoreEngine::sndVedoSplat()) CoreEngine::sndVedoSplat()->Play();
    }
    if ((first == spriteVedo && second == spritePresent) || (first == spritePresent && second == spriteVedo)) {
        spritePresent->SetY(kParkedY);
        LivesRemaining += 1;
        if (CoreEngine::sndPresentSaved()) CoreEngine::sndPresentSaved()->Play();
        NextLevel();
    }
    RBGLSprites::RBGLSpriteSurface::RaiseCollision(first, second);
}

// --- levels ---

void SpriteSurfaceVedo::NextLevel() {
    const bool wasComplete = SetupComplete;
    SetupComplete = false;
    ScorePoints += GetPossibleBonus();
    const std::int32_t n = LevelID + 1;
    if (n == 8) {
        StopGame(true, true);
        CoreEngine::LoadMusic("deckpw.mid");
        return;
    }
    spriteVedo->SetX(kStartX);
    spriteVedo->SetY(kStartY);
    if (auto up = Pictures::picVedoUp()) spriteVedo->SetImage(up);
    LevelPassPoints = 2000 * n;
    auto& random = GlobalMethods::MasterRandom();
    spritePresent->SetX(static_cast<float>(random.InRange(0, 600)));
    const auto gift = spritePresent->Image();
    const std::int32_t h = gift ? gift->Height() : 0;
    // A gift taller than its zone still gets a place: the top of the range.
    spritePresent->SetY(static_cast<float>(random.InRange(38, std::max(38, 90 - h))));
    VedoAlive = true;
    const LevelRow& row = Level(n);
    if (row.music) CoreEngine::LoadMusic(QString::fromLatin1(row.music));
    IncreasedVelocity1 = row.velocity1;
    IncreasedVelocity2 = row.velocity2;
    IncreasedVelocity3 = row.velocity3;
    CandyAccelerationHoriz = row.candyHoriz;
    CandyAccelerationVert = row.candyVert;
    if (n == 7) ExtraVedoPower = -2;
    for (std::int32_t i = 0; i < 8; ++i) {
        const std::int32_t layout = FlyingLayout(n, i);
        RepositionMRVSprite(spriteCandy[static_cast<size_t>(i)], layout >= 0, layout);
    }
    for (auto& candy : spriteCandy) candy->AssignRandomFlyingType();
    for (std::int32_t i = 0; i < 32; ++i) RepositionMRVSprite(spriteCar[static_cast<size_t>(i)], CarShown(n, i), -1);
    LevelID = n;
    SetupComplete = wasComplete;
}

// --- placement ---

SpriteSurfaceVedo::MRVSpritePtr SpriteSurfaceVedo::NewMRVSprite(std::int32_t kind, std::int32_t direction,
                                                                std::int32_t x, std::int32_t y) {
    auto sprite = std::make_shared<MRVSprite>();
    sprite->MRVCurrentFrame = 0;
    sprite->MRVDirection = direction;
    sprite->MRVType = kind;
    sprite->AssignImage();
    sprite->SetX(static_cast<float>(x));
    sprite->SetY(static_cast<float>(y));
    sprite->iInitialX = x;
    sprite->iInitialY = y;
    Attach(sprite);
    return sprite;
}

void SpriteSurfaceVedo::InitializeCarSprites() {
    for (size_t i = 0; i < 32; ++i)
        spriteCar[i] = NewMRVSprite(kCars[i].kind, kCars[i].direction, kCars[i].x, kCars[i].y);
    for (auto& car : spriteCar) car->SetGroup(kGroupDeadly);
}

void SpriteSurfaceVedo::InitializeFlyingSprites() {
    for (size_t i = 0; i < 8; ++i)
        spriteCandy[i] = NewMRVSprite(MRVSprite::kFlyingBoot, -1, kFlyingStart[i][0], kFlyingStart[i][1]);
    for (auto& candy : spriteCandy) candy->SetGroup(kGroupDeadly);
}

void SpriteSurfaceVedo::RepositionMRVSprite(const MRVSpritePtr& sprite, bool show, std::int32_t direction) {
    if (!sprite) throw Framework::NilObjectException("No sprite to reposition");
    sprite->SetX(static_cast<float>(sprite->iInitialX));
    sprite->SetY(show ? static_cast<float>(sprite->iInitialY) : kParkedY);
    if (sprite->IsFlying()) sprite->MRVDirection = show ? direction : -1;
}

// --- motion ---

void SpriteSurfaceVedo::MoveCarsAndCandy() {
    const double m = iGameSpeedMultiplier;
    for (size_t i = 0; i < 32; ++i) {
        MRVSprite& car = *spriteCar[i];
        if (Framework::Microseconds() < car.dNextMoveMicSec) continue;
        double speed;
        if (i <= 6)
            speed = (IncreasedVelocity1 + 0.5) * m;
        else if (i <= 12)
            speed = (IncreasedVelocity2 + 0.8) * m;
        else if (i <= 19)
            speed = -(IncreasedVelocity3 + 1.0) * m;
        else if (i <= 26)
            speed = -(IncreasedVelocity2 + 0.8) * m;
        else
            speed = -(IncreasedVelocity1 + 0.5) * m;
        const auto laneSpeed = static_cast<float>(speed); // held in single precision
        if (car.MRVDirection == -1) continue;
        double x = static_cast<double>(car.X()) + laneSpeed;
        if (car.MRVDirection == 1 && x >= 760) x = -120;
        if (car.MRVDirection == 0 && x <= -120) x = 760;
        car.SetX(static_cast<float>(x));
        car.dNextMoveMicSec = Framework::Microseconds() + 1000;
    }
    for (auto& candyPtr : spriteCandy) {
        MRVSprite& candy = *candyPtr;
        if (Framework::Microseconds() < candy.dNextMoveMicSec) continue;
        if (candy.MRVDirection == -1) continue;
        const double v = (CandyAccelerationVert + 0.5) * m;
        double y = candy.Y();
        if (candy.MRVDirection == 1) {
            y -= v;
            if (y <= 100) candy.MRVDirection = 0;
        } else {
            y += v;
            if (y >= 200) candy.MRVDirection = 1;
        }
        double x = static_cast<double>(candy.X()) + 0.5 + CandyAccelerationHoriz;
        if (x >= 760) x = -120;
        candy.SetX(static_cast<float>(x));
        candy.SetY(static_cast<float>(y));
        candy.dNextMoveMicSec = Framework::Microseconds() + 1000;
    }
}

// --- overlay ---

void SpriteSurfaceVedo::Event_PaintOverlay(const std::shared_ptr<RBGL::RBGLGraphics>& g) {
    if (!SetupComplete || !GameIsRunning) return;
    Framework::PicturePtr lives;
    switch (LivesRemaining) {
    case 1: lives = Pictures::picObjectLife1(); break;
    case 2: lives = Pictures::picObjectLife2(); break;
    case 3: lives = Pictures::picObjectLife3(); break;
    case 4: lives = Pictures::picObjectLife4(); break;
    case 5: lives = Pictures::picObjectLife5(); break;
    default: lives = Pictures::picObjectLifeMore(); break;
    }
    if (lives) g->DrawPicture(lives, 0, 0, RBGL::kOmitted, RBGL::kOmitted, 0, 0, RBGL::kOmitted, RBGL::kOmitted);
    const auto title = Pictures::picObjectLevelTitle();
    if (title) g->DrawPicture(title, 201, 0, RBGL::kOmitted, RBGL::kOmitted, 0, 0, RBGL::kOmitted, RBGL::kOmitted);
    const std::int32_t w = title ? title->Width() : 0;
    if (const auto mark = Pictures::picObjectLevelIndicator())
        for (std::int32_t i = 1; i <= LevelID; ++i)
            g->DrawPicture(mark, 201 + w - 8 + 16 * i, 5, RBGL::kOmitted, RBGL::kOmitted, 0, 0, RBGL::kOmitted,
                           RBGL::kOmitted);
    DrawScore(g);
}

void SpriteSurfaceVedo::DrawScore(const std::shared_ptr<RBGL::RBGLGraphics>& g) {
    g->Bind(); // the text textures draw into whatever is bound
    if (ScorePoints != ScorePointsLastUpdated) {
        scoreString->SetText(QStringLiteral("Score: ") + QString::number(ScorePoints));
        ScorePointsLastUpdated = ScorePoints;
    }
    const std::int32_t bonus = GetPossibleBonus();
    if (bonus != ScoreBonusLastUpdated) {
        bonusString->SetText(QStringLiteral("Possible Bonus: ") + QString::number(bonus));
        ScoreBonusLastUpdated = bonus;
    }
    const auto scoreWidth = static_cast<std::int32_t>(scoreString->Width());
    const auto bonusWidth = static_cast<std::int32_t>(bonusString->Width());
    const std::int32_t m = std::max(scoreWidth, bonusWidth) + 1;
    const auto x = static_cast<float>(Width() - m - 5);
    const auto yS = static_cast<float>(3 + scoreString->Ascent());
    const auto yB = static_cast<float>(3 + bonusString->Height() + bonusString->Ascent());
    auto shadowed = [&](RBGL::RBGLStringTexture& text, float y, QRgb colour) {
        g->SetForeColor(qRgb(136, 136, 136));
        text.Draw(x, y + 1);
        text.Draw(x + 1, y);
        text.Draw(x + 1, y + 1);
        g->SetForeColor(colour);
        text.Draw(x, y);
    };
    shadowed(*scoreString, yS, qRgb(255, 0, 0));
    shadowed(*bonusString, yB, qRgb(0, 0, 255));
}
