#pragma once
// The framework's lenient readings of text (as a number and as a truth
// value) and its line endings.
#include <QString>
#include <QVariant>
#include <cstdint>

namespace Framework {

// The number at the start of the text, as the framework's Val reads it:
// leading blanks are skipped, then an optional sign, digits, an optional
// fraction and exponent. "8080abc" gives 8080; a text that does not begin with
// a number gives 0.
double Val(const QString& text);

// A real brought to 32 bits as the framework converts: the fraction dropped,
// values beyond the range held at its ends, NaN 0.
std::int32_t ToInt32(double value);

// A value's truth: the texts "", "false", "no" and "off" (in any case) are
// false; a number, or a text that spells one, is true when it is not zero;
// anything else is true. Never fails.
bool VariantTruth(const QVariant& value);

// The text with every line ending (CR LF, a lone CR, LF) made the platform's,
// a line feed.
QString ReplaceLineEndings(QString text);

} // namespace Framework
