#pragma once
// Statement texts of the statement editor and its line checks, kept line by line as the
// database administrators know them.
#include <QString>
#include <QStringList>

namespace statement {

// The lines of one statement, and the update object that writes them.
QStringList itemSql();
QStringList itemInsertSql();
QStringList itemModifySql();
QStringList itemDeleteSql();

QStringList verificaSql();            // settings of one bank history
QStringList contaContabilSql();       // ledger account behind a commitment code

// Line checks.
QStringList especieHistoricoSql();    // movement kind of one history
QStringList verificaEmpenhoSql();     // a commitment's active flags
QStringList objetoCustoUnificadoSql(); // cost object against the account's allocation table
QStringList objetoCustoEmpenhoSql();   // cost object against the commitment
QStringList verificaClienteSql();
QStringList objetoCustoPermitidoSql(); // cost object allowed for a ledger account
QStringList contaContabilValidaSql();  // commitment's account visible to the company

// Editor lookups: the caller's statement handed to the lookup dialog.
QString pesquisaHistoricoSql();
QString pesquisaEspecieSql();
QString pesquisaEmpenhoSql();
// Appended to the commitment lookup in the unified chart: leaf accounts of the company or its head office.
QString pesquisaEmpenhoContaSql(qint64 codigoEmpresa);
QString pesquisaObjetoCustoSql();                          // no commitment on the line
QString pesquisaObjetoCustoUnificadoSql();                 // commitment, unified chart
QString pesquisaObjetoCustoEmpenhoSql(qint64 codigoEmpenho); // commitment, own chart
// Appended to the cost-object lookup when the account has several allocated cost objects.
QString pesquisaObjetoCustoContaSql(qint64 codigoContaContabil, qint64 codigoEmpenho);
QString pesquisaClienteSql();

} // namespace statement
