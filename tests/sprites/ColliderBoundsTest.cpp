// The rectangle test and the debug outline.
#include <limits>

#include "ColliderTestSupport.h"
#include "platform/app/Exceptions.h"

namespace ColliderTest {

// One pose angle and one rectangle, given as left, top, width and height, with the expected
// answer.
struct RectCase {
    const char* name;
    float angle;
    int x, y, w, h;
    bool meets;
};

class ColliderRect : public testing::TestWithParam<RectCase> {};

// A full 4 x 2 block at (10, 20): box 10..14 by 20..22; turned, the square
// around centre (12, 21) with r = sqrt(5): 9.76..14.24 by 18.76..23.24.
TEST_P(ColliderRect, MeetsBoxWhenUnturnedAndSquareWhenTurned) {
    const RectCase& c = GetParam();
    auto s = Block(4, 2);
    s->Update(10.0f, 20.0f, c.angle);
    EXPECT_EQ(s->IntersectingRect(c.x, c.y, c.w, c.h), c.meets);
    // The rectangle test must answer from position, size and radius alone, without scanning the
    // picture.
    EXPECT_TRUE(Probe::Horizontal(*s).empty()) << "no runs are built";
}

// Edges that just touch count as meeting: a rectangle 0..10 by 0..20 meets the box corner (10,
// 20), while one ending at x = 9 does not. The two tiny angles lie on either side of the limit
// below which a shape counts as unturned. Their rectangle ends at y = 19, which misses the box at
// 20 but reaches the square at 18.76.
INSTANTIATE_TEST_SUITE_P(Cases, ColliderRect,
                         testing::Values(RectCase{"Inside", 0, 11, 20, 1, 1, true},
                                         RectCase{"Enclosing", 0, 0, 0, 100, 100, true},
                                         RectCase{"TouchesTopLeftCorner", 0, 0, 0, 10, 20, true},
                                         RectCase{"LeftOfBox", 0, 0, 0, 9, 30, false},
                                         RectCase{"TouchesRightEdge", 0, 14, 20, 5, 5, true},
                                         RectCase{"RightOfBox", 0, 15, 20, 5, 5, false},
                                         RectCase{"TouchesBottomEdge", 0, 10, 22, 1, 1, true},
                                         RectCase{"BelowBox", 0, 10, 23, 1, 1, false},
                                         RectCase{"TouchesTopEdge", 0, 10, 0, 1, 20, true},
                                         RectCase{"AboveBox", 0, 10, 0, 1, 19, false},
                                         RectCase{"BarelyTurnedUsesBox", 0.00005f, 10, 0, 1, 19, false},
                                         RectCase{"TurnedUsesSquareAbove", 0.0002f, 10, 0, 1, 19, true},
                                         RectCase{"TurnedLeftOfSquare", 1, 0, 0, 9, 30, false},
                                         RectCase{"TurnedReachesSquareLeft", 1, 0, 0, 10, 30, true},
                                         RectCase{"TurnedReachesSquareRight", 1, 14, 0, 1, 100, true},
                                         RectCase{"TurnedRightOfSquare", 1, 15, 0, 1, 100, false},
                                         RectCase{"TurnedReachesSquareBottom", 1, 0, 23, 100, 1, true},
                                         RectCase{"TurnedBelowSquare", 1, 0, 24, 100, 1, false},
                                         RectCase{"TurnedAboveSquare", 1, 0, 0, 100, 18, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The one solid pixel (2, 2) is exactly the centre of the 4 x 4 picture. Before any scan the
// radius is half the diagonal, sqrt(8) = 2.83, so the square starts at -0.83 and contains (0, 0).
// Building the runs measures the real radius, 0, and the square shrinks to the point (2, 2), which
// a rectangle 0..1 no longer reaches.
TEST(ColliderRectBounds, TurnedSquareShrinksOnceTheRadiusIsMeasured) {
    auto s = FromArt({"....", "....", "..#.", "...."});
    s->Update(0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(s->IntersectingRect(0, 0, 0, 0)) << "half diagonal: the square reaches (0, 0)";
    Probe::BuildHorizontal(*s);
    EXPECT_EQ(Probe::RadiusSquared(*s), 0.0f);
    EXPECT_FALSE(s->IntersectingRect(0, 0, 1, 1));
    EXPECT_TRUE(s->IntersectingRect(2, 2, 0, 0)) << "only the centre is left";
}

// x + w past the 32-bit range must not wrap round to a negative edge.
TEST(ColliderRectBounds, RightEdgeBeyondIntegerRangeDoesNotWrap) {
    auto s = Block(4, 2);
    s->Update(2147483648.0f, 2147483648.0f, 0.0f);
    // The right edge is 2147483640 + 100 = 2147483740, above the largest 32-bit value 2147483647.
    // Wrapped round, it would be negative and lie left of the box, which starts at 2147483648.
    EXPECT_TRUE(s->IntersectingRect(2147483640, 2147483640, 100, 10));
    const int32_t most = std::numeric_limits<int32_t>::max();
    EXPECT_TRUE(s->IntersectingRect(most, most, most, most)) << "the bottom edge too";
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A pose and the drawing calls expected from it, as text and in the order they are made.
struct DrawCase {
    const char* name;
    float x, y, angle;
    std::vector<std::string> calls;
};

class ColliderDrawAfterUpdate : public testing::TestWithParam<DrawCase> {};

// Draws the shape into a Recorder through the graphics adapter and returns the recorded calls, so
// tests can compare drawings as text.
static std::vector<std::string> DrawnBy(const Shape& s) {
    Recorder rec;
    RBGLSprites::ColliderGraphicsFor<Recorder> g(rec);
    s.Draw(&g);
    return rec.calls;
}

// Circle (r = sqrt(5) = 2.24), box when unturned, and no runs: each value
// with its fraction dropped toward zero, clamped to the 32-bit range.
TEST_P(ColliderDrawAfterUpdate, ShowsCircleAndBoxButNoRuns) {
    const DrawCase& c = GetParam();
    auto s = Block(4, 2);
    // The runs are built before the move, so they belong to the old pose and must not be drawn.
    // The scan also measures the radius, but a full block keeps its value because pixel (0, 0)
    // lies at half the diagonal.
    Probe::BuildHorizontal(*s);
    s->Update(c.x, c.y, c.angle);
    EXPECT_EQ(DrawnBy(*s), c.calls);
}

// For the unturned case the centre is (12.7, 21.2), so the oval starts at 12.7 - 2.24 = 10.46 and
// 21.2 - 2.24 = 18.96, drawn as 10 and 18, with a diameter of 4.47 drawn as 4. In the negative
// case the top is -21.44 and becomes -21, not -22. An angle of 0.0001 still counts as unturned and
// keeps the box.
INSTANTIATE_TEST_SUITE_P(
    Poses, ColliderDrawAfterUpdate,
    testing::Values(
        DrawCase{"Unturned", 10.7f, 20.2f, 0, {"oval 10 18 4 4", "rect 10 20 4 2"}},
        DrawCase{"NegativeTruncatesTowardZero", -10.7f, -20.2f, 0, {"oval -10 -21 4 4", "rect -10 -20 4 2"}},
        DrawCase{"Turned", 10.7f, 20.2f, 1, {"oval 10 18 4 4"}},
        DrawCase{"BarelyTurnedDrawsTheBox", 10.7f, 20.2f, 0.0001f, {"oval 10 18 4 4", "rect 10 20 4 2"}},
        DrawCase{"BeyondIntegerRange",
                 1e30f,
                 -1e30f,
                 0,
                 {"oval 2147483647 -2147483648 4 4", "rect 2147483647 -2147483648 4 2"}},
        DrawCase{"NotANumberGivesZero", kNaN, kNaN, 0, {"oval 0 0 4 4", "rect 0 0 4 2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColliderDraw, ShowsTheRunsOfTheLastTestAtTheCurrentPose) {
    auto s = Block(4, 2);
    auto other = Block(4, 2);
    s->Update(10.7f, 20.2f, 0.0f);
    other->Update(10.7f, 20.2f, 0.0f);
    // The collision test is what builds the runs that the drawing shows. Each ends at the last
    // pixel index, not the box edge: 10.7 + 3 = 13.7, drawn as 13.
    ASSERT_TRUE(s->CollidingWith(other.get()));
    EXPECT_EQ(DrawnBy(*s), (std::vector<std::string>{"oval 10 18 4 4", "rect 10 20 4 2", "line 10 20 13 20",
                                                     "line 10 21 13 21"}));

    // Moving the shape does not rebuild its runs. They stay out of the drawing because their pose
    // no longer matches.
    s->Update(30.0f, 20.2f, 0.0f);
    EXPECT_EQ(DrawnBy(*s), (std::vector<std::string>{"oval 29 18 4 4", "rect 30 20 4 2"}))
        << "runs left at another pose are not shown";
}

// Both sets are current here. The horizontal one would give a single line from (1, 1) to (2, 1),
// so the two zero-length lines show that the vertical set was chosen.
TEST(ColliderDraw, VerticalRunsWinWhenBothAreAtThePose) {
    auto s = FromArt({"##", ".."});
    s->Update(1.0f, 1.0f, 0.0f);
    Probe::BuildHorizontal(*s);
    Probe::BuildVertical(*s);
    // Radius measured from (0, 0) and (1, 0) around (1, 1): r = sqrt(2).
    EXPECT_EQ(DrawnBy(*s),
              (std::vector<std::string>{"oval 0 0 2 2", "rect 1 1 2 2", "line 1 1 1 1", "line 2 1 2 1"}));
}

TEST(ColliderDraw, NullDrawingObjectThrows) {
    auto s = Block(2, 2);
    EXPECT_THROW(s->Draw(nullptr), Framework::NilObjectException);
}

} // namespace ColliderTest
