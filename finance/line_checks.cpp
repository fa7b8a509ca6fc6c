/*
 * Decides whether a cell just left, or a line about to be posted, may stand for the line being
 * edited in a statement's item query, and fills a line's defaults from its bank history.
 * checkLeftCell routes the column just left to one check, and checkBeforePost runs the full chain
 * before storing. Both return either nothing or a Refusal: a warning or error, with the column to
 * return to. Several checks also write to the line: they clear or overwrite the commitment and
 * cost object, and set the query's Tag to 1 once a check lets the line pass. LineContext supplies
 * the statement's situation, the company and planoContasUnificado, which picks the cost-object SQL
 * and the rules that apply.
 */
#include "finance/line_checks.h"

#include "db/query.h"
#include "finance/routines.h"

namespace statement {

namespace {

QString str(const char* text) { return QString::fromUtf8(text); }

db::Field& field(db::Query& item, const char* name)
{
    return *item.FieldByName(QString::fromLatin1(name));
}

// A field holding the text "0" is not empty here; the history check adds its own zero test.
bool isEmpty(const db::Field& f) { return f.IsNull() || f.AsString().isEmpty(); }
// NULL is never one; any value that reads as 1.0 is.
bool isOne(const QVariant& v) { return !v.isNull() && v.toDouble() == 1; }

// Cost object of the line against its commitment (or, in unified mode, the account).
// Returns nothing when no row, else the row's ativo.
std::optional<QVariant> costObjectRow(db::Query& item, const LineContext& context)
{
    // Any non-zero planoContasUnificado takes the unified SQL. The commitment goes through
    // codeAsInteger, so a code such as 12.5 is sent as 0.
    db::Query q;
    q.SQL() = context.planoContasUnificado != 0 ? objetoCustoUnificadoSql() : objetoCustoEmpenhoSql();
    q.ParamByName(QStringLiteral("codigo_objeto_custo")).AsFloat(field(item, "CODIGO_OBJETO_CUSTO").AsFloat());
    q.ParamByName(QStringLiteral("codigo_empenho"))
        .AsFloat(double(codeAsInteger(field(item, "CODIGO_EMPENHO").AsVariant())));
    q.Open();
    // An empty result gives nullopt. A row whose ativo is NULL still gives a value, a null
    // QVariant, which the callers treat as active.
    if (q.Eof())
        return std::nullopt;
    return q.Fields(0)->AsVariant();
}

Refusal warning(const char* text, ItemColumn focus)
{
    // Warnings always name a column, so the fourth value is always true and the fifth false;
    // leftObjetoCusto clears focusGrid afterwards in one case.
    return Refusal{RefusalKind::Warning, str(text), focus, true, false};
}

Refusal error(const QString& text, std::optional<ItemColumn> focus = std::nullopt)
{
    // The fourth value follows whether a column was given, so it is false for errors raised
    // without one, as in the origin and ledger checks.
    return Refusal{RefusalKind::Error, text, focus, focus.has_value(), false};
}

} // namespace

// Traced: " 310101 " gives 310101; "310101.0" fails the integer parse but passes as a whole
// double, giving 310101; "3.5", "abc", empty and NULL all give 0.
qint64 codeAsInteger(const QVariant& value)
{
    bool ok = false;
    const qint64 n = value.toString().trimmed().toLongLong(&ok);
    if (ok)
        return n;
    // A number column may hand a whole code over as 310101.0; a fraction is no code.
    const double d = value.toString().trimmed().toDouble(&ok);
    return ok && d == double(qint64(d)) ? qint64(d) : 0;
}

namespace {
// What a history's defaults write into a line.
const char* const kHistoryDefaults[] = {"DESCRICAO", "CODIGO_ESPECIE_MOVIMENTO", "DOCUMENTO", "CODIGO_EMPENHO",
                                        "CODIGO_OBJETO_CUSTO"};
} // namespace

QVariantList historyDefaultsOf(db::Query& item)
{
    QVariantList values;
    for (const char* name : kHistoryDefaults)
        values << item.FieldByName(QString::fromLatin1(name))->AsVariant();
    return values;
}

void restoreHistoryDefaults(db::Query& item, const QVariantList& values)
{
    // Restores only as many fields as both the list and the names hold; a shorter list leaves the
    // remaining fields as they are.
    for (qsizetype i = 0; i < values.size() && i < qsizetype(std::size(kHistoryDefaults)); ++i)
        item.FieldByName(QString::fromLatin1(kHistoryDefaults[i]))->setValue(values[i]);
}

HistorySettings readHistory(const QVariant& codigoHistorico)
{
    db::Query q;
    q.SQL() = verificaSql();
    q.ParamByName(QStringLiteral("codigo_historico_bancario")).AsFloat(codigoHistorico.toDouble());
    q.Open();
    HistorySettings s;
    // With no row, exists stays false and every setting is a null QVariant.
    if (q.Eof())
        return s;
    s.exists = true;
    auto v = [&q](const char* name) { return q.FieldByName(QString::fromLatin1(name))->AsVariant(); };
    s.gerarMovimentoBancario = v("gerar_movimento_bancario");
    s.geraCreditoIndefinido = v("gera_credito_indefinido");
    s.permiteAlterarEspecie = v("permite_alterar_especie");
    s.codigoEspecieMovimento = v("codigo_especie_movimento");
    s.permiteAlterarEmpenho = v("permite_alterar_empenho");
    s.codigoEmpenho = v("codigo_empenho");
    s.permiteAlterarObjetoCusto = v("permite_alterar_objeto_custo");
    s.codigoObjetoCusto = v("codigo_objeto_custo");
    s.descricao = v("descricao");
    return s;
}

LedgerAccount readLedgerAccount(qint64 codigoEmpenho, double codigoEmpresa)
{
    db::Query q;
    q.SQL() = contaContabilSql();
    q.ParamByName(QStringLiteral("codigo_empenho")).AsFloat(double(codigoEmpenho));
    q.ParamByName(QStringLiteral("codigo_empresa")).AsFloat(codigoEmpresa);
    q.Open();
    LedgerAccount a;
    if (q.Eof())
        return a;
    a.found = true;
    a.possuiCentroCusto = q.FieldByName(QStringLiteral("possui_centro_custo"))->AsVariant();
    a.possuiObjetoCusto = q.FieldByName(QStringLiteral("possui_objeto_custo"))->AsVariant();
    a.codigoObjetoCusto = q.FieldByName(QStringLiteral("codigo_objeto_custo"))->AsVariant();
    a.codigoContaContabil = q.FieldByName(QStringLiteral("codigo_conta_contabil"))->AsVariant();
    return a;
}

bool especieDifereHistorico(db::Query& item, const QVariant& codigoHistorico)
{
    db::Query q;
    q.SQL() = especieHistoricoSql();
    q.ParamByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO")).AsFloat(codigoHistorico.toDouble());
    q.Open();
    // With no row for the history, the found species is empty, so the line differs unless its own
    // species is empty too. The comparison is on text.
    const QString found = q.Eof() ? QString() : q.Fields(0)->AsString();
    return found != field(item, "CODIGO_ESPECIE_MOVIMENTO").AsString();
}

void aplicaPadraoHistorico(db::Query& item)
{
    db::Field& historico = field(item, "CODIGO_HISTORICO_BANCARIO");
    // Only a new line, or an edited one whose history code text changed from its old value, takes
    // the defaults; any other state returns untouched.
    const bool inserting = item.State() == db::Query::State::Insert;
    const bool changed = item.State() == db::Query::State::Edit
                         && historico.AsString() != historico.OldValue().toString();
    if (!inserting && !changed)
        return;
    const HistorySettings s = readHistory(historico.AsVariant());
    if (s.exists) {
        // The species, and the placeholder document ".", are written only when the line has no
        // species yet. Commitment and cost object are always overwritten, even with NULLs from the
        // history.
        if (isEmpty(field(item, "CODIGO_ESPECIE_MOVIMENTO"))) {
            field(item, "CODIGO_ESPECIE_MOVIMENTO").setValue(s.codigoEspecieMovimento);
            field(item, "DOCUMENTO").setAsString(QStringLiteral("."));
        }
        field(item, "CODIGO_EMPENHO").setValue(s.codigoEmpenho);
        field(item, "CODIGO_OBJETO_CUSTO").setValue(s.codigoObjetoCusto);
    } else {
        field(item, "CODIGO_EMPENHO").Clear();
        field(item, "CODIGO_OBJETO_CUSTO").Clear();
    }
}

namespace {

std::optional<Refusal> leftHistorico(db::Query& item, const LineContext& context)
{
    db::Field& historico = field(item, "CODIGO_HISTORICO_BANCARIO");
    // An empty or zero history is left without checks.
    if (isEmpty(historico) || historico.AsFloat() == 0)
        return std::nullopt;
    // Only a statement in situation A or D may have its histories changed.
    if (context.situacao != QLatin1String("A") && context.situacao != QLatin1String("D"))
        return error(str("O Extrato Bancário não está em aberto. O Histórico não pode ser alterado. !"),
                     ItemColumn::Historico);
    // A new line has no old value, so previous is the code just typed. Both reads then agree on
    // the credit setting, and the change is never refused below.
    const QVariant previous = item.State() == db::Query::State::Insert ? historico.AsVariant()
                                                                       : historico.OldValue();
    const QVariant previousCredit = readHistory(previous).geraCreditoIndefinido;
    const HistorySettings current = readHistory(historico.AsVariant());
    // The unknown code itself stays in the cell; only the two codes are cleared.
    if (!current.exists) {
        field(item, "CODIGO_EMPENHO").Clear();
        field(item, "CODIGO_OBJETO_CUSTO").Clear();
        return error(str("Histórico Bancário inexistente !"), ItemColumn::Historico);
    }
    // What the history's defaults overwrite, so that a refused history leaves the whole line
    // as it was, not the old code beside the refused history's description and codes.
    const QVariantList before = historyDefaultsOf(item);
    // DESCRICAO is one of the saved defaults, so a refusal below restores it too.
    field(item, "DESCRICAO").setValue(current.descricao);
    aplicaPadraoHistorico(item);
    const QVariant currentCredit = current.geraCreditoIndefinido;
    // Example: previous 0 and current 1 differ; previous NULL and current 0 differ; both NULL
    // agree.
    const bool differ = previousCredit.isNull() != currentCredit.isNull()
                        || (!currentCredit.isNull() && previousCredit.toDouble() != currentCredit.toDouble());
    if (!differ)
        return std::nullopt;
    // The old code and the saved defaults go back before any message, so every differing case
    // leaves the line as it was.
    historico.setValue(previous);
    restoreHistoryDefaults(item, before);
    if (!currentCredit.isNull() && currentCredit.toDouble() == 1)
        return error(str("O Histórico não pode ser alterado pois o novo historico Gera Crédito Indefinido, "
                         "divergindo do anterior! Faça um novo lançamento"),
                     ItemColumn::Historico);
    if (!currentCredit.isNull() && currentCredit.toDouble() == 0)
        return error(str("O Histórico não pode ser alterado pois o novo historico Não Gera Crédito Indefinido, "
                         "divergindo do anterior! Faça um novo lançamento"),
                     ItemColumn::Historico);
    // Reached when the new history's setting is NULL, or neither 0 nor 1. The line is still
    // reverted, but no refusal is returned.
    return std::nullopt;
}

std::optional<Refusal> leftEmpenho(db::Query& item)
{
    // The checks run in order: not found, deactivated, not enabled for finance. NULL in either
    // flag passes and only 0 refuses; each refusal is a warning on the commitment column.
    db::Field& empenho = field(item, "CODIGO_EMPENHO");
    if (isEmpty(empenho))
        return std::nullopt;
    db::Query q;
    q.SQL() = verificaEmpenhoSql();
    q.ParamByName(QStringLiteral("codigo_empenho")).AsFloat(empenho.AsFloat());
    q.Open();
    if (q.Eof())
        return warning("Empenho não encontrado!!", ItemColumn::Empenho);
    const db::Field* ativo = q.FieldByName(QStringLiteral("ativo"));
    if (!ativo->IsNull() && ativo->AsFloat() == 0)
        return warning("Empenho Desativado!!", ItemColumn::Empenho);
    const db::Field* financeiro = q.FieldByName(QStringLiteral("tipo_empenho_financeiro"));
    if (!financeiro->IsNull() && financeiro->AsFloat() == 0)
        return warning("Empenho não ativado para Financeiro!!", ItemColumn::Empenho);
    return std::nullopt;
}

std::optional<Refusal> leftObjetoCusto(db::Query& item, const LineContext& context)
{
    if (isEmpty(field(item, "CODIGO_OBJETO_CUSTO")))
        return std::nullopt;
    const std::optional<QVariant> ativo = costObjectRow(item, context);
    // A row found settles the check: only an ativo of 0 warns.
    if (ativo) {
        if (!ativo->isNull() && ativo->toDouble() == 0)
            return warning("Objeto de Custo não esta Ativo !", ItemColumn::ObjetoCusto);
        return std::nullopt;
    }
    const bool hasEmpenho = !isEmpty(field(item, "CODIGO_EMPENHO"));
    // With no row and no commitment, the cost object is accepted.
    if (!hasEmpenho)
        return std::nullopt;
    const char* text = "Objeto de Custo não cadastrado ou não pertence a Conta Contábil informada !";
    // In mode 1 the warning depends on the commitment's ledger account having possuiObjetoCusto
    // above 1. In mode 0 it always warns but leaves the grid focus alone. Any other mode accepts.
    if (context.planoContasUnificado == 1) {
        const LedgerAccount account = readLedgerAccount(
            codeAsInteger(field(item, "CODIGO_EMPENHO").AsVariant()), context.codigoEmpresa);
        if (account.possuiObjetoCusto.toDouble() > 1)
            return warning(text, ItemColumn::ObjetoCusto);
    } else if (context.planoContasUnificado == 0) {
        Refusal r = warning(text, ItemColumn::ObjetoCusto);
        r.focusGrid = false;
        return r;
    }
    return std::nullopt;
}

std::optional<Refusal> leftCliente(db::Query& item)
{
    db::Field& cliente = field(item, "CODIGO_CLIENTE");
    if (!isEmpty(cliente)) {
        db::Query q;
        q.SQL() = verificaClienteSql();
        q.ParamByName(QStringLiteral("CODIGO_CLIENTE")).AsFloat(cliente.AsFloat());
        q.Open();
        if (q.Eof())
            return warning("Cliente não encontrado!", ItemColumn::Cliente);
    }
    // Tag becomes 1 only when the client is empty or found; a missing client returns before this
    // line.
    item.Tag = 1;
    return std::nullopt;
}

} // namespace

std::optional<Refusal> checkLeftCell(db::Query& item, ItemColumn lost, bool editorActive,
                                     const LineContext& context)
{
    // Historico and Cliente are checked on every leave, Empenho and ObjetoCusto only while an
    // editor is active, and other columns pass.
    switch (lost) {
    case ItemColumn::Historico:
        return leftHistorico(item, context);
    case ItemColumn::Empenho:
        return editorActive ? leftEmpenho(item) : std::nullopt;
    case ItemColumn::ObjetoCusto:
        return editorActive ? leftObjetoCusto(item, context) : std::nullopt;
    case ItemColumn::Cliente:
        return leftCliente(item);
    default:
        return std::nullopt;
    }
}

std::optional<Refusal> checkBeforePost(db::Query& item, const LineContext& context)
{
    // The chain stops at the first refusal. Later steps, including the clearing of the cost object
    // and the setting of Tag, run only when every step before them passed. Only this missing-value
    // refusal sets modifyLine.
    if (field(item, "VALOR").IsNull()) {
        Refusal r = error(str("Valor inválido. !"), ItemColumn::Valor);
        r.modifyLine = true;
        return r;
    }
    const QVariant historico = field(item, "CODIGO_HISTORICO_BANCARIO").AsVariant();
    // The statement's lines are read back through their history and movement kind: a line
    // naming either that does not exist would be stored and never shown again.
    const HistorySettings settings = readHistory(historico);
    if (!settings.exists)
        return error(str("Histórico Bancário inexistente !"), ItemColumn::Historico);
    if (BuscaCampo(QStringLiteral("TAVRO_FIN.ESPECIE_MOVIMENTO"), QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"),
                   QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"), field(item, "CODIGO_ESPECIE_MOVIMENTO").AsString())
            .isNull())
        return error(str("Espécie de Movimento inexistente !"), ItemColumn::Especie);
    // For a line of automatic origin, the species must still be that of the history, as checked
    // against the history register.
    if (field(item, "ORIGEM").AsString() == QLatin1String("A") && especieDifereHistorico(item, historico))
        return error(str("Quando a Origem foi Automático, Só é pemitido alterar o Histórico para o mesmo "
                         "tipo de Espécie do Histórico anterior. Verifique!"));

    const bool hasEmpenho = !isEmpty(field(item, "CODIGO_EMPENHO"));
    // Refused only when the history generates bank movement (exactly 1), a commitment is present
    // and that commitment's permite_movimento_bancario is 0; NULL allows it.
    if (isOne(settings.gerarMovimentoBancario) && hasEmpenho) {
        const QVariant permite = BuscaCampo(QStringLiteral("tavro_ger.empenho"),
                                            QStringLiteral("permite_movimento_bancario"),
                                            QStringLiteral("codigo_empenho"),
                                            field(item, "CODIGO_EMPENHO").AsString());
        if (!permite.isNull() && permite.toDouble() == 0)
            return error(str("Empenho não permitido!") + QLatin1Char('\r')
                         + str("O Histórico informado gera Movimento Bancário porém o Empenho não permite essa geração."));
    }

    // Read even without a commitment: an empty code becomes 0, and a missing ledger row gives
    // possuiObjetoCusto 0, which turns off the mode-1 cost-object rules below.
    const qint64 empenho = codeAsInteger(field(item, "CODIGO_EMPENHO").AsVariant());
    const LedgerAccount account = readLedgerAccount(empenho, context.codigoEmpresa);
    const double possuiObjetoCusto = account.possuiObjetoCusto.toDouble();
    const bool unified = context.planoContasUnificado != 0;

    if (!isEmpty(field(item, "CODIGO_OBJETO_CUSTO")) && hasEmpenho) {
        const std::optional<QVariant> ativo = costObjectRow(item, context);
        // An inactive cost object always warns outside unified mode, and in unified mode only when
        // possuiObjetoCusto is above 1. Both warnings return to the commitment column.
        if (ativo && !ativo->isNull() && ativo->toDouble() == 0) {
            if (!unified || possuiObjetoCusto > 1)
                return warning("Objeto de Custo não esta Ativo !", ItemColumn::Empenho);
        } else if (!ativo) {
            if (!unified)
                return warning("Objeto de Custo não cadastrado ou não pertence ao empenho informado !",
                               ItemColumn::Empenho);
            if (possuiObjetoCusto > 1)
                return warning("Objeto de Custo não cadastrado ou não pertence à Conta Contábil informada !",
                               ItemColumn::Empenho);
        }
    }

    // These rules hold only for mode 1; other non-zero modes used the unified SQL above but skip
    // them.
    if (context.planoContasUnificado == 1) {
        if (possuiObjetoCusto >= 1) {
            db::Query q;
            q.SQL() = objetoCustoPermitidoSql();
            q.ParamByName(QStringLiteral("codigo_conta_contabil")).AsFloat(account.codigoContaContabil.toDouble());
            db::Param& objeto = q.ParamByName(QStringLiteral("codigo_objeto_custo"));
            // Typed explicitly so that the parameter can be sent as NULL when the line has no cost
            // object.
            objeto.setDataType(db::ftFloat);
            if (!isEmpty(field(item, "CODIGO_OBJETO_CUSTO")))
                objeto.AsFloat(field(item, "CODIGO_OBJETO_CUSTO").AsFloat());
            q.Open();
            // No permitted row for the ledger account and cost object refuses the line.
            if (q.Eof())
                return error(str("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "));
        }
        // The cost object is cleared when the ledger account has no cost centre; this is keyed on
        // possui_centro_custo, not possui_objeto_custo.
        if (account.possuiCentroCusto.isNull() || account.possuiCentroCusto.toDouble() == 0)
            field(item, "CODIGO_OBJETO_CUSTO").Clear();
        if (hasEmpenho) {
            db::Query q;
            q.SQL() = contaContabilValidaSql();
            q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat(context.codigoEmpresa);
            q.ParamByName(QStringLiteral("CODIGO_EMPENHO")).AsFloat(field(item, "CODIGO_EMPENHO").AsFloat());
            q.Open();
            // An empty result for the company and commitment refuses the line with the
            // ledger-account error.
            if (q.Eof())
                return error(str("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo "
                                 "Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "));
        }
    }
    // Reached only when every check above passed.
    item.Tag = 1;
    return std::nullopt;
}

} // namespace statement
