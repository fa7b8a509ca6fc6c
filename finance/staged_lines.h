#pragma once
// The rows of the staged-lines query (Q_TempExtratoBancario): staged lines resolved against
// agencies, accounts and the bank-history mapping, equal lines summed, by account and date.
// They are handed over one at a time and not kept, so an import of any size is validated
// and committed in the same memory.
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace db {
struct KeptRows;
}

namespace finance {

// The rows of one pass, kept by the session's connection, so that a later pass reads them
// back instead of running the query again while nothing the query reads has changed.
using KeptStagedRows = std::shared_ptr<const db::KeptRows>;

struct StagedRow {
    QVariant banco;
    QString agencia; // code, a hyphen and the check digit when there is one
    QString conta;   // number, a hyphen and the check digit when there is one
    QVariant sequencial_agencia;        // null when the agency is not registered
    QVariant sequencial_conta_corrente; // null when the account is not registered
    QDate data_lancamento;
    QString numero_documento;
    QVariant valor;
    QString tipo;
    QString desc_tipo;
    QString contaDebitoCredito; // empty when the line's history side is configured
    QString historico;          // upper case
    QString codigo_especie_movimento;
    QString tipo_especie_movimento;
    QString desc_tipo_especie_movimento;
    QVariant codigo_historico_bancario;
    QVariant codigo_objeto_custo;
    QVariant codigo_empenho;
    QString linha; // the file lines summed into the row, "12, 57"
};

// Runs the staged-lines query and calls `visit` for every row, in the query's order.
// Returns the number of rows. With `keep`, the rows are kept and *keep says where (null when
// they could not be kept).
qint64 forEachStagedRow(const std::function<void(const StagedRow&)>& visit, KeptStagedRows* keep = nullptr);
// The same until `visit` returns false; returns how many rows it was handed. The `kept`
// rows of an earlier pass are read back when they are still the query's answer.
qint64 readStagedRows(const std::function<bool(const StagedRow&)>& visit, const KeptStagedRows& kept = nullptr);
// The query's first row, reading no further; nothing when no line is staged.
std::optional<StagedRow> firstStagedRow();

// A value as the query's text form shows it: numbers plain, dates dd/mm/yyyy.
QString textOf(const QVariant& value);

} // namespace finance
