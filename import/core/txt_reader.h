#pragma once
// The system's own 200-character TXT layout: balance record "1", movement record "2"; the
// record type is at position 1. The direction comes from the category code and the totals
// are sums over every movement of the file, whatever the period.
#include "import/core/statement_reader.h"

namespace import {

class TxtReader : public StatementReader {
public:
    explicit TxtReader(Period period);

protected:
    void scanLine(const FixedRecord &line, OpeningTotals &totals) override;
    bool readLine(const FixedRecord &line, const Period &period, StagedLine &out) override;
};

} // namespace import
