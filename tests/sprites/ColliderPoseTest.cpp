// How the run sets follow the shape's position and angle.
#include <cmath>
#include <limits>

#include "ColliderTestSupport.h"

namespace ColliderTest {

namespace {

// The same set moved by (dx, dy).
Set Moved(Set set, double dx, double dy) {
    for (std::size_t i = 0; i + 1 < set.size(); i += 2) {
        set[i] += dx;
        set[i + 1] += dy;
    }
    return set;
}

// Both kinds of set follow the pose the same way.
void Build(Shape& s, bool vertical) {
    vertical ? Probe::BuildVertical(s) : Probe::BuildHorizontal(s);
}
const Set& Runs(const Shape& s, bool vertical) {
    return vertical ? Probe::Vertical(s) : Probe::Horizontal(s);
}
Probe::Pose LastPose(const Shape& s, bool vertical) {
    return vertical ? Probe::VerticalPose(s) : Probe::HorizontalPose(s);
}

// A small L shape, so that both sets hold runs of several lengths.
std::unique_ptr<Shape> L() {
    return FromArt({"#..", "#..", "###"});
}

struct Pose {
    float x, y, angle;
};

// The set of an L shape brought straight to the pose.
Set Direct(Pose p, bool vertical) {
    auto s = L();
    s->Update(p.x, p.y, p.angle);
    Build(*s, vertical);
    return Runs(*s, vertical);
}

class ColliderPose : public testing::TestWithParam<bool> {
protected:
    bool vertical() const { return GetParam(); }
    void Build(Shape& s) const { ColliderTest::Build(s, vertical()); }
    const Set& Runs(const Shape& s) const { return ColliderTest::Runs(s, vertical()); }
    Probe::Pose LastPose(const Shape& s) const { return ColliderTest::LastPose(s, vertical()); }
    Set Fresh() const { return Direct({0, 0, 0}, vertical()); }
};

} // namespace

TEST_P(ColliderPose, UpdateOnlyRecordsThePose) {
    auto s = L();
    Build(*s);
    const Set before = Runs(*s);
    s->Update(50.0f, 60.0f, 1.0f);
    EXPECT_EQ(Runs(*s), before);
    const Probe::Pose last = LastPose(*s);
    EXPECT_EQ(last.x, 0.0);
    EXPECT_EQ(last.y, 0.0);
    EXPECT_EQ(last.orientation, 0.0);
}

TEST_P(ColliderPose, MovesApplyOnlyTheChangeSinceTheLastPose) {
    auto s = L();
    s->Update(10.5f, 20.25f, 0.0f);
    Build(*s);
    EXPECT_EQ(Runs(*s), Moved(Fresh(), 10.5, 20.25));
    s->Update(7.0f, 20.25f, 0.0f);
    Build(*s);
    EXPECT_EQ(Runs(*s), Moved(Fresh(), 7.0, 20.25));
    const Probe::Pose last = LastPose(*s);
    EXPECT_EQ(last.x, 7.0);
    EXPECT_EQ(last.y, 20.25);
}

TEST_P(ColliderPose, TurnsAddUpToOneTurnAboutAnUnmovedCentre) {
    auto stepwise = L();
    stepwise->Update(5.0f, 7.0f, 0.3f);
    Build(*stepwise);
    stepwise->Update(5.0f, 7.0f, 1.1f);
    Build(*stepwise);
    ExpectSetNear(Runs(*stepwise), Direct({5.0f, 7.0f, 1.1f}, vertical()));
    EXPECT_EQ(LastPose(*stepwise).orientation, static_cast<double>(1.1f));
}

INSTANTIATE_TEST_SUITE_P(Sets, ColliderPose, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Vertical" : "Horizontal"; });

struct SmallChangeCase {
    const char* name;
    Pose start, small, enough;
};

class ColliderSmallChange : public testing::TestWithParam<std::tuple<bool, SmallChangeCase>> {};

// Changes of 0.0001 or less are held back, not lost: they count towards the
// next change, so the runs end where they would without the small step, and
// never drift away from the shape.
TEST_P(ColliderSmallChange, AddsUpUntilApplied) {
    const auto& [vertical, c] = GetParam();
    auto stepped = L();
    auto skipped = L();
    for (Shape* s : {stepped.get(), skipped.get()}) {
        s->Update(c.start.x, c.start.y, c.start.angle);
        Build(*s, vertical);
    }
    const Set start = Runs(*stepped, vertical);

    stepped->Update(c.small.x, c.small.y, c.small.angle);
    Build(*stepped, vertical);
    EXPECT_EQ(Runs(*stepped, vertical), start) << "a change of 0.0001 or less is not applied";
    const Probe::Pose held = LastPose(*stepped, vertical);
    EXPECT_EQ(held.x, c.start.x);
    EXPECT_EQ(held.y, c.start.y);
    EXPECT_EQ(held.orientation, c.start.angle);

    for (Shape* s : {stepped.get(), skipped.get()}) {
        s->Update(c.enough.x, c.enough.y, c.enough.angle);
        Build(*s, vertical);
    }
    EXPECT_EQ(Runs(*stepped, vertical), Runs(*skipped, vertical));
    EXPECT_NE(Runs(*stepped, vertical), start);
    const Probe::Pose applied = LastPose(*stepped, vertical);
    EXPECT_EQ(applied.x, c.enough.x);
    EXPECT_EQ(applied.y, c.enough.y);
    EXPECT_EQ(applied.orientation, c.enough.angle);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ColliderSmallChange,
    testing::Combine(
        testing::Values(false, true),
        testing::Values(SmallChangeCase{"Move", {5, 7, 0}, {5.00008f, 7.00008f, 0}, {5.00016f, 7.00016f, 0}},
                        SmallChangeCase{"MoveWhileTurned", {5, 7, 1}, {5.00008f, 7, 1}, {5.00016f, 7, 1}},
                        SmallChangeCase{"Turn", {5, 7, 1}, {5, 7, 1.00008f}, {5, 7, 1.00016f}})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) ? "Vertical" : "Horizontal") +
               std::get<1>(info.param).name;
    });

// A positive angle turns clockwise on the screen, about the centre with its
// fraction dropped: (0 + 4 / 2, 0 + 1 / 2) becomes (2, 0).
TEST(ColliderTurn, QuarterTurnIsClockwiseAboutTheIntegerCentre) {
    auto s = Block(4, 1);
    s->Update(0.0f, 0.0f, kQuarterTurn);
    Probe::BuildHorizontal(*s);
    ExpectSetNear(Probe::Horizontal(*s), {2, -2, 2, 1}, 1e-6);
}

// The centre of the moment is (int(10.6 + 1.5), int(0.5)) = (12, 0), not
// (12.1, 0.5): a half turn lands 0.2 px off the exact one.
TEST(ColliderTurn, HalfTurnWithFractionalPositionUsesTruncatedCentre) {
    auto s = Block(3, 1);
    s->Update(10.6f, 0.0f, kHalfTurn);
    Probe::BuildHorizontal(*s);
    ExpectSetNear(Probe::Horizontal(*s), {13.4, 0, 11.4, 0}, 1e-5);
}

// Turned at x = 0.6 (centre 2), then back at x = 0 (centre 1): the runs end up
// 0.8 px from where a fresh set at the same pose would be.
TEST(ColliderTurn, EachTurnUsesTheCentreOfItsMoment) {
    auto s = Block(3, 1);
    s->Update(0.6f, 0.0f, kHalfTurn);
    Probe::BuildHorizontal(*s);
    s->Update(0.0f, 0.0f, 0.0f);
    Probe::BuildHorizontal(*s);
    ExpectSetNear(Probe::Horizontal(*s), {-0.8, 0, 1.2, 0}, 1e-5);
}

// The centre stops at the largest 32-bit integer instead of overflowing.
TEST(ColliderTurn, PoseBeyondIntegerRangeTurnsAboutTheLargestCentre) {
    auto s = Block(4, 1);
    s->Update(3e9f, 0.0f, kHalfTurn);
    Probe::BuildHorizontal(*s);
    const Set& runs = Probe::Horizontal(*s);
    ASSERT_EQ(runs.size(), 4u);
    const double cx = std::numeric_limits<int32_t>::max();
    const double sine = std::sin(static_cast<double>(kHalfTurn));
    const double x1 = 3e9, x2 = 3e9 + 3;
    EXPECT_NEAR(runs[0], 2 * cx - x1, 1e-3);
    EXPECT_NEAR(runs[1], sine * (x1 - cx), 1e-6);
    EXPECT_NEAR(runs[2], 2 * cx - x2, 1e-3);
    EXPECT_NEAR(runs[3], sine * (x2 - cx), 1e-6);
}

} // namespace ColliderTest
