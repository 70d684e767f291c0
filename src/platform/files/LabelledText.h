#pragma once
// Text as files hold it: bytes with the label of the encoding they are in,
// or no label when it is not known. Labelling changes no byte; converting
// re-encodes them.
#include <QByteArray>
#include <QString>
#include <optional>

namespace Framework::Files {

enum class Encoding {
    UTF8,
    UTF16LE,
    UTF16BE,
    // UTF-16 in the order its byte-order mark gives; big-endian without one.
    UTF16,
    UTF32LE,
    UTF32BE,
    // ISO Latin-1, the system's default: every byte is a character.
    Latin1,
};

struct LabelledText {
    QByteArray bytes;
    std::optional<Encoding> encoding;

    static LabelledText FromString(const QString& text) { return {text.toUtf8(), Encoding::UTF8}; }
    bool operator==(const LabelledText&) const = default;
};

// Whether the bytes are well formed in the encoding: UTF-8 without overlong
// forms, surrogates or cut sequences; UTF-16 of even length with its
// surrogates paired; UTF-32 of a length divisible by four holding only
// Unicode scalar values. Latin-1 takes any bytes.
bool IsValidIn(const QByteArray& bytes, Encoding encoding);

// The text made UTF-8: a text labelled UTF-8 is returned as it is. Any other
// is converted from its label; an unlabelled one is first labelled with the
// first of UTF-8, UTF-16LE, UTF-16BE, UTF-16 and Latin-1 that its bytes are
// valid in. Those two lose every NUL character.
LabelledText MadeUTF8(const LabelledText& text);

// The text as a string (made UTF-8 first).
QString ToString(const LabelledText& text);

// The bytes read in the encoding (malformed sequences become U+FFFD; UTF-16
// without a stated order follows its mark, which is dropped), and the
// string written in it (UTF-16 without a stated order as big-endian).
QString Decode(const QByteArray& bytes, Encoding encoding);
QByteArray Encode(const QString& text, Encoding encoding);

} // namespace Framework::Files
