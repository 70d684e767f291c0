// The sea strip kills wherever its pixels are solid, and its collision shape
// is rebuilt from each animation frame. Every frame must leave passages the
// frog can hop through. This scan lays the frog collider's solid body over
// the sea at every place the frog's hops can reach, and the last test does the
// same through the sprite engine's collision shapes.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "ResourceFiles.h"
#include "sprites/SpriteCollider.h"

using namespace ResourceFiles;

namespace {

constexpr int kSeaY = 100;
const char* const kFrames[] = {"picOceanFrame1.png", "picOceanFrame2.png", "picOceanFrame3.png"};

struct Body {
    std::vector<QPoint> pixels; // solid collider pixels, relative to the frog's top-left corner
};

// The collider's solid body turned by quarter turns about the integer centre
// of the frog picture, as the sprite engine turns collision shapes.
Body FrogBody(int quarterTurns) {
    const Framework::PicturePtr collider = Load("picVedoCollider.png");
    Body b;
    if (!collider) return b;
    const int cx = collider->Width() / 2, cy = collider->Height() / 2;
    for (int y = 0; y < collider->Height(); ++y)
        for (int x = 0; x < collider->Width(); ++x) {
            if (!SolidByColour(*collider, x, y)) continue;
            int px = x - cx, py = y - cy;
            for (int t = 0; t < quarterTurns; ++t) std::tie(px, py) = std::pair(-py, px);
            b.pixels.emplace_back(cx + px, cy + py);
        }
    return b;
}

struct Sea {
    int width = 0, height = 0;
    std::vector<bool> solid;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && solid[y * width + x]; }
};

Sea LoadSea(const char* file) {
    Sea s;
    const Framework::PicturePtr pic = Load(file);
    if (!pic) return s;
    s.width = pic->Width();
    s.height = pic->Height();
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) s.solid.push_back(SolidByMask(*pic, x, y));
    return s;
}

// Can the frog, standing with its left edge at x, move through every row of
// the strip from below it to above it without touching solid water?
bool ClearColumn(const Sea& sea, const Body& body, int x) {
    for (int top = kSeaY - 30; top <= kSeaY + sea.height; ++top)
        for (const QPoint& p : body.pixels)
            if (sea.At(x + p.x(), top - kSeaY + p.y())) return false;
    return true;
}

// Left edges the frog's hops can reach on levels 1 to 6: 300 ± multiples of 6
// (hops of 12, or 6 with Shift), from 0 to 624.
std::vector<int> ReachableX() {
    std::vector<int> xs;
    for (int x = 0; x <= 624; x += 6) xs.push_back(x);
    return xs;
}

// Separate passages: reachable columns that are clear, grouped when they lie
// next to each other.
int CountPassages(const std::vector<int>& clear) {
    int passages = 0;
    for (size_t i = 0; i < clear.size(); ++i)
        if (i == 0 || clear[i] - clear[i - 1] > 6) ++passages;
    return passages;
}

TEST(SeaStrip, IsMostlyDeadlyWater) {
    for (const char* f : kFrames) {
        const Sea sea = LoadSea(f);
        ASSERT_GT(sea.width, 0);
        const auto solid = std::count(sea.solid.begin(), sea.solid.end(), true);
        EXPECT_GT(solid, static_cast<long>(sea.solid.size()) * 6 / 10) << f;
    }
}

class SeaPassage : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(SeaPassage, EveryFrameLeavesAtLeastThreePassagesForTheFrogInEveryFacing) {
    const auto [frame, turns] = GetParam();
    const Sea sea = LoadSea(kFrames[frame]);
    const Body body = FrogBody(turns);
    ASSERT_FALSE(body.pixels.empty());
    std::vector<int> clear;
    for (int x : ReachableX())
        if (ClearColumn(sea, body, x)) clear.push_back(x);
    EXPECT_GE(CountPassages(clear), 3) << kFrames[frame] << " facing " << turns;
}

INSTANTIATE_TEST_SUITE_P(FramesAndFacings, SeaPassage, testing::Combine(testing::Range(0, 3), testing::Range(0, 4)));

TEST(SeaStrip, PassagesStayOpenWhileTheFramesChangeUnderAHoppingFrog) {
    // The sea changes frame once a second: a frog half-way across must not
    // find its passage closing. Columns clear in all three frames at once:
    const Body body = FrogBody(0);
    std::vector<Sea> seas;
    for (const char* f : kFrames) seas.push_back(LoadSea(f));
    std::vector<int> clear;
    for (int x : ReachableX())
        if (std::all_of(seas.begin(), seas.end(), [&](const Sea& s) { return ClearColumn(s, body, x); })) clear.push_back(x);
    EXPECT_GE(CountPassages(clear), 3);
}

TEST(SeaStrip, ABodyAsWideAsTheWholeFrogCannotSlipThroughEverywhere) {
    // The scan itself must be able to fail: a frog-wide solid block finds no
    // way where the water is, only in the passages.
    const Sea sea = LoadSea(kFrames[0]);
    Body block;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 22; ++x) block.pixels.emplace_back(x, y);
    int clear = 0;
    for (int x : ReachableX()) clear += ClearColumn(sea, block, x);
    EXPECT_LT(clear, static_cast<int>(ReachableX().size()) / 3);
}

} // namespace

// The same through the sprite engine's own collision shapes: the frog's
// collider picture (white is empty) against each sea frame's mask.
TEST(SeaStrip, CollisionShapesLeavePassagesThroughEveryFrame) {
    const Framework::PicturePtr frogPicture = Load("picVedoCollider.png");
    ASSERT_TRUE(frogPicture);
    RBGLSprites::private_sprite_collider frog(frogPicture, RBGLSprites::kThresholdWhite);
    std::vector<std::unique_ptr<RBGLSprites::private_sprite_collider>> seas;
    for (const char* f : kFrames) {
        const Framework::PicturePtr sea = Load(f);
        ASSERT_TRUE(sea && sea->HasMask()) << f;
        seas.push_back(std::make_unique<RBGLSprites::private_sprite_collider>(sea->Mask(false),
                                                                              RBGLSprites::kThresholdMask));
        seas.back()->Update(0, kSeaY, 0);
    }
    std::vector<int> clear;
    for (int x : ReachableX()) {
        bool open = true;
        for (int top = kSeaY - 30; open && top <= kSeaY + 48; ++top) {
            frog.Update(static_cast<float>(x), static_cast<float>(top), 0);
            for (auto& sea : seas) open = open && !frog.CollidingWith(sea.get());
        }
        if (open) clear.push_back(x);
    }
    EXPECT_GE(CountPassages(clear), 3);
    // And the water really kills: straight up the middle of a frame is not clear everywhere.
    EXPECT_LT(clear.size(), ReachableX().size() / 2);
}
