#pragma once
// Statement texts of the statement reports, kept line by line as the database administrators
// know them.
#include <QStringList>

namespace statement {

// The lines of one statement (parameter id_extrato_bancario, float), in line order: the data
// of the conference report.
QStringList linhasExtratoSql();

// Every staged inconsistency of an import: the data of the inconsistency layout that the
// statement list window carries.
QStringList inconsistenciasImportacaoSql();

// The distinct inconsistencies of the staged statement lines with the name of their type,
// ordered by that name: the data of the inconsistency report.
QStringList inconsistenciasSql();

} // namespace statement
