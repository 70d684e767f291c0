// Numbers formatted through digit-place patterns.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "platform/text/NumberFormat.h"

namespace {

TEST(FormatNumber, PatternsOfDigitPlaces) {
    // A "0" place prints a digit even when the number has none for it, while a "#" place then
    // stays empty. So 7 under "-000" gives "007", and 0.5 under "-#.##" gives ".5" without a
    // leading zero.
    const char* grouped = "-###,###,###,###,###,###,##0";
    const char* groupedReal = "-###,###,###,###,###,###,##0.####";
    // 1.25 and 2.5 are exact in binary, so they are true ties. Rounding half to even would give
    // "1.2" and "2", which is how these rows tell the two rules apart. 1.35 is stored slightly
    // above the tie and goes up either way.
    const char* groupedTenth = "-###,###,###,###,###,###,##0.0";
    const struct {
        double value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {1234567, grouped, "1,234,567"},
        {1234567, "-0", "1234567"},
        {-1234567, grouped, "-1,234,567"},
        {-42, "-0", "-42"},
        {0, "-0", "0"},
        {999, grouped, "999"},
        {1000, grouped, "1,000"},
        {4210, grouped, "4,210"},
        {1234.5, groupedReal, "1,234.5"},
        {1234.5, "-0.####", "1234.5"},
        {-0.25, "-0.####", "-0.25"},
        {0.5, "-0.####", "0.5"},
        {0.5, groupedReal, "0.5"},
        {2.00001, "-0.####", "2."},          // the point stays; ToStringVDL drops it
        {1.23456, "-0.####", "1.2346"},
        {3.0, "-#", "3"},
        {-3.0, "-#", "-3"},
        {0.0, "-#", "0"},
        {1e20, "-#", "100000000000000000000"},
        {12345, "#", "12345"},
        {-12345, "#", "12345"},              // no "-": no sign
        {-0.00001, "-0.####", "0."},         // rounds to zero: no sign
        {1536, groupedTenth, "1,536.0"},
        {1.25, groupedTenth, "1.3"},         // an exact tie goes away from zero
        {-1.25, groupedTenth, "-1.3"},
        {1.35, groupedTenth, "1.4"},
        {2.5, "-0", "3"},
        {3.5, "-0", "4"},
        {0.125, "-0.##", "0.13"},
        {7, "-000", "007"},
        {0.5, "-#.##", ".5"},
        {0, "-#.##", "0."},
    };
    // The rows share one assertion, so the value and pattern are streamed to show which row
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(Framework::FormatNumber(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.expected))
            << c.value << " with " << c.pattern;
}

TEST(FormatNumber, TextAroundTheNumberIsKept) {
    // Only the digit places are replaced, so the " KB" after them comes out as written.
    EXPECT_EQ(Framework::FormatNumber(1536, u"-###,##0 KB"), QStringLiteral("1,536 KB"));
    // The sign goes where the "-" stands, here before the word and not next to the digit.
    EXPECT_EQ(Framework::FormatNumber(-5, u"-Level 0"), QStringLiteral("-Level 5"));
}

TEST(FormatNumber, ValuesThatAreNotNumbers) {
    // Values without digits skip the pattern and give fixed words. Only the negative infinity has
    // a sign.
    EXPECT_EQ(Framework::FormatNumber(std::nan(""), u"-0"), QStringLiteral("NaN"));
    EXPECT_EQ(Framework::FormatNumber(std::numeric_limits<double>::infinity(), u"-0"), QStringLiteral("Infinity"));
    EXPECT_EQ(Framework::FormatNumber(-std::numeric_limits<double>::infinity(), u"-0"), QStringLiteral("-Infinity"));
}

} // namespace
