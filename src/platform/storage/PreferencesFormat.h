#pragma once
// The on-disk form of a preferences domain: type-tagged JSON, so every kind of
// value comes back as the kind it was written (an integer stays an integer, a
// real a real, a boolean a boolean). Reading is bounded in size and depth, as
// the file is outside input.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace Framework::PreferencesFormat {

// The largest file read or written. On reading the limit applies both to the
// file and to the values as they would be written again, so whatever loads
// can be saved again.
constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;
// Containers nested deeper than this are refused on writing and on reading.
constexpr int MaxDepth = 32;

// The kinds of value a domain keeps apart. In memory they are QVariants of
// QString, bool, int or qlonglong, double or float, QDateTime, QByteArray,
// QVariantList and QVariantMap.
enum class Kind { Unknown, String, Boolean, Integer, Real, Date, Data, Array, Dictionary };
Kind KindOf(const QVariant& value);
bool IsReal(const QVariant& value);
// A stored integer as 32 bits; a larger one is held to the 32-bit range.
qint32 Int32Value(const QVariant& value);
// "string", "integer", ... or the QVariant's own type name for anything else.
QString KindName(const QVariant& value);

// Empty when the value can be stored; otherwise why not.
QString WhyNotStorable(const QVariant& value);

QByteArray Encode(const QVariantMap& values);
// One value in its stored form, for diagnostics.
QByteArray EncodeValue(const QVariant& value);

struct Decoded {
    // The file is a table of values (some may have been left out).
    bool ok = false;
    // Every well-formed value. A value that is not (a wrong tag, a bad
    // number, nested too deep) is left out alone: from a dictionary its
    // entry, from an array its item.
    QVariantMap values;
    // Why each left-out value was left out ("a boolean that is not true or
    // false"); the keys are not named, as the text may reach the log.
    QStringList dropped;
    // Why the file as a whole cannot be read (when not ok).
    QString error;
};
Decoded Decode(const QByteArray& bytes);

} // namespace Framework::PreferencesFormat
