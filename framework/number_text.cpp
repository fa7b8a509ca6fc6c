/*
 * Converts between doubles and the comma-decimal text of the edit boxes. Parsing filters the text
 * through normalizedNumberText and reads it with the C locale. Formatting writes with the C locale
 * and then swaps '.' for the decimal separator.
 */
#include "framework/number_text.h"

#include <QLocale>
#include <cmath>

namespace fw {

QString normalizedNumberText(const QString& text)
{
    QString digits;
    bool separatorSeen = false;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
        } else if (c == kDecimalSeparator && !separatorSeen) {
            separatorSeen = true;
            digits += c;
        }
    }
    if (digits.isEmpty())
        return QString();
    // The sign comes only from the first raw character, so a '-' anywhere else is dropped.
    const bool negative = text.startsWith(u'-');
    return negative ? QStringLiteral("-") + digits : digits;
}

double parseNumberText(const QString& text)
{
    // A leading "0" makes empty or separator-first text readable: "" gives "0" and ",5" gives
    // "0,5". "-7" gives "0-7", which the next lines turn into "07" and negate.
    QString plain = QStringLiteral("0") + normalizedNumberText(text);
    const bool negative = plain.startsWith(QStringLiteral("0-"));
    if (negative)
        plain.remove(1, 1);
    plain.replace(kDecimalSeparator, u'.');
    // The C locale reads "." whatever the process locale says.
    const double value = QLocale::c().toDouble(plain);
    return (negative && value != 0) ? -value : value;
}

QString fixedNumberText(double value, int decimals)
{
    QString text = QLocale::c().toString(value, 'f', decimals);
    // Rounding can leave a negative zero, such as -0.001 with two decimals; the sign is dropped
    // when the text reads zero.
    if (text.startsWith(u'-') && parseNumberText(text) == 0)
        text.remove(0, 1);  // no "-0,00"
    text.replace(u'.', kDecimalSeparator);
    return text;
}

QString groupedNumberText(double value, int decimals)
{
    QString fixed = fixedNumberText(value, decimals);
    const bool negative = fixed.startsWith(u'-');
    if (negative)
        fixed.remove(0, 1);
    const qsizetype separator = fixed.indexOf(kDecimalSeparator);
    QString whole = separator < 0 ? fixed : fixed.left(separator);
    const QString fraction = separator < 0 ? QString() : fixed.mid(separator);
    // Separators go in every three digits from the right, never before the first digit: "1234567"
    // becomes "1.234.567".
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, kThousandsSeparator);
    return (negative ? QStringLiteral("-") : QString()) + whole + fraction;
}

} // namespace fw
