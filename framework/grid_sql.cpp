/*
 * Returns fixed statement texts as string lists and rewrites the tail of a list statement so it
 * sorts by one column. Sorting relies on two comment marker lines. Everything from the last ORDER
 * BY marker down is replaced, so repeated calls leave a single ORDER BY clause.
 */
#include "framework/grid_sql.h"

namespace fw {

namespace {
constexpr QLatin1String kWhereMarker("/* Clausula WHERE */");
constexpr QLatin1String kOrderByMarker("/* Clausula ORDER BY */");
} // namespace

QStringList userRightsSql() {
    return {QStringLiteral("SELECT NVL(tavro.pkg_tavro.get_NO_INSERT,0) NO_INSERT, "
                           "NVL(tavro.pkg_tavro.get_NO_UPDATE,0) NO_UPDATE, "
                           "NVL(tavro.pkg_tavro.get_NO_DELETE,0) NO_DELETE from DUAL")};
}

void setOrderByMarker(QStringList& sql, const QString& fieldName, const QString& direction) {
    const bool hasWhere = sql.join(QLatin1Char('\n')).contains(kWhereMarker);
    // The scan runs from the end, so only the last ORDER BY marker and the lines after it are
    // dropped; with no marker the statement stays whole.
    for (qsizetype i = sql.size() - 1; i >= 0; --i) {
        if (sql[i].contains(kOrderByMarker)) {
            sql.erase(sql.begin() + i, sql.end());
            break;
        }
    }
    if (!hasWhere) sql << kWhereMarker;
    QString quoted = fieldName;
    // Embedded double quotes are doubled so the name stays one quoted identifier: a"b becomes
    // "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    QString orderBy = QStringLiteral("ORDER BY \"%1\"").arg(quoted);
    if (!direction.isEmpty()) orderBy += QLatin1Char(' ') + direction;
    sql << kOrderByMarker << orderBy;
}

QStringList filterCriteriaSql()
{
    // where 1 = 0 yields the five columns with no rows; the rpad blanks fix their widths at 2, 30,
    // 15, 40 and 40.
    return {QStringLiteral("select  rpad(' ',2) conector, "),
            QStringLiteral("           rpad(' ',30) campo,"),
            QStringLiteral("           rpad(' ',15) operador,"),
            QStringLiteral("           rpad(' ',40) valor1,"),
            QStringLiteral("           rpad(' ',40) valor2"),
            QStringLiteral("    from dual"),
            QStringLiteral("where 1 = 0")};
}

} // namespace fw
