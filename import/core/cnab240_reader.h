#pragma once
// CNAB 240 statement return files: lot header "1" (opening balance), detail "3" (one
// statement line), lot trailer "5" (debit and credit totals); the record type is at
// position 8 and every other record is only length-checked. The three variants differ
// in where the description and the document number lie. Each lot trailer's totals are
// compared with the lot's detail lines.
#include "import/core/statement_reader.h"

namespace import {

enum class Cnab240Variant { Febraban, Bradesco, Sofisa };

class Cnab240Reader : public StatementReader {
public:
    Cnab240Reader(Cnab240Variant variant, Period period);

    const std::vector<LotTotals> &lotTotals() const override { return lots_; }

protected:
    void scanLine(const FixedRecord &line, OpeningTotals &totals) override;
    bool readLine(const FixedRecord &line, const Period &period, StagedLine &out) override;

private:
    int descriptionPos_, descriptionWidth_, documentPos_, documentWidth_;
    // The detail amounts of the lot being read, by direction, since its header.
    Cents lotDebit_ = 0, lotCredit_ = 0;
    std::vector<LotTotals> lots_;
};

} // namespace import
