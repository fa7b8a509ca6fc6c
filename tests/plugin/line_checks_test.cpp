// The rules of a statement line, run on the editor's own line query over a fresh database.
#include "db/query.h"
#include "finance/line_checks.h"
#include "tests/support/erp_fixture.h"

#include <gtest/gtest.h>
#include <optional>

using statement::ItemColumn;
using statement::LineContext;
using statement::Refusal;
namespace fx = testsupport::fx;

namespace {

// Turns a UTF-8 literal into a QString so the accented expected texts compare equal to the refusal
// texts.
QString u(const char* text) { return QString::fromUtf8(text); }

class LineChecks : public ::testing::Test {
protected:
    LineChecks()
    {
        // The editor's own item query, opened for the fixture's open statement; its lines are what
        // editLine finds and what newLine appends to.
        item.SQL() = statement::itemSql();
        item.setCachedUpdates(true);
        item.ParamByName(QStringLiteral("ID_EXTRATO_BANCARIO")).AsFloat(fx::kExtratoAberto);
        item.Open();
    }

    // A stored line of the open statement, put into edit.
    void editLine(int key)
    {
        // On failure the ASSERT ends only this helper; the test goes on with no line in edit.
        ASSERT_TRUE(item.Locate(QStringLiteral("ID_EXTRATO_BANCARIO_ITEM"), {key}));
        item.Edit();
    }
    // A new line as the editor starts it.
    void newLine(const QVariant& historico, const QVariant& valor = 10.0)
    {
        // Append starts a blank row; the four fields set below are the ones the editor fills, with
        // origin M and an amount of 10 unless another is given.
        item.Append();
        set("ID_EXTRATO_BANCARIO", fx::kExtratoAberto);
        set("ORIGEM", QStringLiteral("M"));
        set("CODIGO_HISTORICO_BANCARIO", historico);
        set("VALOR", valor);
    }
    void set(const char* name, const QVariant& v) { item.FieldByName(QString::fromLatin1(name))->setValue(v); }
    QVariant get(const char* name) { return item.FieldByName(QString::fromLatin1(name))->AsVariant(); }

    // Declared before item, so the query is destroyed before the fixture's database it reads.
    testsupport::ErpFixture fx_;
    db::Query item;
    // Copied by the tests that change situacao or planoContasUnificado for one check.
    LineContext aberto{QStringLiteral("A"), fx::kEmpresaMatriz, 1};
};

// One row of the BeforePost table: unified replaces planoContasUnificado, an empty QVariant leaves
// its field null, a null message means the line must be accepted, and kind and focus are checked
// only on a refusal.
struct PostCase {
    const char* name;
    int unified;
    QVariant historico, empenho, objeto, valor;
    statement::RefusalKind kind;
    const char* message;  // nullptr: accepted
    std::optional<ItemColumn> focus;
};

TEST_F(LineChecks, BeforePostRefusesOrAcceptsByTheRegisters)
{
    const char* naoPermitido = "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ";
    const char* contaInvalida = "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo "
                                "Financeiro! É necessário configurá-la no cadastro de Plano de Contas! ";
    // The empty amount is refused on Valor; the commitment-mode refusals (unified 0) are warnings
    // focused on Empenho, and the other refusals are errors with no focus.
    const PostCase cases[] = {
        {"empty amount", 1, 10, {}, {}, {}, statement::RefusalKind::Error, "Valor inválido. !", ItemColumn::Valor},
        {"commitment forbids bank movement", 1, 10, 5002, 7002, 5.0, statement::RefusalKind::Error,
         "Empenho não permitido!\rO Histórico informado gera Movimento Bancário porém o Empenho não permite essa geração.",
         std::nullopt},
        {"null bank-movement flag is accepted", 1, 10, 5001, 7001, 5.0, statement::RefusalKind::Error, nullptr, std::nullopt},
        {"unified: account with two cost objects, none given", 1, 10, 5001, {}, 5.0, statement::RefusalKind::Error,
         naoPermitido, std::nullopt},
        {"unified: cost object outside the allocation table", 1, 10, 5001, 7004, 5.0, statement::RefusalKind::Error,
         naoPermitido, std::nullopt},
        {"unified: synthetic account", 1, 30, 5005, {}, 5.0, statement::RefusalKind::Error, contaInvalida, std::nullopt},
        {"unified: account of another company", 1, 30, 5012, {}, 5.0, statement::RefusalKind::Error, contaInvalida,
         std::nullopt},
        {"commitments: cost object not of the commitment", 0, 10, 5001, 7002, 5.0, statement::RefusalKind::Warning,
         "Objeto de Custo não cadastrado ou não pertence ao empenho informado !", ItemColumn::Empenho},
        {"commitments: inactive cost object", 0, 10, 5001, 7003, 5.0, statement::RefusalKind::Warning,
         "Objeto de Custo não esta Ativo !", ItemColumn::Empenho},
        {"commitments: cost object of the commitment", 0, 10, 5001, 7001, 5.0, statement::RefusalKind::Error, nullptr,
         std::nullopt},
    };
    for (const PostCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Tag is reset each round: an accepted line sets it to 1 and a refused one must leave 0.
        item.Tag = 0;
        newLine(c.historico, c.valor);
        set("CODIGO_EMPENHO", c.empenho);
        set("CODIGO_OBJETO_CUSTO", c.objeto);
        LineContext context = aberto;
        context.planoContasUnificado = c.unified;
        const std::optional<Refusal> refusal = statement::checkBeforePost(item, context);
        if (!c.message) {
            // The streamed text is evaluated only when the expectation fails, that is when a
            // refusal exists, so the optional is never read empty here.
            EXPECT_FALSE(refusal.has_value()) << refusal->text.toStdString();
            EXPECT_EQ(item.Tag, 1);
        } else {
            ASSERT_TRUE(refusal.has_value());
            EXPECT_EQ(refusal->text, u(c.message));
            EXPECT_EQ(refusal->kind, c.kind);
            EXPECT_EQ(refusal->focus, c.focus);
            EXPECT_EQ(item.Tag, 0);
        }
        // Cancel drops the appended line, so the next case starts from the stored lines only.
        item.Cancel();
    }
}

TEST_F(LineChecks, EmptyAmountAsksForTheModifyAction)
{
    // A null amount is refused as in the table, and the refusal also asks for the modify action on
    // the line.
    newLine(10, QVariant());
    const std::optional<Refusal> refusal = statement::checkBeforePost(item, aberto);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_TRUE(refusal->modifyLine);
}

TEST_F(LineChecks, UnifiedAccountWithoutCostCentreDropsTheCostObject)
{
    // History 30 with the default context: the check accepts the line and clears the cost object
    // 7002 instead of refusing it.
    newLine(30);
    set("CODIGO_EMPENHO", 5002);
    set("CODIGO_OBJETO_CUSTO", 7002);
    EXPECT_FALSE(statement::checkBeforePost(item, aberto).has_value());
    EXPECT_TRUE(get("CODIGO_OBJETO_CUSTO").isNull());
}

TEST_F(LineChecks, AutomaticLineKeepsItsMovementKind)
{
    editLine(fx::kItemPagamento);  // automatic, history 11 (debit)
    set("CODIGO_HISTORICO_BANCARIO", 20);  // a credit history
    std::optional<Refusal> refusal = statement::checkBeforePost(item, aberto);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->text, u("Quando a Origem foi Automático, Só é pemitido alterar o Histórico para o mesmo "
                               "tipo de Espécie do Histórico anterior. Verifique!"));
    // 20 is of another kind than the line's debit, 10 is of the same one.
    EXPECT_TRUE(statement::especieDifereHistorico(item, 20));
    EXPECT_FALSE(statement::especieDifereHistorico(item, 10));
    EXPECT_TRUE(statement::especieDifereHistorico(item, 999));  // no history: empty text
}

struct LeftCase {
    const char* name;
    ItemColumn column;
    const char* field;
    QVariant value;
    const char* message;
    statement::RefusalKind kind;
};

TEST_F(LineChecks, LeavingACellChecksItsCode)
{
    const LeftCase cases[] = {
        {"unknown history", ItemColumn::Historico, "CODIGO_HISTORICO_BANCARIO", 999,
         "Histórico Bancário inexistente !", statement::RefusalKind::Error},
        {"unknown commitment", ItemColumn::Empenho, "CODIGO_EMPENHO", 99999, "Empenho não encontrado!!",
         statement::RefusalKind::Warning},
        {"inactive commitment", ItemColumn::Empenho, "CODIGO_EMPENHO", 5003, "Empenho Desativado!!",
         statement::RefusalKind::Warning},
        {"commitment not for finance", ItemColumn::Empenho, "CODIGO_EMPENHO", 5004,
         "Empenho não ativado para Financeiro!!", statement::RefusalKind::Warning},
        {"known commitment", ItemColumn::Empenho, "CODIGO_EMPENHO", 5001, nullptr, statement::RefusalKind::Warning},
        {"cost object not of the account", ItemColumn::ObjetoCusto, "CODIGO_OBJETO_CUSTO", 7003,
         "Objeto de Custo não cadastrado ou não pertence a Conta Contábil informada !", statement::RefusalKind::Warning},
        {"unknown customer", ItemColumn::Cliente, "CODIGO_CLIENTE", 999, "Cliente não encontrado!",
         statement::RefusalKind::Warning},
        {"known customer", ItemColumn::Cliente, "CODIGO_CLIENTE", 300, nullptr, statement::RefusalKind::Warning},
    };
    for (const LeftCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a new line with history 10 and commitment 5001, so the cost-object and
        // customer checks run with a commitment set; the case's field is set afterwards.
        newLine(10);
        set("CODIGO_EMPENHO", 5001);
        set(c.field, c.value);
        // On a refusal the focus is the very column that was left.
        const std::optional<Refusal> refusal = statement::checkLeftCell(item, c.column, true, aberto);
        if (!c.message) {
            EXPECT_FALSE(refusal.has_value()) << refusal->text.toStdString();
        } else {
            ASSERT_TRUE(refusal.has_value());
            EXPECT_EQ(refusal->text, u(c.message));
            EXPECT_EQ(refusal->kind, c.kind);
            EXPECT_EQ(refusal->focus, c.column);
        }
        item.Cancel();
    }
}

TEST_F(LineChecks, HistoryOfAConciliatedStatementCannotChange)
{
    editLine(fx::kItemTarifa);
    set("CODIGO_HISTORICO_BANCARIO", 20);
    LineContext conciliado = aberto;
    // With situacao C instead of A, leaving the history cell refuses the change.
    conciliado.situacao = QStringLiteral("C");
    const std::optional<Refusal> refusal =
        statement::checkLeftCell(item, ItemColumn::Historico, true, conciliado);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->text, u("O Extrato Bancário não está em aberto. O Histórico não pode ser alterado. !"));
}

TEST_F(LineChecks, UnknownHistoryClearsTheCodesItSet)
{
    editLine(fx::kItemPagamento);
    set("CODIGO_HISTORICO_BANCARIO", 999);
    ASSERT_TRUE(statement::checkLeftCell(item, ItemColumn::Historico, true, aberto).has_value());
    // After the failed history lookup the commitment and cost object the line carried are both
    // null.
    EXPECT_TRUE(get("CODIGO_EMPENHO").isNull());
    EXPECT_TRUE(get("CODIGO_OBJETO_CUSTO").isNull());
}

TEST_F(LineChecks, HistoryWithAnotherUndefinedCreditSettingIsPutBack)
{
    editLine(fx::kItemTarifa);  // history 10, no undefined credit
    // The fields a history change could touch, read before the change.
    const char* const lineFields[] = {"DESCRICAO", "CODIGO_ESPECIE_MOVIMENTO", "DOCUMENTO", "CODIGO_EMPENHO",
                                      "CODIGO_OBJETO_CUSTO"};
    QVariantList before;
    for (const char* name : lineFields)
        before << get(name);
    set("CODIGO_ESPECIE_MOVIMENTO", QVariant()); // so that history 21's defaults would change it
    // The expectation follows the clearing, so any value history 21 would fill in shows up as a
    // mismatch.
    before[1] = QVariant();
    set("CODIGO_HISTORICO_BANCARIO", 21);
    std::optional<Refusal> refusal = statement::checkLeftCell(item, ItemColumn::Historico, true, aberto);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->text, u("O Histórico não pode ser alterado pois o novo historico Gera Crédito Indefinido, "
                               "divergindo do anterior! Faça um novo lançamento"));
    EXPECT_EQ(refusal->focus, ItemColumn::Historico);
    // The refused history 21 is put back to 10, the line's former one.
    EXPECT_EQ(get("CODIGO_HISTORICO_BANCARIO").toInt(), 10);
    // Neither the refused history's description nor its defaults stay in the line.
    for (qsizetype i = 0; i < before.size(); ++i)
        EXPECT_EQ(get(lineFields[i]), before[i]) << lineFields[i];
    item.Cancel();

    // A line moving from history 20 to 10, both with the same undefined-credit setting, is
    // accepted and takes history 10's description.
    ASSERT_TRUE(item.Locate(QStringLiteral("ID_EXTRATO_BANCARIO_ITEM"), {fx::kItemDeposito}));
    item.Edit();  // history 20 -> 10: same setting
    set("CODIGO_HISTORICO_BANCARIO", 10);
    EXPECT_FALSE(statement::checkLeftCell(item, ItemColumn::Historico, true, aberto).has_value());
    EXPECT_EQ(get("DESCRICAO").toString(), u("Tarifas bancárias"));
    EXPECT_EQ(get("CODIGO_HISTORICO_BANCARIO").toInt(), 10);

    // A new line compares its history with itself and is never refused for it.
    item.Cancel();
    newLine(21);
    EXPECT_FALSE(statement::checkLeftCell(item, ItemColumn::Historico, true, aberto).has_value());
}

TEST_F(LineChecks, HistoryDefaultsFillANewLine)
{
    // A new line with history 11 and nothing else gets that history's kind DEB, document ".",
    // commitment 5001 and cost object 7001.
    newLine(11);
    statement::aplicaPadraoHistorico(item);
    EXPECT_EQ(get("CODIGO_ESPECIE_MOVIMENTO").toString(), QStringLiteral("DEB"));
    EXPECT_EQ(get("DOCUMENTO").toString(), QStringLiteral("."));
    EXPECT_EQ(get("CODIGO_EMPENHO").toInt(), 5001);
    EXPECT_EQ(get("CODIGO_OBJETO_CUSTO").toInt(), 7001);
    item.Cancel();

    // A line with a movement kind keeps it and its document.
    newLine(11);
    set("CODIGO_ESPECIE_MOVIMENTO", QStringLiteral("CHE"));
    set("DOCUMENTO", QStringLiteral("D9"));
    // A preset kind keeps both the kind and the document, but the commitment is still filled from
    // the history.
    statement::aplicaPadraoHistorico(item);
    EXPECT_EQ(get("CODIGO_ESPECIE_MOVIMENTO").toString(), QStringLiteral("CHE"));
    EXPECT_EQ(get("DOCUMENTO").toString(), QStringLiteral("D9"));
    EXPECT_EQ(get("CODIGO_EMPENHO").toInt(), 5001);
    item.Cancel();

    // A stored line whose history did not change is left alone.
    editLine(fx::kItemPagamento);
    set("CODIGO_EMPENHO", 5006);
    // The history equals the stored one, so the commitment 5006 set by hand survives.
    statement::aplicaPadraoHistorico(item);
    EXPECT_EQ(get("CODIGO_EMPENHO").toInt(), 5006);
}

TEST_F(LineChecks, LinesWithoutHistoryOrKindAreNotListed)
{
    // The open statement's query lists three lines and cannot locate the one without a kind.
    EXPECT_EQ(item.RecordCount(), 3);
    EXPECT_FALSE(item.Locate(QStringLiteral("ID_EXTRATO_BANCARIO_ITEM"), {fx::kItemSemEspecie}));
    item.First();
    // The origin is shown through DESC_ORIGEM, Manual for the first row.
    EXPECT_EQ(item.FieldByName(QStringLiteral("DESC_ORIGEM"))->AsString(), QStringLiteral("Manual"));
}

} // namespace

TEST(LineCode, IsAWholeNumberOrZero)
{
    // Whole numbers as text, double or integer give their value, with surrounding spaces ignored;
    // fractions, empty text, null and non-numbers give 0.
    const std::pair<QVariant, qint64> cases[] = {
        {QVariant(QStringLiteral("310101")), 310101}, {QVariant(310101.0), 310101}, {QVariant(qint64(7)), 7},
        {QVariant(QStringLiteral(" 42 ")), 42},      {QVariant(QStringLiteral("1.1")), 0}, {QVariant(1.5), 0},
        {QVariant(QStringLiteral("")), 0},           {QVariant(), 0},                      {QVariant(QStringLiteral("abc")), 0},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(statement::codeAsInteger(value), expected) << value.toString().toStdString();
}
