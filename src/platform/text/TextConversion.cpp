/*
 * Converts loose input without reporting errors: what cannot be read as a number becomes 0, and
 * numbers out of range are held at the limits. The functions are independent and keep no state.
 */
#include "TextConversion.h"

#include <cmath>
#include <limits>

namespace Framework {
namespace {

bool IsNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

} // namespace

std::int32_t ToInt32(double value) {
    if (std::isnan(value)) return 0;
    const double whole = std::trunc(value);
    // The limits are compared as doubles before the cast, because casting a value that does not
    // fit is undefined; infinities end here too.
    if (whole <= double(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    if (whole >= double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(whole);
}

bool VariantTruth(const QVariant& value) {
    // Bool is not among the number types; it goes through its text, "true" or "false".
    if (IsNumber(value)) return value.toDouble() != 0.0;
    const QString text = value.toString();
    for (const char* falseWord : {"false", "no", "off"})
        if (text.compare(QLatin1String(falseWord), Qt::CaseInsensitive) == 0) return false;
    if (text.isEmpty()) return false;
    bool numeric = false;
    const double number = text.toDouble(&numeric);
    // "0.0" is false, while "abc" is no number and so true.
    return !numeric || number != 0.0;
}

double Val(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isDigit = [&](qsizetype at) { return at < n && text[at] >= u'0' && text[at] <= u'9'; };
    while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    bool digits = false;
    while (isDigit(i)) { ++i; digits = true; }
    if (i < n && text[i] == u'.') {
        ++i;
        while (isDigit(i)) { ++i; digits = true; }
    }
    // A lone sign or point has no digit and reads as 0.
    if (!digits) return 0.0;
    // An exponent counts only when digits follow it ("2e" reads as 2).
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        // A second index looks ahead, so i moves only once an exponent is confirmed: "3e+2" reads
        // as 300, "3e+" as 3.
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) ++j;
        if (isDigit(j)) {
            i = j;
            while (isDigit(i)) ++i;
        }
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok ? value : 0.0;
}

QString ReplaceLineEndings(QString text) {
    // Pairs go first; otherwise each CR LF would turn into two line feeds.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace Framework
