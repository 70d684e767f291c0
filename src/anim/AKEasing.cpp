/*
 * Computes eased values at time t for a start b, a total change c and a duration d; getEaseValue
 * picks the curve by number. Each curve runs from b at t = 0 to b + c at t = d, apart from
 * rounding, and keeps no state between calls. Many formulas first turn t into a fraction: u goes
 * from 0 to 1, v from 0 to 2 for curves made of two halves. Nothing clamps t or checks d, so
 * callers keep t within 0 to d and d above zero.
 */
#include "AKEasing.h"

#include <cmath>

namespace AKEasing {
namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kBackOvershoot = 1.70158;
constexpr double kBackInOutFactor = 1.525;
// This is 2.75 squared, so the first arc, kBounce * u * u, reaches exactly 1 at u = 1 / 2.75.
constexpr double kBounce = 7.5625;
// The bounce breakpoints and shifts: 1, 2, 2.5, 1.5, 2.25 and 2.625 over 2.75.
constexpr double kBounce1 = 0.36363636363636365;
constexpr double kBounce2 = 0.7272727272727273;
constexpr double kBounce25 = 0.9090909090909091;
constexpr double kBounce15 = 0.5454545454545454;
constexpr double kBounce225 = 0.8181818181818182;
constexpr double kBounce2625 = 0.9545454545454546;

// -1 asks for the default overshoot. Zero is a real value: it removes the overshoot and leaves a
// plain cubic.
double Overshoot(double s) { return s == -1 ? kBackOvershoot : s; }

// The amplitude A and the phase offset q of an Elastic curve.
struct Elastic {
    double A;
    double q;
};

// Picks q so that the sine equals -c / A at zero offset, which makes the curves meet their end
// values. An amplitude below the change cannot do that, so c itself is used with a quarter period.
// The test for a == 0 matters when c is 0 too, where c / a would be 0 / 0.
Elastic Shape(double c, double a, double p) {
    if (a == 0 || a < std::fabs(c)) return {c, p / 4};
    return {a, p / kTwoPi * std::asin(c / a)};
}

} // namespace

double linearTween(double t, double b, double c, double d) { return c * t / d + b; }

double easeInQuad(double t, double b, double c, double d) {
    const double u = t / d;
    return c * u * u + b;
}

// Halfway, u = 0.5 gives -c * 0.5 * -1.5, so 0.75 of the change is already done.
double easeOutQuad(double t, double b, double c, double d) {
    const double u = t / d;
    return -c * u * (u - 2) + b;
}

// Both branches give c / 2 at v = 1, so the halves join without a jump.
double easeInOutQuad(double t, double b, double c, double d) {
    const double v = t / (d / 2);
    if (v < 1) return c / 2 * v * v + b;
    return -c / 2 * ((v - 1) * (v - 3) - 1) + b;
}

double easeInCubic(double t, double b, double c, double d) {
    const double u = t / d;
    return c * u * u * u + b;
}

// w runs from -1 to 0, so the cube rises from -1 to 0 and adding 1 shifts it to 0 to 1.
double easeOutCubic(double t, double b, double c, double d) {
    const double w = t / d - 1;
    return c * (w * w * w + 1) + b;
}

double easeInOutCubic(double t, double b, double c, double d) {
    const double v = t / (d / 2);
    if (v < 1) return c / 2 * v * v * v + b;
    const double w = v - 2;
    return c / 2 * (w * w * w + 2) + b;
}

double easeInQuart(double t, double b, double c, double d) {
    const double u = t / d;
    return c * u * u * u * u + b;
}

// An even power loses the sign of w, hence the negated c and the -1 where the cubic and quintic
// forms add 1.
double easeOutQuart(double t, double b, double c, double d) {
    const double w = t / d - 1;
    return -c * (w * w * w * w - 1) + b;
}

double easeInOutQuart(double t, double b, double c, double d) {
    const double v = t / (d / 2);
    if (v < 1) return c / 2 * v * v * v * v + b;
    const double w = v - 2;
    return -c / 2 * (w * w * w * w - 2) + b;
}

double easeInQuint(double t, double b, double c, double d) {
    const double u = t / d;
    return c * u * u * u * u * u + b;
}

double easeOutQuint(double t, double b, double c, double d) {
    const double w = t / d - 1;
    return c * (w * w * w * w * w + 1) + b;
}

double easeInOutQuint(double t, double b, double c, double d) {
    const double v = t / (d / 2);
    if (v < 1) return c / 2 * v * v * v * v * v + b;
    const double w = v - 2;
    return c / 2 * (w * w * w * w * w + 2) + b;
}

double easeInSine(double t, double b, double c, double d) { return -c * std::cos(t / d * kHalfPi) + c + b; }

double easeOutSine(double t, double b, double c, double d) { return c * std::sin(t / d * kHalfPi) + b; }

double easeInOutSine(double t, double b, double c, double d) { return -c / 2 * (std::cos(kPi * t / d) - 1) + b; }

// The power never reaches zero: at t = 0 it would still leave c / 1024, so the start is returned
// directly.
double easeInExpo(double t, double b, double c, double d) {
    if (t == 0) return b;
    return c * std::pow(2.0, 10 * (t / d - 1)) + b;
}

// Mirrors easeInExpo: without the test the curve would stop c / 1024 short of the end.
double easeOutExpo(double t, double b, double c, double d) {
    if (t == d) return b + c;
    return c * (1 - std::pow(2.0, -10 * t / d)) + b;
}

double easeInOutExpo(double t, double b, double c, double d) {
    if (t == 0) return b;
    if (t == d) return b + c;
    const double v = t / (d / 2);
    if (v < 1) return c / 2 * std::pow(2.0, 10 * (v - 1)) + b;
    return c / 2 * (2 - std::pow(2.0, -10 * (v - 1))) + b;
}

// A t beyond d makes the square root's argument negative and the result NaN.
double easeInCirc(double t, double b, double c, double d) {
    const double u = t / d;
    return -c * (std::sqrt(1 - u * u) - 1) + b;
}

double easeOutCirc(double t, double b, double c, double d) {
    const double w = t / d - 1;
    return c * std::sqrt(1 - w * w) + b;
}

double easeInOutCirc(double t, double b, double c, double d) {
    const double v = t / (d / 2);
    if (v < 1) return -c / 2 * (std::sqrt(1 - v * v) - 1) + b;
    const double w = v - 2;
    return c / 2 * (std::sqrt(1 - w * w) + 1) + b;
}

// Here p = -1 selects the default period, while the other two elastic curves use 0 for that. A p
// of 0 is not replaced here and would be a divisor.
double easeInElastic(double t, double b, double c, double d, double a, double p) {
    if (t == 0) return b;
    const double u = t / d;
    if (u == 1) return b + c;
    if (p == -1) p = d * 0.3;
    const Elastic e = Shape(c, a, p);
    const double w = u - 1;
    return -(e.A * std::pow(2.0, 10 * w) * std::sin((w * d - e.q) * kTwoPi / p)) + b;
}

double easeOutElastic(double t, double b, double c, double d, double a, double p) {
    if (t == 0) return b;
    const double u = t / d;
    if (u == 1) return b + c;
    if (p == 0) p = d * 0.3;
    const Elastic e = Shape(c, a, p);
    return e.A * std::pow(2.0, -10 * u) * std::sin((u * d - e.q) * kTwoPi / p) + c + b;
}

// Time is measured from the middle: w is -1 at the start, 0 halfway and 1 at the end. The wave
// grows up to the middle and decays after it, both halves giving c / 2 there with the default
// shape.
double easeInOutElastic(double t, double b, double c, double d, double a, double p) {
    if (t == 0) return b;
    const double v = t / (d / 2);
    if (v == 2) return b + c;
    if (p == 0) p = d * 0.45;
    const Elastic e = Shape(c, a, p);
    const double w = v - 1;
    const double wave = std::sin((w * d - e.q) * kTwoPi / p);
    if (v < 1) return -0.5 * (e.A * std::pow(2.0, 10 * w) * wave) + b;
    return e.A * std::pow(2.0, -10 * w) * wave * 0.5 + c + b;
}

// The bracket is negative while u is below s / (s + 1), about 0.63 by default, so the value first
// moves backwards. At u = 0.5 it is about 0.088 of c on the far side of b.
double easeInBack(double t, double b, double c, double d, double s) {
    s = Overshoot(s);
    const double u = t / d;
    return c * u * u * ((s + 1) * u - s) + b;
}

double easeOutBack(double t, double b, double c, double d, double s) {
    s = Overshoot(s);
    const double w = t / d - 1;
    return c * (w * w * ((s + 1) * w + s) + 1) + b;
}

double easeInOutBack(double t, double b, double c, double d, double s) {
    // The larger overshoot makes up for each half covering only half of the change.
    const double S = Overshoot(s) * kBackInOutFactor;
    const double v = t / (d / 2);
    if (v < 1) return c / 2 * (v * v * ((S + 1) * v - S)) + b;
    const double w = v - 2;
    return c / 2 * (w * w * ((S + 1) * w + S) + 2) + b;
}

// Plays the Out curve backwards in time and subtracts it from c. The inner call gets 0 as its
// start so that b is added once.
double easeInBounce(double t, double b, double c, double d) { return c - easeOutBounce(d - t, 0, c, d) + b; }

// Four parabolas with the same steepness, each centred on its own shift and raised so that it
// meets the next at the full change. At u = 0.5 the second applies: w is about -0.0455, giving
// 0.015625 + 0.75 = 0.765625 of c.
double easeOutBounce(double t, double b, double c, double d) {
    const double u = t / d;
    if (u < kBounce1) return c * (kBounce * u * u) + b;
    if (u < kBounce2) {
        const double w = u - kBounce15;
        return c * (kBounce * w * w + 0.75) + b;
    }
    if (u < kBounce25) {
        const double w = u - kBounce225;
        return c * (kBounce * w * w + 0.9375) + b;
    }
    const double w = u - kBounce2625;
    return c * (kBounce * w * w + 0.984375) + b;
}

// Each half runs a whole bounce at double speed and half height; the second starts from c * 0.5,
// where the first ended.
double easeInOutBounce(double t, double b, double c, double d) {
    if (t < d / 2) return easeInBounce(t * 2, 0, c, d) * 0.5 + b;
    return easeOutBounce(t * 2 - d, 0, c, d) * 0.5 + c * 0.5 + b;
}

// After 0, the numbers go in threes: In, Out, InOut of one family. Method 5 with t = 50, b = 100,
// c = 200, d = 100 gives w = -0.5 and 200 * 0.875 + 100 = 275. An unknown number returns 0, not b.
double getEaseValue(std::int32_t method, double t, double b, double c, double d) {
    switch (method) {
    case 0: return linearTween(t, b, c, d);
    case 1: return easeInQuad(t, b, c, d);
    case 2: return easeOutQuad(t, b, c, d);
    case 3: return easeInOutQuad(t, b, c, d);
    case 4: return easeInCubic(t, b, c, d);
    case 5: return easeOutCubic(t, b, c, d);
    case 6: return easeInOutCubic(t, b, c, d);
    case 7: return easeInQuart(t, b, c, d);
    case 8: return easeOutQuart(t, b, c, d);
    case 9: return easeInOutQuart(t, b, c, d);
    case 10: return easeInQuint(t, b, c, d);
    case 11: return easeOutQuint(t, b, c, d);
    case 12: return easeInOutQuint(t, b, c, d);
    case 13: return easeInSine(t, b, c, d);
    case 14: return easeOutSine(t, b, c, d);
    case 15: return easeInOutSine(t, b, c, d);
    case 16: return easeInExpo(t, b, c, d);
    case 17: return easeOutExpo(t, b, c, d);
    case 18: return easeInOutExpo(t, b, c, d);
    case 19: return easeInCirc(t, b, c, d);
    case 20: return easeOutCirc(t, b, c, d);
    case 21: return easeInOutCirc(t, b, c, d);
    // The last two arguments ask for the default amplitude and period, and must match the marks
    // each elastic curve tests for.
    case 22: return easeInElastic(t, b, c, d, -1, -1);
    case 23: return easeOutElastic(t, b, c, d, 0, 0);
    case 24: return easeInOutElastic(t, b, c, d, 0, 0);
    case 25: return easeInBack(t, b, c, d, -1);
    case 26: return easeOutBack(t, b, c, d, -1);
    case 27: return easeInOutBack(t, b, c, d, -1);
    case 28: return easeInBounce(t, b, c, d);
    case 29: return easeOutBounce(t, b, c, d);
    case 30: return easeInOutBounce(t, b, c, d);
    default: return 0.0;
    }
}

} // namespace AKEasing
