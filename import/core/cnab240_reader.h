#pragma once
// CNAB 240 statement return files: lot header "1" (opening balance), detail "3" (one
// statement line), lot trailer "5" (debit and credit totals); the record type is at
// position 8 and every other record is only length-checked. The three variants differ
// in where the description and the document number lie.
#include "import/core/statement_reader.h"

namespace import {

enum class Cnab240Variant { Febraban, Bradesco, Sofisa };

class Cnab240Reader : public StatementReader {
public:
    Cnab240Reader(Cnab240Variant variant, Period period);

protected:
    void scanLine(const FixedRecord &line, OpeningTotals &totals) override;
    bool readLine(const FixedRecord &line, const Period &period, StagedLine &out) override;

private:
    int descriptionPos_, descriptionWidth_, documentPos_, documentWidth_;
};

} // namespace import
