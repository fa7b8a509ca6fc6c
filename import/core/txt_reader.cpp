/*
 * Reads the 200-character TXT layout. scanLine takes the opening balance from type-1 records and
 * adds every type-2 amount to the debit or credit total according to its category. readLine turns
 * each type-2 record within the period into a staged line. Field positions follow the header's
 * numbering, with the record type at position 1.
 */
#include "import/core/txt_reader.h"

#include "import/core/fixed_fields.h"
#include "import/core/read_error.h"

namespace import {
namespace {

constexpr std::uint64_t kFirstCreditCategory = 200;

void addTo(Cents &total, Cents amount, const char *field, qint64 lineNumber)
{
    // The builtin stores the sum and returns true when it does not fit in int64, so totals of
    // cents beyond that range are refused instead of wrapping.
    if (__builtin_add_overflow(total, amount, &total))
        throw ReadError(QStringLiteral("Linha %1: a soma de %2 excede o limite de valores.")
                            .arg(lineNumber).arg(QLatin1String(field)),
                        lineNumber);
}

} // namespace

TxtReader::TxtReader(Period period) : StatementReader(200, period) {}

void TxtReader::scanLine(const FixedRecord &line, OpeningTotals &totals)
{
    switch (line.at(1)) {
    case '1': {
        const Cents balance = line.cents(87, 18, "saldo_inicial");
        // A 'D' at position 105 makes the balance negative; any other byte leaves it positive.
        totals.saldo_inicial = line.at(105) == 'D' ? -balance : balance;
        break;
    }
    case '2': {
        // Categories 200 and above are credits and lower ones debits; readLine uses the same test
        // to set tipo.
        const bool credit = line.number(43, 3, "categoria") >= kFirstCreditCategory;
        const Cents amount = line.cents(87, 18, "valor");
        if (credit)
            addTo(totals.total_credito, amount, "total_credito", line.lineNumber());
        else
            addTo(totals.total_debito, amount, "total_debito", line.lineNumber());
        break;
    }
    default:
        break;
    }
}

bool TxtReader::readLine(const FixedRecord &line, const Period &period, StagedLine &out)
{
    if (line.at(1) != '2')
        return false;
    // Two-digit year, always in the 2000s.
    const QDate date = line.date(81, 83, 85, 2, 2000, "data_lancamento");
    if (!period.contains(date))
        return false;
    out.data_lancamento = date;
    out.banco = line.number(192, 3, "banco");
    // Always set here, so a TXT line never stages a NULL agency.
    out.agencia = line.number(18, 3, "agencia");
    line.text(out.digito_agencia, 21, 1);
    out.conta = line.number(22, 19, "conta");
    line.text(out.digito_conta, 41, 1);
    out.valor = line.cents(87, 18, "valor");
    out.tipo = line.number(43, 3, "categoria") >= kFirstCreditCategory ? QStringLiteral("C")
                                                                       : QStringLiteral("D");
    line.text(out.historico, 50, 25);
    // A document field of six zeros counts as absent, and the six characters at position 195 are
    // taken instead.
    const bool noDocument = line.raw(75, 6) == "000000";
    line.text(out.numero_documento, noDocument ? 195 : 75, 6);
    return true;
}

} // namespace import
