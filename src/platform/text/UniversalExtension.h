#pragma once
// Text forms of values used across the program.
#include <QString>

namespace UniversalExtension {

// "Yes" or "No".
QString ToEnglishVDL(bool value);

// A text of at least two characters: "00" for none, a leading "0" for one.
QString HexPadVDL(const QString& text);

// A real number as text: a whole value without decimals (a minus sign only
// when negative); any other value with at least one digit before the point
// and at most four after it, trailing zeros and a trailing point dropped;
// with separators, thousands are grouped with ",".
QString ToStringVDL(double value, bool separators);

// Text made clean for the program: text here is always Unicode already, so
// only NUL characters are removed.
QString EnsureUTF8EncodingVDL(const QString& text);

} // namespace UniversalExtension
