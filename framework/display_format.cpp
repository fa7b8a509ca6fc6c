/*
 * Turns values into text under a format of up to three sections, positive;negative;zero. Digit
 * placeholders are '0' and '#', ',' asks for grouping and '.' marks the decimal point, while the
 * output writes '.' for thousands and ',' for decimals. formatFloat splits the sections,
 * parseSection reads each one, decimalDigits rounds in decimal from a 15-digit form, and render
 * pads, groups and trims. formatValue sends numbers there, dates to dd/MM/yyyy and everything else
 * to its plain string.
 */
#include "framework/display_format.h"

#include <QDateTime>
#include <QStringList>
#include <cmath>

namespace fw {

namespace {

const QChar kThousands = QLatin1Char('.');
const QChar kDecimal = QLatin1Char(',');

// One section of a format, split around its digit placeholders.
struct Section {
    QString prefix, suffix;
    int minInt = 0;       // '0's before the decimal point
    int minFrac = 0;      // '0's after it
    int maxFrac = 0;      // '0's and '#'s after it
    // Set by any ',' before the point, wherever it stands.
    bool grouping = false;
    // True once a placeholder, point or comma has been seen; literal text after that goes to
    // suffix.
    bool hasDigits = false;
};

// Literal text may be quoted ("..." or '...'); everything that is not a placeholder is literal.
Section parseSection(const QString& text) {
    Section s;
    bool afterPoint = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = text.indexOf(c, i + 1);
            const QString literal = text.mid(i + 1, end < 0 ? -1 : end - i - 1);
            (s.hasDigits ? s.suffix : s.prefix) += literal;
            if (end < 0) break;
            i = end;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            s.hasDigits = true;
            // Literal text between placeholders moves to the prefix: "0-0" gives prefix "-" and
            // minInt 2, so 5 shows as -05.
            if (!s.suffix.isEmpty()) { s.prefix += s.suffix; s.suffix.clear(); } // text between digits
            if (afterPoint) {
                ++s.maxFrac;
                // minFrac is the position of the last '0' after the point: "0.0#0" gives minFrac 3
                // and maxFrac 3, while "0.0#" gives 1 and 2.
                if (c == QLatin1Char('0')) s.minFrac = s.maxFrac;
            } else if (c == QLatin1Char('0')) {
                ++s.minInt;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            s.hasDigits = true;
        } else if (c == QLatin1Char(',') && !afterPoint) {
            s.grouping = true;
            s.hasDigits = true;
        } else {
            (s.hasDigits ? s.suffix : s.prefix) += c;
        }
    }
    return s;
}

// |value| rounded half away from zero at `decimals` places, from its 15 significant digits
// (so 1.005 shows as 1,01, as people expect, not as its binary neighbour).
void decimalDigits(double value, int decimals, QString& intPart, QString& fracPart) {
    // Example: 1.005 gives "1.00500000000000e+00", so mantissa "100500000000000", exponent 0,
    // pointAt 1. With 2 decimals keep is 3, digit '5' rounds "100" up to "101", giving int "1" and
    // frac "01".
    const QString e = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde+XX
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    QString mantissa = e.left(ePos);
    mantissa.remove(QLatin1Char('.'));
    const int exponent = e.mid(ePos + 1).toInt();
    // digits = mantissa, decimal point after (exponent + 1) digits.
    int pointAt = exponent + 1;
    QString digits = mantissa;
    // For 0.05 the exponent is -2, so pointAt is -1; one leading zero gives "0500…" with the point
    // at 0.
    if (pointAt <= 0) {
        digits = QString(-pointAt, QLatin1Char('0')) + digits;
        pointAt = 0;
    } else if (pointAt > digits.size()) {
        digits += QString(pointAt - digits.size(), QLatin1Char('0'));
    }
    const int keep = pointAt + decimals;
    if (keep < digits.size()) {
        const bool up = digits[keep] >= QLatin1Char('5');
        digits.truncate(keep);
        if (up) {
            int i = int(digits.size()) - 1;
            for (; i >= 0; --i) {
                if (digits[i] == QLatin1Char('9')) {
                    digits[i] = QLatin1Char('0');
                } else {
                    digits[i] = QChar(digits[i].unicode() + 1);
                    break;
                }
            }
            // A carry past the first digit adds a 1 and moves the point: 9.996 at 2 places
            // truncates to "999", carries to "000", becomes "1000" with pointAt 2, so 10 and 00.
            if (i < 0) {
                digits.prepend(QLatin1Char('1'));
                ++pointAt;
            }
        }
    } else {
        digits += QString(keep - digits.size(), QLatin1Char('0'));
    }
    intPart = digits.left(pointAt);
    fracPart = digits.mid(pointAt);
    while (intPart.size() > 1 && intPart[0] == QLatin1Char('0')) intPart.remove(0, 1);
    // An integer part of zero is left empty so "#.#" shows 0.5 as ,5; render pads it back up to
    // minInt zeros.
    if (intPart == QLatin1String("0")) intPart.clear();
}

bool allZero(const QString& a, const QString& b) {
    for (QChar c : a + b)
        if (c != QLatin1Char('0')) return false;
    return true;
}

QString render(const Section& s, const QString& intDigits, const QString& fracDigits) {
    QString intPart = intDigits;
    if (intPart.size() < s.minInt) intPart = QString(s.minInt - intPart.size(), QLatin1Char('0')) + intPart;
    if (s.grouping)
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3) intPart.insert(i, kThousands);
    QString frac = fracDigits;
    while (frac.size() > s.minFrac && frac.endsWith(QLatin1Char('0'))) frac.chop(1);
    QString out = s.prefix + intPart;
    if (!frac.isEmpty()) out += kDecimal + frac;
    return out + s.suffix;
}

// Plain number: up to 15 significant digits, no needless decimals, decimal comma.
QString plain(double value) {
    // When 'g' switches to exponent form, fixed notation with 15 decimals is used instead and its
    // trailing zeros are cut.
    QString t = QString::number(value, 'g', 15);
    if (t.contains(QLatin1Char('e'))) t = QString::number(value, 'f', 15);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    return t.replace(QLatin1Char('.'), kDecimal);
}

} // namespace

// Sections "positive;negative;zero". A negative section shows the magnitude (it writes its
// own sign); an empty or missing one falls back to the positive section with a minus.
QString formatFloat(const QString& format, double value) {
    if (std::isnan(value) || std::isinf(value)) return plain(value);
    if (format.isEmpty()) return plain(value);
    QStringList parts;
    QString current;
    QChar quote;
    // Quote characters stay in the section text so parseSection still sees the literals.
    for (QChar c : format) { // ';' inside quotes is literal
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current;

    const Section positive = parseSection(parts[0]);
    QString intDigits, fracDigits;
    decimalDigits(value, positive.maxFrac, intDigits, fracDigits);
    // The test uses the rounded digits, so -0.004 under two decimals counts as zero: it takes the
    // zero section and gets no minus.
    const bool zero = allZero(intDigits, fracDigits);
    // The zero section is rendered from 0 with its own decimals; a section without placeholders
    // prints only its text.
    if (zero && parts.size() > 2 && !parts[2].isEmpty()) {
        const Section z = parseSection(parts[2]);
        decimalDigits(0, z.maxFrac, intDigits, fracDigits);
        return z.hasDigits ? render(z, intDigits, fracDigits) : z.prefix;
    }
    // Example without a negative section: -1234.5 with "#,##0.00" gives -1.234,50; decimalDigits
    // ignores the sign, so the minus comes only from this branch.
    if (value < 0 && !zero) {
        if (parts.size() > 1 && !parts[1].isEmpty()) {
            const Section n = parseSection(parts[1]);
            decimalDigits(value, n.maxFrac, intDigits, fracDigits);
            return n.hasDigits ? render(n, intDigits, fracDigits) : n.prefix;
        }
        return QLatin1Char('-') + render(positive, intDigits, fracDigits);
    }
    return positive.hasDigits ? render(positive, intDigits, fracDigits) : positive.prefix;
}

// Gives the decimals the first section allows, counting '#' as well as '0'; -1 for an empty
// format.
int formatDecimals(const QString& format) {
    if (format.isEmpty()) return -1;
    QString first;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            break;
        }
        first += c;
    }
    return parseSection(first).maxFrac;
}

QString formatValue(const QString& format, const QVariant& value) {
    // A null or invalid value gives an empty string, not 0.
    if (!value.isValid() || value.isNull()) return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return formatFloat(format, value.toDouble());
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at midnight shows as the date alone.
        if (dt.time() == QTime(0, 0)) return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    default: return value.toString();
    }
}

} // namespace fw
