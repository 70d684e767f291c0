/*
 * Reads cell values as numbers and compares them. A QVariant is first sorted by its stored type
 * into number, text or neither; text then goes through the QString overloads, where one pattern
 * decides whether it counts as a number. Nothing is kept between calls but that compiled pattern.
 */
#include "ListValues.h"

#include <QRegularExpression>

#include "platform/text/TextConversion.h"

namespace ListValues {
namespace {

bool HoldsNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool HoldsText(const QVariant& value) {
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray ||
           value.typeId() == QMetaType::QChar;
}

} // namespace

bool IsNumeric(const QString& text) {
    static const QRegularExpression number(QStringLiteral(
        R"(^[ \t]*[+-]?(?:(?:\d{1,3}(?:,\d{3})+|\d+)(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?[ \t]*$)"));
    return number.match(text).hasMatch();
}

double NumericValue(const QString& text) {
    // Separators are dropped only once the whole text has matched: "4,210" gives 4210, while "1,2"
    // fails the pattern and goes to Val with its comma.
    if (!IsNumeric(text)) return Framework::Val(text);
    QString plain = text;
    plain.remove(u',');
    return Framework::Val(plain);
}

bool IsNumeric(const QVariant& value) {
    return HoldsNumber(value) || (HoldsText(value) && IsNumeric(value.toString()));
}

double NumericValue(const QVariant& value) {
    if (HoldsNumber(value)) return value.toDouble();
    if (HoldsText(value)) return NumericValue(value.toString());
    return 0.0;
}

std::int32_t CompareNumbers(double a, double b) {
    // With a NaN both tests fail, so the result is 0, as for equal numbers.
    if (b < a) return 1;
    if (a < b) return -1;
    return 0;
}

bool VariantsEqual(const QVariant& a, const QVariant& b) {
    if (HoldsNumber(a) && HoldsNumber(b)) return a.toDouble() == b.toDouble();
    if (HoldsText(a) && HoldsText(b)) return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
    return a == b;
}

} // namespace ListValues
