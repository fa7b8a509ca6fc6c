#pragma once
// Numbers as a Brazilian user types and reads them, whatever the operating system's locale:
// "," is the decimal separator and "." groups thousands. One parser serves the numeric edit
// box and the grids' cell editors.
#include <QChar>
#include <QString>

namespace fw {

inline constexpr QChar kDecimalSeparator = u',';
inline constexpr QChar kThousandsSeparator = u'.';

// Reads a number the way the numeric edit box does: every digit and the first decimal
// separator are kept, everything else (thousands separators, blanks, letters, later
// separators) is skipped; a leading "-" negates a non-zero result. Empty text reads 0.
// "1.234,56" -> 1234.56, ",5" -> 0.5, "-7" -> -7, "1-2" -> 12.
double parseNumberText(const QString& text);

// The text without anything but the kept digits and separator ("-1.234,5x" -> "-1234,5"),
// so callers can tell an empty entry from a zero.
QString normalizedNumberText(const QString& text);

// Fixed notation with the given decimals and no thousands separators: 1234.5 -> "1234,50".
QString fixedNumberText(double value, int decimals);
// With thousands separators: 1234.5 -> "1.234,50".
QString groupedNumberText(double value, int decimals);

} // namespace fw
