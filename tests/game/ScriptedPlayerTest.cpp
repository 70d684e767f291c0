// A scripted player that watches the field and times its hops wins level 1
// with the shipped pictures: the sea and the traffic leave a way through.
// Planning its hops ahead, it wins all seven levels at the default speed and
// at the fastest.
#include <QRect>
#include <numeric>
#include <optional>
#include <vector>

#include "GameFixture.h"

namespace {

// Where a picture's solid pixels lie (alpha from its mask, or not white).
QRect SolidBox(const Framework::PicturePtr& picture) {
    QRect box;
    for (int y = 0; y < picture->Height(); ++y)
        for (int x = 0; x < picture->Width(); ++x) {
            const bool solid = picture->HasMask() ? qRed(picture->MaskIfAny()->Pixel(x, y)) < 128
                                                  : picture->Pixel(x, y) != 0xffffffu;
            if (solid) box |= QRect(x, y, 1, 1);
        }
    return box;
}

class Player {
public:
    explicit Player(SpriteSurfaceVedo& field) : mField(field), mFrogBody(SolidBox(Pictures::picVedoCollider())) {}

    // A column the frog can cross the sea in whatever frame the sea shows,
    // found with the game's own collision shapes.
    float SeaPassage() {
        const std::vector<float> all = SeaPassages(12, 6);
        return all.empty() ? -1 : all.front();
    }

    // Every such column for hops of `hop` pixels up from the start, among
    // the columns `step` apart from the start's, nearest the start first.
    std::vector<float> SeaPassages(float hop, float step) {
        auto& frog = *mField.spriteVedo();
        auto& sea = *mField.spriteSea();
        const float frogX = frog.X(), frogY = frog.Y();
        const auto seaPicture = sea.Image();
        const float seaTop = sea.Y(), seaBottom = sea.Y() + static_cast<float>(seaPicture->Height());
        std::vector<float> open;
        for (float x = 300; x >= 0; x -= step)
            for (float candidate : {x, 600 - x}) {
                if (candidate == 600 - x && x == 300) continue;
                bool clear = true;
                for (auto picture : {Pictures::picOceanFrame1(), Pictures::picOceanFrame2(), Pictures::picOceanFrame3()}) {
                    sea.SetImage(picture);
                    for (float y = 444; clear && y > 60; y -= hop) {
                        if (y + 22 < seaTop || y > seaBottom) continue;
                        frog.SetX(candidate);
                        frog.SetY(y);
                        clear = !frog.CollidingWith(mField.spriteSea());
                    }
                }
                if (clear) open.push_back(candidate);
            }
        sea.SetImage(seaPicture);
        frog.SetX(frogX);
        frog.SetY(frogY);
        return open;
    }

    // Whether the frog at (x, y) stays clear of every moving object for the
    // next `frames` frames, by the objects' boxes and the rules they move by.
    bool Safe(float x, float y, int frames) const {
        const QRectF frog = QRectF(mFrogBody).translated(x, y).adjusted(-3, -3, 3, 3);
        for (int t = 0; t <= frames; ++t) {
            for (size_t i = 0; i < 32; ++i) {
                const MRVSprite& car = *mField.spriteCar()[i];
                if (car.Y() < -500 || !car.Image()) continue;
                if (frog.intersects(QRectF(PredictCarX(car, i, t), car.Y(), car.Image()->Width(), car.Image()->Height())))
                    return false;
            }
            for (const auto& flyer : mField.spriteCandy()) {
                if (flyer->MRVDirection < 0 || !flyer->Image()) continue;
                float fx = flyer->X(), fy = flyer->Y();
                int dir = flyer->MRVDirection;
                const double v = (mField.CandyAccelerationVert() + 0.5) * mField.iGameSpeedMultiplier();
                for (int k = 0; k < t; ++k) {
                    fy = static_cast<float>(dir == 1 ? fy - v : fy + v);
                    if (dir == 1 && fy <= 100) dir = 0;
                    else if (dir == 0 && fy >= 200) dir = 1;
                    fx = static_cast<float>(fx + 0.5 + mField.CandyAccelerationHoriz());
                    if (fx >= 760) fx = -120;
                }
                if (frog.intersects(QRectF(fx, fy, flyer->Image()->Width(), flyer->Image()->Height()))) return false;
            }
        }
        return true;
    }

    // The boxes of every shown object in each of the next `frames` frames
    // (0 is now), stepped as the objects move, one step a frame.
    std::vector<std::vector<QRectF>> Forecast(int frames) const {
        struct Mover {
            float x, y;
            int direction;
            float laneSpeed; // vehicles
            bool flying;
            QSizeF size;
        };
        std::vector<Mover> movers;
        const double m = mField.iGameSpeedMultiplier();
        for (size_t i = 0; i < 32; ++i) {
            const MRVSprite& car = *mField.spriteCar()[i];
            if (car.Y() < -500 || !car.Image()) continue;
            movers.push_back({car.X(), car.Y(), car.MRVDirection, static_cast<float>(LaneSpeed(i) * m), false,
                              QSizeF(car.Image()->Width(), car.Image()->Height())});
        }
        for (const auto& flyer : mField.spriteCandy()) {
            if (flyer->MRVDirection < 0 || !flyer->Image()) continue;
            movers.push_back({flyer->X(), flyer->Y(), flyer->MRVDirection, 0, true,
                              QSizeF(flyer->Image()->Width(), flyer->Image()->Height())});
        }
        const double climb = (mField.CandyAccelerationVert() + 0.5) * m;
        std::vector<std::vector<QRectF>> boxes(static_cast<size_t>(frames) + 1);
        for (auto& frame : boxes) {
            if (&frame != &boxes.front())
                for (Mover& o : movers) {
                    if (o.flying) {
                        double y = o.y;
                        if (o.direction == 1) {
                            y -= climb;
                            if (y <= 100) o.direction = 0;
                        } else {
                            y += climb;
                            if (y >= 200) o.direction = 1;
                        }
                        double x = static_cast<double>(o.x) + 0.5 + mField.CandyAccelerationHoriz();
                        if (x >= 760) x = -120;
                        o.x = static_cast<float>(x);
                        o.y = static_cast<float>(y);
                    } else {
                        double x = static_cast<double>(o.x) + o.laneSpeed;
                        if (o.direction == 1 && x >= 760) x = -120;
                        if (o.direction == 0 && x <= -120) x = 760;
                        o.x = static_cast<float>(x);
                    }
                }
            for (const Mover& o : movers) frame.emplace_back(QPointF(o.x, o.y), o.size);
        }
        return boxes;
    }

    // The quickest hops up (true, two frames: the hop and a frame with the
    // key let go) and waits (false, one frame) that take the frog from
    // (x, y) up to the snow, clear of every box of the forecast in every
    // frame; nothing when no way opens within the forecast.
    std::optional<std::vector<bool>> PlanCrossing(float x, float y, double hop,
                                                  const std::vector<std::vector<QRectF>>& forecast) const {
        std::vector<float> rows{y};
        while (rows.back() > 72) rows.push_back(static_cast<float>(static_cast<double>(rows.back()) - hop));
        const size_t goal = rows.size() - 1;
        auto clear = [&](size_t row, size_t t) {
            const QRectF frog = QRectF(mFrogBody).translated(x, rows[row]).adjusted(-1, -1, 1, 1);
            for (const QRectF& box : forecast[t])
                if (frog.intersects(box)) return false;
            return true;
        };
        // How each (frame, row) was first reached: from the row below by a hop, or by a wait.
        enum class Way : char { None, Start, Wait, Hop };
        const size_t frames = forecast.size();
        std::vector<std::vector<Way>> way(frames, std::vector<Way>(rows.size(), Way::None));
        way[0][0] = Way::Start;
        for (size_t t = 0; t + 1 < frames; ++t)
            for (size_t row = 0; row < goal; ++row) {
                if (way[t][row] == Way::None) continue;
                if (way[t + 1][row] == Way::None && clear(row, t + 1)) way[t + 1][row] = Way::Wait;
                if (t + 2 < frames && way[t + 2][row + 1] == Way::None && clear(row + 1, t + 1) &&
                    clear(row + 1, t + 2)) {
                    way[t + 2][row + 1] = Way::Hop;
                    if (row + 1 == goal) {
                        std::vector<bool> moves;
                        for (size_t at = t + 2, r = goal; way[at][r] != Way::Start;) {
                            const bool hopped = way[at][r] == Way::Hop;
                            moves.insert(moves.begin(), hopped);
                            at -= hopped ? 2 : 1;
                            r -= hopped ? 1 : 0;
                        }
                        return moves;
                    }
                }
            }
        return std::nullopt;
    }

private:
    // The lane speed of a vehicle by its index, at speed factor 1.
    double LaneSpeed(size_t index) const {
        return index <= 6    ? (mField.IncreasedVelocity1() + 0.5)
               : index <= 12 ? (mField.IncreasedVelocity2() + 0.8)
               : index <= 19 ? -(mField.IncreasedVelocity3() + 1.0)
               : index <= 26 ? -(mField.IncreasedVelocity2() + 0.8)
                             : -(mField.IncreasedVelocity1() + 0.5);
    }

    float PredictCarX(const MRVSprite& car, size_t index, int t) const {
        const double speed = LaneSpeed(index) * mField.iGameSpeedMultiplier();
        double x = car.X();
        for (int k = 0; k < t; ++k) {
            x += static_cast<float>(speed);
            if (car.MRVDirection == 1 && x >= 760) x = -120;
            if (car.MRVDirection == 0 && x <= -120) x = 760;
        }
        return static_cast<float>(x);
    }

    SpriteSurfaceVedo& mField;
    QRect mFrogBody;
};

} // namespace

// A player's hands: fresh key presses, turns, and walks along a row, frame
// by frame; a frog hit while the game runs is noted.
class PlayingTest : public GameTest {
protected:
    int frame = 0;
    bool died = false;

    void SetUp() override {
        GameTest::SetUp();
        QObject::connect(field, &RBGLSprites::RBGLSpriteSurface::Collision,
                         [this](RBGLSprites::RBGLSpritePtr, RBGLSprites::RBGLSpritePtr) {
                             died = died || (field->GameIsRunning() && !field->VedoAlive());
                         });
    }
    void Wait() {
        Frame();
        ++frame;
    }
    // A key pressed for one frame and let go for one: every press is fresh.
    void Press(int key, bool shift = false) {
        Framework::Keyboard::SetModifiers(shift ? Qt::ShiftModifier : Qt::NoModifier);
        Framework::Keyboard::Press(key);
        Wait();
        Framework::Keyboard::Release(key);
        Framework::Keyboard::SetModifiers(Qt::NoModifier);
        Wait();
    }
    // Turns the frog first where a press only turns it.
    void Face(int key, int code) {
        if (field->vedoOrientation() != code) Press(key);
    }
    // Hop and short hop of the level being played.
    double HopLength() const { return 12 + field->ExtraVedoPower(); }
    double ShortHop() const { return 6 + field->ExtraVedoPower(); }
    // Sideways until the frog stands less than `within` from x: long hops,
    // then short ones; a gap shorter than a short hop is closed by a long hop
    // past it and short ones back. Meeting the gift on the way ends the walk.
    void WalkTo(float x, float within) {
        const std::int32_t level = field->LevelID();
        for (int steps = 0; field->GameIsRunning() && field->LevelID() == level && !died &&
                            std::abs(x - FrogX()) >= within && steps < 200;
             ++steps) {
            const float dx = x - FrogX();
            const int key = dx > 0 ? Key::Right : Key::Left;
            Face(key, dx > 0 ? 1 : 3);
            Press(key, std::abs(dx) < HopLength() && std::abs(dx) >= ShortHop());
        }
    }
};

TEST_F(PlayingTest, ScriptedPlayerWinsTheFirstLevel) {
    Start();
    Player player(*field);
    const float passage = player.SeaPassage();
    ASSERT_GE(passage, 0) << "the sea leaves no way through";

    // Line up with the passage on the safe verge at the start.
    WalkTo(passage, 1);
    ASSERT_EQ(FrogX(), passage);
    Face(Key::Up, 0);

    const float giftX = field->spritePresent()->X();
    while (field->LevelID() == 1 && field->GameIsRunning() && !died && frame < 20000) {
        const float x = FrogX(), y = FrogY();
        if (y > 72) {
            // Up through the traffic, the flyers and the sea when the next
            // place stays clear; at 72 the frog is above everything deadly.
            if (player.Safe(x, y - 12, 40))
                Press(Key::Up);
            else if (!player.Safe(x, y, 4) && y < 444 && player.Safe(x, y + 12, 40)) {
                Face(Key::Down, 2);
                Press(Key::Down);
                Face(Key::Up, 0);
            } else {
                Wait();
            }
        } else if (std::abs(x - giftX) >= 6) {
            // The snow field above the sea is safe: walk over to the gift.
            WalkTo(giftX, 6);
        } else {
            Face(Key::Up, 0);
            Press(Key::Up);
        }
    }
    EXPECT_FALSE(died) << "the frog was hit at (" << FrogX() << ", " << FrogY() << ") after " << frame << " frames";
    EXPECT_EQ(field->LevelID(), 2) << "after " << frame << " frames at (" << FrogX() << ", " << FrogY() << ")";
    EXPECT_GT(field->ScorePoints(), 0);
}

// Whole games at a "GameSpeedModifier" setting: the player lines up with a
// way through the sea, plans its hops through the traffic, the flyers and
// the sea, walks over the snow to the gift and takes it, level after level.
class AllLevelsTest : public PlayingTest, public testing::WithParamInterface<std::int32_t> {
protected:
    void SetUp() override {
        PlayingTest::SetUp();
        ASSERT_TRUE(CorePreferences::SetPrefsValue(QStringLiteral("GameSpeedModifier"), GetParam()));
    }
};

TEST_P(AllLevelsTest, ScriptedPlayerWinsAllSevenLevels) {
    Start();
    // "GameSpeedModifier" 0 is the default speed, 4 the fastest.
    ASSERT_FLOAT_EQ(field->iGameSpeedMultiplier(), GetParam() == 4 ? 3.0f : 1.0f);
    Player player(*field);
    for (std::int32_t level = 1; level <= 7; ++level) {
        ASSERT_EQ(field->LevelID(), level);
        ASSERT_TRUE(field->GameIsRunning());
        const std::vector<float> passages = player.SeaPassages(static_cast<float>(HopLength()),
                                                               static_cast<float>(std::gcd(static_cast<int>(HopLength()), static_cast<int>(ShortHop()))));
        ASSERT_FALSE(passages.empty()) << "the sea leaves no way through on level " << level;

        // Up to the snow in the first column of the sea's passages that the traffic lets through.
        bool crossed = false;
        for (size_t i = 0; i < passages.size() && i < 6 && !crossed; ++i) {
            WalkTo(passages[i], 1);
            ASSERT_EQ(FrogX(), passages[i]) << "level " << level;
            Face(Key::Up, 0);
            const auto forecast = player.Forecast(1800);
            const auto plan = player.PlanCrossing(FrogX(), FrogY(), HopLength(), forecast);
            if (!plan) continue;
            for (bool hop : *plan) {
                if (hop)
                    Press(Key::Up);
                else
                    Wait();
            }
            crossed = true;
        }
        ASSERT_TRUE(crossed) << "no way up through level " << level << " at speed setting " << GetParam();
        ASSERT_FALSE(died) << "the frog was hit at (" << FrogX() << ", " << FrogY() << ") on level " << level;
        ASSERT_LE(FrogY(), 72) << "level " << level;

        // Over the snow to the gift, and up into it.
        const float giftX = field->spritePresent()->X();
        WalkTo(giftX, 6);
        if (field->GameIsRunning() && field->LevelID() == level) Face(Key::Up, 0);
        for (int hops = 0; field->LevelID() == level && field->GameIsRunning() && hops < 10; ++hops) Press(Key::Up);
        ASSERT_FALSE(died) << "the frog was hit on the snow of level " << level;
        ASSERT_TRUE(level == 7 || field->LevelID() == level + 1) << "the gift of level " << level << " was not taken";
    }
    // The seventh gift wins the game: its score, with level 7, goes to the table.
    EXPECT_FALSE(field->GameIsRunning());
    EXPECT_EQ(field->LevelID(), 7);
    ASSERT_EQ(engine->offers.size(), 1u);
    EXPECT_EQ(engine->offers.front().second, 7);
    EXPECT_EQ(engine->offers.front().first, field->ScorePoints());
    EXPECT_GT(field->ScorePoints(), 0);
}

INSTANTIATE_TEST_SUITE_P(Speeds, AllLevelsTest, testing::Values(0, 4),
                         [](const testing::TestParamInfo<std::int32_t>& info) {
                             return std::string(info.param == 0 ? "DefaultSpeed" : "FastestSpeed");
                         });
