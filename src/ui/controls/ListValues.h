#pragma once
// How the list controls read cell values: as numbers where they can, and
// compared as the framework compares values.
#include <QString>
#include <QVariant>
#include <cstdint>

namespace ListValues {

// Whether the text reads as a number: blanks around it, a sign, digits
// (grouped in threes by "," as the program writes large numbers, or not
// grouped), a fraction and an exponent. "4,210" reads as a number; "12abc",
// "1,2" and "" do not.
bool IsNumeric(const QString& text);
// The text's number: a text that reads as one gives its whole value, any
// other the number it begins with (Framework::Val; 0 for none).
double NumericValue(const QString& text);
// A value holds a number (not a truth value) or a text that reads as one.
bool IsNumeric(const QVariant& value);
double NumericValue(const QVariant& value);
// 1 when a is the greater, -1 when b is, else 0.
std::int32_t CompareNumbers(double a, double b);
// Numbers by value (2 equals 2.0), texts without regard to case, anything
// else as Qt compares it.
bool VariantsEqual(const QVariant& a, const QVariant& b);

} // namespace ListValues
