// Encodings of byte texts, URL and HTML codings.
#include <gtest/gtest.h>

#include "platform/text/TextEncoding.h"

namespace {

using Framework::TextEncoding;

// The size is given because a QByteArray made from a bare literal ends at the first NUL, and most
// UTF-16 and UTF-32 samples hold some.
QByteArray Bytes(const char* data, int size) { return QByteArray(data, size); }

// For UTF-16 and UTF-32 both the length and the units count: the bytes must fill whole units, and
// surrogates may appear only as a high and low pair in UTF-16 and not at all in UTF-32. Plain
// UTF-16 takes its byte order from a leading mark and is big-endian without one.
TEST(TextEncoding, ValidityOfEachEncoding) {
    const struct {
        QByteArray bytes;
        TextEncoding encoding;
        bool valid;
    } cases[] = {
        {"plain", TextEncoding::UTF8, true},
        {"caf\xC3\xA9", TextEncoding::UTF8, true},
        {"\xF0\x9F\x90\xB8", TextEncoding::UTF8, true},
        {"caf\xE9", TextEncoding::UTF8, false},            // Latin-1 byte
        {"\xC0\xAF", TextEncoding::UTF8, false},            // overlong "/"
        {"\xE0\x80\xAF", TextEncoding::UTF8, false},        // overlong
        {"\xED\xA0\x80", TextEncoding::UTF8, false},        // a surrogate
        {"\xF4\x90\x80\x80", TextEncoding::UTF8, false},    // above U+10FFFF
        {"\xE2\x82", TextEncoding::UTF8, false},            // cut off
        {"\x80", TextEncoding::UTF8, false},                // a lone continuation
        {Bytes("a\0b\0", 4), TextEncoding::UTF16LE, true},
        {Bytes("a\0b", 3), TextEncoding::UTF16LE, false},   // odd length
        {Bytes("\x3D\xD8\x38\xDC", 4), TextEncoding::UTF16LE, true}, // a pair
        {Bytes("\x3D\xD8" "a\0", 4), TextEncoding::UTF16LE, false},  // unpaired high
        {Bytes("\x38\xDC", 2), TextEncoding::UTF16LE, false},        // lone low
        {Bytes("\0a\0b", 4), TextEncoding::UTF16BE, true},
        {Bytes("\xD8\x3D\xDC\x38", 4), TextEncoding::UTF16BE, true},
        {Bytes("\xFF\xFE\x3D\xD8\x38\xDC", 6), TextEncoding::UTF16, true}, // marked little-endian
        {Bytes("\xFF\xFE\x00\xDC", 4), TextEncoding::UTF16, false},    // a lone low surrogate read little-endian
        {Bytes("\xD8\x3D\xDC\x38", 4), TextEncoding::UTF16, true},         // big-endian without a mark
        {Bytes("a\0\0\0", 4), TextEncoding::UTF32LE, true},
        {Bytes("\0\xD8\0\0", 4), TextEncoding::UTF32LE, false},
        {Bytes("\0\x11\0\0", 4), TextEncoding::UTF32BE, false},       // above U+10FFFF
        {Bytes("\0\0\x11\0", 4), TextEncoding::UTF32BE, true},
        {Bytes("\0\0\0a\0", 5), TextEncoding::UTF32BE, false},
        {"\xFF\x00\x80", TextEncoding::Latin1, true},
    };
    // A failure shows the bytes in hex, as many of the samples are not printable text.
    for (const auto& c : cases)
        EXPECT_EQ(Framework::IsValidIn(c.bytes, c.encoding), c.valid) << c.bytes.toHex().toStdString();
}

// A mark is used to find the byte order and then left out of the text. The second UTF-16 sample
// has none and is read big-endian, so 00 68 00 69 is "hi".
TEST(TextEncoding, DecodingDropsTheMark) {
    EXPECT_EQ(Framework::Decode(Bytes("\xEF\xBB\xBFhi", 5), TextEncoding::UTF8), QStringLiteral("hi"));
    EXPECT_EQ(Framework::Decode(Bytes("\xFF\xFEh\0i\0", 6), TextEncoding::UTF16), QStringLiteral("hi"));
    EXPECT_EQ(Framework::Decode(Bytes("\0h\0i", 4), TextEncoding::UTF16), QStringLiteral("hi"));
    EXPECT_EQ(Framework::Decode(Bytes("h\0\0\0", 4), TextEncoding::UTF32LE), QStringLiteral("h"));
    EXPECT_EQ(Framework::Decode("caf\xE9", TextEncoding::Latin1), QString::fromUtf8("caf\u00e9"));
}

// Bytes left over at the end that do not fill a unit become one replacement character, however
// many they are: two bytes of UTF-32 give one, as does a single byte of UTF-16. Whole units before
// them are still decoded, so "A\0B" in UTF-16 LE is "A" and then the replacement.
TEST(TextEncoding, ACutOffUnitIsMarkedAndALoneSurrogateKept) {
    const QString replacement(QChar::ReplacementCharacter);
    const struct {
        QByteArray bytes;
        TextEncoding encoding;
        QString text;
    } cases[] = {
        {Bytes("\0", 1), TextEncoding::UTF16BE, replacement},
        {Bytes("A", 1), TextEncoding::UTF16LE, replacement},
        {Bytes("A\0B", 3), TextEncoding::UTF16LE, QStringLiteral("A") + replacement},
        {Bytes("A\0", 2), TextEncoding::UTF32LE, replacement},
        {Bytes("\0\0\0AB", 5), TextEncoding::UTF32BE, QStringLiteral("A") + replacement},
        {Bytes("\0\xDC" "A\0", 4), TextEncoding::UTF16LE, QString(QChar(0xDC00)) + u'A'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Framework::Decode(c.bytes, c.encoding), c.text) << c.bytes.toHex().toStdString();
    }
    // Unpaired surrogates survive the way back, so a rewrite loses no byte.
    const QByteArray lone = Bytes("\0\xDC" "A\0", 4);
    // The bytes 00 DC are the unit DC00, a low surrogate with no high one before it. Replacing it
    // on either way would change the bytes.
    EXPECT_EQ(Framework::Encode(Framework::Decode(lone, TextEncoding::UTF16LE), TextEncoding::UTF16LE), lone);
}

// The last character, U+1D11E, lies above U+FFFF. It takes four bytes in UTF-8, the pair D834 DD1E
// in UTF-16 and one unit in UTF-32. Plain UTF-16 is written big-endian, which is also how it is
// read back without a mark. Latin-1 has no place for the character and writes one question mark
// for the whole pair.
TEST(TextEncoding, EncodingWritesNoMark) {
    const QString text = QStringLiteral("A\u00E9\U0001D11E");
    const struct {
        TextEncoding encoding;
        QByteArray bytes;
    } cases[] = {
        {TextEncoding::UTF8, Bytes("A\xC3\xA9\xF0\x9D\x84\x9E", 7)},
        {TextEncoding::UTF16LE, Bytes("A\0\xE9\0\x34\xD8\x1E\xDD", 8)},
        {TextEncoding::UTF16BE, Bytes("\0A\0\xE9\xD8\x34\xDD\x1E", 8)},
        {TextEncoding::UTF16, Bytes("\0A\0\xE9\xD8\x34\xDD\x1E", 8)},
        {TextEncoding::UTF32LE, Bytes("A\0\0\0\xE9\0\0\0\x1E\xD1\x01\0", 12)},
        {TextEncoding::UTF32BE, Bytes("\0\0\0A\0\0\0\xE9\0\x01\xD1\x1E", 12)},
        {TextEncoding::Latin1, Bytes("A\xE9?", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Framework::Encode(text, c.encoding), c.bytes) << static_cast<int>(c.encoding);
        // Latin-1 is left out of the way back, because the question mark cannot become the lost
        // character again.
        if (c.encoding != TextEncoding::Latin1) {
            EXPECT_EQ(Framework::Decode(c.bytes, c.encoding), text) << static_cast<int>(c.encoding);
        }
    }
}

// The escapes stand for the UTF-8 bytes of the text, so one accented letter becomes the two
// escapes %C3%A9. Letters, digits and the four signs in "-._~" pass unchanged, and a blank becomes
// %20, not a plus.
TEST(URLCoding, EveryReservedCharacterIsEncoded) {
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"Merivane", "Merivane"},
        {"1.0.2", "1.0.2"},
        {"a b", "a%20b"},
        {"a&b=c+d", "a%26b%3Dc%2Bd"},
        {"x?y#z%/", "x%3Fy%23z%25%2F"},
        {"caf\xC3\xA9", "caf%C3%A9"},
        {"-._~", "-._~"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(Framework::EncodingToURL(text), QString::fromLatin1(c.encoded)) << c.text;
        // Decoding gives bytes and not text, so it is compared with the UTF-8 form of the
        // original.
        EXPECT_EQ(Framework::DecodingFromURL(QString::fromLatin1(c.encoded)), text.toUtf8()) << c.encoded;
    }
}

// A percent sign is an escape only with two hex digits after it, in either case; otherwise it is
// kept as it stands. A plus stays a plus. The decoded bytes may hold a NUL or, as with %FF, be no
// valid UTF-8, which is why the result is a byte array.
TEST(URLCoding, DecodingLeavesWhatIsNotAnEscape) {
    const struct {
        const char* text;
        QByteArray bytes;
    } cases[] = {
        {"a+b", "a+b"},
        {"100%", "100%"},
        {"%zz%4", "%zz%4"},
        {"%4a%4A", "JJ"},
        {"%00x", Bytes("\0x", 2)},
        {"%FF", "\xFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Framework::DecodingFromURL(QString::fromLatin1(c.text)), c.bytes) << c.text;
}

// A reference needs its closing semicolon and a known name or a usable number; anything else is
// left as written. Zero, the surrogate D800 and 1114112, which is one past U+10FFFF, are not
// usable numbers. The x of a hex reference may be in either case.
TEST(HTMLCoding, ReferencesAreReplaced) {
    const struct {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"caf&eacute; &amp; cr&egrave;me", "caf\u00e9 & cr\u00e8me"},
        {"&lt;b&gt;&quot;x&quot;&apos;", "<b>\"x\"'"},
        {"&#65;&#x42;&#X43;", "ABC"},
        {"&#128056;", "\U0001F438"},
        {"&unknown; &amp", "&unknown; &amp"},
        {"&#0; &#xD800; &#1114112;", "&#0; &#xD800; &#1114112;"},
        {"AT&T; 5 & 6", "AT&T; 5 & 6"},
        {"&hellip;&trade;&nbsp;", "\u2026\u2122\u00a0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Framework::DecodingFromHTML(QString::fromUtf8(c.text)), QString::fromUtf8(c.decoded)) << c.text;
}

} // namespace
