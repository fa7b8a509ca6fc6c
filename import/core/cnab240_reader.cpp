/*
 * Reads CNAB 240 records, each 240 characters wide. scanLine tracks the opening balance and
 * per-lot totals: a lot header resets the running sums, each detail adds its amount to the debit
 * or credit sum, and a trailer stores its declared totals next to those sums in lots_. readLine
 * turns detail records dated inside the period into StagedLine values. The variant only sets where
 * the description and document number are read.
 */
#include "import/core/cnab240_reader.h"

#include "import/core/fixed_fields.h"

#include <limits>

namespace import {

Cnab240Reader::Cnab240Reader(Cnab240Variant variant, Period period)
    : StatementReader(240, period)
{
    switch (variant) {
    case Cnab240Variant::Febraban:
        descriptionPos_ = 181, descriptionWidth_ = 21, documentPos_ = 202, documentWidth_ = 39;
        break;
    case Cnab240Variant::Bradesco:
        descriptionPos_ = 177, descriptionWidth_ = 25, documentPos_ = 212, documentWidth_ = 10;
        break;
    case Cnab240Variant::Sofisa:
        descriptionPos_ = 177, descriptionWidth_ = 25, documentPos_ = 202, documentWidth_ = 10;
        break;
    }
}

void Cnab240Reader::scanLine(const FixedRecord &line, OpeningTotals &totals)
{
    // A later lot header or trailer replaces an earlier one.
    switch (line.at(8)) {
    case '1': {
        // 18 digits at 151, with the direction at 169: 12345 marked 'D' becomes -12345 cents.
        const Cents balance = line.cents(151, 18, "saldo_inicial");
        totals.saldo_inicial = line.at(169) == 'D' ? -balance : balance;
        // A new lot starts its sums from zero.
        lotDebit_ = lotCredit_ = 0;
        break;
    }
    case '3': {
        // Summed here, not converted: a detail outside the period is still not refused for
        // its amount; one that holds no amount simply makes its lot differ.
        const char direction = line.at(169);
        // centsIfValid returns no value instead of throwing, so a bad amount only leaves it out of
        // the sum.
        const std::optional<Cents> amount = line.centsIfValid(151, 18);
        if (!amount || (direction != 'D' && direction != 'C'))
            break;
        Cents &sum = direction == 'D' ? lotDebit_ : lotCredit_;
        Cents next = 0;
        // The sum saturates instead of wrapping: max minus 1 plus 5 gives max.
        if (__builtin_add_overflow(sum, *amount, &next))
            next = std::numeric_limits<Cents>::max();
        sum = next;
        break;
    }
    case '5':
        totals.total_debito = line.cents(177, 18, "total_debito");
        totals.total_credito = line.cents(195, 18, "total_credito");
        // The entry holds the trailer's line number, the declared and summed debits, and the
        // declared and summed credits.
        lots_.push_back({line.lineNumber(), totals.total_debito, lotDebit_, totals.total_credito, lotCredit_});
        lotDebit_ = lotCredit_ = 0;
        break;
    default:
        break;
    }
}

bool Cnab240Reader::readLine(const FixedRecord &line, const Period &period, StagedLine &out)
{
    if (line.at(8) != '3')
        return false;
    // Day at 143, month at 145 and a four-digit year at 147; an invalid date throws before the
    // period check.
    const QDate date = line.date(143, 145, 147, 4, 0, "data_lancamento");
    if (!period.contains(date))
        return false;
    out.data_lancamento = date;
    out.banco = line.number(1, 3, "banco");
    out.agencia = line.number(53, 5, "agencia");
    line.text(out.digito_agencia, 58, 1);
    out.conta = line.number(59, 12, "conta");
    line.text(out.digito_conta, 71, 1);
    out.valor = line.cents(151, 18, "valor");
    line.text(out.tipo, 169, 1);
    line.upperAsciiText(out.historico, descriptionPos_, descriptionWidth_);
    line.text(out.numero_documento, documentPos_, documentWidth_);
    return true;
}

} // namespace import
