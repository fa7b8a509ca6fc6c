#include "framework/grid_sql.h"

namespace fw {

namespace {
const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
const QString kOrderByMarker = QStringLiteral("/* Clausula ORDER BY */");
} // namespace

QStringList userRightsSql() {
    return {QStringLiteral("SELECT NVL(tavro.pkg_tavro.get_NO_INSERT,0) NO_INSERT, "
                           "NVL(tavro.pkg_tavro.get_NO_UPDATE,0) NO_UPDATE, "
                           "NVL(tavro.pkg_tavro.get_NO_DELETE,0) NO_DELETE from DUAL")};
}

void setOrderByMarker(QStringList& sql, const QString& fieldName, const QString& direction) {
    const bool hasWhere = sql.join(QLatin1Char('\n')).contains(kWhereMarker);
    for (qsizetype i = sql.size() - 1; i >= 0; --i) {
        if (sql[i].contains(kOrderByMarker)) {
            sql.erase(sql.begin() + i, sql.end());
            break;
        }
    }
    if (!hasWhere) sql << kWhereMarker;
    QString quoted = fieldName;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    QString orderBy = QStringLiteral("ORDER BY \"%1\"").arg(quoted);
    if (!direction.isEmpty()) orderBy += QLatin1Char(' ') + direction;
    sql << kOrderByMarker << orderBy;
}

} // namespace fw
