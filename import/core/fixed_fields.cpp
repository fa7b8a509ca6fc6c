/*
 * Decodes fields of a fixed-width record as numbers, cents, dates or text, each taken from
 * raw(position, width). A malformed number or date throws FieldError with the record number, the
 * field name and the raw text decoded as Windows-1252. centsIfValid returns no value where cents
 * would throw.
 */
#include "import/core/fixed_fields.h"

#include "import/core/read_error.h"
#include "import/core/windows1252.h"

#include <limits>

namespace import {
namespace {

// Digits only, no blanks; false on anything else or on overflow.
bool allDigits(std::string_view s, std::uint64_t &value)
{
    // An empty or all-blank field is never a number.
    if (s.empty())
        return false;
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        // Checking before multiplying keeps v*10+9 within 64 bits, so the step can never wrap.
        if (v > (std::numeric_limits<std::uint64_t>::max() - 9) / 10)
            return false;
        v = v * 10 + std::uint64_t(c - '0');
    }
    value = v;
    return true;
}

} // namespace

void FixedRecord::fail(const char *field, int position, int width, const char *expected) const
{
    throw FieldError(number_, QString::fromLatin1(field), position, width,
                     cp1252::decode(raw(position, width)), QString::fromUtf8(expected));
}

std::uint64_t FixedRecord::number(int position, int width, const char *field) const
{
    // Fields are at most 19 digits wide, which an unsigned 64-bit value always holds.
    std::string_view s = raw(position, width);
    std::uint64_t v = 0;
    size_t i = 0;
    // Fast path for plain digits; it does no overflow check, which is why the test below also caps
    // the length at 19.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        v = v * 10 + std::uint64_t(s[i] - '0');
    // A 20-digit field fails this test and goes on to allDigits, which checks for overflow; "  42
    // " stops the loop at index 0 and gives 42 once trimmed.
    if (i == s.size() && i > 0 && s.size() <= 19)
        return v;
    // Not plain digits: blanks around the number are still accepted.
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    if (!allDigits(s, v))
        fail(field, position, width, "um número");
    return v;
}

Cents FixedRecord::cents(int position, int width, const char *field) const
{
    const std::uint64_t v = number(position, width, field);
    // A value above the largest Cents is refused, so the conversion below cannot overflow.
    if (v > std::uint64_t(std::numeric_limits<Cents>::max()))
        fail(field, position, width, "um valor dentro do limite");
    return Cents(v);
}

std::optional<Cents> FixedRecord::centsIfValid(int position, int width) const
{
    std::string_view s = raw(position, width);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    std::uint64_t v = 0;
    // Blanks around the amount are accepted; any other character or an oversized value gives no
    // value.
    if (!allDigits(s, v) || v > std::uint64_t(std::numeric_limits<Cents>::max()))
        return std::nullopt;
    return Cents(v);
}

QDate FixedRecord::date(int dayPos, int monthPos, int yearPos, int yearWidth, int yearBase,
                        const char *field) const
{
    std::uint64_t d = 0, m = 0, y = 0;
    const bool digits = allDigits(raw(dayPos, 2), d) && allDigits(raw(monthPos, 2), m)
                        && allDigits(raw(yearPos, yearWidth), y);
    // QDate rejects impossible combinations, so "31/02/2024" and "00/00/0000" both end up invalid.
    const QDate date = digits ? QDate(int(y) + yearBase, int(m), int(d)) : QDate();
    if (!date.isValid()) { // no year 0 either
        const QString shown = cp1252::decode(raw(dayPos, 2)) + u'/' + cp1252::decode(raw(monthPos, 2))
                              + u'/' + cp1252::decode(raw(yearPos, yearWidth));
        // The message shows the three raw parts as day/month/year.
        throw FieldError(number_, QString::fromLatin1(field), shown, QStringLiteral("uma data válida"));
    }
    return date;
}

void FixedRecord::text(QString &out, int position, int width) const
{
    cp1252::decodeInto(out, raw(position, width));
}

void FixedRecord::upperAsciiText(QString &out, int position, int width) const
{
    cp1252::decodeUpperAsciiInto(out, raw(position, width));
}

} // namespace import
