#include "db/values.h"

#include "db/error.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace db::values {

namespace {

int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

QDateTime parseUserDateTime(const QString& text) {
    const QString t = text.trimmed();
    for (const char* format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd HH:mm:ss",
                               "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss"}) {
        QDateTime d = QDateTime::fromString(t, QString::fromLatin1(format));
        if (d.isValid()) return d;
    }
    return QDateTime();
}

} // namespace

QString formatNumber(double v) {
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

bool parseNumber(const QString& text, double* out) {
    QString t = text.trimmed();
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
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
    case QMetaType::Float: return qint64(std::llround(v.toDouble()));
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty()) return 0;
        bool ok = false;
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
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return v.toDate().startOfDay();
    case QMetaType::QString: {
        if (v.toString().trimmed().isEmpty()) return QDateTime();
        const QDateTime d = parseUserDateTime(v.toString());
        if (!d.isValid()) throw Error(QStringLiteral("'%1' is not a valid date").arg(v.toString()));
        return d;
    }
    default: throw Error(QStringLiteral("'%1' is not a valid date").arg(toText(v)));
    }
}

void writeIsoDateTime(const QDate& d, const QTime& t, char out[19]) {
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
    return QDateTime(date, time);
}

double roundTo15Digits(double v) {
    if (!std::isfinite(v) || v == std::trunc(v)) return v;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", v);
    return std::strtod(buffer, nullptr);
}

} // namespace db::values
