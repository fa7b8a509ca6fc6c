#include "framework/display_format.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

namespace {

struct FloatCase {
    const char* format;
    double value;
    const char* shown;
};

TEST(DisplayFormat, FloatFormatsWithBrazilianSeparators) {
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
    };
    for (const FloatCase& c : cases)
        EXPECT_EQ(fw::formatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.shown))
            << c.format << " with " << c.value;
}

TEST(DisplayFormat, ValuesByType) {
    EXPECT_EQ(fw::formatValue("###,###,##0.00", QVariant()), "");
    EXPECT_EQ(fw::formatValue("###,###,##0.00", QVariant(qint64(1500))), "1.500,00");
    EXPECT_EQ(fw::formatValue("", QDate(2026, 3, 2)), "02/03/2026");
    EXPECT_EQ(fw::formatValue("", QDateTime(QDate(2026, 3, 2), QTime(0, 0))), "02/03/2026");
    EXPECT_EQ(fw::formatValue("", QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9))), "02/03/2026 14:05:09");
    EXPECT_EQ(fw::formatValue("###,###,##0.00", QString("Tarifa")), "Tarifa");
}

} // namespace
