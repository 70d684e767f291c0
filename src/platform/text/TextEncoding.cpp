/*
 * Checks, decodes and encodes bytes in the supported encodings, and undoes or applies URL and HTML
 * escapes. The validity checks are written out here, while the conversions go through Qt's
 * converters, except that Latin-1 has its own path. For UTF-16 of no fixed order, IsValidIn and
 * Decode both take the byte order from the mark and assume big-endian without one. The escape
 * decoders run once over the input and copy through whatever they do not recognise.
 */
#include "TextEncoding.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

namespace Framework {
namespace {

// Walks from lead byte to lead byte. The lead byte sets the length and the range allowed for the
// second byte: E0 needs at least A0 and F0 at least 90, which shuts out overlong forms; ED stops
// at 9F to exclude surrogates, and F4 at 8F to stay within 10FFFF.
bool ValidUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    auto continuation = [&](qsizetype at, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return at < n && p[at] >= low && p[at] <= high;
    };
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int length = 0;
        // Stays false for a byte that cannot begin a character (80 to C1, F5 to FF), so such a
        // byte fails the check below without a branch of its own.
        bool second = false;
        if (c < 0x80) length = 1, second = true;
        else if (c >= 0xC2 && c <= 0xDF) length = 2, second = continuation(i + 1);
        else if (c == 0xE0) length = 3, second = continuation(i + 1, 0xA0);
        else if (c == 0xED) length = 3, second = continuation(i + 1, 0x80, 0x9F);
        else if (c >= 0xE1 && c <= 0xEF) length = 3, second = continuation(i + 1);
        else if (c == 0xF0) length = 4, second = continuation(i + 1, 0x90);
        else if (c >= 0xF1 && c <= 0xF3) length = 4, second = continuation(i + 1);
        else if (c == 0xF4) length = 4, second = continuation(i + 1, 0x80, 0x8F);
        if (!second) return false;
        // The second byte is already checked; the third and fourth have the plain range, and
        // running past the end fails as well.
        for (int k = 2; k < length; ++k)
            if (!continuation(i + k)) return false;
        i += length;
    }
    return true;
}

// Builds the value from the most significant byte down, whichever end that is: the bytes 3D D8
// read little-endian give D83D. The caller must make sure that size bytes exist from at onwards.
char32_t Unit(const QByteArray& bytes, qsizetype at, int size, bool little) {
    char32_t value = 0;
    for (int k = 0; k < size; ++k) {
        // Going through unsigned char keeps a byte of 80 or more from being sign-extended into the
        // upper bits.
        const char32_t byte = static_cast<unsigned char>(bytes[at + (little ? size - 1 - k : k)]);
        value = (value << 8) | byte;
    }
    return value;
}

// Surrogates must come as a high unit followed directly by a low one; a low unit met first, or a
// high one at the end, fails.
bool ValidUtf16(const QByteArray& bytes, bool little) {
    if (bytes.size() % 2 != 0) return false;
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const char32_t unit = Unit(bytes, i, 2, little);
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // Steps onto the second half of the pair; the loop's own step then passes it, so it is
            // not judged as a lone low unit.
            i += 2;
            if (i >= bytes.size()) return false;
            const char32_t low = Unit(bytes, i, 2, little);
            if (low < 0xDC00 || low > 0xDFFF) return false;
        }
    }
    return true;
}

bool ValidUtf32(const QByteArray& bytes, bool little) {
    // With the size a multiple of four, each read below stays inside the bytes.
    if (bytes.size() % 4 != 0) return false;
    for (qsizetype i = 0; i < bytes.size(); i += 4) {
        const char32_t unit = Unit(bytes, i, 4, little);
        if (unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF)) return false;
    }
    return true;
}

// UTF-16 of no fixed order: little-endian only when its mark says so.
bool LittleEndianByMark(const QByteArray& bytes) { return bytes.startsWith("\xFF\xFE"); }

// Qt's converter for an encoding other than Latin-1; UTF-16 of no fixed
// order takes the order given.
QStringConverter::Encoding Converter(TextEncoding encoding, bool littleEndian) {
    // Latin-1 is listed only to complete the switch: Decode and Encode deal with it before they
    // ask for a converter.
    switch (encoding) {
    case TextEncoding::UTF16LE: return QStringConverter::Utf16LE;
    case TextEncoding::UTF16BE: return QStringConverter::Utf16BE;
    case TextEncoding::UTF16: return littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
    case TextEncoding::UTF32LE: return QStringConverter::Utf32LE;
    case TextEncoding::UTF32BE: return QStringConverter::Utf32BE;
    case TextEncoding::UTF8:
    case TextEncoding::Latin1: break;
    }
    return QStringConverter::Utf8;
}

// The bytes of one code unit.
qsizetype UnitSize(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::UTF16LE:
    case TextEncoding::UTF16BE:
    case TextEncoding::UTF16: return 2;
    case TextEncoding::UTF32LE:
    case TextEncoding::UTF32BE: return 4;
    case TextEncoding::UTF8:
    case TextEncoding::Latin1: break;
    }
    // With a unit of 1 Decode finds no remainder, so a UTF-8 sequence cut off at the end is left
    // to Qt.
    return 1;
}

// Gives -1 for anything but a hexadecimal digit, which callers must test before using the value.
int HexValue(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    return -1;
}

const QHash<QString, char32_t>& NamedReferences() {
    // Built on the first call and kept. Keys are matched with their case, as "Agrave" and "agrave"
    // are different letters.
    static const QHash<QString, char32_t> table = {
        {"amp", U'&'},     {"lt", U'<'},       {"gt", U'>'},       {"quot", U'"'},     {"apos", U'\''},
        {"nbsp", 0xA0},    {"iexcl", 0xA1},    {"cent", 0xA2},     {"pound", 0xA3},    {"yen", 0xA5},
        {"sect", 0xA7},    {"copy", 0xA9},     {"laquo", 0xAB},    {"reg", 0xAE},      {"deg", 0xB0},
        {"plusmn", 0xB1},  {"para", 0xB6},     {"middot", 0xB7},   {"raquo", 0xBB},    {"iquest", 0xBF},
        {"Agrave", 0xC0},  {"Aacute", 0xC1},   {"Acirc", 0xC2},    {"Atilde", 0xC3},   {"Auml", 0xC4},
        {"Aring", 0xC5},   {"AElig", 0xC6},    {"Ccedil", 0xC7},   {"Egrave", 0xC8},   {"Eacute", 0xC9},
        {"Ecirc", 0xCA},   {"Euml", 0xCB},     {"Igrave", 0xCC},   {"Iacute", 0xCD},   {"Icirc", 0xCE},
        {"Iuml", 0xCF},    {"Ntilde", 0xD1},   {"Ograve", 0xD2},   {"Oacute", 0xD3},   {"Ocirc", 0xD4},
        {"Otilde", 0xD5},  {"Ouml", 0xD6},     {"times", 0xD7},    {"Oslash", 0xD8},   {"Ugrave", 0xD9},
        {"Uacute", 0xDA},  {"Ucirc", 0xDB},    {"Uuml", 0xDC},     {"Yacute", 0xDD},   {"szlig", 0xDF},
        {"agrave", 0xE0},  {"aacute", 0xE1},   {"acirc", 0xE2},    {"atilde", 0xE3},   {"auml", 0xE4},
        {"aring", 0xE5},   {"aelig", 0xE6},    {"ccedil", 0xE7},   {"egrave", 0xE8},   {"eacute", 0xE9},
        {"ecirc", 0xEA},   {"euml", 0xEB},     {"igrave", 0xEC},   {"iacute", 0xED},   {"icirc", 0xEE},
        {"iuml", 0xEF},    {"ntilde", 0xF1},   {"ograve", 0xF2},   {"oacute", 0xF3},   {"ocirc", 0xF4},
        {"otilde", 0xF5},  {"ouml", 0xF6},     {"divide", 0xF7},   {"oslash", 0xF8},   {"ugrave", 0xF9},
        {"uacute", 0xFA},  {"ucirc", 0xFB},    {"uuml", 0xFC},     {"yacute", 0xFD},   {"yuml", 0xFF},
        {"ndash", 0x2013}, {"mdash", 0x2014},  {"lsquo", 0x2018},  {"rsquo", 0x2019},  {"ldquo", 0x201C},
        {"rdquo", 0x201D}, {"bull", 0x2022},   {"hellip", 0x2026}, {"euro", 0x20AC},   {"trade", 0x2122},
    };
    return table;
}

// The character a reference's name stands for, if any.
std::optional<char32_t> Reference(QStringView name) {
    if (name.startsWith(u'#')) {
        // "#65" and "#x41" both name the letter A; the marker in front of the digits is one
        // character or two.
        const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
        const QStringView digits = name.mid(hex ? 2 : 1);
        // Eight digits fit into 32 bits in either base, and the range test below does the rest.
        if (digits.isEmpty() || digits.size() > 8) return std::nullopt;
        bool ok = false;
        const uint code = digits.toUInt(&ok, hex ? 16 : 10);
        // Zero, surrogates and codes past the end of Unicode name no character; the caller then
        // leaves the reference as written.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
        return char32_t(code);
    }
    const auto found = NamedReferences().constFind(name.toString());
    if (found == NamedReferences().constEnd()) return std::nullopt;
    return *found;
}

} // namespace

// Tells whether the bytes are well formed, without converting them; empty input is valid in each
// encoding.
bool IsValidIn(const QByteArray& bytes, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::UTF8: return ValidUtf8(bytes);
    case TextEncoding::UTF16LE: return ValidUtf16(bytes, true);
    case TextEncoding::UTF16BE: return ValidUtf16(bytes, false);
    case TextEncoding::UTF16: return ValidUtf16(bytes, LittleEndianByMark(bytes));
    case TextEncoding::UTF32LE: return ValidUtf32(bytes, true);
    case TextEncoding::UTF32BE: return ValidUtf32(bytes, false);
    // Each of the 256 byte values is a Latin-1 character, so nothing can be wrong.
    case TextEncoding::Latin1: return true;
    }
    return false;
}

QString Decode(const QByteArray& bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Latin1) return QString::fromLatin1(bytes);
    // Qt drops a cut-off last unit without a trace when it is the only one,
    // so the whole units are decoded and the rest marked here.
    const qsizetype unit = UnitSize(encoding);
    // Five bytes of UTF-16 give 5 - 5 % 2 = 4 to decode, and the odd one becomes a single
    // replacement character at the end.
    const qsizetype whole = bytes.size() - bytes.size() % unit;
    // The order found from the mark matters only for UTF16; the converters with a fixed order
    // ignore it.
    QStringDecoder decoder(Converter(encoding, LittleEndianByMark(bytes)), QStringConverter::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes).first(whole));
    if (whole < bytes.size()) text.append(QChar::ReplacementCharacter);
    return text;
}

QByteArray Encode(const QString& text, TextEncoding encoding) {
    if (encoding == TextEncoding::Latin1) {
        QByteArray bytes;
        // Going through whole code points makes a character outside the 16-bit range one "?"
        // instead of two, one for each surrogate.
        for (const char32_t c : text.toUcs4()) bytes.append(c <= 0xFF ? static_cast<char>(c) : '?');
        return bytes;
    }
    // UTF16 is written big-endian and no mark is requested, which is the order Decode assumes when
    // it finds none.
    QStringEncoder encoder(Converter(encoding, false), QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

// Text is escaped as its UTF-8 bytes, so U+00E9 becomes %C3%A9.
QString EncodingToURL(const QString& text) { return EncodingToURL(text.toUtf8()); }

QString EncodingToURL(const QByteArray& bytes) { return QString::fromLatin1(bytes.toPercentEncoding()); }

// Returns bytes rather than text, since the escapes may spell something that is not UTF-8. A "+"
// stays a plus sign.
QByteArray DecodingFromURL(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    QByteArray decoded;
    decoded.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Both digits must be present and valid; "%4" at the end or "%zz" is copied as it stands.
        if (bytes[i] == '%' && i + 2 < bytes.size() && HexValue(QChar::fromLatin1(bytes[i + 1])) >= 0 &&
            HexValue(QChar::fromLatin1(bytes[i + 2])) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65. The result is not read again, so "%2541" becomes "%41".
            decoded += char(HexValue(QChar::fromLatin1(bytes[i + 1])) * 16 + HexValue(QChar::fromLatin1(bytes[i + 2])));
            i += 2;
        } else {
            decoded += bytes[i];
        }
    }
    return decoded;
}

// Decoded text is not scanned a second time, so "&amp;copy;" becomes "&copy;" and not the sign
// itself.
QString DecodingFromHTML(const QString& text) {
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            const qsizetype end = text.indexOf(u';', i + 1);
            // Names are short; a far-off ";" belongs to something else.
            if (end > i + 1 && end - i <= 12) {
                // The name lies between the two marks: for "&copy;" at 0, end is 5 and the four
                // characters from 1 are looked up.
                if (const auto c = Reference(QStringView(text).mid(i + 1, end - i - 1))) {
                    // A code above FFFF becomes a surrogate pair here, which a single QChar could
                    // not hold.
                    decoded += QString::fromUcs4(&*c, 1);
                    // Left on the ";" so that the loop's step moves past it.
                    i = end;
                    continue;
                }
            }
        }
        // After a failed reference only its "&" is copied and the scan goes on with the next
        // character, so in "&x&amp;" the second one is still decoded.
        decoded += text[i];
    }
    return decoded;
}

} // namespace Framework
