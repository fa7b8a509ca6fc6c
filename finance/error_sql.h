#pragma once
// Statement texts of the error window and of its list of accounting inconsistencies.
#include <QStringList>

namespace finance {

// The server's wording of a technical message: :1, field mensagem.
QStringList errorMessageSql();
// Moves the inconsistencies the accounting package collected into its table.
QStringList recordInconsistenciesSql();
// Forgets them, in the package and in the table.
QStringList resetInconsistenciesSql();
// Q_Inconsistencia: the recorded inconsistencies by date and kind, the description cut to
// 250 characters.
QStringList accountingInconsistenciesSql();

} // namespace finance
