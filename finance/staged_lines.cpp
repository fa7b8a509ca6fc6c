/*
 * Reads the staged lines query through the session's connection, which feeds rows one at a time to
 * a sink. On the first row the sink locates each wanted column by name. For each row it fills one
 * reused StagedRow and passes it to a visitor, whose boolean result goes back to the connection. A
 * pass can keep its rows so that a later pass replays them instead of querying again. When nothing
 * was kept or the replay is refused, the query runs instead. The public readers are thin shapes of
 * that one pass.
 */
#include "finance/staged_lines.h"

#include "db/connection.h"
#include "db/database.h"
#include "db/error.h"
#include "db/params.h"
#include "db/values.h"
#include "finance/session.h"
#include "import/staging/staging_sql.h"

#include <array>

namespace finance {

namespace {

// The enum indexes both kNames and at, so its order must match kNames; ColumnCount sizes both
// arrays.
enum Column {
    Banco, Agencia, Conta, SequencialAgencia, SequencialConta, Data, Documento, Valor, Tipo, DescTipo,
    ContaDebitoCredito, Historico, Especie, TipoEspecie, DescTipoEspecie, CodigoHistorico, ObjetoCusto, Empenho,
    Linha, ColumnCount
};

// Names as the query gives them; codigo_especie_movimento comes twice, the first one counts.
constexpr std::array<const char*, ColumnCount> kNames{
    "banco", "agencia", "conta", "sequencial_agencia", "sequencial_conta_corrente", "data_lancamento",
    "numero_documento", "valor", "tipo", "desc_tipo", "ContaDebitoCredito", "historico", "codigo_especie_movimento",
    "tipo_especie_movimento", "desc_tipo_especie_movimento", "codigo_historico_bancario", "codigo_objeto_custo",
    "codigo_empenho", "linha"};

// Null becomes an empty text here before db::values::toText sees it; textOf below has no such
// check.
QString text(const QVariant& v) { return v.isNull() ? QString() : db::values::toText(v); }

} // namespace

QString textOf(const QVariant& value)
{
    return db::values::toText(value);
}

namespace {

// Runs the query (keeping its rows when asked) or reads back rows kept earlier.
qint64 passOverStagedRows(const std::function<bool(const StagedRow&)>& visit, KeptStagedRows* keep,
                          const KeptStagedRows& kept)
{
    db::Connection& connection = session().EnsureConnected();
    const QString sql = import::staging::stagedLinesQuery().join(QLatin1Char('\n'));
    const db::Params params(connection.ParamNames(sql));

    std::array<int, ColumnCount> at{};
    bool located = false;
    // One row object is refilled for every result row, so a visitor that keeps a row must copy it,
    // as firstStagedRow does.
    StagedRow row;
    qint64 count = 0;
    const db::Connection::RowSink sink = [&](const std::vector<db::Column>& columns, const std::vector<QVariant>& v) {
        // Columns are located once, on the first row, ignoring case. The first match wins, which
        // is how the earlier codigo_especie_movimento is chosen. A wanted column that the result
        // lacks throws db::Error, and a result with no rows never reaches this check.
        if (!located) {
            for (int c = 0; c < ColumnCount; ++c) {
                at[size_t(c)] = -1;
                for (size_t i = 0; i < columns.size() && at[size_t(c)] < 0; ++i)
                    if (columns[i].name.compare(QLatin1String(kNames[size_t(c)]), Qt::CaseInsensitive) == 0)
                        at[size_t(c)] = int(i);
                if (at[size_t(c)] < 0)
                    throw db::Error(QStringLiteral("Field '%1' not found").arg(QLatin1String(kNames[size_t(c)])));
            }
            located = true;
        }
        auto value = [&](Column c) -> const QVariant& { return v[size_t(at[size_t(c)])]; };
        row.banco = value(Banco);
        row.agencia = text(value(Agencia));
        row.conta = text(value(Conta));
        row.sequencial_agencia = value(SequencialAgencia);
        row.sequencial_conta_corrente = value(SequencialConta);
        // A null date gives an invalid QDate; otherwise only the date part of the value is kept.
        row.data_lancamento = value(Data).isNull() ? QDate() : db::values::toDateTime(value(Data)).date();
        row.numero_documento = text(value(Documento));
        row.valor = value(Valor);
        row.tipo = text(value(Tipo));
        row.desc_tipo = text(value(DescTipo));
        row.contaDebitoCredito = text(value(ContaDebitoCredito));
        row.historico = text(value(Historico));
        row.codigo_especie_movimento = text(value(Especie));
        row.tipo_especie_movimento = text(value(TipoEspecie));
        row.desc_tipo_especie_movimento = text(value(DescTipoEspecie));
        row.codigo_historico_bancario = value(CodigoHistorico);
        row.codigo_objeto_custo = value(ObjetoCusto);
        row.codigo_empenho = value(Empenho);
        row.linha = text(value(Linha));
        // Counted before the visitor runs, so the row on which it stops is included in the total.
        ++count;
        return visit(row);
    };
    // With keep set, the query runs and its rows are stored. Otherwise a kept set is replayed when
    // there is one and ReplayKept accepts it. In every other case the query runs.
    if (keep)
        *keep = connection.ExecuteEachKeeping(sql, params, sink);
    else if (!kept || !connection.ReplayKept(*kept, sql, params, sink))
        connection.ExecuteEach(sql, params, sink);
    return count;
}

} // namespace

qint64 readStagedRows(const std::function<bool(const StagedRow&)>& visit, const KeptStagedRows& kept)
{
    return passOverStagedRows(visit, nullptr, kept);
}

qint64 forEachStagedRow(const std::function<void(const StagedRow&)>& visit, KeptStagedRows* keep)
{
    return passOverStagedRows(
        [&](const StagedRow& row) {
            visit(row);
            return true;
        },
        keep, nullptr);
}

std::optional<StagedRow> firstStagedRow()
{
    std::optional<StagedRow> first;
    // Returning false after copying the first row stops the pass; an empty result leaves the
    // optional empty.
    readStagedRows([&](const StagedRow& row) {
        first = row;
        return false;
    });
    return first;
}

} // namespace finance
