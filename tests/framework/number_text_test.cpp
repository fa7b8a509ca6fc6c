/*
 * Checks the number text helpers apart from any widget. Parsing keeps the digits, a minus before
 * them and the first comma as the decimal mark, and skips points, later commas and anything else.
 * Writing puts a comma before the decimals and, in the grouped form, a point between thousands.
 */
#include "framework/number_text.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase { const char* text; double value; };

TEST(NumberText, ParsesLikeTheNumericEditBox)
{
    const ParseCase cases[] = {
        {"", 0}, {"0", 0}, {",5", 0.5}, {"1.234,56", 1234.56}, {"1234,56", 1234.56},
        {"-7", -7}, {"1-2", 12}, {"-", 0}, {"-0", 0}, {"12,3,4", 12.34}, {"a1b2,c3", 12.3},
        {" 61,62 ", 61.62}, {"12345678901234,56", 12345678901234.56},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(fw::parseNumberText(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(NumberText, WritesFixedAndGroupedWithBrazilianSeparators)
{
    EXPECT_EQ(fw::fixedNumberText(1234.5, 2), "1234,50");
    EXPECT_EQ(fw::groupedNumberText(1234.5, 2), "1.234,50");
    EXPECT_EQ(fw::groupedNumberText(-1234567.891, 2), "-1.234.567,89");
    EXPECT_EQ(fw::groupedNumberText(999, 0), "999");
    // -0.001 rounds to 0,00 and loses its minus sign.
    EXPECT_EQ(fw::fixedNumberText(-0.001, 2), "0,00");
    EXPECT_EQ(fw::groupedNumberText(310103, 0), "310.103");
    EXPECT_EQ(fw::normalizedNumberText("-1.234,5x"), "-1234,5");
    EXPECT_TRUE(fw::normalizedNumberText("  ").isEmpty());
}

} // namespace
