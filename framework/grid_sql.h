#pragma once
// Statement texts of the window bases: the user's rights, and the sort a click on a column
// title puts at the end of a list's statement.
#include <QString>
#include <QStringList>

namespace fw {

// The user's rights on the running program: NO_INSERT, NO_UPDATE, NO_DELETE, 1 forbidding.
QStringList userRightsSql();

// The empty grid of the filter dialog's conditions (connector, field, operator, two values).
QStringList filterCriteriaSql();

// Cuts the statement from its last "/* Clausula ORDER BY */" line on, adds the WHERE marker
// line when the statement has none, then the ORDER BY marker and "ORDER BY \"field\"" with
// the direction when one is given.
void setOrderByMarker(QStringList& sql, const QString& fieldName, const QString& direction = QString());

} // namespace fw
