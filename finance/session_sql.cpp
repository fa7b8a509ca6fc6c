/*
 * Returns statement texts for the session: reading and deleting the host's marked rows, and
 * setting the role, formats and company on a connection.
 */
#include "finance/session_sql.h"

namespace finance {

QStringList sessionParametersSql()
{
    // The LIKE matches names that start with "*BDE*"; the delete below uses the same pattern.
    return {QStringLiteral("select * from tavro.tavro_session where name like '*BDE*%' order by n_value")};
}

QStringList sessionParametersDeleteSql()
{
    return {QStringLiteral("delete tavro.tavro_session where name like '*BDE*%'")};
}

QStringList setRoleSql(const QString& password)
{
    return {QStringLiteral("SET ROLE TAVRO_USER IDENTIFIED BY ") + password};
}

QStringList setNlsParametersSql()
{
    return {QStringLiteral("BEGIN TAVRO.SET_NLS_PARAMETERS; END;")};
}

QStringList setCompanySql()
{
    return {QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(:empresa); END;")};
}

} // namespace finance
