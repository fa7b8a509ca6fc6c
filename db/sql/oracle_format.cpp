/*
 * Oracle's text forms of numbers and dates: rounding and TO_CHAR number models over db::decimal,
 * ISO date text, TO_CHAR and TO_DATE date models, and a fractional day count for date arithmetic.
 * Formatting and parsing first uppercase the model while keeping its length, so positions in the
 * uppercased copy also index the caller's model. Dates move between DateTime and whole day numbers
 * through the civil-date pair in the anonymous namespace, and toDays and fromDays undo each other
 * to the second.
 */
#include "db/sql/oracle_format.h"

#include "db/decimal.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace db::sql::detail {

namespace {

// Casts through unsigned char because std::toupper is undefined for negative char values; the
// length is kept, which formatDate relies on to copy quoted text from the original model.
std::string upperAscii(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Callers keep at <= s.size(); the size subtraction is unsigned.
bool startsWith(std::string_view s, size_t at, const char* word) {
    const size_t n = std::strlen(word);
    return s.size() - at >= n && s.substr(at, n) == word;
}

// Civil date <-> day number (days since 1970-01-01), proleptic Gregorian.
long long dayNumber(int y, int m, int d) {
    // Moving January and February into the previous year makes March the first month, so the leap
    // day is the last day of the computed year and doy needs no leap test; era rounds toward
    // negative infinity for years before 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = unsigned((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (long long)doe - 719468;
}

// Inverse of dayNumber: splits the count into 400-year eras, then year of era, day of year counted
// from March, and month, moving January and February back into the following year.
void civil(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe) + int(era * 400) + (m <= 2);
}

} // namespace

std::string numberText(double v) { return decimal::numberText(v); }

// NaN and infinities come back as they are, without going through the decimal conversion.
double decimalRound(double v, int places) {
    if (!std::isfinite(v)) return v;
    return decimal::toDouble(decimal::round(decimal::fromDouble(v), places));
}

double decimalTrunc(double v, int places) {
    if (!std::isfinite(v)) return v;
    return decimal::toDouble(decimal::truncate(decimal::fromDouble(v), places));
}

std::optional<std::string> formatNumber(double v, std::string_view fmtIn) {
    std::string fmt = upperAscii(fmtIn);
    bool fm = false;
    if (fmt.rfind("FM", 0) == 0) { fm = true; fmt.erase(0, 2); }
    // First pass: counts digit positions on each side of the point and rejects a second point, a
    // group separator after the point, or any other character; 9,990.00 gives 4 integer and 2
    // decimal positions.
    int intPositions = 0, decPositions = 0;
    bool seenPoint = false;
    for (char c : fmt) {
        if (c == '9' || c == '0') (seenPoint ? decPositions : intPositions)++;
        else if (c == '.' || c == 'D') { if (seenPoint) return std::nullopt; seenPoint = true; }
        else if (c == ',' || c == 'G') { if (seenPoint) return std::nullopt; }
        else return std::nullopt;
    }
    // The sign is handled apart, so rounding works on the magnitude, half away from zero.
    const double rounded = decimalRound(std::fabs(v), decPositions);
    char buf[400];
    // Not printf: under a locale with a decimal comma it would write "1234,50".
    const auto written = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, decPositions);
    std::string digits(buf, written.ptr);
    std::string intDigits = digits.substr(0, digits.find('.'));
    std::string decDigits = decPositions > 0 ? digits.substr(digits.find('.') + 1) : std::string();
    // A zero integer part prints no digit by itself, as in Oracle's .5; a 0 in the model brings
    // one back.
    if (intDigits == "0") intDigits.clear();
    // Too many integer digits: the model's width plus the sign position, filled with #; 12345
    // under 999 gives ####.
    if (int(intDigits.size()) > intPositions) return std::string(fmt.size() + 1 + (fm ? 0 : 0), '#');

    std::string out;
    // Digits are right-aligned: position pos carries intDigits[pos - firstDigit] once pos reaches
    // firstDigit; before that, a 0 in the model or any position after one gives a leading zero,
    // the rest blanks.
    const int firstDigit = intPositions - int(intDigits.size());
    bool zeroFill = false;
    int pos = 0;
    bool printed = false;
    // Trace: -1234.5 under 9,990.00 has digits 1234 and 50; positions 0 to 3 take 1, 2, 3, 4, the
    // comma follows a printed digit, giving 1,234.50 and then -1,234.50.
    for (char c : fmt) {
        if (c == '.' || c == 'D') break;
        // A group separator becomes a comma only after a digit has been printed, else a blank, so
        // no leading commas appear.
        if (c == ',' || c == 'G') { out += printed ? ',' : ' '; continue; }
        if (c == '0') zeroFill = true;
        if (pos >= firstDigit) { out += intDigits[size_t(pos - firstDigit)]; printed = true; }
        else if (zeroFill) { out += '0'; printed = true; }
        else out += ' ';
        ++pos;
    }
    // 0 under 999 leaves three blanks; the last becomes 0 and the sign blank makes the result four
    // characters wide.
    if (!printed && decPositions == 0) {
        // zero with only 9s still shows one digit
        if (!out.empty()) out.back() = '0';
        else out = "0";
        printed = true;
    }
    if (seenPoint) out += '.' + decDigits;
    // Tested on the rounded magnitude, so -0.004 under 0.00 prints " 0.00" with no minus.
    const bool negative = v < 0 && rounded != 0;
    // the sign takes the blank just before the first printed character
    size_t lead = 0;
    while (lead < out.size() && out[lead] == ' ') ++lead;
    out.insert(lead, 1, negative ? '-' : ' ');
    // FM drops every leading blank, the sign position included.
    if (fm) {
        size_t b = out.find_first_not_of(' ');
        out = b == std::string::npos ? std::string() : out.substr(b);
    }
    return out;
}

bool looksLikeDate(std::string_view s) {
    // Only the shape is checked here (digits at the first and fourth places, dashes at the fifth
    // and eighth, two day digits); parseIso then reads every digit and checks the ranges.
    return s.size() >= 10 && std::isdigit((unsigned char)s[0]) && std::isdigit((unsigned char)s[3]) && s[4] == '-' &&
           s[7] == '-' && std::isdigit((unsigned char)s[8]) && std::isdigit((unsigned char)s[9]);
}

std::optional<DateTime> parseIso(std::string_view s) {
    if (!looksLikeDate(s)) return std::nullopt;
    DateTime d;
    // Reads n digits starting at at; a non-digit or the end of the text gives -1, which the range
    // test below rejects.
    auto num = [&](size_t at, size_t n) {
        int v = 0;
        for (size_t k = at; k < at + n; ++k) {
            if (k >= s.size() || !std::isdigit((unsigned char)s[k])) return -1;
            v = v * 10 + (s[k] - '0');
        }
        return v;
    };
    d.year = num(0, 4);
    d.month = num(5, 2);
    d.day = num(8, 2);
    if (s.size() >= 19) {
        d.hour = num(11, 2);
        d.minute = num(14, 2);
        d.second = num(17, 2);
    }
    // The month is tested before daysInMonth is called, so that function's table is indexed only
    // with 1 to 12.
    if (d.year < 0 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month) || d.hour < 0 ||
        d.minute < 0 || d.second < 0)
        return std::nullopt;
    return d;
}

std::string isoText(const DateTime& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return buf;
}

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap years: divisible by 4 but not by 100, or divisible by 400; 1900 gets a 28-day
    // February and 2000 a 29-day one. The month must be 1 to 12.
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
    return days[month - 1];
}

std::optional<std::string> formatDate(const DateTime& d, std::string_view fmtIn) {
    const std::string fmt = upperAscii(fmtIn);
    std::string out;
    char buf[16];
    size_t i = 0;
    auto put = [&](const char* f, int v) { std::snprintf(buf, sizeof buf, f, v); out += buf; };
    while (i < fmt.size()) {
        // Longer elements are tested first so YYYY is not read as two YY and HH24 not as HH then
        // 24; RRRR and RR print like YYYY and YY, and HH or HH12 show hour 0 as 12 and 13 as 01.
        if (startsWith(fmt, i, "YYYY") || startsWith(fmt, i, "RRRR")) { put("%04d", d.year); i += 4; }
        else if (startsWith(fmt, i, "YY") || startsWith(fmt, i, "RR")) { put("%02d", d.year % 100); i += 2; }
        else if (startsWith(fmt, i, "MM")) { put("%02d", d.month); i += 2; }
        else if (startsWith(fmt, i, "MI")) { put("%02d", d.minute); i += 2; }
        else if (startsWith(fmt, i, "DD")) { put("%02d", d.day); i += 2; }
        else if (startsWith(fmt, i, "HH24")) { put("%02d", d.hour); i += 4; }
        else if (startsWith(fmt, i, "HH12")) { put("%02d", d.hour % 12 == 0 ? 12 : d.hour % 12); i += 4; }
        else if (startsWith(fmt, i, "HH")) { put("%02d", d.hour % 12 == 0 ? 12 : d.hour % 12); i += 2; }
        else if (startsWith(fmt, i, "SS")) { put("%02d", d.second); i += 2; }
        else if (fmt[i] == '"') {
            const size_t end = fmt.find('"', i + 1);
            if (end == std::string::npos) return std::nullopt;
            // Quoted text is copied from the caller's model rather than the uppercased copy, so
            // its case is kept; an unclosed quote makes the model unknown.
            out += std::string(fmtIn.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (std::isalnum((unsigned char)fmt[i])) {
            // Any other letter or digit is an element this code does not know; punctuation and
            // spaces are copied as they stand.
            return std::nullopt;
        } else {
            out += fmt[i++];
        }
    }
    return out;
}

std::optional<DateTime> parseDate(std::string_view text, std::string_view fmtIn, const DateTime& today, std::string& error) {
    const std::string fmt = upperAscii(fmtIn);
    DateTime d;
    // -1 marks year, month and day as not given, so defaults can be taken after the loop; the time
    // fields start at 0.
    d.year = -1;
    d.month = -1;
    d.day = -1;
    size_t t = 0, f = 0;
    // Separators in the text need not match the model's: at each step any run of non-alphanumeric
    // characters is skipped.
    auto skipSeparators = [&] {
        while (t < text.size() && !std::isalnum((unsigned char)text[t])) ++t;
    };
    auto number = [&](size_t maxDigits, int& out) {
        size_t n = 0;
        int v = 0;
        while (t < text.size() && n < maxDigits && std::isdigit((unsigned char)text[t])) {
            v = v * 10 + (text[t] - '0');
            ++t;
            ++n;
        }
        if (n == 0) return false;
        out = v;
        return true;
    };
    bool pm = false, twelve = false;
    while (f < fmt.size()) {
        const char c = fmt[f];
        if (!std::isalnum((unsigned char)c)) { ++f; skipSeparators(); continue; }
        skipSeparators();
        // Text that ends early leaves the remaining model elements unread.
        if (t >= text.size()) break;
        bool ok = true;
        if (startsWith(fmt, f, "YYYY") || startsWith(fmt, f, "RRRR")) { ok = number(4, d.year); f += 4; }
        else if (startsWith(fmt, f, "YY") || startsWith(fmt, f, "RR")) {
            const size_t before = t;
            ok = number(4, d.year);
            // Only a one- or two-digit year is widened: RR maps 50 to 99 into the 1900s and 0 to
            // 49 into the 2000s, YY always into the 2000s; RR with 87 gives 1987, YY with 87 gives
            // 2087, and 1987 under RR stays 1987.
            if (ok && t - before <= 2) d.year += fmt[f] == 'R' && d.year >= 50 ? 1900 : 2000;
            f += 2;
        }
        else if (startsWith(fmt, f, "MM")) { ok = number(2, d.month); f += 2; }
        else if (startsWith(fmt, f, "MI")) { ok = number(2, d.minute); f += 2; }
        else if (startsWith(fmt, f, "DD")) { ok = number(2, d.day); f += 2; }
        else if (startsWith(fmt, f, "HH24")) { ok = number(2, d.hour); f += 4; }
        else if (startsWith(fmt, f, "HH12")) { ok = number(2, d.hour); twelve = true; f += 4; }
        else if (startsWith(fmt, f, "HH")) { ok = number(2, d.hour); twelve = true; f += 2; }
        else if (startsWith(fmt, f, "SS")) { ok = number(2, d.second); f += 2; }
        else if (startsWith(fmt, f, "AM") || startsWith(fmt, f, "PM")) {
            // Two characters are consumed; a leading P in either case marks the afternoon.
            ok = t + 2 <= text.size();
            if (ok) pm = std::toupper((unsigned char)text[t]) == 'P';
            t += 2;
            f += 2;
        } else {
            error = "ORA-01821: date format not recognized";
            return std::nullopt;
        }
        if (!ok) {
            error = "ORA-01858: a non-numeric character was found where a numeric was expected";
            return std::nullopt;
        }
    }
    // Trailing separators are accepted; any other leftover text is an error.
    skipSeparators();
    if (t < text.size()) {
        error = "ORA-01830: date format picture ends before converting entire input string";
        return std::nullopt;
    }
    // With HH or HH12 and PM, hours 1 to 11 become 13 to 23.
    if (twelve && pm && d.hour < 12) d.hour += 12;
    // Defaults are filled in before the range checks, so a defaulted date is checked like a given
    // one.
    if (d.year < 0) d.year = today.year;
    if (d.month < 0) d.month = today.month;
    if (d.day < 0) d.day = 1;
    if (d.month < 1 || d.month > 12) { error = "ORA-01843: not a valid month"; return std::nullopt; }
    if (d.day < 1 || d.day > daysInMonth(d.year, d.month)) {
        error = "ORA-01847: day of month must be between 1 and last day of month";
        return std::nullopt;
    }
    if (d.hour > 23 || d.minute > 59 || d.second > 59) { error = "ORA-01850: hour must be between 0 and 23"; return std::nullopt; }
    return d;
}

double toDays(const DateTime& d) {
    // Whole days from dayNumber plus the time as a fraction of 86400 seconds; 12:00:00 adds 0.5.
    return double(dayNumber(d.year, d.month, d.day)) + (d.hour * 3600 + d.minute * 60 + d.second) / 86400.0;
}

DateTime fromDays(double days) {
    // Rounds to the nearest second, then floors the day for negative counts: -1 second gives day
    // -1 and rest 86399, which is 23:59:59 on the day before day 0.
    long long seconds = std::llround(days * 86400.0);
    long long day = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    long long rest = seconds - day * 86400;
    DateTime d;
    civil(day, d.year, d.month, d.day);
    d.hour = int(rest / 3600);
    d.minute = int(rest % 3600 / 60);
    d.second = int(rest % 60);
    return d;
}

} // namespace db::sql::detail
