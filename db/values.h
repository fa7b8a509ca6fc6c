#pragma once
// Conversions between the typed values of fields and parameters and their texts.
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db::values {

// Dates and times are calendar values, never local times that a time zone might skip: a
// date-time of this layer is a QDateTime in UTC whose fields are the wall-clock ones. Values
// that callers make in local time are read by their fields too.
QDateTime calendarDateTime(const QDate& date, const QTime& time = QTime(0, 0));

// "dd/mm/yyyy" at midnight, else "dd/mm/yyyy hh:mm:ss"; integral numbers without decimals.
QString toText(const QVariant& v);
double toDouble(const QVariant& v);   // throws db::Error for text that is no number
qint64 toInteger(const QVariant& v);  // throws db::Error for text that is no integer
QDateTime toDateTime(const QVariant& v); // throws db::Error for text that is no date

// The decimal the double stands for, in plain notation (0.000001, never 1e-06; a computation's
// binary noise gone, 12345678901234.56 whole).
QString formatNumber(double v);
// Parses "1234.5" or, with a decimal comma, "1.234,5". False when it is no number.
bool parseNumber(const QString& text, double* out);
// 'YYYY-MM-DD HH:MM:SS' as the database stores dates; writes 19 characters. Takes date and
// time apart because building a local QDateTime costs a time-zone lookup.
void writeIsoDateTime(const QDate& date, const QTime& time, char out[19]);
bool isIsoDateTime(const char* text, int length);
// Exactly 'YYYY-MM-DD HH:MM:SS' as a calendar date-time; an invalid QDateTime otherwise.
QDateTime parseIsoDateTime(const char* text, int length);

} // namespace db::values
