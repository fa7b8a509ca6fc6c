#include "finance/staged_lines.h"

#include "db/field.h"
#include "db/query.h"
#include "db/values.h"
#include "import/staging/staging_sql.h"

namespace finance {

QString textOf(const QVariant& value)
{
    return db::values::toText(value);
}

qint64 forEachStagedRow(const std::function<void(const StagedRow&)>& visit)
{
    db::Query q;
    q.SQL() = import::staging::stagedLinesQuery();
    q.Open();
    // Columns by position: the query names codigo_especie_movimento twice.
    auto field = [&](const char* name) { return q.FieldByName(QString::fromLatin1(name)); };
    db::Field* banco = field("banco");
    db::Field* agencia = field("agencia");
    db::Field* conta = field("conta");
    db::Field* sequencialAgencia = field("sequencial_agencia");
    db::Field* sequencialConta = field("sequencial_conta_corrente");
    db::Field* data = field("data_lancamento");
    db::Field* documento = field("numero_documento");
    db::Field* valor = field("valor");
    db::Field* tipo = field("tipo");
    db::Field* descTipo = field("desc_tipo");
    db::Field* contaDebitoCredito = field("ContaDebitoCredito");
    db::Field* historico = field("historico");
    db::Field* especie = field("codigo_especie_movimento");
    db::Field* tipoEspecie = field("tipo_especie_movimento");
    db::Field* descTipoEspecie = field("desc_tipo_especie_movimento");
    db::Field* codigoHistorico = field("codigo_historico_bancario");
    db::Field* objetoCusto = field("codigo_objeto_custo");
    db::Field* empenho = field("codigo_empenho");

    StagedRow row;
    qint64 count = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        row.banco = banco->AsVariant();
        row.agencia = agencia->AsString();
        row.conta = conta->AsString();
        row.sequencial_agencia = sequencialAgencia->AsVariant();
        row.sequencial_conta_corrente = sequencialConta->AsVariant();
        row.data_lancamento = data->IsNull() ? QDate() : data->AsDateTime().date();
        row.numero_documento = documento->AsString();
        row.valor = valor->AsVariant();
        row.tipo = tipo->AsString();
        row.desc_tipo = descTipo->AsString();
        row.contaDebitoCredito = contaDebitoCredito->AsString();
        row.historico = historico->AsString();
        row.codigo_especie_movimento = especie->AsString();
        row.tipo_especie_movimento = tipoEspecie->AsString();
        row.desc_tipo_especie_movimento = descTipoEspecie->AsString();
        row.codigo_historico_bancario = codigoHistorico->AsVariant();
        row.codigo_objeto_custo = objetoCusto->AsVariant();
        row.codigo_empenho = empenho->AsVariant();
        ++count;
        visit(row);
    }
    return count;
}

} // namespace finance
