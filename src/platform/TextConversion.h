#pragma once
// The framework's lenient text-to-number reading.
#include <QString>

namespace Framework {

// The number at the start of the text, as the framework's Val reads it:
// leading blanks are skipped, then an optional sign, digits, an optional
// fraction and exponent. "8080abc" gives 8080; a text that does not begin with
// a number gives 0.
double Val(const QString& text);

} // namespace Framework
