#pragma once
// Texts as bytes with the encoding they are in, and the byte-level codings
// of texts that travel in URLs and HTML.
#include <QByteArray>
#include <QString>
#include <optional>

namespace Framework {

enum class TextEncoding {
    UTF8,
    UTF16LE,
    UTF16BE,
    // UTF-16 in the order its byte-order mark gives; big-endian without one.
    UTF16,
    UTF32LE,
    UTF32BE,
    // ISO Latin-1: every byte is a character of its own.
    Latin1,
};

// The system's default text encoding. Latin-1 reads any bytes, so a text
// taken in it never fails to convert.
constexpr TextEncoding SystemDefaultEncoding = TextEncoding::Latin1;

// Bytes with the encoding they are in; none when it is not known. Tagging
// changes no byte; converting re-encodes them.
struct TaggedText {
    QByteArray bytes;
    std::optional<TextEncoding> encoding;

    // The string's UTF-8 bytes, tagged UTF-8.
    static TaggedText FromString(const QString& text) { return {text.toUtf8(), TextEncoding::UTF8}; }
    bool operator==(const TaggedText&) const = default;
};

// Whether the bytes are well formed in the encoding: UTF-8 without overlong
// forms, surrogates or cut-off sequences; UTF-16 of an even length with
// every surrogate paired; UTF-32 of a length divisible by four with no
// surrogate and nothing above U+10FFFF. Latin-1 accepts any bytes.
bool IsValidIn(const QByteArray& bytes, TextEncoding encoding);

// The bytes read in the encoding; a leading byte-order mark is dropped.
// Malformed UTF-8 and a cut-off last unit become U+FFFD; an unpaired UTF-16
// surrogate is kept as it is, so the bytes encode back unchanged.
QString Decode(const QByteArray& bytes, TextEncoding encoding);

// The string written in the encoding, without a byte-order mark: UTF-16 of
// no stated order as big-endian, and a character Latin-1 cannot hold as "?".
QByteArray Encode(const QString& text, TextEncoding encoding);

// The text's UTF-8 bytes with every byte other than A-Z, a-z, 0-9, "-", ".",
// "_" and "~" written as "%" and two capital hexadecimal digits, so the
// result is safe as one query value ("&", "=", "+" and blanks included).
QString EncodingToURL(const QString& text);
// The same for bytes of any values, taken as they are.
QString EncodingToURL(const QByteArray& bytes);

// The bytes a URL-encoded text stands for: every "%" followed by two
// hexadecimal digits becomes that byte; everything else (a "+" included)
// stays as its UTF-8 bytes.
QByteArray DecodingFromURL(const QString& text);

// The text with its HTML character references replaced: the named ones of
// HTML's common set and numeric ones ("&#233;", "&#xE9;"). A reference that
// is unknown, unterminated or out of Unicode's range stays as it stands.
QString DecodingFromHTML(const QString& text);

} // namespace Framework
