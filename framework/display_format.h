#pragma once
// The platform's float display formats ("###,###,##0.00", ",0.00;-,0.00", "#,0.00;-#,0.00",
// "Total:,0" ...) with Brazilian separators (1.234,56). Grids and reports share it.
#include <QString>
#include <QVariant>

namespace fw {

QString formatFloat(const QString& format, double value);
// A field value for display: floats by the format (plain when it is empty), dates
// "dd/mm/yyyy", NULL as empty text.
QString formatValue(const QString& format, const QVariant& value);
// Decimals a format shows for positive values ("###,###,##0.00" -> 2, ",0" -> 0); -1 when the
// format is empty (a plain number).
int formatDecimals(const QString& format);

} // namespace fw
