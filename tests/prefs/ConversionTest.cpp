// The lenient conversions of stored values and the helpers they stand on.
#include <QDateTime>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "platform/system/SystemLog.h"
#include "prefs/CoreFoundationExtension.h"
#include "support/GlobalMethods.h"
#include "platform/text/UniversalExtension.h"

using namespace CoreFoundationExtension;

namespace {

// The fraction of 750 milliseconds is there to show which conversions drop it, and that they cut
// it off instead of rounding up.
const QDateTime kDate = QDateTime::fromMSecsSinceEpoch(1'700'000'000'750, Qt::UTC); // 2023-11-14 22:13:20.750
const QVariant kArray = QVariantList{1, 2};
const QVariant kDictionary = QVariantMap{{QStringLiteral("a"), 1}};
// The length is given since the first byte is a NUL. The bytes are also chosen to need padding in
// hex: 0A and not A.
const QVariant kData = QByteArray("\x00\x0a\xff", 3);

QVariant Text(const char* text) { return QString::fromUtf8(text); }

// The false words are matched in any case but not trimmed, so " no" is true. A text that reads as
// zero is false, "0.0" included. Other words are true, while an empty text and a value that is not
// there are false.
TEST(CBool, FalseWordsZeroAndNothingAreFalse) {
    const struct {
        QVariant value;
        bool expected;
    } cases[] = {
        {QVariant(), false},  {Text(""), false},      {Text("false"), false}, {Text("FALSE"), false},
        {Text("No"), false},  {Text("off"), false},   {Text("0"), false},     {Text("0.0"), false},
        {Text("2"), true},    {Text("-1e3"), true},   {Text("yes"), true},    {Text("frog"), true},
        {Text(" no"), true},  {0, false},             {0.0, false},           {qlonglong(0), false},
        {0.5, true},          {-3, true},             {false, false},         {true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GlobalMethods::CBool(c.value), c.expected) << c.value.typeName() << " " << c.value.toString().toStdString();
}

// Reals are rounded to at most four decimals and lose their trailing zeros, so 1.23456 is
// "1.2346". What rounds to zero also loses its sign: -0.00001 is "0" and not "-0". Very large
// numbers are written out in digits, without an exponent.
TEST(UniversalExtension, RealsAsText) {
    const struct {
        double value;
        bool separators;
        const char* text;
    } cases[] = {
        {3, false, "3"},           {-2.25, false, "-2.25"},       {0.5, false, "0.5"},
        {1.23456, false, "1.2346"}, {0, false, "0"},               {-0.0, false, "0"},
        {-0.00001, false, "0"},    {0.00001, false, "0"},         {1e20, false, "100000000000000000000"},
        {1234567.5, true, "1,234,567.5"}, {1234567.5, false, "1234567.5"}, {1234567, true, "1234567"},
        {-1234.125, true, "-1,234.125"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UniversalExtension::ToStringVDL(c.value, c.separators), QString::fromLatin1(c.text)) << c.value;
    EXPECT_EQ(UniversalExtension::ToEnglishVDL(true), QStringLiteral("Yes"));
    EXPECT_EQ(UniversalExtension::ToEnglishVDL(false), QStringLiteral("No"));
    // Padding only fills up to two characters, so an empty text becomes "00" and two digits stay
    // as they are.
    EXPECT_EQ(UniversalExtension::HexPadVDL(QString()), QStringLiteral("00"));
    EXPECT_EQ(UniversalExtension::HexPadVDL(QStringLiteral("A")), QStringLiteral("0A"));
    EXPECT_EQ(UniversalExtension::HexPadVDL(QStringLiteral("FF")), QStringLiteral("FF"));
    // QStringLiteral takes the length from the literal, so the NUL inside it is part of the text.
    // A second one is added at the end, and both have to go.
    EXPECT_EQ(UniversalExtension::EnsureUTF8EncodingVDL(QStringLiteral("a\0b\u00e9").append(QChar(u'\0'))),
              QStringLiteral("ab\u00e9"));
}

// Texts follow the same false words as above, and words that are not known are true. Arrays,
// dictionaries, data and dates are not converted and give false, even though they are not empty.
TEST(Conversion, ToBoolean) {
    const struct {
        QVariant value;
        bool expected;
    } cases[] = {
        {Text("off"), false}, {Text("no"), false}, {Text("false"), false}, {Text("0"), false},
        {Text(""), false},    {Text("2"), true},   {Text("maybe"), true},  {0.5, true},
        {0.0, false},         {7, true},           {true, true},           {false, false},
        {kArray, false},      {kDictionary, false}, {kData, false},        {kDate, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ToBooleanVDL(c.value, QString(), false), c.expected) << c.value.typeName();
}

// A text gives the number at its start, so "8080abc" is 8080 but "port 80" is 0. The shifted
// number is 2 to the power of 40, which a double holds exactly. Kinds that cannot be converted
// give 0.
TEST(Conversion, ToDouble) {
    const struct {
        QVariant value;
        double expected;
    } cases[] = {
        {Text("8080"), 8080}, {Text("8080abc"), 8080}, {Text("port 80"), 0}, {Text("-1.5"), -1.5},
        {7, 7},               {2.5, 2.5},              {qlonglong(1) << 40, 1099511627776.0},
        {true, 1},            {false, 0},              {kArray, 0},           {kDictionary, 0}, {kData, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ToDoubleVDL(c.value, QString(), false), c.expected) << c.value.typeName();
}

// Integers pass through 32 bits, so the largest 64-bit number is held to 2147483647. A NUL inside
// a text is dropped, dates lose their fraction, and data becomes pairs of hex digits with blanks
// between.
TEST(Conversion, ToString) {
    const struct {
        QVariant value;
        const char* expected;
        const char* bracketed; // with bracketUnknown set, where it differs
    } cases[] = {
        {Text("plain"), "plain", nullptr},
        {QString::fromUtf8("nu\0l", 4), "nul", nullptr},
        {0.5, "0.5", nullptr},
        {3.0, "3", nullptr},
        {-2.25, "-2.25", nullptr},
        {1.23456, "1.2346", nullptr},
        {42, "42", nullptr},
        {std::numeric_limits<qlonglong>::max(), "2147483647", nullptr},
        {true, "Yes", nullptr},
        {false, "No", nullptr},
        {kDate, "2023-11-14 22:13:20", nullptr},
        {kData, "00 0A FF", nullptr},
        {QByteArray(), "", nullptr},
        {kArray, "", "[array]"},
        {kDictionary, "", "[dictionary]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToStringVDL(c.value, QString(), false, false), QString::fromUtf8(c.expected)) << c.value.typeName();
        // A null in the bracketed column means that the flag makes no difference. Only the array
        // and the dictionary get a name in brackets instead of an empty text.
        EXPECT_EQ(ToStringVDL(c.value, QString(), false, true), QString::fromUtf8(c.bracketed ? c.bracketed : c.expected));
    }
}

// A text is refused even when it is written like a date; nothing is parsed here. The refusal is an
// invalid date.
TEST(Conversion, ToDateDropsTheFractionAndRefusesOtherKinds) {
    EXPECT_EQ(ToRBDateVDL(kDate), QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC));
    EXPECT_FALSE(ToRBDateVDL(Text("2023-11-14")).isValid());
    EXPECT_FALSE(ToRBDateVDL(QVariant()).isValid());
}

// Collects the messages that would be shown for a failed conversion, so that tests can read them
// in the order they came.
class ConversionMessage : public testing::Test {
protected:
    void SetUp() override {
        SetDiagnosticPresenter([this](const QString& message) { messages.append(message); });
    }
    // The presenter holds a pointer to this fixture, so it has to be taken away before the fixture
    // is gone. Later tests then start without one.
    void TearDown() override { SetDiagnosticPresenter(nullptr); }
    QStringList messages;
};

// A failed conversion both answers with its neutral value and reports. Only the boolean conversion
// got a key that shows in its headline; the text conversion has a fixed headline, although it was
// given one too.
TEST_F(ConversionMessage, NamesTheKeyTheTypeAndTheValue) {
    EXPECT_FALSE(ToBooleanVDL(kArray, QStringLiteral("ProxyPort"), true));
    EXPECT_EQ(ToDoubleVDL(kArray, QString(), true), 0.0);
    // The bracketed name does not count as success: the message comes as well.
    EXPECT_EQ(ToStringVDL(kDictionary, QStringLiteral("ignored"), true, true), QStringLiteral("[dictionary]"));
    ASSERT_EQ(messages.size(), 3);
    // The message has five lines: the headline, an empty line, the type, the type's number and the
    // value as XML.
    const QStringList boolean = messages[0].split(u'\n');
    ASSERT_EQ(boolean.size(), 5);
    EXPECT_EQ(boolean[0], QStringLiteral("Failed to convert the CFObject \"ProxyPort\" into a boolean"));
    EXPECT_EQ(boolean[1], QString());
    EXPECT_EQ(boolean[2], QStringLiteral("Type: array"));
    EXPECT_EQ(boolean[3], QStringLiteral("Type ID: %1").arg(QMetaType::QVariantList));
    EXPECT_TRUE(boolean[4].startsWith(QStringLiteral("XML: ")));
    // The array holds the numbers 1 and 2, so its XML has to name integers.
    EXPECT_TRUE(boolean[4].contains(QStringLiteral("integer")));
    EXPECT_EQ(messages[1].section(u'\n', 0, 0),
              QStringLiteral("CFObjectMBS.ToDoubleVDL() was not able to convert an object to a double."));
    EXPECT_EQ(messages[2].section(u'\n', 0, 0),
              QStringLiteral("CFObjectMBS.ToStringVDL() was not able to convert an object to a string."));
}

// The first two conversions fail but were told to keep quiet. The third was told to report, but a
// text can be converted: "abc" gives 0 and is no failure.
TEST_F(ConversionMessage, OnlyWhenAskedAndOnlyForUnconvertibleKinds) {
    ToBooleanVDL(kArray, QStringLiteral("k"), false);
    ToStringVDL(kArray, QStringLiteral("k"), false, false);
    ToDoubleVDL(Text("abc"), QStringLiteral("k"), true);
    EXPECT_TRUE(messages.isEmpty());
}

// With no presenter set, the message is not lost but written as one line to the log. The capture
// is made before the conversion so that it sees the line.
TEST(ConversionMessageWithoutPresenter, GoesToTheSystemLog) {
    Framework::LogCapture log;
    ToBooleanVDL(kData, QString(), true);
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines()[0].startsWith(QStringLiteral("CFObjectMBS.ToBooleanVDL() was not able")));
}

} // namespace
