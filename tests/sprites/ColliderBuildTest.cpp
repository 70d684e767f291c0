// Making a shape: solid pixels, run sets, the bounding radius and the mask test.
#include "ColliderTestSupport.h"
#include "platform/app/Exceptions.h"

namespace ColliderTest {
using Framework::Picture;

// The picture is checked on construction, so a shape without one never exists.
TEST(ColliderBuild, NullPictureThrows) {
    EXPECT_THROW(Shape(nullptr, 256), Framework::NilObjectException);
}

// Construction does not scan the picture. Until the first run set is built, the radius is half the
// diagonal, an upper limit for any solid pixel, and Refined stays false.
TEST(ColliderBuild, NewShapeHasSizeAndHalfDiagonalButNoRuns) {
    Shape shape(Picture::New(6, 8), 256);
    EXPECT_EQ(Probe::Width(shape), 6.0f);
    EXPECT_EQ(Probe::Height(shape), 8.0f);
    EXPECT_EQ(Probe::RadiusSquared(shape), 25.0f) << "3² + 4²";
    EXPECT_FALSE(Probe::Refined(shape));
    EXPECT_TRUE(Probe::Horizontal(shape).empty());
    EXPECT_TRUE(Probe::Vertical(shape).empty());
}

// The picture is drawn as text, with # for a solid pixel. Each run in a set takes four numbers:
// start x, start y, end x, end y.
struct RunCase {
    const char* name;
    std::vector<std::string> art;
    Set horizontal;
    Set vertical;
};

class ColliderRuns : public testing::TestWithParam<RunCase> {};

// Endpoints are the first and last solid pixel indices, rows top down and
// columns left to right.
TEST_P(ColliderRuns, HorizontalAndVerticalSetsHoldRunsInScanOrder) {
    const RunCase& c = GetParam();
    // Each direction gets a fresh shape, so neither result can depend on the other set having been
    // built first.
    auto h = FromArt(c.art);
    Probe::BuildHorizontal(*h);
    EXPECT_EQ(Probe::Horizontal(*h), c.horizontal);
    auto v = FromArt(c.art);
    Probe::BuildVertical(*v);
    EXPECT_EQ(Probe::Vertical(*v), c.vertical);
}

// A run still open at the end of a row or column must be closed there: "##.#" gives 0..1 and then
// 3..3. A single pixel is a run whose start and end are equal, which is why a full row of five
// yields five such runs in the vertical set.
INSTANTIATE_TEST_SUITE_P(
    Pictures, ColliderRuns,
    testing::Values(
        RunCase{
            "FullRow", {"#####"}, {0, 0, 4, 0}, {0, 0, 0, 0, 1, 0, 1, 0, 2, 0, 2, 0, 3, 0, 3, 0, 4, 0, 4, 0}},
        RunCase{"SinglePixelIsZeroLength", {"..#.."}, {2, 0, 2, 0}, {2, 0, 2, 0}},
        RunCase{"RunOpenAtRowEnd", {"##.#"}, {0, 0, 1, 0, 3, 0, 3, 0}, {0, 0, 0, 0, 1, 0, 1, 0, 3, 0, 3, 0}},
        RunCase{"EmptyRowsAndColumnsGiveNothing",
                {"#..", "...", ".##"},
                {0, 0, 0, 0, 1, 2, 2, 2},
                {0, 0, 0, 0, 1, 2, 1, 2, 2, 2, 2, 2}},
        RunCase{"ColumnRunsEndAtLastRow",
                {"#.", "#.", ".#"},
                {0, 0, 0, 0, 0, 1, 0, 1, 1, 2, 1, 2},
                {0, 0, 0, 1, 1, 2, 1, 2}},
        RunCase{"TwoRunsInOneRow", {"##..###."}, {0, 0, 1, 0, 4, 0, 6, 0}, {0, 0, 0, 0, 1, 0, 1, 0, 4, 0,
                                                                            4, 0, 5, 0, 5, 0, 6, 0, 6, 0}},
        RunCase{"AllWhite", {"...", "..."}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// One pixel colour, the threshold given to the shape, and whether the pixel must count as solid.
struct ThresholdCase {
    const char* name;
    QRgb colour;
    int threshold;
    bool solid;
};

class ColliderThreshold : public testing::TestWithParam<ThresholdCase> {};

// Empty only when red, green and blue all reach the threshold.
TEST_P(ColliderThreshold, DecidesSolidPixels) {
    const ThresholdCase& c = GetParam();
    auto pic = Picture::New(1, 1);
    pic->SetPixel(0, 0, c.colour);
    Shape shape(pic, c.threshold);
    Probe::BuildHorizontal(shape);
    // The picture has one pixel, so a non-empty set means that pixel was found solid.
    EXPECT_EQ(!Probe::Horizontal(shape).empty(), c.solid);
}

// One channel below the threshold is enough: (200, 126, 200) is solid at 127 because of its green.
// At 255 all but pure white is solid, and at 256 white is too, since no channel can reach that
// value.
INSTANTIATE_TEST_SUITE_P(Pixels, ColliderThreshold,
                         testing::Values(ThresholdCase{"Grey126AtMask", qRgb(126, 126, 126), 127, true},
                                         ThresholdCase{"Grey127AtMask", qRgb(127, 127, 127), 127, false},
                                         ThresholdCase{"OneDarkChannelAtMask", qRgb(200, 126, 200), 127,
                                                       true},
                                         ThresholdCase{"BlackAtMask", qRgb(0, 0, 0), 127, true},
                                         ThresholdCase{"WhiteAtMask", qRgb(255, 255, 255), 127, false},
                                         ThresholdCase{"NearlyWhiteAtWhite", qRgb(255, 255, 254), 255, true},
                                         ThresholdCase{"WhiteAtWhite", qRgb(255, 255, 255), 255, false},
                                         ThresholdCase{"ColourAtWhite", qRgb(0, 128, 255), 255, true},
                                         ThresholdCase{"WhiteAtAll", qRgb(255, 255, 255), 256, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// At 256 the gaps in the drawing count as solid, so each row becomes one run from 0 to 4. The
// radius is measured anew but comes out the same: 2.5² + 1.5² = 8.5, both for half the diagonal
// and for pixel (0, 0).
TEST(ColliderBuild, ThresholdAllGivesOneRunPerRowAndKeepsTheRadius) {
    auto pic = Art({"#.#.#", ".....", "##..."});
    Shape shape(pic, 256);
    const float first = Probe::RadiusSquared(shape);
    Probe::BuildHorizontal(shape);
    EXPECT_EQ(Probe::Horizontal(shape), (Set{0, 0, 4, 0, 0, 1, 4, 1, 0, 2, 4, 2}));
    EXPECT_TRUE(Probe::Refined(shape));
    EXPECT_EQ(Probe::RadiusSquared(shape), first) << "pixel (0, 0) lies at half the diagonal";
    EXPECT_EQ(first, 8.5f);
}

// A picture and the squared distance from its centre to the farthest solid pixel index.
struct RadiusCase {
    const char* name;
    std::vector<std::string> art;
    float radiusSquared;
};

class ColliderRadius : public testing::TestWithParam<RadiusCase> {};

// The farthest solid pixel index from (width / 2, height / 2), measured on the
// fresh set whatever the pose, and the same from either set.
TEST_P(ColliderRadius, IsMeasuredFromSolidPixelsOnce) {
    const RadiusCase& c = GetParam();
    for (bool verticalFirst : {false, true}) {
        auto shape = FromArt(c.art);
        // The shape is moved away from the origin first, so a radius measured from posed
        // coordinates instead of picture coordinates would show up.
        shape->Update(100.5f, -40.0f, 0.0f);
        verticalFirst ? Probe::BuildVertical(*shape) : Probe::BuildHorizontal(*shape);
        EXPECT_TRUE(Probe::Refined(*shape));
        EXPECT_EQ(Probe::RadiusSquared(*shape), c.radiusSquared) << "vertical first: " << verticalFirst;
        // Whichever set is built first measures the radius and marks it as refined. The second
        // build must leave it alone.
        verticalFirst ? Probe::BuildHorizontal(*shape) : Probe::BuildVertical(*shape);
        EXPECT_EQ(Probe::RadiusSquared(*shape), c.radiusSquared) << "the second set measures nothing";
    }
}

// Distances go to the pixel index, not to its outer edge, so opposite corners differ: in a 4 x 4
// picture with centre (2, 2), pixel (0, 0) gives 4 + 4 = 8 but pixel (3, 3) gives 1 + 1 = 2. An
// odd size has a fractional centre: 2.5² + 2.5² = 12.5. In FarthestOfMany, (2, 0) gives 4 and (0,
// 3) gives 5, so 5 wins.
INSTANTIATE_TEST_SUITE_P(
    Pictures, ColliderRadius,
    testing::Values(RadiusCase{"TopLeftCorner", {"#...", "....", "....", "...."}, 8.0f},
                    RadiusCase{"BottomRightIndex", {"....", "....", "....", "...#"}, 2.0f},
                    RadiusCase{"NearCentre", {"....", "....", ".#..", "...."}, 1.0f},
                    RadiusCase{"OddSize", {"#....", ".....", ".....", ".....", "....."}, 12.5f},
                    RadiusCase{"FarthestOfMany", {"..#.", "....", "....", "#..."}, 5.0f},
                    RadiusCase{"NoSolidPixels", {"....", "...."}, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColliderBuild, ShapeWithoutSolidPixelsNeverCollidesAndScansAgain) {
    auto pic = Art({"...", "..."});
    Shape empty(pic, 255);
    auto block = Block(3, 2);
    // Tried from both sides, because either shape may be the one asked. The scan finds nothing,
    // yet the radius still counts as measured, with the value 0.
    EXPECT_FALSE(empty.CollidingWith(block.get()));
    EXPECT_FALSE(block->CollidingWith(&empty));
    EXPECT_TRUE(Probe::Horizontal(empty).empty());
    EXPECT_TRUE(Probe::Refined(empty));
    EXPECT_EQ(Probe::RadiusSquared(empty), 0.0f);

    // Each need looks at the picture again, so a pixel painted now counts.
    pic->SetPixel(1, 0, qRgb(0, 0, 0));
    // An empty set is treated like one not yet built, so this test scans again and finds the new
    // pixel.
    EXPECT_TRUE(block->CollidingWith(&empty));
    EXPECT_EQ(Probe::Horizontal(empty), (Set{1, 0, 1, 0}));
    EXPECT_EQ(Probe::RadiusSquared(empty), 0.0f) << "the radius was measured with the first scan";
}

// The counterpart of the empty case: once a set holds runs it is reused, and painting the picture
// white changes nothing. A shape must be made anew to follow later changes to a picture that
// already gave runs.
TEST(ColliderBuild, BuiltSetIgnoresLaterChangesToThePicture) {
    auto pic = Art({"###"});
    Shape shape(pic, 255);
    auto other = Block(3, 1);
    ASSERT_TRUE(shape.CollidingWith(other.get()));
    pic->Fill(qRgb(255, 255, 255));
    EXPECT_TRUE(shape.CollidingWith(other.get()));
    EXPECT_EQ(Probe::Horizontal(shape), (Set{0, 0, 2, 0}));
}

// Asking about a mask must not change the picture. HasMask is therefore checked again after the
// question, and the second picture gets its mask explicitly through Mask(true).
TEST(ColliderHasMask, AnswersWithoutCreatingAMask) {
    EXPECT_THROW(RBGLSprites::private_has_mask(nullptr), Framework::NilObjectException);

    auto plain = Picture::New(2, 2);
    EXPECT_FALSE(RBGLSprites::private_has_mask(plain));
    EXPECT_FALSE(plain->HasMask()) << "asking made no mask";

    auto masked = Picture::New(2, 2);
    masked->Mask(true);
    EXPECT_TRUE(RBGLSprites::private_has_mask(masked));
}

} // namespace ColliderTest
