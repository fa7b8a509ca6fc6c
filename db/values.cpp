/*
 * Converts field and parameter values between QVariant, user-entered text and the database's
 * 19-character ISO date text. Every date-time it produces goes through calendarDateTime, so text,
 * a QDate and a local QDateTime all come out as UTC values that carry the wall-clock fields. The
 * to* conversions read null, and blank text, as zero or as an invalid date, and throw db::Error
 * for text or types they cannot read. The ISO helpers work on raw character buffers and never
 * build a local QDateTime.
 */
#include "db/values.h"

#include "db/decimal.h"
#include "db/error.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace db::values {

namespace {

// Reads exactly n decimal digits at p, or returns -1 when any of them is not a digit: "2024" gives
// 2024 and "20a4" gives -1.
int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// Date and time are read apart: a local time would not exist on the days the clocks jump
// forward at midnight (2018-11-04 in Brazil), a calendar date always does.
QDateTime parseUserDateTime(const QString& text) {
    const QString t = text.trimmed();
    static const struct {
        const char* date;
        const char* time; // nullptr: midnight
        char separator;
    } formats[] = {{"dd/MM/yyyy", "HH:mm:ss", ' '}, {"dd/MM/yyyy", nullptr, 0}, {"d/M/yyyy", nullptr, 0},
                   {"yyyy-MM-dd", "HH:mm:ss", ' '}, {"yyyy-MM-dd", nullptr, 0}, {"yyyy-MM-dd", "HH:mm:ss", 'T'}};
    // Formats are tried in order, and the first that yields both a valid date and a valid time
    // wins. For a format with a time, cut is the first separator, so "05/03/2024 14:30:00" splits
    // at index 10 into "05/03/2024" and "14:30:00". A text without that separator skips the
    // format.
    for (const auto& f : formats) {
        const qsizetype cut = f.time ? t.indexOf(QLatin1Char(f.separator)) : t.size();
        if (cut < 0) continue;
        const QDate date = QDate::fromString(t.left(cut), QString::fromLatin1(f.date));
        const QTime time = f.time ? QTime::fromString(t.mid(cut + 1), QString::fromLatin1(f.time)) : QTime(0, 0);
        if (date.isValid() && time.isValid()) return calendarDateTime(date, time);
    }
    return QDateTime();
}

} // namespace

QDateTime calendarDateTime(const QDate& date, const QTime& time) { return QDateTime(date, time, Qt::UTC); }

QString formatNumber(double v) {
    // Integral values below 1e15 in magnitude are printed through qint64, far inside its range, so
    // 42.0 gives "42" and -3.0 gives "-3". Infinities and NaN are left to QString::number.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    if (!std::isfinite(v)) return QString::number(v);
    QString text = QString::fromStdString(decimal::numberText(v));
    // Restores the leading zero when the decimal text starts at the point: ".5" becomes "0.5" and
    // "-.25" becomes "-0.25".
    if (text.startsWith(QLatin1Char('.'))) text.prepend(QLatin1Char('0'));
    else if (text.startsWith(QLatin1String("-."))) text.insert(1, QLatin1Char('0'));
    return text;
}

bool parseNumber(const QString& text, double* out) {
    QString t = text.trimmed();
    // A comma means decimal-comma notation. Every dot is then dropped as a thousands separator and
    // the comma becomes the point, so "1.234,5" turns into "1234.5". With two commas the text
    // keeps two points and fails.
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    // The C locale makes parsing independent of the machine's locale. On failure *out is left
    // untouched.
    const double v = QLocale::c().toDouble(t, &ok);
    if (ok) *out = v;
    return ok;
}

QString toText(const QVariant& v) {
    if (v.isNull()) return QString();
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::Double:
    case QMetaType::Float: return formatNumber(v.toDouble());
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd/MM/yyyy"))
                                       : d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
    }
}

double toDouble(const QVariant& v) {
    // Null and blank text count as 0, and dates throw instead of converting to a number.
    if (v.isNull()) return 0.0;
    if (v.typeId() == QMetaType::QString) {
        double d = 0;
        if (v.toString().trimmed().isEmpty()) return 0.0;
        if (!parseNumber(v.toString(), &d))
            throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
        return d;
    }
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(toText(v)));
    return v.toDouble();
}

qint64 toInteger(const QVariant& v) {
    if (v.isNull()) return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    // Doubles round half away from zero: 2.5 gives 3 and -2.5 gives -3.
    case QMetaType::Float: return qint64(std::llround(v.toDouble()));
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty()) return 0;
        bool ok = false;
        // Text must be a whole integer, so "12.0" throws.
        const qint64 i = t.toLongLong(&ok);
        if (!ok) throw Error(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
        return i;
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(toText(v)));
    default: return v.toLongLong();
    }
}

QDateTime toDateTime(const QVariant& v) {
    if (v.isNull()) return QDateTime();
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        // a local time is taken by its fields, also one that its zone skips
        const QDateTime d = v.toDateTime();
        return d.timeSpec() == Qt::UTC ? d : calendarDateTime(d.date(), d.time());
    }
    case QMetaType::QDate: return calendarDateTime(v.toDate());
    case QMetaType::QString: {
        if (v.toString().trimmed().isEmpty()) return QDateTime();
        const QDateTime d = parseUserDateTime(v.toString());
        if (!d.isValid()) throw Error(QStringLiteral("'%1' is not a valid date").arg(v.toString()));
        return d;
    }
    // Any other type, a number for instance, is not taken as a date.
    default: throw Error(QStringLiteral("'%1' is not a valid date").arg(toText(v)));
    }
}

void writeIsoDateTime(const QDate& d, const QTime& t, char out[19]) {
    // Writes the last width digits of value from right to left, zero-padded, so month 3 at width 2
    // gives "03". No terminator is written.
    auto put = [&](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10) out[at + i] = char('0' + value % 10);
    };
    put(0, d.year(), 4);
    out[4] = '-';
    put(5, d.month(), 2);
    out[7] = '-';
    put(8, d.day(), 2);
    out[10] = ' ';
    put(11, t.hour(), 2);
    out[13] = ':';
    put(14, t.minute(), 2);
    out[16] = ':';
    put(17, t.second(), 2);
}

namespace {

bool splitIso(const char* p, int n, QDate* date, QTime* time) {
    // Only text of length 19 with its separators in place is indexed. After that, QDate and QTime
    // reject fields out of range, such as month 13 or 2023-02-29.
    if (n != 19 || p[4] != '-' || p[7] != '-' || p[10] != ' ' || p[13] != ':' || p[16] != ':') return false;
    const int y = digits(p, 4), mo = digits(p + 5, 2), d = digits(p + 8, 2);
    const int h = digits(p + 11, 2), mi = digits(p + 14, 2), s = digits(p + 17, 2);
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || s < 0) return false;
    *date = QDate(y, mo, d);
    *time = QTime(h, mi, s);
    return date->isValid() && time->isValid();
}

} // namespace

bool isIsoDateTime(const char* p, int n) {
    QDate date;
    QTime time;
    return splitIso(p, n, &date, &time);
}

QDateTime parseIsoDateTime(const char* p, int n) {
    QDate date;
    QTime time;
    if (!splitIso(p, n, &date, &time)) return QDateTime();
    return calendarDateTime(date, time);
}

} // namespace db::values
