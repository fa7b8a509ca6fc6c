#pragma once
// The statement texts of the import dialog, the OFX account lookups, the review window and
// the commit, exactly as they are sent. Values always travel as named parameters.
#include <QStringList>

namespace import::staging {

// Q_Database: makes sure the session is alive.
QStringList sessionProbe();
// Q_ExtratoBancario: the statement of :sequencial_conta_corrente on :data_movimento.
QStringList existingStatement();
// Q_Inconsistencias: distinct inconsistencies with their type names, by type name, each with
// the file lines it concerns (LINHA, "12, 57").
QStringList inconsistencies();

// Q_FormatoConta: the OFX settings of :SEQUENCIAL_CONTA_CORRENTE.
QStringList ofxAccountSettings();
// The direction (TIPO) of movement kind :CODIGO_ESPECIE_MOVIMENTO.
QStringList movementKindDirection();
// Q_ContaCorrente: accounts matching the number found in an OFX file.
QStringList accountsByFileNumber();

// The review window's run of the validation starts by emptying the inconsistencies.
QStringList clearInconsistencies();
// Q_Data_Inconsistencias: the staged dates with their tab position.
QStringList stagedDays();
// Q_MovimentoExtrato: the staged lines of :data_movimento, each with its file line, with their
// inconsistency marker
// (a line without a document number is marked by the inconsistencies without one).
QStringList dayMovements();
// UPD_MovimentoExtrato's modify statement: a corrected history onto every equal staged line,
// a line without a document number included.
QStringList correctHistory();
// Q_Total: debit and credit totals and the number of staged lines.
QStringList stagedTotals();

// CriaExtratoBancario: a new open statement of automatic origin, then the file it came from.
QStringList createStatement();
QStringList storeImportedFile();
// GravaItemExtrato: one line of :ID_EXTRATO_BANCARIO.
QStringList insertStatementLine();
// The same for `lines` lines in one statement, each line's values named as in
// insertStatementLine() with the line's number after an underscore (:VALOR_1, :VALOR_2...)
// and in that order, line after line; the lines take their keys in their order.
QStringList insertStatementLines(int lines);
// The names of one line's values in insertStatementLines(), in their order.
QStringList statementLineValues();

} // namespace import::staging
