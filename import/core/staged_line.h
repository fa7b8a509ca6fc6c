#pragma once
// The neutral record every statement reader yields: the thirteen values of one staging row,
// as the staging insert receives them (before the database trims them).
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace import {

// Money travels as integer cents and becomes a real number only where it is bound.
using Cents = std::int64_t;
inline double toReal(Cents cents) { return double(cents) / 100.0; }

// Start and end of the dates to stage, both included. The default takes every line.
struct Period {
    QDate start{1890, 1, 1};
    QDate end{2300, 1, 1};
    bool contains(QDate date) const { return start <= date && date <= end; }
};

// What the first pass learns: the same three values go on every staged row.
struct OpeningTotals {
    Cents saldo_inicial = 0;
    Cents total_debito = 0;
    Cents total_credito = 0;
};

// Text values are bound as they are: an empty text is NULL in the database.
struct StagedLine {
    std::uint64_t banco = 0;
    std::optional<std::uint64_t> agencia; // NULL when the agency is unknown
    QString digito_agencia;
    std::uint64_t conta = 0;
    QString digito_conta;
    QDate data_lancamento;
    Cents valor = 0;
    QString tipo;
    QString historico;
    QString numero_documento;
    Cents saldo_inicial = 0;
    Cents total_debito = 0;
    Cents total_credito = 0;
    qint64 linha = 0; // the file line it came from, from 1
};

// A CNAB lot whose trailer declares its debit and credit totals, with what its detail
// lines add up to. An amount that does not convert adds nothing, so it shows as a
// difference.
struct LotTotals {
    qint64 trailerLine = 0;
    Cents declaredDebit = 0, readDebit = 0;
    Cents declaredCredit = 0, readCredit = 0;
    bool matches() const { return declaredDebit == readDebit && declaredCredit == readCredit; }
};

} // namespace import
