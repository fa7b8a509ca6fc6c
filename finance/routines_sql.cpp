/*
 * Builds each routine's statement as a list of lines for a query's SQL(). Values travel as named
 * parameters, while table, column and sequence names are joined into the text.
 */
#include "finance/routines_sql.h"

namespace finance {

QStringList serverTimeSql()
{
    return {QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")};
}

QStringList currentCompanySql()
{
    return {QStringLiteral("select TAVRO.PKG_TAVRO.Get_Empresa EMPRESA from dual")};
}

QStringList databaseUserSql()
{
    return {QStringLiteral("select user \"USER\" from dual")};
}

QStringList companyNameSql()
{
    return {QStringLiteral("select RAZAO_SOCIAL NOME from TAVRO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")};
}

QStringList companyLogoSql()
{
    return {QStringLiteral("SELECT LOGOTIPO FROM TAVRO_FIS.EMPRESA"),
            QStringLiteral(" WHERE CODIGO_EMPRESA = TAVRO.PKG_TAVRO.GET_EMPRESA")};
}

QStringList nextValueSql(const QString& sequenceName)
{
    return {QStringLiteral("SELECT ") + sequenceName + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL")};
}

QStringList fieldLookupSql(const QString& table, const QString& resultColumn, const QString& keyColumn,
                           const QString& condition)
{
    // The condition goes on a second line inside parentheses, so an OR within it stays inside the
    // AND.
    QStringList sql{QStringLiteral("SELECT ") + resultColumn + QStringLiteral(" FROM ") + table
                    + QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = :1")};
    if (!condition.isEmpty())
        sql << QStringLiteral("AND (") + condition + QStringLiteral(")");
    return sql;
}

QStringList configValueSql(const QString& column)
{
    return {QStringLiteral("SELECT ") + column + QStringLiteral(" FROM TAVRO.CONFIG_TAVRO")};
}

QStringList clauseInInsertSql(ClauseInColumn column)
{
    // Only the target column differs between the three forms; all of them bind :CHAVE and :DADOS.
    QStringList sql{QStringLiteral("INSERT INTO TAVRO.CLAUSULA_IN ( CHAVE , ")};
    switch (column) {
    case ClauseInColumn::Number: sql << QStringLiteral("NUMERO ) "); break;
    case ClauseInColumn::Date: sql << QStringLiteral("DATA )"); break;
    case ClauseInColumn::Text: sql << QStringLiteral("CARACTER ) "); break;
    }
    sql << QStringLiteral("VALUES ( :CHAVE , :DADOS )");
    return sql;
}

QStringList clauseInDeleteSql()
{
    // Removes every row under the key, however many were inserted.
    return {QStringLiteral("DELETE TAVRO.CLAUSULA_IN WHERE CHAVE = :Chave")};
}

} // namespace finance
