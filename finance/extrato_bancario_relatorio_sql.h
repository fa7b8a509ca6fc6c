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

} // namespace statement
