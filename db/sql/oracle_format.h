#pragma once
// Oracle's text forms of numbers and dates, and the format models TO_CHAR / TO_DATE use.
#include <optional>
#include <string>
#include <string_view>

namespace db::sql::detail {

// A number as Oracle prints it: 12345, 1.5, .5, -.5, .0000001 (the decimal the double
// stands for, see db::decimal).
std::string numberText(double v);
// Round half away from zero at `places` decimals, on the decimal value (2.675 -> 2.68).
double decimalRound(double v, int places);
// Truncate toward zero at `places` decimals.
double decimalTrunc(double v, int places);

// TO_CHAR(number, fmt) for the models made of 9 0 , . G D and FM. nullopt: unknown model.
std::optional<std::string> formatNumber(double v, std::string_view fmt);

// Dates travel as 'YYYY-MM-DD HH:MM:SS'.
struct DateTime {
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
bool looksLikeDate(std::string_view s);
std::optional<DateTime> parseIso(std::string_view s);
std::string isoText(const DateTime& d);
// TO_CHAR(date, fmt); nullopt: unknown element in the model.
std::optional<std::string> formatDate(const DateTime& d, std::string_view fmt);
// TO_DATE(text, fmt); error text on failure.
// Text by an Oracle date model. A model without year or month takes them from `today`; input
// that ends before the model leaves the rest at its start (midnight, day 1).
std::optional<DateTime> parseDate(std::string_view text, std::string_view fmt, const DateTime& today, std::string& error);

// Days since an epoch (with the fraction of the day) and back.
double toDays(const DateTime& d);
DateTime fromDays(double days);
int daysInMonth(int year, int month);

} // namespace db::sql::detail
