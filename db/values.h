#pragma once
// Conversions between the typed values of fields and parameters and their texts.
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db::values {

// "dd/mm/yyyy" at midnight, else "dd/mm/yyyy hh:mm:ss"; integral numbers without decimals.
QString toText(const QVariant& v);
double toDouble(const QVariant& v);   // throws db::Error for text that is no number
qint64 toInteger(const QVariant& v);  // throws db::Error for text that is no integer
QDateTime toDateTime(const QVariant& v); // throws db::Error for text that is no date

QString formatNumber(double v);
// Parses "1234.5" or, with a decimal comma, "1.234,5". False when it is no number.
bool parseNumber(const QString& text, double* out);
// 'YYYY-MM-DD HH:MM:SS' as the database stores dates; writes 19 characters. Takes date and
// time apart because building a local QDateTime costs a time-zone lookup.
void writeIsoDateTime(const QDate& date, const QTime& time, char out[19]);
bool isIsoDateTime(const char* text, int length);
// Exactly 'YYYY-MM-DD HH:MM:SS'; an invalid QDateTime otherwise.
QDateTime parseIsoDateTime(const char* text, int length);
// Sums of cents drift in binary; 15 significant digits give back the decimal they stand for.
double roundTo15Digits(double v);

} // namespace db::values
