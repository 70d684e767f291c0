#include "GlobalMethods.h"

#include <QString>

namespace GlobalMethods {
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

bool CBool(const QVariant& value) {
    if (IsNumber(value)) return value.toDouble() != 0.0;
    const QString text = value.toString();
    for (const char* falseWord : {"false", "no", "off"})
        if (text.compare(QLatin1String(falseWord), Qt::CaseInsensitive) == 0) return false;
    if (text.isEmpty()) return false;
    bool numeric = false;
    const double number = text.toDouble(&numeric);
    return !numeric || number != 0.0;
}

} // namespace GlobalMethods
