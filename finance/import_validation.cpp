/*
 * Runs the checks that stand between a staged statement and its commit. readerRules fixes, for
 * each reader variant, the bank code a file must carry, the endings of two solution texts and
 * whether documents are cut. checkStagedRows then walks the staged rows once. For each row it
 * writes every inconsistency that checkRow finds through GravaInconsistencia, and it records the
 * row's day in the clause list when that day is conciliated. checkLastDate runs after that pass,
 * using the first account and the last row the pass kept, and adds one inconsistency when a
 * statement already exists on the last staged date.
 */
#include "finance/import_validation.h"

#include "db/query.h"
#include "finance/routines.h"
#include "import/staging/review_sql.h"

#include <map>

namespace finance {

namespace {

// With bank text 001 this gives " e Banco 001. "; readerRules starts both solution endings from
// it.
QString bankEnding(const QString& bankText) { return QStringLiteral(" e Banco ") + bankText + QStringLiteral(". "); }

// NULL reads as 0.
double accountKey(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// A document of 85 characters keeps its first 80, and blanks at either end of those 80 are then
// dropped.
QString cutDocument(const QString& document) { return document.left(80).trimmed(); }

} // namespace

// Febraban and Txt keep the endings built from the bank text and leave fileBank unset, so the 'B'
// check is skipped for them. Bradesco and Sofisa replace both endings with their fixed code and
// demand that code in every row. Ofx only turns on the cutting of documents.
ValidationRules readerRules(StagingVariant variant, const QString& bankText)
{
    ValidationRules r;
    r.bankText = bankText;
    r.historyBankEnding = bankEnding(bankText);
    r.sideBankEnding = bankEnding(bankText);
    r.datesVariant = variant;
    switch (variant) {
    case StagingVariant::Bradesco:
        r.fileBank = 237;
        r.fileBankSolution = QStringLiteral("Verificar se o banco informado no arquivo é o 237 - Bradesco. ");
        r.historyBankEnding = QStringLiteral(" e Banco 237. ");
        r.sideBankEnding = QStringLiteral("  e Banco 237.  ");
        break;
    case StagingVariant::Sofisa:
        r.fileBank = 637;
        r.fileBankSolution = QStringLiteral("Verificar se o banco informado no arquivo é o 637 - Sofisa. ");
        r.historyBankEnding = QStringLiteral(" e Banco 637. ");
        r.sideBankEnding = QStringLiteral(" e Banco 637. ");
        break;
    case StagingVariant::Ofx:
        r.cutDocument = true;
        break;
    case StagingVariant::Febraban:
    case StagingVariant::Txt:
        break;
    }
    return r;
}

// Every check runs on its own, so one row can yield several inconsistencies, kept in the order the
// checks run. Each carries the row's date, line and (possibly cut) document; only the two species
// checks also carry the history text.
std::vector<Inconsistency> checkRow(const StagedRow& row, double account, const ValidationRules& rules)
{
    std::vector<Inconsistency> found;
    const QString documento = rules.cutDocument ? cutDocument(row.numero_documento) : row.numero_documento;
    auto add = [&](QString erro, QString solucao, const char* tipo, bool withHistory) {
        found.push_back({std::move(erro), std::move(solucao), QString::fromLatin1(tipo), row.data_lancamento,
                         documento, withHistory ? row.historico : QString(), row.linha});
    };

    // A row whose bank is NULL reads as 0, so it fails this check for both 237 and 637.
    if (rules.fileBank && accountKey(row.banco) != *rules.fileBank)
        add(QStringLiteral("Arquivo Inválido! Código do Banco não Confere!"), rules.fileBankSolution, "B", false);
    // A row with no account key compares as 0. Unless the chosen account is 0, such a row gets
    // this 'C' inconsistency and also the unconfigured-account one below.
    if (accountKey(row.sequencial_conta_corrente) != account)
        add(QStringLiteral("A Conta Corrente informada na tela é diferente da que está no arquivo (") + row.conta
                + QStringLiteral(")!"),
            QStringLiteral("Voltar na tela principal e informar a Conta Corrente correta. "), "C", false);
    if (row.sequencial_agencia.isNull())
        add(QStringLiteral("Agência não configurada no Sistema!"),
            QStringLiteral("Cadastrar a Agência ") + row.agencia + QStringLiteral(" no Cadastro de Agência. "), "A",
            false);
    if (row.sequencial_conta_corrente.isNull())
        add(QStringLiteral("Conta Corrente não configurada no Sistema!"),
            QStringLiteral("Cadastrar a Conta Corrente ") + row.conta
                + QStringLiteral(" no Cadastro de Conta Corrente. "),
            "C", false);
    if (row.codigo_historico_bancario.isNull())
        add(QStringLiteral("Histórico Bancário não configurado no Sistema!"),
            QStringLiteral("Cadastrar o Histórico Bancário Correspondente de ") + row.desc_tipo
                + QStringLiteral(" no Cadastro de Bancos na Guia Extrato Bancário, para o histórico ") + row.historico
                + rules.historyBankEnding,
            "H", false);
    // The movement type read from the file must equal the species configured for its history; the
    // solution names both descriptions and the history code.
    if (row.tipo != row.tipo_especie_movimento)
        add(QStringLiteral("Espécie de Movimento Inválida!"),
            QStringLiteral("A Espécie de Movimento encontrada para o histórico ") + row.historico
                + QStringLiteral(" é ") + row.desc_tipo + QStringLiteral(". Esta não confere com a espécie ")
                + row.desc_tipo_especie_movimento
                + QStringLiteral(" configurada no Sistema para o Histórico Correspondente ")
                + textOf(row.codigo_historico_bancario) + QStringLiteral(". É necessário reconfigurar! "),
            "E", true);
    // A non-empty contaDebitoCredito names the field of the history still unset in the bank
    // register, and the row is flagged under type 'E' as above.
    if (!row.contaDebitoCredito.isEmpty())
        add(QStringLiteral("Histórico Bancário de ") + row.desc_tipo + QStringLiteral(" não configurado no Sistema!"),
            QStringLiteral("Cadastrar o Histórico de ") + row.desc_tipo
                + QStringLiteral(" no Cadastro de Bancos na Guia Extrato Bancário para o campo ")
                + row.contaDebitoCredito + QStringLiteral(", para o histórico ") + row.historico
                + rules.sideBankEnding,
            "E", true);
    return found;
}

ValidationPass checkStagedRows(double account, const ValidationRules& rules, const std::function<void(qint64)>& onRow)
{
    ValidationPass pass;
    // The statement of a day is looked up once per pass; the day is still recorded once
    // per row of it, as the clause list has always received it.
    std::map<QDate, bool> conciliated;
    // The first row's account is taken before the count moves. It alone decides which statements
    // the conciliated-day lookup reads, even for later rows of other accounts. After the walk,
    // rows holds what forEachStagedRow returns.
    pass.rows = forEachStagedRow([&](const StagedRow& row) {
        if (pass.rows == 0)
            pass.firstAccount = accountKey(row.sequencial_conta_corrente);
        ++pass.rows;
        for (const Inconsistency& i : checkRow(row, account, rules))
            GravaInconsistencia(i);

        // MarcaDiaConciliado, for the first row's account.
        auto known = conciliated.find(row.data_lancamento);
        // On a cache miss, a day with no statement for that account, or with one not conciliated,
        // is cached as false, so each day costs one lookup per pass.
        if (known == conciliated.end()) {
            const std::optional<StatementOfDay> s = statementOfDay(pass.firstAccount, row.data_lancamento);
            known = conciliated.emplace(row.data_lancamento, s && s->conciliated).first;
        }
        if (known->second)
            InsereClausulaIn(kConciliatedDaysKey, row.data_lancamento.toString(QStringLiteral("dd/MM/yyyy")));

        // Copied for each row, so after the walk it holds the last row read, whose date, account
        // and document checkLastDate reports.
        pass.last = row;
        // Progress is reported at every 1024th row (1024, 2048, ...); a pass of 1000 rows never
        // reports.
        if (onRow && pass.rows % 1024 == 0)
            onRow(pass.rows);
    }, &pass.kept);
    return pass;
}

// With no rows read, no query runs and nothing is written. Otherwise the existing-statement query
// is asked about the first row's account on the last date from UltimaDataExtrato. Any row it
// returns yields one 'C' inconsistency whose text, date and document come from the last row read,
// with no history and no line.
void checkLastDate(const ValidationPass& pass, const ValidationRules& rules)
{
    if (pass.rows == 0)
        return;
    const StagedDates dates = UltimaDataExtrato(rules.datesVariant);
    db::Query q;
    q.SQL() = import::staging::existingStatement();
    q.ParamByName(QStringLiteral("sequencial_conta_corrente")).AsFloat(pass.firstAccount);
    q.ParamByName(QStringLiteral("data_movimento")).AsDate(dates.last);
    q.Open();
    if (q.IsEmpty())
        return;
    const StagedRow& last = pass.last;
    GravaInconsistencia({QStringLiteral("Já Existe Extrato Bancário para essa Data e Conta!"),
                         QStringLiteral("Excluir o Extrato existente para a data ")
                             + last.data_lancamento.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" e Conta ")
                             + last.conta + QStringLiteral("."),
                         QStringLiteral("C"), last.data_lancamento,
                         rules.cutDocument ? cutDocument(last.numero_documento) : last.numero_documento, QString(),
                         QString()});
}

} // namespace finance
