#pragma once
// Statement texts of the shared database routines, one function per routine. Names of
// tables, columns and sequences come from the program's own constants, never from input.
#include <QString>
#include <QStringList>

namespace finance {

QStringList serverTimeSql();     // DataHoraServidor: field "Data"
QStringList currentCompanySql(); // EmpresaAtual: field EMPRESA
QStringList databaseUserSql();   // UsuarioBanco: field "USER"
QStringList companyNameSql();    // NomeRazaoEmpresa: :empresa, field NOME
QStringList companyLogoSql();    // LogotipoEmpresa: the current company's LOGOTIPO

// ProximoSequencial: field SEQUENCIAL of "SCHEMA.SEQ".NEXTVAL.
QStringList nextValueSql(const QString& sequenceName);
// BuscaCampo: the result column where the key column equals :1, with the condition (when
// not empty) on a line of its own.
QStringList fieldLookupSql(const QString& table, const QString& resultColumn, const QString& keyColumn,
                           const QString& condition = QString());
// ValorConfig: one column of the configuration table.
QStringList configValueSql(const QString& column);

// InsereClausulaIn: :CHAVE and :DADOS into the column that fits the value's type.
enum class ClauseInColumn { Number, Date, Text };
QStringList clauseInInsertSql(ClauseInColumn column);
// ExcluiClausulaIn: every value under :Chave.
QStringList clauseInDeleteSql();

} // namespace finance
