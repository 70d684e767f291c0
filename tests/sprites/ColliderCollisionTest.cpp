// Collision tests between shapes: pre-tests, set choice, row and crossing tests.
#include <cmath>

#include "ColliderTestSupport.h"
#include "platform/app/Exceptions.h"

namespace ColliderTest {

namespace {

struct Built {
    bool thisH, thisV, otherH, otherV;
    bool operator==(const Built&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Built& b) {
    return os << "this H " << b.thisH << " V " << b.thisV << ", other H " << b.otherH << " V " << b.otherV;
}

Built SetsOf(const Shape& a, const Shape& b) {
    return {!Probe::Horizontal(a).empty(), !Probe::Vertical(a).empty(), !Probe::Horizontal(b).empty(),
            !Probe::Vertical(b).empty()};
}

constexpr Built kNone{false, false, false, false};
constexpr Built kBothH{true, false, true, false};

} // namespace

TEST(ColliderCollision, NullOtherThrowsBeforeBuilding) {
    auto s = Block(2, 2);
    EXPECT_THROW(s->CollidingWith(nullptr), Framework::NilObjectException);
    EXPECT_TRUE(Probe::Horizontal(*s).empty());
}

struct UnturnedCase {
    const char* name;
    std::vector<std::string> mine, theirs;
    float otherX, otherY;
    bool colliding;
    Built built;
};

class ColliderUnturned : public testing::TestWithParam<UnturnedCase> {};

// This shape at (0, 0); boxes that only touch still reach the row test.
TEST_P(ColliderUnturned, BoxTestThenRowTest) {
    const UnturnedCase& c = GetParam();
    auto mine = FromArt(c.mine);
    auto theirs = FromArt(c.theirs);
    theirs->Update(c.otherX, c.otherY, 0.0f);
    EXPECT_EQ(mine->CollidingWith(theirs.get()), c.colliding);
    EXPECT_EQ(SetsOf(*mine, *theirs), c.built);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColliderUnturned,
    testing::Values(
        UnturnedCase{"Overlapping", {"####"}, {"####"}, 2.5f, 0.0f, true, kBothH},
        UnturnedCase{"OneSharedColumnDoesNotOverlap", {"####"}, {"####"}, 3.0f, 0.0f, false, kBothH},
        UnturnedCase{"TouchingBoxesPassTheBoxTest", {"####"}, {"####"}, 4.0f, 0.0f, false, kBothH},
        UnturnedCase{"BoxesApartLeft", {"####"}, {"####"}, -4.5f, 0.0f, false, kNone},
        UnturnedCase{"BoxesApartRight", {"####"}, {"####"}, 4.5f, 0.0f, false, kNone},
        UnturnedCase{"BoxesApartAbove", {"####"}, {"####"}, 0.0f, -1.5f, false, kNone},
        UnturnedCase{"BoxesApartBelow", {"####"}, {"####"}, 0.0f, 1.5f, false, kNone},
        UnturnedCase{"RowsHalfAPixelApartMatch", {"####"}, {"####"}, 0.0f, 0.5f, true, kBothH},
        UnturnedCase{"RowsMoreThanHalfApartDoNot", {"####"}, {"####"}, 0.0f, 0.6f, false, kBothH},
        UnturnedCase{
            "OtherRowsAboveAreSkipped", {"...", "###"}, {".#.", ".#.", "..."}, 0.0f, 0.0f, true, kBothH},
        UnturnedCase{"LowerRowsMatch", {"...", ".#."}, {"...", "###"}, 0.0f, 0.0f, true, kBothH},
        UnturnedCase{"OnePixelRunsInOnePlace", {"#"}, {"#"}, 0.0f, 0.0f, false, kBothH},
        UnturnedCase{"OnePixelInsideARun", {".#."}, {"###"}, 0.0f, 0.0f, true, kBothH},
        UnturnedCase{"OnePixelAtTheEndOfARun", {"#.."}, {"###"}, 0.0f, 0.0f, false, kBothH}),
    [](const auto& info) { return std::string(info.param.name); });

// B: 10 x 10 with one solid pixel in the middle, measured radius 0. A: a full
// 10 x 10 block up and left, boxes touching at a corner, centres 14.1 apart.
TEST(ColliderCollision, CircleTestWaitsUntilThisShapeIsMeasured) {
    std::vector<std::string> dot(10, "..........");
    dot[5][5] = '#';

    auto block = Block(10, 10);
    block->Update(-10.0f, -10.0f, 0.0f);
    auto measuredDot = FromArt(dot);
    Probe::BuildHorizontal(*measuredDot);
    ASSERT_EQ(Probe::RadiusSquared(*measuredDot), 0.0f);
    // The block is not measured yet: no circle test, so the runs are built.
    EXPECT_FALSE(block->CollidingWith(measuredDot.get()));
    EXPECT_FALSE(Probe::Horizontal(*block).empty());

    // Measured now, the dot's circle misses the block's and ends the test early.
    auto freshBlock = Block(10, 10);
    measuredDot->Update(-10.0f, -10.0f, 0.0f);
    EXPECT_FALSE(measuredDot->CollidingWith(freshBlock.get()));
    EXPECT_TRUE(Probe::Horizontal(*freshBlock).empty());

    // Circles that meet go on to the rows.
    measuredDot->Update(0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(measuredDot->CollidingWith(freshBlock.get()));
}

struct TurnedCase {
    const char* name;
    float mine, theirs;   // orientations
    bool mineHasVertical; // built while this shape was the other one of a test
    float mineX, otherX;
    bool colliding;
    Built built;
};

class ColliderTurned : public testing::TestWithParam<TurnedCase> {};

// Two full 4 x 4 squares on the same rows. When at least one is turned: a
// pre-test, then runs that lie across each other are crossed.
TEST_P(ColliderTurned, PreTestThenSetChoiceThenCrossing) {
    const TurnedCase& c = GetParam();
    auto mine = Block(4, 4);
    auto theirs = Block(4, 4);
    mine->Update(c.mineX, 0.0f, c.mine);
    if (c.mineHasVertical) Probe::BuildVertical(*mine);
    theirs->Update(c.otherX, 0.0f, c.theirs);
    EXPECT_EQ(mine->CollidingWith(theirs.get()), c.colliding);
    EXPECT_EQ(SetsOf(*mine, *theirs), c.built);
}

constexpr Built kMineHTheirV{true, false, false, true};

INSTANTIATE_TEST_SUITE_P(
    Cases, ColliderTurned,
    testing::Values(
        // d near 0: horizontal runs against the other's vertical ones.
        TurnedCase{"ThisHalfTurned", kHalfTurn, 0, false, 0, 0, true, kMineHTheirV},
        TurnedCase{"OtherHalfTurned", 0, kHalfTurn, false, 0, 0, true, kMineHTheirV},
        TurnedCase{"BothQuarterTurned", kQuarterTurn, kQuarterTurn, false, 0, 0, true, kMineHTheirV},
        // d near 1: the other's horizontal runs lie across this one's turned ones.
        TurnedCase{"ThisQuarterTurned", kQuarterTurn, 0, false, 0, 0, true, kBothH},
        TurnedCase{"OtherQuarterTurned", 0, kQuarterTurn, false, 0, 0, true, kBothH},
        // With a vertical set this shape uses it, and the choice flips.
        TurnedCase{"VerticalQuarterTurned", kQuarterTurn, 0, true, 0, 0, true, {false, true, false, true}},
        TurnedCase{"VerticalHalfTurned", kHalfTurn, 0, true, 0, 0, true, {false, true, true, false}},
        // Pre-tests: circles when both are turned, else box against square.
        TurnedCase{"BothTurnedCirclesApart", kHalfTurn, kHalfTurn, false, 0, 100, false, kNone},
        TurnedCase{"BothTurnedCirclesMeetRunsDoNot", kHalfTurn, kHalfTurn, false, 0, 5.5f, false,
                   kMineHTheirV},
        TurnedCase{"ThisTurnedSquareMissesBox", kHalfTurn, 0, false, 0, 5, false, kNone},
        TurnedCase{"OtherTurnedSquareMissesBox", 0, kHalfTurn, false, 0, -5.9f, false, kNone},
        // The box's position loses its fraction: 4.9 becomes 4, inside the
        // square's edge at 4.83, so the runs are compared (and miss).
        TurnedCase{"OtherBoxTruncatedForSquareTest", kHalfTurn, 0, false, 0, 4.9f, false, kMineHTheirV},
        TurnedCase{"ThisBoxTruncatedForSquareTest", 0, kHalfTurn, false, 4.9f, 0, false, kMineHTheirV},
        // Turned about its truncated centre (-2, 2) rather than (-2.8, 2), the
        // square at -4.8..-0.8 puts a column of runs at x = 0.8.
        TurnedCase{"TruncatedCentreReachesAcrossTheGap", 0, kHalfTurn, false, 0, -4.8f, true, kMineHTheirV}),
    [](const auto& info) { return std::string(info.param.name); });

// The angle nearest 30° whose sine is exactly 0.5, so that d is exactly 0.5.
static double SineHalfAngle() {
    double a = 0.52359877559829887;
    for (int i = 0; i < 40; ++i)
        a = std::nextafter(a, 0.0);
    for (int i = 0; i < 80; ++i, a = std::nextafter(a, 1.0))
        if (std::sin(a) == 0.5) return a;
    return 0;
}

TEST(ColliderCollision, AtDExactlyHalfTheOtherUsesItsHorizontalSet) {
    const double angle = SineHalfAngle();
    ASSERT_NE(angle, 0.0) << "no angle with a sine of exactly 0.5 near 30 degrees";
    for (bool mineHasVertical : {false, true}) {
        auto mine = Block(4, 4);
        auto theirs = Block(4, 4);
        if (mineHasVertical) Probe::BuildVertical(*mine);
        Probe::SetOrientation(*mine, angle);
        EXPECT_TRUE(mine->CollidingWith(theirs.get()));
        EXPECT_EQ(SetsOf(*mine, *theirs), (Built{!mineHasVertical, mineHasVertical, true, false}))
            << "this shape has a vertical set: " << mineHasVertical;
    }
}

// Far beyond the 32-bit range both shapes turn about the same clamped centre,
// so identical poses still meet.
TEST(ColliderCollision, IdenticalPosesBeyondIntegerRangeStillCollide) {
    auto a = Block(4, 4);
    auto b = Block(4, 4);
    a->Update(3e9f, -3e9f, kHalfTurn);
    b->Update(3e9f, -3e9f, kHalfTurn);
    EXPECT_TRUE(a->CollidingWith(b.get()));
}

struct SegmentCase {
    const char* name;
    Set a, b;
    bool hit;
};

class ColliderRowTest : public testing::TestWithParam<SegmentCase> {};

TEST_P(ColliderRowTest, OverlapsRunsOnTheSameRowStrictly) {
    EXPECT_EQ(Probe::Rows(GetParam().a, GetParam().b), GetParam().hit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColliderRowTest,
    testing::Values(SegmentCase{"Overlap", {0, 0, 4, 0}, {2, 0, 6, 0}, true},
                    SegmentCase{"SharedEndColumn", {0, 0, 3, 0}, {3, 0, 6, 0}, false},
                    SegmentCase{"SharedStartColumn", {3, 0, 6, 0}, {0, 0, 3, 0}, false},
                    SegmentCase{"Inside", {1, 0, 2, 0}, {0, 0, 4, 0}, true},
                    SegmentCase{"OnePixelInside", {2, 0, 2, 0}, {0, 0, 4, 0}, true},
                    SegmentCase{"OnePixelAtEnd", {4, 0, 4, 0}, {0, 0, 4, 0}, false},
                    SegmentCase{"OnePixelsInOnePlace", {2, 0, 2, 0}, {2, 0, 2, 0}, false},
                    SegmentCase{"RowBelowByHalf", {0, 0, 4, 0}, {0, 0.5, 4, 0.5}, true},
                    SegmentCase{"RowAboveByHalf", {0, 0, 4, 0}, {0, -0.5, 4, -0.5}, true},
                    SegmentCase{"RowBelowByMore", {0, 0, 4, 0}, {0, 0.6, 4, 0.6}, false},
                    SegmentCase{"RowAboveByMore", {0, 0, 4, 0}, {0, -0.6, 4, -0.6}, false},
                    SegmentCase{"OnlyY1IsRead", {0, 0, 4, 9}, {0, 0, 4, -9}, true},
                    SegmentCase{"RowsAboveAreSkipped", {0, 0, 4, 0}, {0, -3, 4, -3, 1, 0, 2, 0}, true},
                    // b's rows are taken to ascend: a row below stops the scan.
                    SegmentCase{"RowBelowStopsTheScan", {0, 0, 4, 0}, {10, 5, 12, 5, 1, 0, 2, 0}, false},
                    SegmentCase{"LaterRunOfAMatches", {0, 0, 1, 0, 0, 2, 4, 2}, {2, 2, 3, 2}, true},
                    SegmentCase{"EmptyA", {}, {0, 0, 4, 0}, false},
                    SegmentCase{"EmptyB", {0, 0, 4, 0}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

class ColliderCrossingTest : public testing::TestWithParam<SegmentCase> {};

TEST_P(ColliderCrossingTest, CrossesSegmentsWithASmallSlack) {
    EXPECT_EQ(Probe::Crossing(GetParam().a, GetParam().b), GetParam().hit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColliderCrossingTest,
    testing::Values(SegmentCase{"Cross", {0, 0, 4, 4}, {0, 4, 4, 0}, true},
                    SegmentCase{"EndTouchesMiddle", {0, 0, 4, 0}, {2, 0, 2, 4}, true},
                    SegmentCase{"EndsMeet", {0, 0, 4, 0}, {4, 0, 4, 4}, true},
                    SegmentCase{"WithinTheSlack", {0, 0, 4, 0}, {4.0002, 0, 4.0002, 4}, true},
                    SegmentCase{"BeyondTheSlack", {0, 0, 4, 0}, {4.001, 0, 4.001, 4}, false},
                    SegmentCase{"BeforeTheStartBeyondTheSlack", {0, 0, 4, 0}, {2, 0.001, 2, 4}, false},
                    SegmentCase{"LinesMeetOutsideBoth", {0, 0, 1, 1}, {3, 0, 2, 1}, false},
                    SegmentCase{"CollinearOverlapping", {0, 0, 4, 0}, {1, 0, 3, 0}, false},
                    SegmentCase{"Parallel", {0, 0, 4, 0}, {0, 1, 4, 1}, false},
                    SegmentCase{"ZeroLengthOnALine", {2, 0, 2, 0}, {2, -1, 2, 1}, false},
                    SegmentCase{"LineThroughZeroLength", {2, -1, 2, 1}, {2, 0, 2, 0}, false},
                    SegmentCase{"BothZeroLength", {2, 0, 2, 0}, {2, 0, 2, 0}, false},
                    SegmentCase{"LaterPairCrosses", {0, 0, 1, 0, 0, 5, 4, 5}, {5, 0, 5, 1, 2, 4, 2, 6}, true},
                    SegmentCase{"EmptyA", {}, {0, 0, 4, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace ColliderTest
