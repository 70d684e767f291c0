// How the list controls read cell values as numbers and compare values.
#include <gtest/gtest.h>

#include "ui/controls/ListValues.h"

namespace {

// Each text has two separate expectations: whether the whole of it reads as a number, and the
// value read from its start. A text can fail the first and still give a value: "12abc" is not
// numeric but yields 12. A comma counts as a thousands separator when groups of three digits
// follow, so "4,210" is 4210, while "1,2" and "1,0000" stop at the comma and yield 1.
TEST(ListValues, TextsThatReadAsNumbers) {
    struct Case {
        const char* text;
        bool numeric;
        double value;
    };
    const Case cases[] = {
        {"0", true, 0},        {"42", true, 42},        {"-7", true, -7},         {"+3.5", true, 3.5},
        {" 12 ", true, 12},    {".5", true, 0.5},       {"2.", true, 2},          {"1e3", true, 1000},
        {"4,210", true, 4210}, {"12,000", true, 12000}, {"1,000,000", true, 1e6}, {"-1,234.5", true, -1234.5},
        {"", false, 0},        {"abc", false, 0},       {"12abc", false, 12},     {"1,2", false, 1},
        {"12,00", false, 12},  {"1,0000", false, 1},    {",123", false, 0},       {"-", false, 0},
        {"1 2", false, 1},     {"e5", false, 0},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(ListValues::IsNumeric(text), c.numeric) << c.text;
        EXPECT_DOUBLE_EQ(ListValues::NumericValue(text), c.value) << c.text;
    }
}

TEST(ListValues, ValuesThatHoldNumbers) {
    EXPECT_TRUE(ListValues::IsNumeric(QVariant(3)));
    EXPECT_TRUE(ListValues::IsNumeric(QVariant(2.5)));
    // The value is 2 to the power of 40, past the 32-bit range, so 64-bit integers must count as
    // numbers too.
    EXPECT_TRUE(ListValues::IsNumeric(QVariant(qint64(1) << 40)));
    EXPECT_TRUE(ListValues::IsNumeric(QVariant(QStringLiteral("4,210"))));
    EXPECT_FALSE(ListValues::IsNumeric(QVariant(QStringLiteral("x"))));
    EXPECT_FALSE(ListValues::IsNumeric(QVariant(true))) << "a truth value is no number";
    EXPECT_FALSE(ListValues::IsNumeric(QVariant()));
    EXPECT_DOUBLE_EQ(ListValues::NumericValue(QVariant(QStringLiteral("4,210"))), 4210);
    EXPECT_DOUBLE_EQ(ListValues::NumericValue(QVariant(7u)), 7);
    // An empty value is not numeric, yet reading it gives 0, so a caller who must tell it from a
    // real 0 has to ask IsNumeric first.
    EXPECT_DOUBLE_EQ(ListValues::NumericValue(QVariant()), 0);
}

// CompareNumbers answers with the sign of the order: -1, 0 or 1. VariantsEqual compares numbers
// across types, so integer 2 equals real 2.0, and texts without regard to case. Two empty values
// are equal, but an empty one differs from 1.
TEST(ListValues, Comparisons) {
    EXPECT_EQ(ListValues::CompareNumbers(9, 10), -1);
    EXPECT_EQ(ListValues::CompareNumbers(10, 9), 1);
    EXPECT_EQ(ListValues::CompareNumbers(5, 5.0), 0);
    EXPECT_TRUE(ListValues::VariantsEqual(QVariant(2), QVariant(2.0)));
    EXPECT_TRUE(ListValues::VariantsEqual(QVariant(QStringLiteral("Two")), QVariant(QStringLiteral("two"))));
    EXPECT_FALSE(ListValues::VariantsEqual(QVariant(QStringLiteral("2")), QVariant(3)));
    EXPECT_TRUE(ListValues::VariantsEqual(QVariant(), QVariant()));
    EXPECT_FALSE(ListValues::VariantsEqual(QVariant(1), QVariant()));
}

} // namespace
