// The easing curves against their formulas, written here in the unit form
// f(u), u = t / d, value = b + c * f(u), independently of the library's own
// arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "anim/AKEasing.h"

namespace {

constexpr double kPi = 3.141592653589793;

using Unit = std::function<double(double u)>;
using Curve4 = std::function<double(double t, double b, double c, double d)>;

// The power n is captured by value, so the returned function stays usable after this call ends.
// For n = 2, u = 0.3 gives 0.09.
Unit InPower(int n) {
    return [n](double u) { return std::pow(u, n); };
}
// The in-curve turned around both axes. With n = 2, u = 0.3 gives 1 - 0.49 = 0.51, so a move from
// 10 by 50 stands at 35.5.
Unit OutPower(int n) {
    return [n](double u) { return 1 - std::pow(1 - u, n); };
}
// The factor 2^(n - 1) makes the first half arrive at one half: for n = 2, 2 * 0.25 = 0.5. The
// second half starts there as well, 1 - 1 / 2, so the halves join without a step. u = 0.5 itself
// belongs to the second half.
Unit InOutPower(int n) {
    return [n](double u) { return u < 0.5 ? std::pow(2, n - 1) * std::pow(u, n) : 1 - std::pow(-2 * u + 2, n) / 2; };
}

// Four parabolas of the same steepness. 7.5625 is 2.75 squared, so the first one reaches 1 at u =
// 1 / 2.75. The later ones shift u to the middle of their stretch, and the added constant is the
// lowest point there. u = 0.5 falls in the second: (0.5 - 0.5454...) squared times 7.5625 is
// 0.015625, plus 0.75 gives 0.765625.
double OutBounceUnit(double u) {
    const double n1 = 7.5625;
    const double d1 = 2.75;
    if (u < 1 / d1) return n1 * u * u;
    if (u < 2 / d1) {
        u -= 1.5 / d1;
        return n1 * u * u + 0.75;
    }
    if (u < 2.5 / d1) {
        u -= 2.25 / d1;
        return n1 * u * u + 0.9375;
    }
    u -= 2.625 / d1;
    return n1 * u * u + 0.984375;
}

// Constants of the back and elastic formulas. kC3 is kC1 + 1 so that the back curve ends at kC3 -
// kC1 = 1. kC4 multiplies 10u, which makes a wave of period 0.3 in u; kC5 multiplies 20u, which
// makes one of period 0.225.
const double kC1 = 1.70158;
const double kC2 = kC1 * 1.525;
const double kC3 = kC1 + 1;
const double kC4 = 2 * kPi / 3;
const double kC5 = 2 * kPi / 4.5;

// One row of the parameterized tests: the same curve reached by its number and by its name, with
// the formula both must follow.
struct Curve {
    std::int32_t method;
    std::string name;
    Curve4 byName; // the curve called by its own name, optional arguments not given
    Unit unit;
};

// Row numbers run from 0 to 30 without a gap, and 31 is the first number the dispatch test expects
// to be refused. Back and elastic functions take extra arguments, so lambdas fill these with the
// values meaning "not given": -1 for easeInElastic and the back curves, 0 for the other two
// elastic ones.
std::vector<Curve> Curves() {
    using namespace AKEasing;
    return {
        {0, "linearTween", linearTween, [](double u) { return u; }},
        {1, "easeInQuad", easeInQuad, InPower(2)},
        {2, "easeOutQuad", easeOutQuad, OutPower(2)},
        {3, "easeInOutQuad", easeInOutQuad, InOutPower(2)},
        {4, "easeInCubic", easeInCubic, InPower(3)},
        {5, "easeOutCubic", easeOutCubic, OutPower(3)},
        {6, "easeInOutCubic", easeInOutCubic, InOutPower(3)},
        {7, "easeInQuart", easeInQuart, InPower(4)},
        {8, "easeOutQuart", easeOutQuart, OutPower(4)},
        {9, "easeInOutQuart", easeInOutQuart, InOutPower(4)},
        {10, "easeInQuint", easeInQuint, InPower(5)},
        {11, "easeOutQuint", easeOutQuint, OutPower(5)},
        {12, "easeInOutQuint", easeInOutQuint, InOutPower(5)},
        {13, "easeInSine", easeInSine, [](double u) { return 1 - std::cos(u * kPi / 2); }},
        {14, "easeOutSine", easeOutSine, [](double u) { return std::sin(u * kPi / 2); }},
        {15, "easeInOutSine", easeInOutSine, [](double u) { return -(std::cos(kPi * u) - 1) / 2; }},
        {16, "easeInExpo", easeInExpo, [](double u) { return u == 0 ? 0 : std::pow(2, 10 * u - 10); }},
        {17, "easeOutExpo", easeOutExpo, [](double u) { return u == 1 ? 1 : 1 - std::pow(2, -10 * u); }},
        {18, "easeInOutExpo", easeInOutExpo,
         [](double u) {
             // The exponential terms miss the ends: at u = 0 the first half would give 2^-10 / 2,
             // about 0.0005, instead of 0.
             if (u == 0 || u == 1) return u;
             return u < 0.5 ? std::pow(2, 20 * u - 10) / 2 : (2 - std::pow(2, -20 * u + 10)) / 2;
         }},
        {19, "easeInCirc", easeInCirc, [](double u) { return 1 - std::sqrt(1 - u * u); }},
        {20, "easeOutCirc", easeOutCirc, [](double u) { return std::sqrt(1 - (u - 1) * (u - 1)); }},
        {21, "easeInOutCirc", easeInOutCirc,
         [](double u) {
             // The root's argument falls to 0 at u = 0.5, where the second half gives (0 + 1) / 2,
             // the value the first half approaches.
             return u < 0.5 ? (1 - std::sqrt(1 - std::pow(2 * u, 2))) / 2
                            : (std::sqrt(1 - std::pow(-2 * u + 2, 2)) + 1) / 2;
         }},
        {22, "easeInElastic", [](double t, double b, double c, double d) { return easeInElastic(t, b, c, d, -1, -1); },
         [](double u) {
             // Without this case u = 0 would give about -0.0005, since 2^-10 is not zero and the
             // sine there is 0.5.
             if (u == 0 || u == 1) return u;
             return -std::pow(2, 10 * u - 10) * std::sin((u * 10 - 10.75) * kC4);
         }},
        {23, "easeOutElastic", [](double t, double b, double c, double d) { return easeOutElastic(t, b, c, d, 0, 0); },
         [](double u) {
             // Here it is the far end that the formula misses: at u = 1 the wave still adds 2^-10
             // * 0.5.
             if (u == 0 || u == 1) return u;
             return std::pow(2, -10 * u) * std::sin((u * 10 - 0.75) * kC4) + 1;
         }},
        {24, "easeInOutElastic",
         [](double t, double b, double c, double d) { return easeInOutElastic(t, b, c, d, 0, 0); },
         [](double u) {
             if (u == 0 || u == 1) return u;
             // At u = 0.5 the angle is -1.125 * kC5, a quarter turn backwards, so the wave is -1
             // and both halves come to 0.5.
             const double wave = std::sin((20 * u - 11.125) * kC5);
             return u < 0.5 ? -(std::pow(2, 20 * u - 10) * wave) / 2 : std::pow(2, -20 * u + 10) * wave / 2 + 1;
         }},
        {25, "easeInBack", [](double t, double b, double c, double d) { return easeInBack(t, b, c, d, -1); },
         [](double u) { return kC3 * u * u * u - kC1 * u * u; }},
        {26, "easeOutBack", [](double t, double b, double c, double d) { return easeOutBack(t, b, c, d, -1); },
         [](double u) { return 1 + kC3 * std::pow(u - 1, 3) + kC1 * std::pow(u - 1, 2); }},
        {27, "easeInOutBack", [](double t, double b, double c, double d) { return easeInOutBack(t, b, c, d, -1); },
         [](double u) {
             // Both halves meet at 0.5 whatever kC2 is: at u = 0.5 the second gives (-(kC2 + 1) +
             // kC2 + 2) / 2, from which kC2 drops out.
             return u < 0.5 ? (std::pow(2 * u, 2) * ((kC2 + 1) * 2 * u - kC2)) / 2
                            : (std::pow(2 * u - 2, 2) * ((kC2 + 1) * (u * 2 - 2) + kC2) + 2) / 2;
         }},
        {28, "easeInBounce", easeInBounce, [](double u) { return 1 - OutBounceUnit(1 - u); }},
        {29, "easeOutBounce", easeOutBounce, OutBounceUnit},
        {30, "easeInOutBounce", easeInOutBounce,
         [](double u) { return u < 0.5 ? (1 - OutBounceUnit(1 - 2 * u)) / 2 : (1 + OutBounceUnit(2 * u - 1)) / 2; }},
    };
}

struct Move {
    double b, c, d;
};

// Start, change and duration: pixels over microseconds, negative moves,
// fractional durations, and no change at all.
const Move kMoves[] = {{10, 50, 1}, {-20, -300, 2000000}, {640, -640, 0.75}, {0, 1, 3}, {7, 0, 1}, {123, 456, 31250}};
// The points include both ends, the exact middle, and values in all four stretches of the bounce,
// whose joints lie near 0.364, 0.727 and 0.909; 0.36 sits just before the first.
const double kUnits[] = {0, 0.05, 0.2, 0.3, 0.36, 0.45, 0.5, 0.55, 0.7, 0.8, 0.95, 1};

// Rounding errors grow with the size of the values, so the allowance does too: for b = -20 and c =
// -300 it is 3.21e-7. The added 1 keeps it above zero for very small moves.
double Tolerance(const Move& m) { return 1e-9 * (std::fabs(m.b) + std::fabs(m.c) + 1); }

// Found by the test framework through the argument's type, so a failing parameter is shown by its
// curve name.
void PrintTo(const Curve& curve, std::ostream* os) { *os << curve.name; }

class EasingCurveTest : public testing::TestWithParam<Curve> {};

TEST_P(EasingCurveTest, FollowsItsFormulaByNumberAndByName) {
    const Curve& curve = GetParam();
    for (const Move& m : kMoves) {
        for (double u : kUnits) {
            const double t = u * m.d;
            // u is worked out again from t, so that the expected value starts from the same
            // rounded time that the curves receive.
            const double expected = m.b + m.c * curve.unit(t / m.d);
            SCOPED_TRACE(testing::Message() << "u=" << u << " b=" << m.b << " c=" << m.c << " d=" << m.d);
            EXPECT_NEAR(AKEasing::getEaseValue(curve.method, t, m.b, m.c, m.d), expected, Tolerance(m));
            EXPECT_NEAR(curve.byName(t, m.b, m.c, m.d), expected, Tolerance(m));
        }
    }
}

// Independent of the unit formulas: the start value must come back at time 0 and start plus change
// at time d, also for negative moves and fractional durations.
TEST_P(EasingCurveTest, StartsAtTheStartAndEndsAtTheEnd) {
    const Curve& curve = GetParam();
    for (const Move& m : kMoves) {
        SCOPED_TRACE(testing::Message() << "b=" << m.b << " c=" << m.c << " d=" << m.d);
        EXPECT_NEAR(AKEasing::getEaseValue(curve.method, 0, m.b, m.c, m.d), m.b, Tolerance(m));
        EXPECT_NEAR(AKEasing::getEaseValue(curve.method, m.d, m.b, m.c, m.d), m.b + m.c, Tolerance(m));
    }
}

TEST_P(EasingCurveTest, NoChangeStaysAtTheStartThroughout) {
    const Curve& curve = GetParam();
    for (int step = 0; step <= 40; ++step) {
        const double t = step / 40.0;
        // With c = 0 the curve has nothing to scale, and a formula that divided by the change
        // could give NaN. EXPECT_NEAR fails on NaN, so that would show here too.
        EXPECT_NEAR(AKEasing::getEaseValue(curve.method, t, 42, 0, 1), 42, 1e-12) << "t=" << t;
    }
}

// The generator names the test instances after their curves. Such names must be unique and made of
// letters, digits or underscores, which the rows' names are.
INSTANTIATE_TEST_SUITE_P(AllCurves, EasingCurveTest, testing::ValuesIn(Curves()),
                         [](const testing::TestParamInfo<Curve>& info) { return info.param.name; });

// The answer is 0 and not the start value 10, even at time 0. The last number is the smallest
// 32-bit integer, written as a subtraction because 2147483648 does not fit an int.
TEST(EasingDispatch, NumbersOutsideTheTableGiveZeroWhateverTheStart) {
    for (std::int32_t method : {31, -1, 100, 2147483647, -2147483647 - 1}) {
        EXPECT_EQ(AKEasing::getEaseValue(method, 0.3, 10, 50, 1), 0.0) << method;
        EXPECT_EQ(AKEasing::getEaseValue(method, 0, 10, 50, 1), 0.0) << method;
    }
}

TEST(EasingDispatch, KnownValuesAtThreeTenths) {
    struct Case {
        std::int32_t method;
        double expected;
    };
    // Worked by hand for 10 + 50 * f(0.3). Number 16: 2^-7 * 50 = 0.390625. Number 17: (1 - 2^-3)
    // * 50 = 43.75. Number 22: the sine is 0.5, so -2^-7 * 0.5 * 50 = -0.1953125.
    const Case cases[] = {{0, 25}, {1, 14.5}, {2, 35.5}, {16, 10.390625}, {17, 53.75}, {22, 9.8046875}, {28, 13.46875}};
    for (const Case& c : cases) {
        EXPECT_NEAR(AKEasing::getEaseValue(c.method, 0.3, 10, 50, 1), c.expected, 1e-12) << c.method;
    }
}

TEST(EasingExactEnds, ExpoAndElasticReturnTheEndsExactly) {
    using namespace AKEasing;
    const double b = 0.1;
    const double c = 0.7;
    const double d = 0.3;
    // Compared with EXPECT_EQ, so not even a rounding error is allowed. The plain exponential
    // formula would end at 1 - 2^-10 of the way.
    for (std::int32_t method : {16, 17, 18, 22, 23, 24}) {
        EXPECT_EQ(getEaseValue(method, 0, b, c, d), b) << method;
        EXPECT_EQ(getEaseValue(method, d, b, c, d), b + c) << method;
    }
    // An amplitude and a period given explicitly must not disturb the exact ends either.
    EXPECT_EQ(easeInElastic(d, b, c, d, 5, 0.01), b + c);
    EXPECT_EQ(easeOutElastic(0, b, c, d, 5, 0.01), b);
}

TEST(EasingBounce, WellKnownMidpointAndTheEndsOfEachBounce) {
    EXPECT_DOUBLE_EQ(AKEasing::easeOutBounce(0.5, 0, 1, 1), 0.765625);
    // At these four times the bounce touches its end value: at 2 / 2.75, for example, 0.25 + 0.75
    // = 1, hence 10 + 50 = 60.
    for (double u : {1 / 2.75, 2 / 2.75, 2.5 / 2.75, 1.0}) {
        EXPECT_NEAR(AKEasing::easeOutBounce(u * 400, 10, 50, 400), 60, 1e-12) << u;
    }
}

TEST(EasingHalves, BothHalvesMeetHalfWayAtTheMiddle) {
    using namespace AKEasing;
    EXPECT_DOUBLE_EQ(easeInOutBounce(50, 10, 50, 100), 35);
    // The largest double below 50 still takes the first half, while 50 itself takes the second, so
    // the pair checks the join from both sides.
    EXPECT_DOUBLE_EQ(easeInOutBounce(std::nextafter(50.0, 0.0), 10, 50, 100), 35);
    for (std::int32_t method : {3, 6, 9, 12, 15, 18, 21}) {
        EXPECT_NEAR(getEaseValue(method, 50, 10, 50, 100), 35, 1e-12) << method;
    }
}

TEST(EasingBack, OvershootZeroIsTheCubicAndNotGivenDipsBelowTheStart) {
    using namespace AKEasing;
    for (double u : kUnits) {
        EXPECT_NEAR(easeInBack(u, 10, 50, 1, 0), easeInCubic(u, 10, 50, 1), 1e-12) << u;
    }
    // With the default overshoot, 2.70158 * 0.027 - 1.70158 * 0.09 is about -0.0802; times 50 this
    // puts the value roughly 4 below the start.
    EXPECT_NEAR(easeInBack(0.3, 10, 50, 1, -1), 5.990023, 1e-9);
    // Any other overshoot is used as given.
    EXPECT_NEAR(easeOutBack(0.5, 0, 1, 1, 3), 1 + 4 * std::pow(-0.5, 3) + 3 * 0.25, 1e-12);
    // The in-out form widens the overshoot by 1.525 before using it, so the given 2 acts as 3.05.
    const double S = 2 * 1.525;
    EXPECT_NEAR(easeInOutBack(0.25, 0, 1, 1, 2), 0.5 * (0.25 * ((S + 1) * 0.5 - S)), 1e-12);
}

// A duration other than 1 shows that the default period scales with it: 0.75 here, and 1.125 for
// the in-out curve, whose share is 0.45.
TEST(EasingElastic, NotGivenPeriodsAreThreeTenthsOfTheDuration) {
    using namespace AKEasing;
    const double d = 2.5;
    for (double u : {0.1, 0.3, 0.6, 0.9}) {
        const double t = u * d;
        EXPECT_DOUBLE_EQ(easeInElastic(t, 10, 50, d, -1, -1), easeInElastic(t, 10, 50, d, -1, 0.3 * d)) << u;
        EXPECT_DOUBLE_EQ(easeOutElastic(t, 10, 50, d, 0, 0), easeOutElastic(t, 10, 50, d, 0, 0.3 * d)) << u;
        EXPECT_DOUBLE_EQ(easeInOutElastic(t, 10, 50, d, 0, 0), easeInOutElastic(t, 10, 50, d, 0, 0.45 * d)) << u;
    }
}

TEST(EasingElastic, OtherPeriodsAreTakenAsGiven) {
    using namespace AKEasing;
    // easeOutElastic with p = -1: a period of -1, amplitude c, phase p / 4.
    for (double u : {0.1, 0.3, 0.6, 0.9}) {
        // The phase p / 4 is -0.25 and is subtracted from u, which is why 0.25 is added here.
        const double expected = 50 * std::pow(2, -10 * u) * std::sin((u + 0.25) * 2 * kPi / -1) + 60;
        EXPECT_NEAR(easeOutElastic(u, 10, 50, 1, 0, -1), expected, 1e-9) << u;
    }
    // A period of 0 given to easeInElastic divides by zero.
    EXPECT_FALSE(std::isfinite(easeInElastic(0.5, 10, 50, 1, -1, 0)));
}

TEST(EasingElastic, AnAmplitudeAtLeastTheChangeSetsThePhase) {
    using namespace AKEasing;
    // a = 100, c = 50: q = p / (2 pi) * asin(1/2) = p / 12.
    const double p = 0.4;
    for (double u : {0.1, 0.3, 0.6, 0.9}) {
        // The phase makes the wave begin exactly at the start value: at u = 0 the sine is -1/2, so
        // 100 * -1/2 + 60 = 10.
        const double expected = 100 * std::pow(2, -10 * u) * std::sin((u - p / 12) * 2 * kPi / p) + 60;
        EXPECT_NEAR(easeOutElastic(u, 10, 50, 1, 100, p), expected, 1e-9) << u;
        // The in-curve counts time back from the end. At w = 0 the sine is again -1/2, and the
        // minus sign turns it into +50, giving the end value 60.
        const double w = u - 1;
        const double in = -(100 * std::pow(2, 10 * w) * std::sin((w - p / 12) * 2 * kPi / p)) + 10;
        EXPECT_NEAR(easeInElastic(u, 10, 50, 1, 100, p), in, 1e-9) << u;
    }
    // An amplitude below |c| gives way to c.
    EXPECT_DOUBLE_EQ(easeOutElastic(0.3, 10, 50, 1, 20, 0.3), easeOutElastic(0.3, 10, 50, 1, 0, 0));
}

TEST(EasingBeyondTheEnds, CurvesExtrapolateAndCircGivesNoNumber) {
    using namespace AKEasing;
    // Times outside 0 to d are not clamped: twice the duration doubles the change, 10 + 2 * 50.
    // For the circular curves below, the root's argument becomes 1 - 2.25, hence NaN.
    EXPECT_DOUBLE_EQ(linearTween(2, 10, 50, 1), 110);
    EXPECT_DOUBLE_EQ(easeInQuad(-1, 10, 50, 1), 60);
    EXPECT_TRUE(std::isnan(easeInCirc(1.5, 10, 50, 1)));
    EXPECT_TRUE(std::isnan(easeOutCirc(-0.5, 10, 50, 1)));
    // A zero duration divides by zero.
    EXPECT_FALSE(std::isfinite(linearTween(0, 10, 50, 0)));
}

} // namespace
