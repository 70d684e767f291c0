#pragma once
// Numbers as text through the framework's format patterns.
#include <QString>
#include <QStringView>

namespace Framework {

// Formats the value with a pattern of digit places:
//   "-"  first in the pattern: a minus sign for a negative value, nothing
//        otherwise (without it a negative value shows no sign);
//   "0"  a digit place that is always shown;
//   "#"  a digit place shown only when the value has a digit there; after
//        the decimal mark it drops trailing zeros;
//   ","  between integer places: the integer digits are grouped in threes;
//   "."  the decimal mark; the places after it give the largest number of
//        decimals, to which the value is rounded (half away from zero).
// The point stays when no decimal is shown ("-0.##" gives "2." for 2).
// A value with no digit to show gives "0"; a value that rounds to zero
// shows no sign. Other characters of the pattern are copied as they stand
// before or after the number. NaN gives "NaN", infinities "Infinity" and
// "-Infinity".
QString FormatNumber(double value, QStringView pattern);

} // namespace Framework
