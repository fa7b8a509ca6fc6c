#pragma once
// The statement texts of the import's staging step, exactly as the readers send them.
// Every value travels as a named parameter; nothing is ever pasted into a text.
#include <QStringList>

namespace import::staging {

// The readers differ in small details of otherwise equal texts.
enum class Variant { Febraban, Bradesco, Sofisa, Txt, Ofx };

// " BEGIN  " ... " END; ": empties both staging tables (no commit).
QStringList clearStagingTables(Variant v);

// One staged line (parameters banco .. total_credito, linha: the file line it came from,
// plus id for OFX).
QStringList lineInsert(Variant v);

// GravaInconsistencia: erro, solucao, tipo, historico, numero_documento, data_movimento, and
// linha: the file lines the inconsistency concerns ("12, 57"), NULL for none.
QStringList inconsistencyInsert();

// UltimaDataExtrato: distinct staged dates in order.
QStringList stagedDates(Variant v);

// MarcaDiaConciliado: the statement of :CONTA on :DATA_MOVIMENTO.
QStringList statementOfDay();

// VerificaDiasConciliados: the conciliated days kept under clause key 7.
QStringList conciliatedDays();

// Q_TempExtratoBancario: the staged lines resolved against agencies, accounts and the
// bank-history mapping, equal lines summed. Every staged line counts exactly once: it takes
// one mapping of its bank (the exact text, else the longest prefix, the lower key on a tie;
// a prefix is not used when any bank maps the whole text) or none, and a mapping whose
// movement kind runs the other way still shows the line, for the validation to refuse it.
// `linha` lists the file lines of a row ("12, 57").
QStringList stagedLinesQuery();

} // namespace import::staging
