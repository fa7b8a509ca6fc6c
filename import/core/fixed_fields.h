#pragma once
// Field access on a fixed-width record held as raw Windows-1252 bytes. Positions are 1-based
// and a field is the `width` characters that begin at `position`; the caller has already
// checked the record's length, so every field lies inside the line.
#include "import/core/staged_line.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

namespace import {

class FixedRecord {
public:
    FixedRecord(std::string_view line, qint64 lineNumber) : line_(line), number_(lineNumber) {}

    std::string_view raw(int position, int width) const
    {
        return line_.substr(size_t(position - 1), size_t(width));
    }
    char at(int position) const { return line_[size_t(position - 1)]; }
    qint64 lineNumber() const { return number_; }

    // A whole number: blanks around it are allowed, a sign, separators or an empty field
    // are not (amounts carry their sign in an indicator of their own).
    std::uint64_t number(int position, int width, const char *field) const;
    // An amount with two implied decimals.
    Cents cents(int position, int width, const char *field) const;
    // The same amount, or nothing when the field does not hold one.
    std::optional<Cents> centsIfValid(int position, int width) const;
    // Day, month and year fields, all digits, forming a real calendar date.
    QDate date(int dayPos, int monthPos, int yearPos, int yearWidth, int yearBase,
               const char *field) const;

    void text(QString &out, int position, int width) const;
    void upperAsciiText(QString &out, int position, int width) const;

private:
    [[noreturn]] void fail(const char *field, int position, int width,
                           const char *expected) const;

    std::string_view line_;
    qint64 number_;
};

} // namespace import
