// Integer lists, text made UTF-8, numbers as text, gradients.
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/text/UniversalExtension.h"

namespace {

using namespace UniversalExtension;
using Framework::TaggedText;
using Framework::TextEncoding;

// The separator stands only between numbers, so an empty list gives an empty text and a single
// number has none.
TEST(IntegerLists, JoinedWithTheSeparator) {
    EXPECT_EQ(JoinIntegerArrayVDL({3, -1, 20}, QStringLiteral(",")), QStringLiteral("3,-1,20"));
    EXPECT_EQ(JoinIntegerArrayVDL({}, QStringLiteral(",")), QString());
    EXPECT_EQ(JoinIntegerArrayVDL({7}, QStringLiteral(", ")), QStringLiteral("7"));
    // The smallest 32-bit number is written as a subtraction because 2147483648 does not fit an
    // int before the minus sign is applied.
    EXPECT_EQ(JoinIntegerArrayVDL({1234567, -2147483647 - 1}, QStringLiteral("; ")),
              QStringLiteral("1234567; -2147483648"));
}

// Each field gives its leading whole number, or 0 where it has none, so that positions are kept:
// "1,,2" is 1, 0, 2. Fractions are cut off towards zero, and a number too large is held to
// 2147483647. An empty text has no fields at all, while a lone separator has two empty ones.
TEST(IntegerLists, SplitIntoLeadingNumbers) {
    const struct {
        const char* text;
        const char* separator;
        QList<std::int32_t> values;
    } cases[] = {
        {"", ",", {}},
        {"1,,2", ",", {1, 0, 2}},
        {"4.x", ".", {4, 0}},
        {"3,-1,20", ",", {3, -1, 20}},
        {",", ",", {0, 0}},
        {"1.9,-1.9", ",", {1, -1}},
        {" 5,6px,px6", ",", {5, 6, 0}},
        {"99999999999", ",", {2147483647}},
        {"1::2::3", "::", {1, 2, 3}},
        {"10.6.8", ".", {10, 6, 8}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitIntegerArrayVDL(QString::fromLatin1(c.text), QString::fromLatin1(c.separator)), c.values)
            << c.text;
    // Zero and a negative number are included, since a 0 must come back as a value and not be
    // mistaken for an empty field that is dropped.
    const QList<std::int32_t> roundTrip = {3, -1, 0, 20};
    EXPECT_EQ(SplitIntegerArrayVDL(JoinIntegerArrayVDL(roundTrip, QStringLiteral(",")), QStringLiteral(",")), roundTrip);
}

TEST(EnsureUTF8, TheEncodingOfBytesIsFoundOrKept) {
    const struct {
        QByteArray bytes;
        // Without a value the encoding is unknown and has to be guessed from the bytes.
        std::optional<TextEncoding> encoding;
        QString text;
    } cases[] = {
        // Known UTF-8: as it is, NUL characters kept.
        {QByteArray("a\0b", 3), TextEncoding::UTF8, QString::fromUtf8("a\0b", 3)},
        // Unknown: valid UTF-8 is taken as UTF-8, NUL characters dropped.
        {QByteArray("caf\xC3\xA9\0", 6), std::nullopt, QString::fromUtf8("caf\u00e9")},
        {QByteArray("plain"), std::nullopt, QStringLiteral("plain")},
        {QByteArray("a\0b", 3), std::nullopt, QStringLiteral("ab")},
        // Unknown, not UTF-8, an even length of well-formed units: UTF-16 LE.
        {QByteArray("h\0\xE9\0", 4), std::nullopt, QString::fromUtf8("h\u00e9")},
        {QByteArray("\xE9\x00\x41\x00", 4), std::nullopt, QString::fromUtf8("\u00e9A")},
        // An unpaired low surrogate in both byte orders: Latin-1.
        {QByteArray("\x00\xDC\xDC\x00", 4), std::nullopt, QString::fromUtf8("\u00dc\u00dc")},
        // Unknown, odd length, not UTF-8: the system's default, Latin-1.
        {QByteArray("caf\xE9!"), std::nullopt, QString::fromUtf8("caf\u00e9!")},
        // Unknown, even, not UTF-8, not UTF-16 LE (a lone low surrogate), but UTF-16 BE.
        {QByteArray("\x00\x41\x00\xDC", 4), std::nullopt, QString::fromUtf8("A\u00dc")},
        // Known other encodings are read in them, NUL characters dropped.
        {QByteArray("\0h\0\0", 4), TextEncoding::UTF16BE, QStringLiteral("h")},
        {QByteArray("caf\xE9"), TextEncoding::Latin1, QString::fromUtf8("caf\u00e9")},
        {QByteArray(), std::nullopt, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EnsureUTF8EncodingVDL(TaggedText{c.bytes, c.encoding}), TaggedText::FromString(c.text))
            << c.bytes.toHex().toStdString();
}

// With the tag given, neither the mark nor the invalid FF nor the final NUL is touched. The same
// NUL in an untagged text would be dropped.
TEST(EnsureUTF8, TextTaggedUTF8KeepsEveryByte) {
    // A leading mark and a byte that is not UTF-8 stay: the tag is trusted.
    const TaggedText tagged{QByteArray("\xEF\xBB\xBF" "a\xFF\0", 6), TextEncoding::UTF8};
    EXPECT_EQ(EnsureUTF8EncodingVDL(tagged), tagged);
}

// The byte E9 opens a longer sequence that the text does not finish, so the bytes are not UTF-8.
// Their length is even and the units 6163 and E966 are no surrogates, so the UTF-16 LE guess
// succeeds before Latin-1 is reached. Changing the order of the guesses changes this result.
TEST(EnsureUTF8, AnEvenLatin1TextIsTakenForUTF16) {
    // The order of the guesses reads "cafe" with an accent, four bytes, as
    // two UTF-16 characters.
    const QString text = QString::fromUtf8(EnsureUTF8EncodingVDL(TaggedText{QByteArray("caf\xE9"), std::nullopt}).bytes);
    EXPECT_EQ(text.size(), 2);
    EXPECT_EQ(text, Framework::Decode(QByteArray("caf\xE9"), TextEncoding::UTF16LE));
}

// The decoded bytes go through the same guessing as text of an unknown encoding: valid UTF-8 is
// taken as such and a NUL is dropped.
TEST(URLDecoding, DecodedThenMadeUTF8) {
    EXPECT_EQ(DecodingFromURLVDL(QStringLiteral("a%20b")), QStringLiteral("a b"));
    EXPECT_EQ(DecodingFromURLVDL(QStringLiteral("caf%C3%A9")), QString::fromUtf8("caf\u00e9"));
    EXPECT_EQ(DecodingFromURLVDL(QStringLiteral("x%00y")), QStringLiteral("xy"));
    // Five bytes cannot be UTF-16, so the text is read as Latin-1. Without the exclamation mark it
    // would be the four-byte text that is taken for UTF-16 above.
    EXPECT_EQ(DecodingFromURLVDL(QStringLiteral("caf%E9!")), QString::fromUtf8("caf\u00e9!"));
    EXPECT_EQ(DecodingFromURLVDL(QStringLiteral("a+b")), QStringLiteral("a+b"));
}

// Integers are grouped in threes when separators are asked for. Reals are grouped only if a
// fraction is left to show, so 1234.5 becomes "1,234.5" but 1234567.0 stays "1234567".
TEST(NumbersAsText, ThePatternsOfEachKind) {
    EXPECT_EQ(ToStringVDL(std::int32_t(1234567), true), QStringLiteral("1,234,567"));
    EXPECT_EQ(ToStringVDL(std::int32_t(1234567), false), QStringLiteral("1234567"));
    EXPECT_EQ(ToStringVDL(std::int32_t(-4210), true), QStringLiteral("-4,210"));
    EXPECT_EQ(ToStringVDL(std::int32_t(0), true), QStringLiteral("0"));
    EXPECT_EQ(ToStringVDL(std::int32_t(1), false), QStringLiteral("1"));
    EXPECT_EQ(ToStringVDL(1234.5, true), QStringLiteral("1,234.5"));
    EXPECT_EQ(ToStringVDL(1234.5, false), QStringLiteral("1234.5"));
    EXPECT_EQ(ToStringVDL(-0.25, true), QStringLiteral("-0.25"));
    EXPECT_EQ(ToStringVDL(-0.25, false), QStringLiteral("-0.25"));
    for (const bool separators : {true, false}) {
        EXPECT_EQ(ToStringVDL(3.0, separators), QStringLiteral("3"));
        // The fraction is too small for the decimals that are shown, so the number is written like
        // a whole one, without a point.
        EXPECT_EQ(ToStringVDL(2.00001, separators), QStringLiteral("2"));
        EXPECT_EQ(ToStringVDL(0.5, separators), QStringLiteral("0.5"));
        EXPECT_EQ(ToStringVDL(1234567.0, separators), QStringLiteral("1234567")) << "a whole real is never grouped";
    }
}

TEST(BackingScale, NoWindowIsOne) {
    // Without a window there is nothing to ask for a scale, and a null pointer has to be accepted.
    EXPECT_EQ(BackingScaleFactorVDL(nullptr), 1.0f);
    QWidget window;
    EXPECT_EQ(BackingScaleFactorVDL(&window), 1.0f);
}

// The hue, saturation and value of a pixel.
void HsvAt(const QImage& image, int x, int y, float& h, float& s, float& v) {
    const QColor c = QColor::fromRgb(image.pixel(x, y)).toHsv();
    // Qt gives a hue of -1 for greys, black and white, which have none. It is raised to 0 so that
    // it can be compared like the others.
    h = std::max(0.0f, c.hsvHueF());
    s = c.hsvSaturationF();
    v = c.valueF();
}

// The blend is made in hue, saturation and value, not in red, green and blue. Row 0 is wholly the
// first colour and row 9 wholly the second.
TEST(Gradient, RowsBlendFromTheFirstColourToTheSecond) {
    const QColor first = QColor::fromHsvF(0.0f, 1.0f, 1.0f);  // red
    const QColor second = QColor::fromHsvF(0.5f, 0.2f, 0.6f); // a dull cyan
    QImage image(120, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    PaintGradientVDL(&painter, 0, 9, 0, first, second, -1, -1);
    // Painting is ended before pixels are read, so that everything drawn has reached the image.
    painter.end();
    float h, s, v;
    HsvAt(image, 0, 0, h, s, v);
    // The tolerance leaves room for the rounding of colours to 8 bits a channel, where one step is
    // about 0.004.
    EXPECT_NEAR(h, 0.0f, 0.01f);
    EXPECT_NEAR(s, 1.0f, 0.01f);
    EXPECT_NEAR(v, 1.0f, 0.01f);
    HsvAt(image, 60, 9, h, s, v);
    EXPECT_NEAR(h, 0.5f, 0.01f);
    EXPECT_NEAR(s, 0.2f, 0.01f);
    EXPECT_NEAR(v, 0.6f, 0.01f);
    HsvAt(image, 60, 3, h, s, v); // 3 / 9 of the way
    // Row 3 has a weight of 3/9, so the hue is about 0.167 and the value about 0.867.
    EXPECT_NEAR(h, 0.5f * 3 / 9, 0.01f);
    EXPECT_NEAR(v, 1.0f - 0.4f * 3 / 9, 0.01f);
    EXPECT_EQ(image.pixel(119, 5), image.pixel(0, 5)) << "right -1 runs to the width";
    EXPECT_EQ(image.pixel(0, 10), qRgb(0, 0, 0)) << "ten lines only";
}

// The weight of a row is its number divided by the last row's number, and the first row has no
// part in it. Measured over the painted range instead, row 5 would be black.
TEST(Gradient, WeightsAreTakenAgainstTheLastRowAlone) {
    const QColor first = QColor::fromHsvF(0.0f, 0.0f, 0.0f);  // black
    const QColor second = QColor::fromHsvF(0.0f, 0.0f, 0.9f); // light grey
    QImage image(50, 30, QImage::Format_RGB32);
    // Blue is in neither colour of the gradient, so a pixel that is still blue was not painted.
    image.fill(Qt::blue);
    QPainter painter(&image);
    PaintGradientVDL(&painter, 5, 9, 10, first, second, 2, 40);
    painter.end();
    float h, s, v;
    HsvAt(image, 20, 15, h, s, v); // row 5, at top + 5
    EXPECT_NEAR(v, 0.9f * 5 / 9, 0.01f) << "row 5 already weighs the second colour 5/9";
    HsvAt(image, 20, 19, h, s, v);
    EXPECT_NEAR(v, 0.9f, 0.01f);
    EXPECT_EQ(image.pixel(20, 14), qRgb(0, 0, 255)) << "rows before the first row are not painted";
    EXPECT_EQ(image.pixel(20, 20), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(1, 15), qRgb(0, 0, 255)) << "from left";
    EXPECT_NE(image.pixel(2, 15), qRgb(0, 0, 255));
    EXPECT_NE(image.pixel(40, 15), qRgb(0, 0, 255)) << "to right, inclusive";
    EXPECT_EQ(image.pixel(41, 15), qRgb(0, 0, 255));
}

// A first row beyond the last makes an empty range. It leaves the image as it was, and a null
// painter is accepted without an exception.
TEST(Gradient, NothingForAnEmptyRangeOrNoPainter) {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter painter(&image);
    PaintGradientVDL(&painter, 6, 5, 0, Qt::red, Qt::green, -1, -1);
    painter.end();
    for (int y = 0; y < 10; ++y) EXPECT_EQ(image.pixel(5, y), qRgb(0, 0, 255));
    EXPECT_NO_THROW(PaintGradientVDL(nullptr, 0, 5, 0, Qt::red, Qt::green, -1, -1));
}

TEST(Gradient, ALastRowOfZeroIsTheSecondColour) {
    QImage image(10, 3, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    PaintGradientVDL(&painter, 0, 0, 1, Qt::red, Qt::green, -1, -1);
    painter.end();
    EXPECT_EQ(image.pixel(4, 1), qRgb(0, 255, 0));
}

} // namespace
