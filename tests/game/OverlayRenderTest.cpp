// The score overlay on a real GL frame: lives, level title and marks, and
// the two shadowed text lines at the top right; and a game window shown and
// started at once.
#include <gtest/gtest.h>

#include "ShippedGame.h"
#include "game/wndGame.h"
#include "gl/RBGLPicture.h"
#include "gl/RBGLStringTexture.h"
#include "harness/GlWindowFixture.h"
#include "sprites/SpriteTimer.h"
#include "support/Pictures.h"

namespace {

namespace Key = Framework::KeyCode;

class OverlayTest : public GlWindowTestOf<SpriteSurfaceVedo> {
protected:
    SteppedFrames frames;
    SpriteSurfaceVedo*& field = canvas;

    void SetUp() override {
        ASSERT_TRUE(ShippedGameData(3));
        Framework::Keyboard::Clear();
        Open();
    }
    void Begin() {
        field->StartNewGame();
        field->Stop(); // frames come from the test
        // Nothing moving can reach the frog at its start.
        for (const auto& flyer : field->spriteCandy()) flyer->MRVDirection = -1;
    }
    void Step(double microseconds = 16000) { frames.Step(field, microseconds); }
    void Tap(int key) { frames.Tap(field, key); }
    // A vehicle kills the frog; Space brings it back at the cost of a life.
    void LoseALife() {
        const auto& car = field->spriteCar()[3];
        car->SetX(field->spriteVedo()->X());
        car->SetY(field->spriteVedo()->Y());
        Step();
        car->SetY(-1000);
        ASSERT_FALSE(field->VedoAlive());
        Tap(Key::Space);
    }
    void ReachGift() {
        field->spritePresent()->SetX(field->spriteVedo()->X());
        field->spritePresent()->SetY(field->spriteVedo()->Y());
        Step();
    }
};

bool IsRed(QRgb p) { return qRed(p) > 240 && qGreen(p) < 20 && qBlue(p) < 20; }
bool IsBlue(QRgb p) { return qBlue(p) > 240 && qRed(p) < 20 && qGreen(p) < 20; }
bool IsShadowGrey(QRgb p) {
    return std::abs(qRed(p) - 136) <= 3 && std::abs(qGreen(p) - 136) <= 3 && std::abs(qBlue(p) - 136) <= 3;
}

// How many pixels of the region are mostly of this channel.
int Count(const Framework::PicturePtr& f, const QRect& r, int channel) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = f->Pixel(x, y);
            const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
            if (c[channel] > 200 && c[(channel + 1) % 3] < 60 && c[(channel + 2) % 3] < 60) ++n;
        }
    return n;
}

// The box of the pixels of a region that pass the test.
template <class Test> QRect Ink(const Framework::PicturePtr& f, const QRect& region, Test test) {
    QRect box;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (test(f->Pixel(x, y))) box |= QRect(x, y, 1, 1);
    return box;
}

// Whether the frame shows the picture at (x0, y0), pixel for pixel where the
// picture is opaque.
bool Shows(const Framework::PicturePtr& f, const Framework::PicturePtr& picture, int x0, int y0) {
    int same = 0, opaque = 0;
    for (int y = 0; y < picture->Height(); ++y)
        for (int x = 0; x < picture->Width(); ++x)
            if (!picture->HasMask() || qRed(picture->MaskIfAny()->Pixel(x, y)) == 0) {
                ++opaque;
                const QRgb a = f->Pixel(x0 + x, y0 + y), b = picture->Pixel(x, y);
                same += std::abs(qRed(a) - qRed(b)) < 8 && std::abs(qGreen(a) - qGreen(b)) < 8 &&
                        std::abs(qBlue(a) - qBlue(b)) < 8;
            }
    return opaque > 0 && same > opaque * 95 / 100;
}

const QRect kScoreBand(400, 0, 240, 19);
const QRect kBonusBand(400, 19, 240, 22);

} // namespace

TEST_F(OverlayTest, FirstFrameShowsLivesLevelScoreAndBonus) {
    Begin();
    Step();
    auto f = Frame();
    EXPECT_TRUE(Shows(f, Pictures::picObjectLife5(), 0, 0));
    EXPECT_TRUE(Shows(f, Pictures::picObjectLevelTitle(), 201, 0));
    // Red score and blue bonus lines at the top right.
    EXPECT_GT(Count(f, kScoreBand, 0), 20) << "the red score line";
    EXPECT_GT(Count(f, kBonusBand, 2), 20) << "the blue bonus line";
    EXPECT_EQ(Count(f, QRect(0, 200, 640, 200), 2), 0) << "no overlay text lower down";
    EXPECT_EQ(field->scoreString()->Text(), "Score: 0");
    EXPECT_EQ(field->bonusString()->Text(), "Possible Bonus: 1998");
}

TEST_F(OverlayTest, TextTexturesAreRebuiltOnlyWhenTheirNumberChanges) {
    Begin();
    Step();
    const auto score = field->scoreString()->Texture();
    const auto bonus = field->bonusString()->Texture();
    Step(1000); // no drain yet
    EXPECT_EQ(field->scoreString()->Texture(), score);
    EXPECT_EQ(field->bonusString()->Texture(), bonus);
    Step(100000);
    EXPECT_EQ(field->scoreString()->Texture(), score) << "the score did not change";
    EXPECT_NE(field->bonusString()->Texture(), bonus) << "the bonus fell";
}

TEST_F(OverlayTest, TheLivesPictureFollowsTheCount) {
    Begin();
    const PlayField::PictureConstant pictures[] = {nullptr, Pictures::picObjectLife1, Pictures::picObjectLife2,
                                                   Pictures::picObjectLife3, Pictures::picObjectLife4,
                                                   Pictures::picObjectLife5};
    for (int lives = 5; lives >= 1; --lives) {
        ASSERT_EQ(field->LivesRemaining(), lives);
        Step();
        EXPECT_TRUE(Shows(Frame(), pictures[lives](), 0, 0)) << lives << " lives";
        if (lives > 1) LoseALife();
    }
    ReachGift(); // one more life
    ReachGift();
    ASSERT_EQ(field->LivesRemaining(), 3);
    for (int i = 0; i < 4; ++i) ReachGift();
    ASSERT_EQ(field->LivesRemaining(), 7);
    Step();
    EXPECT_TRUE(Shows(Frame(), Pictures::picObjectLifeMore(), 0, 0)) << "seven lives";
}

TEST_F(OverlayTest, OneLevelMarkPerLevelBesideTheTitle) {
    Begin();
    // Mark i starts at 201 + W - 8 + 16 i, W the title's width.
    const int w = Pictures::picObjectLevelTitle()->Width();
    const auto mark = Pictures::picObjectLevelIndicator();
    for (int level = 1; level <= 4; ++level) {
        ASSERT_EQ(field->LevelID(), level);
        Step();
        const auto f = Frame();
        for (int i = 1; i <= level; ++i) EXPECT_TRUE(Shows(f, mark, 201 + w - 8 + 16 * i, 5)) << level << ":" << i;
        EXPECT_FALSE(Shows(f, mark, 201 + w - 8 + 16 * (level + 1), 5)) << "no mark beyond level " << level;
        ReachGift();
    }
}

TEST_F(OverlayTest, TheWiderLineEndsSixPixelsFromTheRightEdgeAndBothStartTogether) {
    Begin();
    Step();
    const auto f = Frame();
    const QRect score = Ink(f, kScoreBand, IsRed), bonus = Ink(f, kBonusBand, IsBlue);
    ASSERT_FALSE(score.isEmpty());
    ASSERT_FALSE(bonus.isEmpty());
    const int bonusWidth = static_cast<int>(field->bonusString()->Width());
    ASSERT_GT(bonusWidth, static_cast<int>(field->scoreString()->Width())) << "the bonus line is the wider one here";
    // Where a line's ink lies from where it is drawn, read from each text
    // drawn alone at a known place: the glyphs' own margins then drop out.
    auto inkFromOrigin = [&](RBGL::RBGLStringTexture& text, bool (*solid)(QRgb), QRgb colour) {
        const int x0 = 100, y0 = 300;
        auto g = field->Graphics();
        g->SetForeColor(colour);
        text.Draw(static_cast<float>(x0), static_cast<float>(y0));
        return Ink(Frame(), QRect(0, y0 - 30, 640, 40), solid).translated(-x0, 0);
    };
    const QRect bonusAlone = inkFromOrigin(*field->bonusString(), IsBlue, qRgb(0, 0, 255));
    const QRect scoreAlone = inkFromOrigin(*field->scoreString(), IsRed, qRgb(255, 0, 0));
    // The wider line ends 6 pixels from the right edge: drawn from x, its
    // whole width takes it to 640 - 6.
    const int x = 640 - 6 - bonusWidth;
    EXPECT_EQ(bonus.right(), x + bonusAlone.right());
    EXPECT_EQ(bonus.left(), x + bonusAlone.left());
    EXPECT_EQ(score.left(), x + scoreAlone.left()) << "the narrower line starts where the wider one does";
}

TEST_F(OverlayTest, EachLineHasItsGreyShadowOnePixelRightAndDown) {
    Begin();
    Step();
    const auto f = Frame();
    // Under a pixel fully in the line's colour, the three shadow copies at
    // (+1, 0), (0, +1) and (+1, +1) cover the pixels right, below and
    // diagonally below it: what shows there is shadow grey (a little of the
    // backdrop at a glyph's soft edge) or the colour drawn over it.
    const struct {
        const char* name;
        QRect band;
        bool (*solid)(QRgb);
        int colour; // the channel of the line's colour
    } lines[] = {{"score", kScoreBand, IsRed, 0}, {"bonus", kBonusBand, IsBlue, 2}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.name);
        int solid = 0, greys = 0;
        for (int y = line.band.top(); y <= line.band.bottom(); ++y)
            for (int x = line.band.left(); x <= line.band.right(); ++x) {
                greys += IsShadowGrey(f->Pixel(x, y));
                if (!line.solid(f->Pixel(x, y))) continue;
                ++solid;
                for (const QPoint d : {QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
                    const QRgb p = f->Pixel(x + d.x(), y + d.y());
                    const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
                    const int a = c[(line.colour + 1) % 3], b = c[(line.colour + 2) % 3];
                    EXPECT_TRUE(a <= 150 && b <= 150 && std::abs(a - b) <= 8)
                        << "at " << x + d.x() << "," << y + d.y() << ": " << c[0] << " " << c[1] << " " << c[2];
                }
            }
        EXPECT_GT(solid, 30);
        EXPECT_GT(greys, 10) << "pure shadow grey shows beside the text";
    }
}

TEST_F(OverlayTest, BothLinesMoveRightWhenTheBonusLineShrinks) {
    Begin();
    LoseALife();
    while (field->LevelPassPoints() - field->BonusPointsUsed() > 1000) Step(100001);
    ASSERT_EQ(field->bonusString()->Text(), "Possible Bonus: 1000");
    const auto before = Frame();
    const int wideBefore = static_cast<int>(field->bonusString()->Width());
    Step(100001);
    ASSERT_EQ(field->bonusString()->Text(), "Possible Bonus: 998");
    const auto after = Frame();
    const int shrink = wideBefore - static_cast<int>(field->bonusString()->Width());
    ASSERT_GT(shrink, 4) << "a digit fewer";
    const QRect scoreBefore = Ink(before, kScoreBand, IsRed), scoreAfter = Ink(after, kScoreBand, IsRed);
    const QRect bonusBefore = Ink(before, kBonusBand, IsBlue), bonusAfter = Ink(after, kBonusBand, IsBlue);
    EXPECT_EQ(scoreAfter.left() - scoreBefore.left(), shrink) << "the score line moves with the bonus line";
    EXPECT_EQ(bonusAfter.left() - bonusBefore.left(), shrink);
    EXPECT_EQ(bonusAfter.right(), bonusBefore.right()) << "the wider line still ends at the same margin";
}

TEST_F(OverlayTest, NothingIsDrawnBeforeAGameStartsOrAfterItStops) {
    // Nothing but the overlay could draw on black here: no game, no backdrop.
    auto drawnAnything = [](const Framework::PicturePtr& f) {
        return !Ink(f, QRect(0, 0, 640, 60), [](QRgb p) { return qRed(p) + qGreen(p) + qBlue(p) > 30; }).isEmpty();
    };
    Step();
    EXPECT_FALSE(drawnAnything(Frame())) << "before the game";
    Begin();
    Step();
    ASSERT_TRUE(drawnAnything(Frame())) << "during the game";
    field->StopGame(false, true);
    Step();
    EXPECT_FALSE(drawnAnything(Frame())) << "after the game";
    EXPECT_EQ(field->Backdrop(), nullptr);
}

// --- a game window on the screen ---

class GameWindowOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ShippedGameData(3));
        Framework::Keyboard::Clear();
    }
};

TEST_F(GameWindowOnScreen, AGameStartedAsItsWindowIsShownRuns) {
    QPointer<wndGame> game = new wndGame();
    game->show();
    EXPECT_NO_THROW(game->ssGame()->StartNewGame());
    int frames = 0;
    QObject::connect(game->ssGame(), qOverload<>(&SpriteSurfaceVedo::NextFrame), [&] { ++frames; });
    EXPECT_TRUE(WaitFor([&] { return frames >= 3; })) << "the frame loop did not run";
    EXPECT_TRUE(game->ssGame()->GameIsRunning());
    delete game.data();
}

TEST_F(GameWindowOnScreen, NewGameRunsAsSoonAsItIsAskedForAndEscapeClosesItsWindow) {
    CoreEngine::StartNewGame();
    QPointer<wndGame> game = CoreEngine::GameWindow();
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->isVisible());
    EXPECT_TRUE(game->ssGame()->GameIsRunning()) << "started before the call returns";
    int frames = 0;
    QObject::connect(game->ssGame(), qOverload<>(&SpriteSurfaceVedo::NextFrame), [&] { ++frames; });
    ASSERT_TRUE(WaitFor([&] { return frames >= 3; }));
    Framework::Keyboard::Press(Key::Escape);
    EXPECT_TRUE(WaitFor([&] { return !game || !game->isVisible(); })) << "Escape did not end the game";
    Framework::Keyboard::Release(Key::Escape);
    if (game) {
        EXPECT_FALSE(game->ssGame()->GameIsRunning());
    }
}
