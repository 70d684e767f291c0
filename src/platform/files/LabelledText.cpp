/*
 * Converts bytes to and from QString, checks whether bytes are well formed, and turns labelled or
 * unlabelled text into UTF-8. Decode and IsValidIn switch on the encoding and hand the UTF-16 and
 * UTF-32 work to helpers that read one unit at a time through Unit16 and Unit32. MadeUTF8 joins
 * these steps: without a label it picks an encoding by asking IsValidIn, then it decodes and
 * writes UTF-8. No state is kept between calls.
 */
#include "LabelledText.h"

#include <QList>
#include <cstdint>

namespace Framework::Files {
namespace {

// The caller makes sure that at + 1 lies inside the bytes. Going through uint8_t keeps a byte such
// as 0xFF from being widened as a negative number, which would fill the upper bits.
std::uint32_t Unit16(const QByteArray& bytes, qsizetype at, bool bigEndian) {
    const auto b0 = static_cast<std::uint8_t>(bytes[at]), b1 = static_cast<std::uint8_t>(bytes[at + 1]);
    return bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0);
}

std::uint32_t Unit32(const QByteArray& bytes, qsizetype at, bool bigEndian) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // The most significant byte is taken first, so little-endian input is read at offsets 3,
        // 2, 1, 0.
        const auto byte = static_cast<std::uint8_t>(bytes[at + (bigEndian ? i : 3 - i)]);
        value = value << 8 | byte;
    }
    return value;
}

bool IsSurrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

bool ValidUTF8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const std::uint8_t b = p[i];
        int length = 0;
        // least is the smallest code that needs a sequence of this length. It exposes overlong
        // forms: C0 80 yields 0, which is below 0x80.
        std::uint32_t c = 0, least = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            length = 2, c = b & 0x1F, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3, c = b & 0x0F, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4, c = b & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end is refused before its missing bytes could be read.
        if (i + length > n) return false;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            c = c << 6 | (p[i + k] & 0x3F);
        }
        if (c < least || c > 0x10FFFF || IsSurrogate(c)) return false;
        i += length;
    }
    return true;
}

bool ValidUTF16(const QByteArray& bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0) return false;
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const std::uint32_t unit = Unit16(bytes, i, bigEndian);
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 4 > bytes.size()) return false;
            const std::uint32_t low = Unit16(bytes, i + 2, bigEndian);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            // Steps over the low half too; otherwise the next round would meet it alone and refuse
            // a good pair.
            i += 2;
        }
    }
    return true;
}

bool ValidUTF32(const QByteArray& bytes, bool bigEndian) {
    if (bytes.size() % 4 != 0) return false;
    for (qsizetype i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t c = Unit32(bytes, i, bigEndian);
        if (c > 0x10FFFF || IsSurrogate(c)) return false;
    }
    return true;
}

QString DecodeUTF16(const QByteArray& bytes, bool bigEndian) {
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) text.append(QChar(static_cast<char16_t>(Unit16(bytes, i, bigEndian))));
    if (bytes.size() % 2 != 0) text.append(QChar::ReplacementCharacter);
    return text;
}

QString DecodeUTF32(const QByteArray& bytes, bool bigEndian) {
    QString text;
    for (qsizetype i = 0; i + 3 < bytes.size(); i += 4) {
        const std::uint32_t c = Unit32(bytes, i, bigEndian);
        if (c > 0x10FFFF || IsSurrogate(c)) {
            text.append(QChar::ReplacementCharacter);
        } else {
            const char32_t code = c;
            // A code above 0xFFFF becomes a surrogate pair here, two QChars.
            text.append(QString::fromUcs4(&code, 1));
        }
    }
    // One to three bytes left over become a single U+FFFD.
    if (bytes.size() % 4 != 0) text.append(QChar::ReplacementCharacter);
    return text;
}

} // namespace

QString Decode(const QByteArray& bytes, Encoding encoding) {
    switch (encoding) {
    case Encoding::UTF8:
        return QString::fromUtf8(bytes);
    case Encoding::UTF16LE:
        return DecodeUTF16(bytes, false);
    case Encoding::UTF16BE:
        return DecodeUTF16(bytes, true);
    case Encoding::UTF16:
        // Only this label looks for a mark and drops it. Under UTF16LE or UTF16BE a leading mark
        // stays in the text as the character U+FEFF.
        if (bytes.startsWith("\xFF\xFE")) return DecodeUTF16(bytes.mid(2), false);
        if (bytes.startsWith("\xFE\xFF")) return DecodeUTF16(bytes.mid(2), true);
        return DecodeUTF16(bytes, true);
    case Encoding::UTF32LE:
        return DecodeUTF32(bytes, false);
    case Encoding::UTF32BE:
        return DecodeUTF32(bytes, true);
    case Encoding::Latin1:
        break;
    }
    return QString::fromLatin1(bytes);
}

QByteArray Encode(const QString& text, Encoding encoding) {
    QByteArray bytes;
    // Appends the low width bytes of value in the order asked for: 0x1234 with width 2 gives 12 34
    // big-endian (shifts 8, 0) and 34 12 little-endian (shifts 0, 8).
    const auto put = [&bytes](std::uint32_t value, int width, bool bigEndian) {
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (bigEndian ? width - 1 - i : i);
            bytes.append(static_cast<char>(value >> shift & 0xFF));
        }
    };
    switch (encoding) {
    case Encoding::UTF8:
        return text.toUtf8();
    case Encoding::UTF16LE:
    case Encoding::UTF16BE:
    case Encoding::UTF16:
        // A QString already holds UTF-16, so surrogate pairs pass through as two units. No
        // byte-order mark is written.
        for (const QChar c : text) put(c.unicode(), 2, encoding != Encoding::UTF16LE);
        return bytes;
    case Encoding::UTF32LE:
    case Encoding::UTF32BE:
        for (const char32_t c : text.toUcs4()) put(c, 4, encoding == Encoding::UTF32BE);
        return bytes;
    case Encoding::Latin1:
        break;
    }
    return text.toLatin1();
}

bool IsValidIn(const QByteArray& bytes, Encoding encoding) {
    switch (encoding) {
    case Encoding::UTF8:
        return ValidUTF8(bytes);
    case Encoding::UTF16LE:
        return ValidUTF16(bytes, false);
    case Encoding::UTF16BE:
        return ValidUTF16(bytes, true);
    // Follows the same mark rules as Decode, so the bytes are checked in the order they would be
    // read in.
    case Encoding::UTF16:
        if (bytes.startsWith("\xFF\xFE")) return ValidUTF16(bytes.mid(2), false);
        if (bytes.startsWith("\xFE\xFF")) return ValidUTF16(bytes.mid(2), true);
        return ValidUTF16(bytes, true);
    case Encoding::UTF32LE:
        return ValidUTF32(bytes, false);
    case Encoding::UTF32BE:
        return ValidUTF32(bytes, true);
    case Encoding::Latin1:
        break;
    }
    return true;
}

LabelledText MadeUTF8(const LabelledText& text) {
    if (text.encoding == Encoding::UTF8) return text;
    Encoding encoding = Encoding::Latin1;
    if (text.encoding) {
        encoding = *text.encoding;
    } else {
        // The first match wins, so the order matters. The single byte E9 is cut UTF-8 and too
        // short for UTF-16, so it stays Latin-1 and becomes C3 A9. The two bytes E9 E9 also fail
        // as UTF-8 but pass as one UTF-16LE unit, 0xE9E9.
        for (const Encoding guess : {Encoding::UTF8, Encoding::UTF16LE, Encoding::UTF16BE, Encoding::UTF16}) {
            if (IsValidIn(text.bytes, guess)) {
                encoding = guess;
                break;
            }
        }
    }
    QString converted = Decode(text.bytes, encoding);
    // Unlabelled 41 00 passes as UTF-8, since both bytes are below 0x80, and is decoded as "A" and
    // a NUL; removing the NUL leaves "A".
    converted.remove(QChar(0));
    return {converted.toUtf8(), Encoding::UTF8};
}

QString ToString(const LabelledText& text) { return QString::fromUtf8(MadeUTF8(text).bytes); }

} // namespace Framework::Files
