#pragma once
// Easing curves: the value at time t of a move from b by c over a duration
// d (t and d in the same unit). Pure functions of 64-bit values; nothing is
// clamped or checked, so t outside 0..d extrapolates, and a zero duration
// (or a zero Elastic period that is taken as a period) divides by zero.
#include <cstdint>

namespace AKEasing {

double linearTween(double t, double b, double c, double d);
double easeInQuad(double t, double b, double c, double d);
double easeOutQuad(double t, double b, double c, double d);
double easeInOutQuad(double t, double b, double c, double d);
double easeInCubic(double t, double b, double c, double d);
double easeOutCubic(double t, double b, double c, double d);
double easeInOutCubic(double t, double b, double c, double d);
double easeInQuart(double t, double b, double c, double d);
double easeOutQuart(double t, double b, double c, double d);
double easeInOutQuart(double t, double b, double c, double d);
double easeInQuint(double t, double b, double c, double d);
double easeOutQuint(double t, double b, double c, double d);
double easeInOutQuint(double t, double b, double c, double d);
double easeInSine(double t, double b, double c, double d);
double easeOutSine(double t, double b, double c, double d);
double easeInOutSine(double t, double b, double c, double d);
double easeInExpo(double t, double b, double c, double d);
double easeOutExpo(double t, double b, double c, double d);
double easeInOutExpo(double t, double b, double c, double d);
double easeInCirc(double t, double b, double c, double d);
double easeOutCirc(double t, double b, double c, double d);
double easeInOutCirc(double t, double b, double c, double d);
// a is the amplitude, p the period (in the unit of t). A period equal to
// the curve's "not given" value (-1 for In, 0 for Out and InOut) becomes
// 0.3 * d (0.45 * d for InOut); an amplitude below |c| (or 0) becomes c.
double easeInElastic(double t, double b, double c, double d, double a, double p);
double easeOutElastic(double t, double b, double c, double d, double a, double p);
double easeInOutElastic(double t, double b, double c, double d, double a, double p);
// s is the overshoot; -1 means "not given" and becomes 1.70158.
double easeInBack(double t, double b, double c, double d, double s);
double easeOutBack(double t, double b, double c, double d, double s);
double easeInOutBack(double t, double b, double c, double d, double s);
double easeInBounce(double t, double b, double c, double d);
double easeOutBounce(double t, double b, double c, double d);
double easeInOutBounce(double t, double b, double c, double d);

// The curve of number method (0 linearTween ... 30 easeInOutBounce, in the
// order above) with its optional arguments "not given"; 0.0 for any other
// number.
double getEaseValue(std::int32_t method, double t, double b, double c, double d);

} // namespace AKEasing
