#include "db/decimal.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace db::decimal {

namespace {

// 10^36 is far below the 128-bit limit of about 1.7 x 10^38, so a sum of two kept mantissas, under
// 2 x 10^36, cannot overflow.
constexpr int kMaxDigits = 36; // a mantissa stays below 10^36, so sums of two still fit

Wide powerOf10(int n) {
    Wide p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// Zero counts as one digit because the loop runs at least once.
int digitCount(Wide m) {
    if (m < 0) m = -m;
    int n = 0;
    do {
        ++n;
        m /= 10;
    } while (m != 0);
    return n;
}

// For example, {1500, -3} becomes {15, -1}; any zero collapses to {0, 0}, whatever its exponent.
Decimal normalized(Decimal d) {
    if (d.mantissa == 0) return Decimal{};
    while (d.mantissa % 10 == 0) {
        d.mantissa /= 10;
        ++d.exponent;
    }
    return d;
}

bool fits(const Decimal& d) { return digitCount(d.mantissa) <= kMaxDigits; }

// 48 characters hold the at most 39 decimal digits of a 128-bit value, written from the right end.
std::string digitsOf(Wide m) { // m >= 0
    char buf[48];
    int at = 48;
    do {
        buf[--at] = char('0' + int(m % 10));
        m /= 10;
    } while (m != 0);
    return std::string(buf + at, size_t(48 - at));
}

// Units in the last place between two doubles of the same sign.
long long ulpsApart(double a, double b) {
    // Opposite signs are equal only for +0 and -0; otherwise the pair is reported as very far
    // apart. Doubles of one sign order their bit patterns as their magnitudes, so the integer
    // difference counts the doubles between them.
    if (std::signbit(a) != std::signbit(b)) return a == b ? 0 : (1LL << 62);
    long long ia, ib;
    std::memcpy(&ia, &a, sizeof a);
    std::memcpy(&ib, &b, sizeof b);
    return ia > ib ? ia - ib : ib - ia;
}

// Moves both to the smaller exponent; false when a mantissa would grow too large.
bool align(Decimal& a, Decimal& b) {
    // For example, a = {15, -1} and b = {3, -3} turn a into {1500, -3}; alignment is refused if
    // the shifted mantissa would pass 36 digits.
    Decimal& high = a.exponent > b.exponent ? a : b;
    const int low = std::min(a.exponent, b.exponent);
    const int shift = high.exponent - low;
    if (high.mantissa == 0) {
        high.exponent = low;
        return true;
    }
    if (digitCount(high.mantissa) + shift > kMaxDigits) return false;
    high.mantissa *= powerOf10(shift);
    high.exponent = low;
    return true;
}

template <bool Round>
Decimal cut(const Decimal& d, int places) {
    // Take 1.2345 = {12345, -4} at 2 places: drop = 2, unit = 100, kept = 123 and rest = 45 < 50,
    // giving 1.23. Division truncates toward zero, and a negative rest at or below -half steps
    // away from zero, so rounding is half away from zero and truncation toward zero.
    const int drop = -places - d.exponent; // digits to take off the mantissa
    if (drop <= 0) return d;
    // Dropping more than 38 digits from a mantissa under 10^36 leaves nothing.
    if (drop > kMaxDigits + 2) return Decimal{};
    const Wide unit = powerOf10(drop);
    Wide kept = d.mantissa / unit;
    if (Round) {
        const Wide rest = d.mantissa % unit;
        const Wide half = unit / 2;
        if (rest >= half) ++kept;
        else if (rest <= -half) --kept;
    }
    return normalized(Decimal{kept, -places});
}

} // namespace

// Zeros before the first significant digit are not stored, but after the point they lower the
// exponent, so "0.05" gives {5, -2}. Past 36 significant digits, integer digits only raise the
// exponent and fraction digits are dropped.
bool parse(std::string_view s, Decimal& out) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    Wide mantissa = 0;
    int exponent = 0;
    int digits = 0, significant = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        // Parsing stops at the first other character; anything left must be an exponent, or the
        // final length check rejects the text.
        if (c < '0' || c > '9') break;
        ++digits;
        if (significant == 0 && c == '0') {
            if (point) --exponent;
            continue;
        }
        if (significant < kMaxDigits) {
            mantissa = mantissa * 10 + (c - '0');
            ++significant;
            if (point) --exponent;
        } else if (!point) {
            ++exponent; // digits beyond what is kept only scale the integer part
        }
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
        int e = 0, eDigits = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++eDigits)
            if (e < 100000) e = e * 10 + (s[i] - '0');
        if (eDigits == 0) return false;
        exponent += negativeExponent ? -e : e;
    }
    if (i != s.size()) return false;
    out = normalized(Decimal{negative ? -mantissa : mantissa, exponent});
    return true;
}

namespace {
double readDouble(std::string_view text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}
} // namespace

// 0.1 + 0.2 has the shortest text 0.30000000000000004 (17 digits); its 15-digit form
// 3.00000000000000e-01 reads back within two units in the last place, so 0.3 is returned. If
// neither the 15-digit nor the 16-digit form is that close, the shortest form is kept.
Decimal fromDouble(double v) {
    if (v == 0 || !std::isfinite(v)) return Decimal{};
    char buf[40];
    const auto shortest = std::to_chars(buf, buf + sizeof buf, v);
    Decimal d;
    parse(std::string_view(buf, size_t(shortest.ptr - buf)), d);
    // Up to 15 digits, the shortest form is already the answer.
    if (digitCount(d.mantissa) <= 15) return d;
    for (int precision : {15, 16}) {
        // to_chars and from_chars, unlike printf and strtod, ignore the C locale's decimal comma.
        const auto written = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision - 1);
        const std::string_view near(buf, size_t(written.ptr - buf));
        if (ulpsApart(v, readDouble(near)) <= 2) {
            Decimal d2;
            parse(near, d2);
            return d2;
        }
    }
    return d;
}

double toDouble(const Decimal& d) {
    // Both factors exact in binary: one correctly rounded operation.
    constexpr Wide kExactMantissa = Wide(1) << 53;
    static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // A mantissa below 2^53 and a power of ten up to 10^22 are both exact doubles, so one
    // multiplication or division rounds correctly; anything else is formatted as "digitsEexp" and
    // read by from_chars.
    if (d.mantissa < kExactMantissa && d.mantissa > -kExactMantissa && d.exponent >= -22 && d.exponent <= 22) {
        const double m = double(d.mantissa);
        return d.exponent >= 0 ? m * kPowers[d.exponent] : m / kPowers[-d.exponent];
    }
    const std::string t = (d.mantissa < 0 ? "-" : "") + digitsOf(d.mantissa < 0 ? -d.mantissa : d.mantissa) + "e" +
                          std::to_string(d.exponent);
    return readDouble(t);
}

std::optional<long long> toInteger(const Decimal& d) {
    // A normalized non-zero value with a negative exponent is not whole, and any non-zero mantissa
    // times 10^19 exceeds 64 bits.
    if (d.exponent < 0 || d.exponent > 18) return d.mantissa == 0 ? std::optional<long long>(0) : std::nullopt;
    const Wide v = d.mantissa * powerOf10(d.exponent);
    if (v > Wide(9223372036854775807LL) || v < -Wide(9223372036854775807LL)) return std::nullopt;
    return static_cast<long long>(v);
}

// Examples: {15, -1} gives "1.5"; {5, -1} has point = 0 and gives ".5"; {1, -7} has point = -6 and
// gives "." plus six zeros and "1"; {12, 3} gives "12000".
std::string text(const Decimal& d) {
    if (d.mantissa == 0) return "0";
    const bool negative = d.mantissa < 0;
    const std::string digits = digitsOf(negative ? -d.mantissa : d.mantissa);
    const int n = int(digits.size());
    std::string out = negative ? "-" : "";
    if (d.exponent >= 0) {
        if (n + d.exponent > 40) { // Oracle's scientific form past 40 digits
            out += digits.substr(0, 1);
            if (n > 1) out += "." + digits.substr(1);
            return out + "E+" + std::to_string(n - 1 + d.exponent);
        }
        return out + digits + std::string(size_t(d.exponent), '0');
    }
    const int point = n + d.exponent; // digits before the point
    if (point > 0) return out + digits.substr(0, size_t(point)) + "." + digits.substr(size_t(point));
    if (-point + n > 40) {
        out += digits.substr(0, 1);
        if (n > 1) out += "." + digits.substr(1);
        // For {1, -50}, point = -49, so the exponent printed is 50, giving "1E-50".
        return out + "E-" + std::to_string(-(point - 1));
    }
    return out + "." + std::string(size_t(-point), '0') + digits;
}

std::optional<Decimal> add(const Decimal& a, const Decimal& b) {
    Decimal x = a, y = b;
    if (!align(x, y)) return std::nullopt;
    // After align, both mantissas share x.exponent.
    Decimal sum{x.mantissa + y.mantissa, x.exponent};
    if (!fits(sum)) return std::nullopt;
    return normalized(sum);
}

std::optional<Decimal> multiply(const Decimal& a, const Decimal& b) {
    if (a.mantissa == 0 || b.mantissa == 0) return Decimal{};
    // A p-digit times a q-digit number has at most p + q digits, so 37 digits still fit in 128
    // bits, and fits then refuses anything past 36.
    if (digitCount(a.mantissa) + digitCount(b.mantissa) > kMaxDigits + 1) return std::nullopt;
    Decimal product{a.mantissa * b.mantissa, a.exponent + b.exponent};
    if (!fits(product)) return std::nullopt;
    return normalized(product);
}

Decimal negate(Decimal d) {
    d.mantissa = -d.mantissa;
    return d;
}

Decimal round(const Decimal& d, int places) { return cut<true>(d, places); }
Decimal truncate(const Decimal& d, int places) { return cut<false>(d, places); }

std::string numberText(double v) {
    // Whole doubles below 9e15 convert exactly to long long and print directly, so 42.0 gives
    // "42".
    if (std::fabs(v) < 9e15 && v == std::trunc(v)) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
        return std::string(buf, r.ptr);
    }
    return text(fromDouble(v));
}

double clean(double v) {
    // Whole and non-finite values are returned unchanged; others round-trip through their decimal,
    // so 0.1 + 0.2 becomes 0.3.
    if (!std::isfinite(v) || v == std::trunc(v)) return v;
    return toDouble(fromDouble(v));
}

} // namespace db::decimal
