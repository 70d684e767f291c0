/*
 * Cuts the pattern into sign, prefix, digit places and suffix, then lets Qt print the absolute
 * value with the most decimals allowed. The integer and decimal digits are trimmed, padded and
 * grouped as separate strings before the parts are joined.
 */
#include "NumberFormat.h"

#include <cmath>

namespace Framework {
namespace {

bool IsPlace(QChar c) { return c == u'#' || c == u'0' || c == u',' || c == u'.'; }

} // namespace

QString FormatNumber(double value, QStringView pattern) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");

    qsizetype at = 0;
    const bool showMinus = pattern.startsWith(u'-');
    if (showMinus) ++at;
    const qsizetype numberStart = [&] {
        qsizetype i = at;
        while (i < pattern.size() && !IsPlace(pattern[i])) ++i;
        return i;
    }();
    qsizetype numberEnd = numberStart;
    while (numberEnd < pattern.size() && IsPlace(pattern[numberEnd])) ++numberEnd;
    const QStringView prefix = pattern.mid(at, numberStart - at);
    const QStringView places = pattern.mid(numberStart, numberEnd - numberStart);
    // Only the first run of places is filled; later ones are plain text, so "0 (0)" gives "7 (0)"
    // for 7.
    const QStringView suffix = pattern.mid(numberEnd);

    const qsizetype point = places.indexOf(u'.');
    const QStringView integerPlaces = point < 0 ? places : places.left(point);
    const QStringView decimalPlaces = point < 0 ? QStringView() : places.mid(point + 1);
    const qsizetype minimumIntegers = integerPlaces.count(u'0');
    const bool grouped = integerPlaces.contains(u',');
    const int mostDecimals = int(decimalPlaces.count(u'0') + decimalPlaces.count(u'#'));
    const qsizetype leastDecimals = decimalPlaces.count(u'0');

    const QString digits = QString::number(std::fabs(value), 'f', mostDecimals);
    const qsizetype dot = digits.indexOf(u'.');
    QString integers = dot < 0 ? digits : digits.left(dot);
    QString decimals = dot < 0 ? QString() : digits.mid(dot + 1);
    while (decimals.size() > leastDecimals && decimals.endsWith(u'0')) decimals.chop(1);
    // Judged on the rounded digits: -0.001 under "-0.00" gives "0.00" without a sign.
    bool zero = true;
    for (const QChar c : integers + decimals) zero = zero && c == u'0';

    // A lone zero is no digit of the value: 0.5 gives ".5" under "#.##", while "0.##" pads it back
    // to "0.5".
    if (integers == QLatin1String("0")) integers.clear();
    while (integers.size() < minimumIntegers) integers.prepend(u'0');
    if (integers.isEmpty() && decimals.isEmpty()) integers = QStringLiteral("0");
    if (grouped) {
        // Working from the right keeps the positions still to come valid: 1234567 gets its commas
        // at 4, then at 1.
        for (qsizetype i = integers.size() - 3; i > 0; i -= 3) integers.insert(i, u',');
    }

    QString text;
    if (showMinus && value < 0 && !zero) text += u'-';
    text += prefix;
    text += integers;
    if (point >= 0) text += u'.' + decimals;
    text += suffix;
    return text;
}

} // namespace Framework
