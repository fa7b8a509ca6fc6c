#pragma once
// Exact decimal numbers for the places where binary floating point would show: sums and
// differences of amounts, their comparison after arithmetic, and every number turned into
// text. Numbers are kept as doubles everywhere else; a double stands for the shortest
// decimal that reads back as it (see fromDouble).
#include <optional>
#include <string>
#include <string_view>

namespace db::decimal {

__extension__ typedef __int128 Wide;

// mantissa x 10^exponent, trailing zeros of the mantissa moved into the exponent.
struct Decimal {
    Wide mantissa = 0;
    int exponent = 0;
};

// The decimal a double stands for: its shortest text that reads back as the same double;
// or, when that needs more than 15 significant digits and the double lies within two units
// in the last place of a decimal of 15 or 16 digits, that decimal (0.1 + 0.2 computed in
// binary is 0.3; 12345678901234.56 keeps its cents).
Decimal fromDouble(double v);
// A number text as Oracle reads one: blanks around, a sign, digits with at most one '.',
// an exponent. False for anything else ("10,50", "1e", "abc", "", "0x10", "inf").
bool parse(std::string_view text, Decimal& out);

double toDouble(const Decimal& d);
// The whole number, when it is one and fits 64 bits.
std::optional<long long> toInteger(const Decimal& d);
// As Oracle prints a number: 12345, 1.5, .5, -.5, 12345678901234.56, .0000001.
std::string text(const Decimal& d);

// Exact; nullopt when the result would not fit (the caller falls back to doubles).
std::optional<Decimal> add(const Decimal& a, const Decimal& b);
std::optional<Decimal> multiply(const Decimal& a, const Decimal& b);
Decimal negate(Decimal d);
// Half away from zero / toward zero at `places` decimals (negative: left of the point).
Decimal round(const Decimal& d, int places);
Decimal truncate(const Decimal& d, int places);

// A double printed as Oracle prints the decimal it stands for.
std::string numberText(double v);
// The double nearest to the decimal that v stands for (binary noise of a computation gone).
double clean(double v);

} // namespace db::decimal
