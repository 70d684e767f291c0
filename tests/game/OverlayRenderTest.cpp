// The score overlay on a real GL frame: lives, level title and marks, and
// the two shadowed text lines at the top right.
#include <gtest/gtest.h>

#include "game/CoreEngine.h"
#include "game/LocalPreferences.h"
#include "game/SpriteSurfaceVedo.h"
#include "harness/GlWindowFixture.h"
#include "gl/RBGLPicture.h"
#include "platform/system/Clock.h"
#include "platform/system/Paths.h"
#include "platform/system/Random.h"
#include "prefs/CorePreferences.h"
#include "support/GlobalMethods.h"
#include "support/Pictures.h"
#include "harness/TestEnvironment.h"

namespace {

class OverlayTest : public GlWindowTestOf<SpriteSurfaceVedo> {
protected:
    std::shared_ptr<Framework::ManualClock> clock = std::make_shared<Framework::ManualClock>(1e9);
    Framework::ScopedClock scoped{clock};
    SpriteSurfaceVedo*& field = canvas;

    void SetUp() override {
        Framework::Paths::SetSupportFolder(TestEnvironment::SourceDir() + QStringLiteral("/resources"));
        LocalPreferences::InstallHooks();
        CorePreferences::Load();
        GlobalMethods::SetMasterRandom(std::make_shared<Framework::Random>(3u));
        Open();
        field->StartNewGame();
        field->Stop();
    }
    // One game frame, painted.
    void Step() {
        clock->Advance(16000);
        field->Update();
    }
};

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

} // namespace

TEST_F(OverlayTest, FirstFrameShowsLivesLevelScoreAndBonus) {
    Step();
    auto f = Frame();
    EXPECT_TRUE(Shows(f, Pictures::picObjectLife5(), 0, 0));
    EXPECT_TRUE(Shows(f, Pictures::picObjectLevelTitle(), 201, 0));
    // Red score and blue bonus lines at the top right.
    EXPECT_GT(Count(f, QRect(440, 0, 200, 20), 0), 20) << "the red score line";
    EXPECT_GT(Count(f, QRect(440, 18, 200, 24), 2), 20) << "the blue bonus line";
    EXPECT_EQ(Count(f, QRect(0, 200, 640, 200), 2), 0) << "no overlay text lower down";
    EXPECT_EQ(field->scoreString->Text(), "Score: 0");
    EXPECT_EQ(field->bonusString->Text(), "Possible Bonus: 1998");
}

TEST_F(OverlayTest, TextTexturesAreRebuiltOnlyWhenTheirNumberChanges) {
    Step();
    const auto score = field->scoreString->Texture();
    const auto bonus = field->bonusString->Texture();
    clock->Advance(1000); // no drain yet
    field->Update();
    EXPECT_EQ(field->scoreString->Texture(), score);
    EXPECT_EQ(field->bonusString->Texture(), bonus);
    clock->Advance(100000);
    field->Update();
    EXPECT_EQ(field->scoreString->Texture(), score) << "the score did not change";
    EXPECT_NE(field->bonusString->Texture(), bonus) << "the bonus fell";
}

TEST_F(OverlayTest, MarksFollowTheLevelAndLivesPictureTheCount) {
    field->LivesRemaining = 7;
    Step();
    auto f = Frame();
    EXPECT_TRUE(Shows(f, Pictures::picObjectLifeMore(), 0, 0));
    // Mark i starts at 201 + W - 8 + 16 i.
    const int w = Pictures::picObjectLevelTitle()->Width();
    const auto mark = Pictures::picObjectLevelIndicator();
    EXPECT_TRUE(Shows(f, mark, 201 + w - 8 + 16, 5));
    EXPECT_FALSE(Shows(f, mark, 201 + w - 8 + 32, 5)) << "one mark on level 1";
    field->LevelID = 2;
    Step();
    f = Frame();
    EXPECT_TRUE(Shows(f, mark, 201 + w - 8 + 32, 5)) << "a second mark on level 2";
}
