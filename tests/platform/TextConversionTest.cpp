/*
 * Checks three small helpers against fixed tables and values: reading a number from the start of a
 * text, turning dates into seconds and back, and unifying line endings. The tests share no state
 * and can run in any order.
 */
#include <gtest/gtest.h>

#include "platform/system/Date.h"
#include "platform/text/TextConversion.h"

using namespace Framework;

// Leading blanks are skipped and reading stops at the first character that cannot continue the
// number. An exponent without digits is not part of it, so "2e" is 2, and "0x10" is the 0 before
// the x.
TEST(Val, ReadsTheNumberAtTheStartOfATextOrZero) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"8080", 8080}, {"8080abc", 8080}, {"  -12.5x", -12.5}, {"+3", 3}, {".5", 0.5}, {"1e3", 1000},
        {"2e", 2},      {"7.", 7},         {"abc", 0},          {"", 0},   {"-", 0},    {"- 5", 0},
        {"0x10", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Val(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(FrameworkDate, TotalSecondsRoundTripToTheMillisecond) {
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1'700'000'000'250, Qt::UTC);
    // A quarter of a second is exact in binary, so the way back can be compared for equality. The
    // SQL text below has no place for the fraction.
    EXPECT_DOUBLE_EQ(TotalSeconds(date), 1'700'000'000.25);
    EXPECT_EQ(DateFromTotalSeconds(1'700'000'000.25), date);
    EXPECT_EQ(SQLDateTime(date), QStringLiteral("2023-11-14 22:13:20"));
    EXPECT_TRUE(DateFromTotalSeconds(1e300).isValid()) << "held to the range a date can keep";
}

// A carriage return followed by a line feed counts as one ending, the other order as two. So
// "a\r\r\nb" has a lone return and then a pair, which makes two line feeds.
TEST(ReplaceLineEndings, EveryKindOfLineEndingBecomesALineFeed) {
    const struct {
        const char* text;
        const char* replaced;
    } cases[] = {
        {"a\r\nb", "a\nb"},          {"a\rb", "a\nb"},     {"a\nb", "a\nb"},
        {"a\r\r\nb", "a\n\nb"},      {"a\n\rb", "a\n\nb"}, {"\r\n\r\n", "\n\n"},
        {"no ending", "no ending"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceLineEndings(QString::fromLatin1(c.text)), QString::fromLatin1(c.replaced)) << c.text;
}
