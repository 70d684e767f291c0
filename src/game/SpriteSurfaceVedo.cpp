/*
 * Puts the game on screen: the sprite surface's frames and collisions are handed to the rules, and
 * the rules' signals are passed on as this widget's own. In return the rules drive the surface as
 * their Stage, starting and stopping its frames. Over the sprites it paints lives, level marks,
 * score and possible bonus. That layout is worked out twice, once as a look with bounds that
 * decides what to repaint and once for the painting itself, so the two must agree.
 */
#include "SpriteSurfaceVedo.h"

#include <QKeyEvent>
#include <QRectF>
#include <algorithm>
#include <cmath>

#include "gl/RBGLGraphics.h"
#include "gl/RBGLPicture.h"
#include "platform/input/Keyboard.h"
#include "support/GlobalMethods.h"
#include "support/Pictures.h"

SpriteSurfaceVedo::SpriteSurfaceVedo(QWidget* parent) : SpriteSurfaceVedo(PlayField::ProgramServices(), parent) {}

SpriteSurfaceVedo::SpriteSurfaceVedo(std::shared_ptr<const PlayField::Services> services, QWidget* parent)
    : RBGLSprites::RBGLSpriteSurface(parent),
      mRules(std::make_unique<PlayFieldRules>(static_cast<PlayField::Stage&>(*this), std::move(services))) {
    // Strong focus lets both a click and the Tab key bring key presses to this widget.
    setFocusPolicy(Qt::StrongFocus);
    connect(mRules.get(), &PlayFieldRules::NextFrame, this, qOverload<>(&SpriteSurfaceVedo::NextFrame));
    connect(mRules.get(), &PlayFieldRules::GameStateChanged, this, &SpriteSurfaceVedo::GameStateChanged);
    connect(mRules.get(), &PlayFieldRules::MenuBarVisibleRequested, this, &SpriteSurfaceVedo::MenuBarVisibleRequested);
    // A pair goes from Event_Collision to the rules and comes back by this signal, so the surface
    // raises the collision after the rules have settled its outcome.
    connect(mRules.get(), &PlayFieldRules::Collision, this,
            [this](const SpritePtr& first, const SpritePtr& second) {
                RBGLSprites::RBGLSpriteSurface::RaiseCollision(first, second);
            });
}

SpriteSurfaceVedo::~SpriteSurfaceVedo() = default;

// --- starting and stopping ---

void SpriteSurfaceVedo::StartNewGame() {
    // The score texts are made anew for every game, so the game's first
    // paint builds both.
    for (auto* text : {&mScoreString, &mBonusString}) {
        *text = std::make_shared<RBGL::RBGLStringTexture>(QString());
        (*text)->SetFontName(QStringLiteral("Arial"));
        (*text)->SetFontSize(14);
        (*text)->SetBold(true);
    }
    // The bonus is never below 0, so -1 cannot match it and the first UpdateScoreTexts fills the
    // new, empty text. Both resets precede the rules' start, which sets the frames going.
    mScorePointsLastUpdated = -1;
    mScoreBonusLastUpdated = -1;
    mRules->StartNewGame();
}

void SpriteSurfaceVedo::StopGame(bool offerScore, bool stopFrameTimer) { mRules->StopGame(offerScore, stopFrameTimer); }

void SpriteSurfaceVedo::StartFrames() {
    // Without a frame timer there is nothing to run yet, so the request is remembered and
    // RaiseOpen carries it out.
    if (FrameTimer())
        Run(true, 5);
    else
        mRunWhenOpen = true;
}

void SpriteSurfaceVedo::StopFrames() {
    // Dropping a waiting request as well keeps RaiseOpen from starting frames for a game stopped
    // before the surface opened.
    mRunWhenOpen = false;
    if (FrameTimer()) Stop();
}

void SpriteSurfaceVedo::RaiseOpen() {
    RBGLSprites::RBGLSpriteSurface::RaiseOpen();
    // Tested after the base has opened, since the timer may not exist earlier. The request is used
    // up even if no game runs any more.
    if (mRunWhenOpen && FrameTimer()) {
        mRunWhenOpen = false;
        if (GameIsRunning()) Run(true, 5);
    }
}

bool SpriteSurfaceVedo::ShiftDown() { return Framework::Keyboard::AsyncShiftKey(); }

// --- the frame ---

void SpriteSurfaceVedo::Event_NextFrame(double elapsed) {
    if (GlobalMethods::DebuggingEnabledVDL() && elapsed > 0) {
        // A frame with no measurable time has no rate to show.
        const long fps = std::lround(std::min(1.0 / elapsed, 1e9));
        // A frame of 0.02 seconds shows "50 fps", one of 0.125 shows "08 fps". The cap of 1e9
        // keeps the rounded rate within a 32-bit long.
        emit FrameRateTitle(QStringLiteral("%1 fps").arg(fps, 2, 10, QLatin1Char('0')));
    }
    mRules->HandleNextFrame();
}

// Claims every key, so keyPressEvent accepts each press and it does not travel on to a parent
// widget.
bool SpriteSurfaceVedo::Event_KeyDown(const QString&) { return true; }

void SpriteSurfaceVedo::keyPressEvent(QKeyEvent* event) {
    if (Event_KeyDown(event->text())) event->accept();
}

void SpriteSurfaceVedo::Event_Collision(const SpritePtr& first, const SpritePtr& second) {
    mRules->HandleCollision(first, second);
}

// --- overlay ---

PlayField::PictureConstant SpriteSurfaceVedo::LivesPicture() const {
    // Counts outside 1 to 5, such as 6, share the last picture.
    switch (LivesRemaining()) {
    case 1: return Pictures::picObjectLife1;
    case 2: return Pictures::picObjectLife2;
    case 3: return Pictures::picObjectLife3;
    case 4: return Pictures::picObjectLife4;
    case 5: return Pictures::picObjectLife5;
    default: return Pictures::picObjectLifeMore;
    }
}

SpriteSurfaceVedo::OverlayLook SpriteSurfaceVedo::LookOfOverlay() {
    OverlayLook look;
    look.shown = SetupComplete() && GameIsRunning() && mScoreString && mBonusString;
    // A hidden overlay keeps the default look, so going from shown to hidden is found by the same
    // comparison as any other change.
    if (!look.shown) return look;
    const PlayField::Services& services = mRules->Services();
    look.lives = services.Picture(LivesPicture());
    look.title = services.Picture(Pictures::picObjectLevelTitle);
    look.mark = services.Picture(Pictures::picObjectLevelIndicator);
    look.level = LevelID();
    const ScoreLayout layout = LayOutScore();
    look.x = layout.x;
    look.yScore = layout.yScore;
    look.yBonus = layout.yBonus;
    // Taken after LayOutScore, which may have just set a new text; read earlier, the texture could
    // belong to the old number.
    look.score = mScoreString->Texture();
    look.bonus = mBonusString->Texture();

    // Where all of that lands: the pictures at their own size, the texts'
    // textures where each of the four draws of a line puts them.
    QRectF box;
    auto picture = [&](const Framework::PicturePtr& p, int x, int y) {
        if (p) box |= QRectF(x, y, p->Width(), p->Height());
    };
    picture(look.lives, 0, 0);
    picture(look.title, 201, 0);
    const std::int32_t w = look.title ? look.title->Width() : 0;
    // With a title 100 wide and level 3 the marks stand at x 309, 325 and 341, one for each level
    // reached.
    for (std::int32_t i = 1; i <= look.level; ++i) picture(look.mark, 201 + w - 8 + 16 * i, 5);
    auto text = [&](RBGL::RBGLStringTexture& t, float y) {
        // The texture is placed half a line height left of x and the same distance above the
        // ascent; the extra 1 in width and height covers the shadow draws at x + 1 and y + 1.
        const float h = static_cast<float>(t.LineHeight()) / 2.0f;
        const auto texture = t.Texture();
        box |= QRectF(look.x - h, y - h - static_cast<float>(t.Ascent()), texture->Width() + 1.0,
                      texture->Height() + 1.0);
    };
    text(*mScoreString, look.yScore);
    text(*mBonusString, look.yBonus);
    // Rounds outward to whole pixels and then adds one on every side, so a box 10 wide becomes 12.
    const QRect whole = box.toAlignedRect().adjusted(-1, -1, 1, 1);
    look.bounds = RBGL::GLIntRect{whole.x(), whole.y(), whole.width(), whole.height()};
    return look;
}

std::optional<RBGLSprites::RBGLSpriteSurface::OverlayChanges> SpriteSurfaceVedo::ChangedOverlay() {
    // The overlay draws nothing but what its look names, within its bounds,
    // and no tiles are painted: a frame redraws the overlay where it was and
    // where it is whenever its look changes.
    const OverlayLook look = LookOfOverlay();
    OverlayChanges changes;
    changes.bounds = look.bounds;
    // Both areas are listed because a shrinking or vanishing overlay must also be cleared where it
    // used to be.
    if (!(look == mShownOverlay)) changes.changed = {mShownOverlay.bounds, look.bounds};
    // Each call replaces the remembered look, so a second call with nothing altered in between
    // reports no change.
    mShownOverlay = look;
    return changes;
}

void SpriteSurfaceVedo::Event_PaintOverlay(const std::shared_ptr<RBGL::RBGLGraphics>& g) {
    // The condition and all positions below match LookOfOverlay; a picture moved here alone could
    // fall outside the bounds given for repainting.
    if (!SetupComplete() || !GameIsRunning() || !mScoreString || !mBonusString) return;
    const PlayField::Services& services = mRules->Services();
    if (const auto lives = services.Picture(LivesPicture())) g->DrawPicture(lives, 0, 0, RBGL::kOmitted, RBGL::kOmitted, 0, 0, RBGL::kOmitted, RBGL::kOmitted);
    const auto title = services.Picture(Pictures::picObjectLevelTitle);
    if (title) g->DrawPicture(title, 201, 0, RBGL::kOmitted, RBGL::kOmitted, 0, 0, RBGL::kOmitted, RBGL::kOmitted);
    // Without a title the marks still appear, starting at x 209.
    const std::int32_t w = title ? title->Width() : 0;
    if (const auto mark = services.Picture(Pictures::picObjectLevelIndicator))
        for (std::int32_t i = 1; i <= LevelID(); ++i)
            g->DrawPicture(mark, 201 + w - 8 + 16 * i, 5, RBGL::kOmitted, RBGL::kOmitted, 0, 0, RBGL::kOmitted,
                           RBGL::kOmitted);
    DrawScore(g);
}

SpriteSurfaceVedo::ScoreLayout SpriteSurfaceVedo::LayOutScore() {
    // The texts must be current before they are measured, or the column would be placed by the
    // width of the previous numbers.
    UpdateScoreTexts();
    const auto scoreWidth = static_cast<std::int32_t>(mScoreString->Width());
    const auto bonusWidth = static_cast<std::int32_t>(mBonusString->Width());
    const std::int32_t m = std::max(scoreWidth, bonusWidth) + 1;
    ScoreLayout layout;
    // Both lines share a left edge set by the wider one. On a surface 640 wide, with texts 80 and
    // 130 wide, m is 131 and x is 504, so the wider text and its shadow end 5 pixels from the
    // right edge.
    layout.x = static_cast<float>(Width() - m - 5);
    layout.yScore = static_cast<float>(3 + mScoreString->Ascent());
    // The y values are baselines: with an ascent of 12 and a height of 16 the score sits at 15 and
    // the bonus at 31.
    layout.yBonus = static_cast<float>(3 + mBonusString->Height() + mBonusString->Ascent());
    return layout;
}

void SpriteSurfaceVedo::UpdateScoreTexts() {
    // A text is set only when its number differs from the one last shown, so unchanged frames keep
    // their text.
    if (ScorePoints() != mScorePointsLastUpdated) {
        mScoreString->SetText(QStringLiteral("Score: ") + QString::number(ScorePoints()));
        mScorePointsLastUpdated = ScorePoints();
    }
    const std::int32_t bonus = GetPossibleBonus();
    if (bonus != mScoreBonusLastUpdated) {
        mBonusString->SetText(QStringLiteral("Possible Bonus: ") + QString::number(bonus));
        mScoreBonusLastUpdated = bonus;
    }
}

void SpriteSurfaceVedo::DrawScore(const std::shared_ptr<RBGL::RBGLGraphics>& g) {
    g->Bind(); // the text textures draw into whatever is bound
    const ScoreLayout layout = LayOutScore();
    const float x = layout.x, yS = layout.yScore, yB = layout.yBonus;
    auto shadowed = [&](RBGL::RBGLStringTexture& text, float y, QRgb colour) {
        // The three grey draws come first, so the coloured text at the unshifted place lies on top
        // of its shadow.
        g->SetForeColor(qRgb(136, 136, 136));
        text.Draw(x, y + 1);
        text.Draw(x + 1, y);
        text.Draw(x + 1, y + 1);
        g->SetForeColor(colour);
        text.Draw(x, y);
    };
    shadowed(*mScoreString, yS, qRgb(255, 0, 0));
    shadowed(*mBonusString, yB, qRgb(0, 0, 255));
}
