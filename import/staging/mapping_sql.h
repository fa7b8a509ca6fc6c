#pragma once
// The statement texts that teach the bank-history mapping from the import road: a new row
// of the mapping table, the check for one that already maps the same text, and the lookups
// the mapping dialog needs. Values always travel as named parameters.
#include <QStringList>

namespace import::staging {

// A mapping of :codigo_banco for :historico_correspondente in :forma_busca_hist_bancario.
QStringList existingMapping();
// One active mapping row, its key the next after the highest.
QStringList insertMapping();
// The 'H' inconsistencies of a staged line (:numero_documento, NULL matching NULL, on
// :data_movimento).
QStringList historyInconsistenciesOfLine();
// The description of bank history :codigo_historico_bancario.
QStringList historyDescription();

} // namespace import::staging
