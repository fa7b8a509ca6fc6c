/*
 * Tests display formatting and the masked date field. formatFloat renders a double through a mask
 * of digit placeholders, thousands commas, optional ';'-separated negative and zero sections and
 * quoted literals, writing a dot for thousands and a comma for decimals. formatValue chooses by
 * the variant's type, and DateEdit reads typed dd/mm/yyyy text into a date, with empty meaning
 * null.
 */
#include "framework/display_format.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// A mask, the input value, and the exact text expected.
struct FloatCase {
    const char* format;
    double value;
    const char* shown;
};

TEST(DisplayFormat, FloatFormatsWithBrazilianSeparators) {
    // The cases include decimal rounding of a typed value (1.005 to "1,01"), a carry into a new
    // thousands group (999.995 to "1.000,00"), a negative that rounds to zero and shows no minus,
    // and an empty mask giving the shortest decimal text with no exponent.
    const FloatCase cases[] = {
        {"###,###,##0.00", 1234567.891, "1.234.567,89"},
        {"###,###,##0.00", 0.5, "0,50"},
        {"###,###,##0.00", -1234.5, "-1.234,50"},
        {"###,###,##0.00", 0, "0,00"},
        {"###,###,##0.00", 1.005, "1,01"},         // rounds what a person typed, not its binary neighbour
        {"###,###,##0.00", 999.995, "1.000,00"},   // carry through the thousands
        {"###,###,##0.00", -0.001, "0,00"},        // no minus on a shown zero
        {",0.00;-,0.00", -1234.5, "-1.234,50"},
        {",0.00;-,0.00", 12, "12,00"},
        {",0.00;(,0.00)", -7.66, "(7,66)"},        // the negative section writes its own sign
        {"#,0.00;-#,0.00", 100, "100,00"},
        {"#,0.00;-#,0.00", -1000000, "-1.000.000,00"},
        {"Total:,0", 1234, "Total:1.234"},
        {"Total:,0", 0, "Total:0"},
        {"0.00", 1234.5, "1234,50"},
        {"0.##", 1.5, "1,5"},
        {"0.##", 2, "2"},
        {"000", 7, "007"},
        {"#,##0.00;-#,##0.00;Zero", 0, "Zero"},
        {"\"R$ \"#,##0.00", 10.1, "R$ 10,10"},
        {"0.00 \"%\"", 12.345, "12,35 %"},
        {"", 1234.5, "1234,5"},
        {"", 0.1 + 0.2, "0,3"},
        {"", -3, "-3"},
        {"###,###,##0.00", 12345678901234.56, "12.345.678.901.234,56"}, // the cents of a large amount
        {"", 12345678901234.56, "12345678901234,56"},
        {"", 0.000001, "0,000001"},                                    // never 1e-06
        {"0.00", 0.1 + 0.7, "0,80"},
    };
    // On failure the mask and value are printed beside the mismatch.
    for (const FloatCase& c : cases)
        EXPECT_EQ(fw::formatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.shown))
            << c.format << " with " << c.value;
}

TEST(DisplayFormat, ValuesByType) {
    // A null variant gives empty text, an integer goes through the float mask, a midnight datetime
    // shows only its date, and a string ignores the mask.
    EXPECT_EQ(fw::formatValue("###,###,##0.00", QVariant()), "");
    EXPECT_EQ(fw::formatValue("###,###,##0.00", QVariant(qint64(1500))), "1.500,00");
    EXPECT_EQ(fw::formatValue("", QDate(2026, 3, 2)), "02/03/2026");
    EXPECT_EQ(fw::formatValue("", QDateTime(QDate(2026, 3, 2), QTime(0, 0))), "02/03/2026");
    EXPECT_EQ(fw::formatValue("", QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9))), "02/03/2026 14:05:09");
    EXPECT_EQ(fw::formatValue("###,###,##0.00", QString("Tarifa")), "Tarifa");
}

} // namespace

// The masked date field lives with the formats: both speak "dd/mm/yyyy".
#include "framework/date_edit.h"

#include <QTest>

namespace {

// An empty field has no valid date yet counts as acceptable. Digits typed from position 0 fill
// around the slashes, an impossible day gives an invalid, unacceptable date, letters are dropped,
// and setting an invalid date empties the field.
TEST(DateEdit, TypedDatesAndEmptyIsNull) {
    fw::DateEdit edit;
    EXPECT_TRUE(edit.isEmpty());
    EXPECT_FALSE(edit.date().isValid());
    EXPECT_TRUE(edit.hasAcceptableDate());

    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, "02032026");
    EXPECT_EQ(edit.text(), "02/03/2026");
    EXPECT_EQ(edit.date(), QDate(2026, 3, 2));

    edit.clear();
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, "31022026"); // no such day
    EXPECT_FALSE(edit.date().isValid());
    EXPECT_FALSE(edit.hasAcceptableDate());

    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, "ab1");      // the mask takes digits only
    EXPECT_TRUE(edit.text().startsWith("1"));

    edit.setDate(QDate(2026, 12, 31));
    EXPECT_EQ(edit.text(), "31/12/2026");
    edit.setDate(QDate());
    EXPECT_TRUE(edit.isEmpty());
}

} // namespace
