#pragma once
// Statement texts of the statement list window, kept line by line as the database
// administrators know them.
#include <QStringList>

namespace statement {

QStringList empresasSql();          // the companies the user may pick
QStringList contaSql();             // the chosen account with bank and agency
QStringList listaExtratosSql();     // the statements of an account in a period, with totals
QStringList extratoInsertSql();
QStringList extratoModifySql();
QStringList extratoDeleteSql();
QStringList quantidadeContasSql();  // accounts of a company with a number
QString pesquisaContaSql();         // the account lookup, before its company code
QString pesquisaContaNumeroSql();   // appended after the company code: only the typed number
QStringList desfazImportacaoSql();  // removes an imported statement and commits
QStringList desfazConciliacaoSql();

} // namespace statement
