#pragma once
// The totals a CNAB lot trailer declares, held against what the lot's detail lines add up to:
// a file cut short or altered is an inconsistency of kind 'S', so it cannot be committed.
#include "finance/staging_writer.h"
#include "import/core/staged_line.h"

#include <QString>
#include <vector>

namespace finance {

// An amount of cents as "1.234,56", whatever the machine's locale.
QString moneyText(import::Cents cents);

// One 'S' inconsistency per lot whose declared totals differ from its detail lines, naming
// the lot trailer's file line.
std::vector<Inconsistency> controlTotalInconsistencies(const std::vector<import::LotTotals>& lots);

} // namespace finance
