/*
 * Turns a map of QVariants into indented JSON and back, wrapping each value in a one-member object
 * whose key names its kind. KindOf does the sorting for both directions of writing: WhyNotStorable
 * uses it to refuse a value, ToJson to choose the tag, so a value must pass WhyNotStorable before
 * it is encoded. Decode parses the bytes, lets Reader collect the readable values and the reasons
 * for the others, then encodes the result again to prove that it still fits the size limit.
 */
#include "PreferencesFormat.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <cmath>
#include <limits>

namespace Framework::PreferencesFormat {
namespace {

// These names are the tags in the file as well as the text KindName returns. Changing one makes
// Reader drop values already stored under the old name.
const QString kString = QStringLiteral("string");
const QString kBoolean = QStringLiteral("boolean");
const QString kInteger = QStringLiteral("integer");
const QString kReal = QStringLiteral("real");
const QString kDate = QStringLiteral("date");
const QString kData = QStringLiteral("data");
const QString kArray = QStringLiteral("array");
const QString kDictionary = QStringLiteral("dictionary");

// JSON numbers are doubles: larger integers travel as decimal text.
constexpr qint64 kExactInJson = qint64(1) << 53;

// The integer 5 becomes {"integer": 5}.
QJsonValue Tag(const QString& kind, const QJsonValue& value) { return QJsonObject{{kind, value}}; }

// Declared ahead because dictionaries and values call each other.
QJsonValue ToJson(const QVariant& value);

QJsonObject DictionaryToJson(const QVariantMap& map) {
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it) object.insert(it.key(), ToJson(it.value()));
    return object;
}

QJsonValue ToJson(const QVariant& value) {
    switch (KindOf(value)) {
    case Kind::String: return Tag(kString, value.toString());
    case Kind::Boolean: return Tag(kBoolean, value.toBool());
    case Kind::Integer: {
        const qint64 n = value.toLongLong();
        // Both bounds are exclusive: 9007199254740991 is written as a number, 9007199254740992 as
        // text, because the next integer up would round to that same double.
        if (n > -kExactInJson && n < kExactInJson) return Tag(kInteger, static_cast<double>(n));
        return Tag(kInteger, QString::number(n));
    }
    case Kind::Real: {
        const double d = value.toDouble();
        if (std::isfinite(d)) return Tag(kReal, d);
        // JSON has no spelling for these; written as text so they survive.
        return Tag(kReal, std::isnan(d) ? QStringLiteral("nan") : d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf"));
    }
    // The instant survives to the millisecond, but the value's own time zone does not: it comes
    // back in UTC.
    case Kind::Date: return Tag(kDate, value.toDateTime().toUTC().toString(Qt::ISODateWithMs));
    case Kind::Data: return Tag(kData, QString::fromLatin1(value.toByteArray().toBase64()));
    case Kind::Array: {
        QJsonArray array;
        for (const QVariant& item : value.toList()) array.append(ToJson(item));
        return Tag(kArray, array);
    }
    case Kind::Dictionary: return Tag(kDictionary, DictionaryToJson(value.toMap()));
    case Kind::Unknown: break;
    }
    // Inside a container this null carries no tag, so Reader would drop it.
    return QJsonValue(); // refused earlier by WhyNotStorable
}

// Depth counts the containers around the value, as in Reader, so both sides refuse the same
// nesting. A container at depth 31 passes and its items are checked at 32, where a string is
// accepted but another array is not.
QString CheckStorable(const QVariant& value, int depth) {
    switch (KindOf(value)) {
    case Kind::Unknown: return QStringLiteral("a value of type %1 cannot be stored").arg(KindName(value));
    case Kind::Array:
    case Kind::Dictionary: {
        if (depth >= MaxDepth) return QStringLiteral("values are nested deeper than %1 levels").arg(MaxDepth);
        const QVariantList items = KindOf(value) == Kind::Array ? value.toList() : value.toMap().values();
        for (const QVariant& item : items) {
            QString why = CheckStorable(item, depth + 1);
            if (!why.isEmpty()) return why;
        }
        return {};
    }
    default: return {};
    }
}

// Reads tagged values; depth counts the containers around a value. A value
// that cannot be read is left out of its container and noted in dropped.
class Reader {
public:
    QStringList dropped;

    // The depth is that of the entries, so a caller inside a container has already added one. An
    // entry that fails leaves its key absent from the map.
    void Dictionary(const QJsonObject& object, int depth, QVariantMap& out) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            QVariant value;
            if (Value(it.value(), depth, value)) out.insert(it.key(), value);
        }
    }

private:
    // Returns false so that a failing check can note its reason and leave Value in one statement.
    bool Drop(const QString& why) {
        dropped.append(why);
        return false;
    }

    // Sets out only when it returns true. Each branch checks the JSON type itself, because the
    // QJsonValue conversions answer a wrong type with an empty default that could pass for a real
    // value.
    bool Value(const QJsonValue& tagged, int depth, QVariant& out) {
        if (!tagged.isObject() || tagged.toObject().size() != 1) return Drop(QStringLiteral("a value without a single type tag"));
        const QJsonObject object = tagged.toObject();
        const QString kind = object.begin().key();
        const QJsonValue v = object.begin().value();
        if (kind == kString) {
            if (!v.isString()) return Drop(QStringLiteral("a string that is not text"));
            out = v.toString();
        } else if (kind == kBoolean) {
            if (!v.isBool()) return Drop(QStringLiteral("a boolean that is not true or false"));
            out = v.toBool();
        } else if (kind == kInteger) {
            qint64 n = 0;
            if (v.isDouble()) {
                const double d = v.toDouble();
                // Rejects 2.5 and also 9007199254740992 written as a number, which may already
                // have been rounded. The range test must come before the cast, which is undefined
                // for a double beyond 64 bits.
                if (d != std::floor(d) || std::fabs(d) >= static_cast<double>(kExactInJson))
                    return Drop(QStringLiteral("an integer out of range"));
                n = static_cast<qint64>(d);
            } else {
                bool ok = false;
                // Text may hold any 64-bit integer, small ones included; overflow clears ok.
                n = v.toString().toLongLong(&ok);
                if (!v.isString() || !ok) return Drop(QStringLiteral("an integer that is not a number"));
            }
            // The width follows the number, not the type that was stored: a qlonglong 5 comes back
            // as int, while 3000000000 stays a qlonglong. Both are of kind Integer.
            if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max())
                out = static_cast<int>(n);
            else
                out = n;
        } else if (kind == kReal) {
            if (v.isDouble()) {
                out = v.toDouble();
            } else {
                // Only the three spellings ToJson writes are accepted; a JSON value of another
                // type gives empty text here and is dropped.
                const QString s = v.toString();
                if (s == QLatin1String("nan")) out = std::numeric_limits<double>::quiet_NaN();
                else if (s == QLatin1String("inf")) out = std::numeric_limits<double>::infinity();
                else if (s == QLatin1String("-inf")) out = -std::numeric_limits<double>::infinity();
                else return Drop(QStringLiteral("a real that is not a number"));
            }
        } else if (kind == kDate) {
            const QDateTime date = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
            if (!v.isString() || !date.isValid()) return Drop(QStringLiteral("a date that cannot be read"));
            out = date.toUTC();
        } else if (kind == kData) {
            // Without the abort option, Qt skips invalid characters and would return altered bytes
            // as if they were good. Empty text is valid and gives an empty array.
            auto decoded = QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!v.isString() || !decoded) return Drop(QStringLiteral("data that is not base64"));
            out = *decoded;
        } else if (kind == kArray || kind == kDictionary) {
            if (depth >= MaxDepth) return Drop(QStringLiteral("values nested deeper than %1 levels").arg(MaxDepth));
            if (kind == kArray) {
                if (!v.isArray()) return Drop(QStringLiteral("an array that is not a list"));
                QVariantList list;
                for (const QJsonValue& item : v.toArray()) {
                    QVariant converted;
                    // A dropped item leaves no gap, so later ones move down: 1, unreadable, 3 is
                    // read as 1, 3.
                    if (Value(item, depth + 1, converted)) list.append(converted);
                }
                out = list;
            } else {
                if (!v.isObject()) return Drop(QStringLiteral("a dictionary that is not an object"));
                QVariantMap map;
                Dictionary(v.toObject(), depth + 1, map);
                out = map;
            }
        } else {
            return Drop(QStringLiteral("an unknown type tag"));
        }
        return true;
    }
};

} // namespace

// Goes by the exact type and converts nothing, so an unsigned int or a QStringList is Unknown. So
// is an invalid QDateTime, whose text could not be read back.
Kind KindOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QString: return Kind::String;
    case QMetaType::Bool: return Kind::Boolean;
    case QMetaType::Int:
    case QMetaType::LongLong: return Kind::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return Kind::Real;
    case QMetaType::QDateTime: return value.toDateTime().isValid() ? Kind::Date : Kind::Unknown;
    case QMetaType::QByteArray: return Kind::Data;
    case QMetaType::QVariantList: return Kind::Array;
    case QMetaType::QVariantMap: return Kind::Dictionary;
    default: return Kind::Unknown;
    }
}

bool IsReal(const QVariant& value) {
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// 3000000000 gives 2147483647; a value that does not convert to a number gives 0.
qint32 Int32Value(const QVariant& value) {
    const qint64 n = value.toLongLong();
    return static_cast<qint32>(std::clamp<qint64>(n, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// An invalid QVariant is called "nil", and an invalid date falls through to its type name,
// "QDateTime".
QString KindName(const QVariant& value) {
    switch (KindOf(value)) {
    case Kind::String: return kString;
    case Kind::Boolean: return kBoolean;
    case Kind::Integer: return kInteger;
    case Kind::Real: return kReal;
    case Kind::Date: return kDate;
    case Kind::Data: return kData;
    case Kind::Array: return kArray;
    case Kind::Dictionary: return kDictionary;
    case Kind::Unknown: break;
    }
    return value.isValid() ? QString::fromLatin1(value.typeName()) : QStringLiteral("nil");
}

QString WhyNotStorable(const QVariant& value) { return CheckStorable(value, 0); }

QByteArray Encode(const QVariantMap& values) {
    QJsonObject root;
    root.insert(QStringLiteral("format"), QStringLiteral("Merivane preferences"));
    root.insert(QStringLiteral("version"), 1);
    // The outermost map goes in without a dictionary tag, and Decode reads it the same way.
    root.insert(QStringLiteral("values"), DictionaryToJson(values));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QByteArray EncodeValue(const QVariant& value) {
    // A JSON document holds an object or an array, which the tag wrapper satisfies even for a
    // plain number.
    return QJsonDocument(ToJson(value).toObject()).toJson(QJsonDocument::Compact);
}

Decoded Decode(const QByteArray& bytes) {
    Decoded result;
    const QString tooLarge = QStringLiteral("larger than %1 bytes").arg(MaxFileBytes);
    // Tested before parsing, so oversized input costs no parsing memory.
    if (bytes.size() > MaxFileBytes) {
        result.error = tooLarge;
        return result;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        result.error = QStringLiteral("%1 at byte %2").arg(parseError.errorString()).arg(parseError.offset);
        return result;
    }
    const QJsonValue values = document.object().value(QStringLiteral("values"));
    if (!document.isObject() || !values.isObject()) {
        result.error = QStringLiteral("no table of values");
        return result;
    }
    Reader reader;
    // The top-level table does not count as a container, which matches the depth WhyNotStorable
    // starts from.
    reader.Dictionary(values.toObject(), 0, result.values);
    // Written again, the same values may take more room than this spelling
    // of them; a file that could never be saved again is not taken in.
    if (Encode(result.values).size() > MaxFileBytes) {
        // A compact file just under the limit can pass the first test and fail here, since Encode
        // adds line breaks and indentation.
        result.values.clear();
        result.error = tooLarge + QStringLiteral(" once written");
        return result;
    }
    result.dropped = reader.dropped;
    // Set even when values were dropped, so a caller must look at dropped to learn of a partial
    // loss.
    result.ok = true;
    return result;
}

} // namespace Framework::PreferencesFormat
