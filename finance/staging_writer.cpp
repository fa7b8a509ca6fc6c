/*
 * Writes and reads the import's staging tables through db::Query objects whose text comes from
 * import::staging, some of it chosen by the variant. A StagingWriter sets its line-insert text
 * once, at construction, and each insert call only rebinds that query's parameters and executes
 * it, for a fixed-width reader's line or an OFX line alike. The free functions each build a query
 * for one call, run it and let it go. clear empties the tables for the writer's variant,
 * GravaInconsistencia adds one error row, and the lookups report the staged dates, an account's
 * statement for a day and the conciliated days.
 */
#include "finance/staging_writer.h"

#include "db/field.h"

namespace finance {

namespace st = import::staging;

namespace {

// Runs a block that takes no parameters and returns no rows, on a query that lives only for this
// call.
void run(const QStringList& text)
{
    db::Query q;
    q.SQL() = text;
    q.ExecSQL();
}

} // namespace

StagingWriter::StagingWriter(StagingVariant variant) : variant_(variant)
{
    // Only the text is set here; every later insert reuses this one query, so a file of any length
    // needs no new query per line.
    lineInsert_.SQL() = st::lineInsert(variant);
}

void StagingWriter::clear()
{
    run(st::clearStagingTables(variant_));
}

void StagingWriter::insert(const import::StagedLine& line)
{
    db::Query& q = lineInsert_;
    // banco, conta and linha are integers in the staged line but are bound as floats, like every
    // numeric parameter written here.
    q.ParamByName(QStringLiteral("banco")).AsFloat(double(line.banco));
    db::Param& agencia = q.ParamByName(QStringLiteral("agencia"));
    // A line without an agency gets a typed null: the data type is set before Clear, so the
    // parameter keeps its float type while it holds no value.
    if (line.agencia)
        agencia.AsFloat(double(*line.agencia));
    else {
        agencia.setDataType(db::ftFloat);
        agencia.Clear();
    }
    q.ParamByName(QStringLiteral("digito_agencia")).AsString(line.digito_agencia);
    q.ParamByName(QStringLiteral("conta")).AsFloat(double(line.conta));
    q.ParamByName(QStringLiteral("digito_conta")).AsString(line.digito_conta);
    q.ParamByName(QStringLiteral("data_lancamento")).AsDate(line.data_lancamento);
    // The line's amounts go through import::toReal to become the doubles that AsFloat takes.
    q.ParamByName(QStringLiteral("valor")).AsFloat(import::toReal(line.valor));
    q.ParamByName(QStringLiteral("tipo")).AsString(line.tipo);
    q.ParamByName(QStringLiteral("historico")).AsString(line.historico);
    q.ParamByName(QStringLiteral("numero_documento")).AsString(line.numero_documento);
    q.ParamByName(QStringLiteral("saldo_inicial")).AsFloat(import::toReal(line.saldo_inicial));
    q.ParamByName(QStringLiteral("total_debito")).AsFloat(import::toReal(line.total_debito));
    q.ParamByName(QStringLiteral("total_credito")).AsFloat(import::toReal(line.total_credito));
    q.ParamByName(QStringLiteral("linha")).AsFloat(double(line.linha));
    q.ExecSQL();
}

void StagingWriter::insert(const OfxStagingLine& line)
{
    db::Query& q = lineInsert_;
    q.ParamByName(QStringLiteral("banco")).AsFloat(line.banco);
    db::Param& agencia = q.ParamByName(QStringLiteral("agencia"));
    if (line.agencia)
        agencia.AsFloat(*line.agencia);
    else {
        agencia.setDataType(db::ftFloat);
        agencia.Clear();
    }
    q.ParamByName(QStringLiteral("digito_agencia")).AsString(line.digito_agencia);
    q.ParamByName(QStringLiteral("conta")).AsFloat(line.conta);
    q.ParamByName(QStringLiteral("digito_conta")).AsString(line.digito_conta);
    q.ParamByName(QStringLiteral("data_lancamento")).AsDate(line.data_lancamento);
    q.ParamByName(QStringLiteral("valor")).AsFloat(line.valor);
    q.ParamByName(QStringLiteral("tipo")).AsString(line.tipo);
    q.ParamByName(QStringLiteral("historico")).AsString(line.historico);
    q.ParamByName(QStringLiteral("numero_documento")).AsString(line.numero_documento);
    q.ParamByName(QStringLiteral("id")).AsString(line.id);
    // OFX lines carry no opening balance, so saldo_inicial is always zero; this insert also binds
    // the transaction's id, which the fixed-width one leaves unbound.
    q.ParamByName(QStringLiteral("saldo_inicial")).AsFloat(0);
    q.ParamByName(QStringLiteral("total_debito")).AsFloat(line.total_debito);
    q.ParamByName(QStringLiteral("total_credito")).AsFloat(line.total_credito);
    q.ParamByName(QStringLiteral("linha")).AsFloat(double(line.linha));
    q.ExecSQL();
}

void GravaInconsistencia(const Inconsistency& i)
{
    db::Query q;
    // Each call builds its own query from the inconsistency text, so rows can be written while a
    // StagingWriter's query is in use.
    q.SQL() = st::inconsistencyInsert();
    q.ParamByName(QStringLiteral("erro")).AsString(i.erro);
    q.ParamByName(QStringLiteral("solucao")).AsString(i.solucao);
    q.ParamByName(QStringLiteral("tipo")).AsString(i.tipo);
    q.ParamByName(QStringLiteral("historico")).AsString(i.historico);
    q.ParamByName(QStringLiteral("numero_documento")).AsString(i.numero_documento);
    q.ParamByName(QStringLiteral("data_movimento")).AsDate(i.data_movimento);
    q.ParamByName(QStringLiteral("linha")).AsString(i.linha);
    q.ExecSQL();
}

StagedDates UltimaDataExtrato(StagingVariant variant)
{
    db::Query q;
    q.SQL() = st::stagedDates(variant);
    q.Open();
    StagedDates dates;
    dates.count = q.RecordCount();
    // With no rows, last stays a null QDate. Otherwise the date is read from the last row, so the
    // result's order decides which date is reported.
    if (dates.count > 0) {
        q.Last();
        dates.last = q.Fields(0)->AsDateTime().date();
    }
    return dates;
}

std::optional<StatementOfDay> statementOfDay(double account, const QDate& date)
{
    db::Query q;
    q.SQL() = st::statementOfDay();
    q.ParamByName(QStringLiteral("DATA_MOVIMENTO")).AsDate(date);
    q.ParamByName(QStringLiteral("CONTA")).AsFloat(account);
    q.Open();
    // No statement for that account and date gives nothing. Otherwise only the first row is read:
    // its id, and conciliated when SITUACAO is exactly "C".
    if (q.IsEmpty())
        return std::nullopt;
    return StatementOfDay{q.FieldByName(QStringLiteral("ID_EXTRATO_BANCARIO"))->AsFloat(),
                          q.FieldByName(QStringLiteral("SITUACAO"))->AsString() == QStringLiteral("C")};
}

std::optional<QString> VerificaDiasConciliados()
{
    db::Query q;
    q.SQL() = st::conciliatedDays();
    q.Open();
    // An empty result gives nothing rather than an empty text, so callers can test for conciliated
    // days by the optional alone.
    if (q.IsEmpty())
        return std::nullopt;
    QStringList days;
    // Each row's DADOS is taken in the result's order; rows "05/03" and "06/03" give
    // "05/03,06/03".
    for (q.First(); !q.Eof(); q.Next())
        days << q.FieldByName(QStringLiteral("DADOS"))->AsString();
    return days.join(QLatin1Char(','));
}

} // namespace finance
