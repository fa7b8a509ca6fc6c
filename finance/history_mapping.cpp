/*
 * Validates and stores one bank-history mapping using the staging query texts, and runs each query
 * on the shared session. mappingText normalises the typed text first. mappingProblem then runs its
 * checks in order and stops at the first one that fails. insertHistoryMapping does both inside a
 * transaction before it inserts the row, so the duplicate check and the insert see the same data.
 */
#include "finance/history_mapping.h"

#include "db/database.h"
#include "db/error.h"
#include "db/field.h"
#include "db/query.h"
#include "finance/session.h"
#include "import/staging/mapping_sql.h"

namespace finance {

namespace {

namespace st = import::staging;

// An absent code is bound as a null with its float type set, so the parameter still has a type
// when it has no value.
void bindCode(db::Query& q, const char* name, const std::optional<double>& code)
{
    db::Param& p = q.ParamByName(QString::fromLatin1(name));
    if (code) {
        p.AsFloat(*code);
    } else {
        p.setDataType(db::ftFloat);
        p.Clear();
    }
}

QString formName(MappingForm form)
{
    return form == MappingForm::Exact ? QStringLiteral("exata") : QStringLiteral("por prefixo");
}

// True when existingMapping returns any row for the same bank, text and form. The form is bound as
// its enum number, 0 or 1.
bool exists(const HistoryMapping& m)
{
    db::Query q;
    q.SQL() = st::existingMapping();
    q.ParamByName(QStringLiteral("codigo_banco")).AsFloat(m.bank);
    q.ParamByName(QStringLiteral("historico_correspondente")).AsString(m.text);
    q.ParamByName(QStringLiteral("forma_busca_hist_bancario")).AsFloat(double(int(m.form)));
    q.Open();
    return !q.IsEmpty();
}

} // namespace

// Example: "  abc def " becomes "ABC DEF" when exact, but "ABC DEF " as a prefix, because only
// leading whitespace is skipped.
QString mappingText(const QString& typed, MappingForm form)
{
    const QString upper = typed.toUpper();
    if (form == MappingForm::Exact)
        return upper.trimmed();
    qsizetype start = 0;
    while (start < upper.size() && upper[start].isSpace())
        ++start;
    return upper.mid(start);
}

std::optional<QString> historyDescription(double code)
{
    db::Query q;
    q.SQL() = st::historyDescription();
    q.ParamByName(QStringLiteral("codigo_historico_bancario")).AsFloat(code);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return q.Fields(0)->AsString();
}

// The checks run in this order and the first failure is returned. The length limit allows 100
// characters and refuses 101. The credit history is checked before the debit one, so when both are
// unknown only the credit is reported. Codes are printed without decimals, for example 12 as "12".
std::optional<QString> mappingProblem(const HistoryMapping& m)
{
    if (m.text.trimmed().isEmpty())
        return QStringLiteral("Informe o histórico correspondente do banco!");
    if (m.text.size() > 100)
        return QStringLiteral("O histórico correspondente tem no máximo 100 caracteres!");
    if (!m.creditHistory && !m.debitHistory)
        return QStringLiteral("Informe o histórico bancário de crédito ou o de débito!");
    for (const auto& [code, side] : {std::pair{m.creditHistory, "crédito"}, std::pair{m.debitHistory, "débito"}})
        if (code && !historyDescription(*code))
            return QStringLiteral("O histórico bancário de %1 %2 não está cadastrado!")
                .arg(QString::fromUtf8(side), QString::number(*code, 'f', 0));
    if (exists(m))
        return QStringLiteral("Já existe o histórico correspondente \"%1\" com forma de busca %2 para o Banco %3! "
                              "O mapeamento não foi incluído.")
            .arg(m.text, formName(m.form), QString::number(m.bank, 'f', 0));
    return std::nullopt;
}

MappingResult insertHistoryMapping(HistoryMapping m)
{
    m.text = mappingText(m.text, m.form);
    db::Database& d = session();
    // The rollback on refusal happens only when this call opened the transaction, so a caller's
    // open transaction is left untouched then.
    const bool started = !d.InTransaction();
    if (started)
        d.StartTransaction();
    try {
        // Checked inside the transaction that inserts: no other session slips a twin in.
        if (const std::optional<QString> problem = mappingProblem(m)) {
            if (started)
                d.Rollback();
            return {false, *problem};
        }
        db::Query q;
        q.SQL() = st::insertMapping();
        q.ParamByName(QStringLiteral("codigo_banco")).AsFloat(m.bank);
        q.ParamByName(QStringLiteral("historico_correspondente")).AsString(m.text);
        q.ParamByName(QStringLiteral("forma_busca_hist_bancario")).AsFloat(double(int(m.form)));
        bindCode(q, "codigo_historico_bancario", m.creditHistory);
        bindCode(q, "codigo_historico_bancario_deb", m.debitHistory);
        q.ExecSQL();
        d.Commit();
    } catch (...) {
        if (d.InTransaction())
            d.Rollback();
        throw;
    }
    return {true, QString()};
}

// The query's first column is read as a count, and any value above zero means the line lacks a
// mapping.
bool lineLacksMapping(const QString& document, const QDate& date)
{
    db::Query q;
    q.SQL() = st::historyInconsistenciesOfLine();
    q.ParamByName(QStringLiteral("numero_documento")).AsString(document);
    q.ParamByName(QStringLiteral("data_movimento")).AsDate(date);
    q.Open();
    return q.Fields(0)->AsInteger() > 0;
}

} // namespace finance
