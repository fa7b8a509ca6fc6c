#pragma once
// ValidaExtratoImportado: every row of the staged-lines query checked against the registers,
// each problem written as an inconsistency row, each conciliated day recorded; then the
// statement already held on the import's last date.
#include "finance/staged_lines.h"
#include "finance/staging_writer.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace finance {

// What differs between the readers' runs of the checks.
struct ValidationRules {
    QString bankText;                 // the bank named in the solutions
    std::optional<double> fileBank;   // every row must be of this bank ('B' check), if set
    QString fileBankSolution;         // the 'B' check's solution
    QString historyBankEnding;        // how the solution of the history check ends
    QString sideBankEnding;           // how the solution of the history-side check ends
    bool cutDocument = false;         // documents cut to 80 characters and trimmed
    StagingVariant datesVariant = StagingVariant::Txt; // the text of UltimaDataExtrato
};

// The rules of a reader's run, given the bank code text it received.
ValidationRules readerRules(StagingVariant variant, const QString& bankText);

// The checks of one row, in their order. `account` is the account chosen for the import.
std::vector<Inconsistency> checkRow(const StagedRow& row, double account, const ValidationRules& rules);

// What the pass over the rows leaves for the last-date check.
struct ValidationPass {
    qint64 rows = 0;
    double firstAccount = 0; // the first row's account key, 0 when it has none
    StagedRow last;
    KeptStagedRows kept; // the rows as this pass read them, for the commit
};

// Checks every row, writes its inconsistencies and records its day in the clause list when
// the first row's account holds a conciliated statement on it. `onRow` is told how many
// rows are done, now and then (it may throw to stop).
ValidationPass checkStagedRows(double account, const ValidationRules& rules,
                               const std::function<void(qint64)>& onRow = {});

// The one inconsistency for a statement that already exists on the last staged date.
void checkLastDate(const ValidationPass& pass, const ValidationRules& rules);

} // namespace finance
