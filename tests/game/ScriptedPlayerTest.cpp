// A scripted player that watches the field and times its hops wins level 1
// with the shipped pictures: the sea and the traffic leave a way through.
#include <QRect>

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
        auto& frog = *mField.spriteVedo();
        auto& sea = *mField.spriteSea();
        const float frogX = frog.X(), frogY = frog.Y();
        const auto seaPicture = sea.Image();
        float best = -1;
        for (float x = 300; best < 0 && x >= 0; x -= 6)
            for (float candidate : {x, 600 - x}) {
                bool open = true;
                for (auto picture : {Pictures::picOceanFrame1(), Pictures::picOceanFrame2(), Pictures::picOceanFrame3()}) {
                    sea.SetImage(picture);
                    for (float y = 84; open && y <= 156; y += 12) {
                        frog.SetX(candidate);
                        frog.SetY(y);
                        open = !frog.CollidingWith(mField.spriteSea());
                    }
                }
                if (open && best < 0) best = candidate;
            }
        sea.SetImage(seaPicture);
        frog.SetX(frogX);
        frog.SetY(frogY);
        return best;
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
                const double v = mField.CandyAccelerationVert() + 0.5;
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

private:
    float PredictCarX(const MRVSprite& car, size_t index, int t) const {
        double speed = index <= 6    ? (mField.IncreasedVelocity1() + 0.5)
                       : index <= 12 ? (mField.IncreasedVelocity2() + 0.8)
                       : index <= 19 ? -(mField.IncreasedVelocity3() + 1.0)
                       : index <= 26 ? -(mField.IncreasedVelocity2() + 0.8)
                                     : -(mField.IncreasedVelocity1() + 0.5);
        speed *= mField.iGameSpeedMultiplier();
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

TEST_F(GameTest, ScriptedPlayerWinsTheFirstLevel) {
    Start();
    Player player(*field);
    const float passage = player.SeaPassage();
    ASSERT_GE(passage, 0) << "the sea leaves no way through";

    bool died = false;
    QObject::connect(field, &RBGLSprites::RBGLSpriteSurface::Collision,
                     [&](RBGLSprites::RBGLSpritePtr, RBGLSprites::RBGLSpritePtr) { died = died || !field->VedoAlive(); });
    int frame = 0;
    // A key is pressed for one frame and let go for one: every press is fresh.
    auto press = [&](int key, bool shift = false) {
        Framework::Keyboard::SetModifiers(shift ? Qt::ShiftModifier : Qt::NoModifier);
        Framework::Keyboard::Press(key);
        Frame();
        Framework::Keyboard::Release(key);
        Framework::Keyboard::SetModifiers(Qt::NoModifier);
        Frame();
        frame += 2;
    };
    auto face = [&](int key, int code) {
        if (field->vedoOrientation() != code) press(key);
    };
    // Line up with the passage on the safe verge at the start.
    while (FrogX() != passage && frame < 400) {
        const float dx = passage - FrogX();
        const int key = dx > 0 ? Key::Right : Key::Left;
        face(key, dx > 0 ? 1 : 3);
        press(key, std::abs(dx) < 12);
    }
    ASSERT_EQ(FrogX(), passage);
    face(Key::Up, 0);

    const float giftX = field->spritePresent()->X(), giftY = field->spritePresent()->Y();
    while (field->LevelID() == 1 && field->GameIsRunning() && !died && frame < 20000) {
        const float x = FrogX(), y = FrogY();
        if (y > 72) {
            // Up through the traffic, the flyers and the sea when the next
            // place stays clear; at 72 the frog is above everything deadly.
            if (player.Safe(x, y - 12, 40))
                press(Key::Up);
            else if (!player.Safe(x, y, 4) && y < 444 && player.Safe(x, y + 12, 40)) {
                face(Key::Down, 2);
                press(Key::Down);
                face(Key::Up, 0);
            } else {
                Frame();
                ++frame;
            }
        } else if (std::abs(x - giftX) >= 6) {
            (void)giftY;
            // The snow field above the sea is safe: walk over to the gift.
            const int key = giftX > x ? Key::Right : Key::Left;
            face(key, giftX > x ? 1 : 3);
            press(key, std::abs(giftX - x) < 12);
        } else {
            face(Key::Up, 0);
            press(Key::Up);
        }
    }
    EXPECT_FALSE(died) << "the frog was hit at (" << FrogX() << ", " << FrogY() << ") after " << frame << " frames";
    EXPECT_EQ(field->LevelID(), 2) << "after " << frame << " frames at (" << FrogX() << ", " << FrogY() << ")";
    EXPECT_GT(field->ScorePoints(), 0);
}
