// The statement list window on the fixture database, driven through the interaction seam.
#include "db/database.h"
#include "db/field.h"
#include "db/query.h"
#include "framework/data_grid.h"
#include "framework/dataset_model.h"
#include "framework/date_edit.h"
#include "lookup/lookup_dialog.h"
#include "lookup/pesquisa_global5.h"
#include "plugin/datamodule_library.h"
#include "finance/routines.h"
#include "finance/session_sql.h"
#include "statement/extrato_bancario.h"
#include "statement/extrato_bancario_detalhe.h"
#include "tests/plugin/plugin_session.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace fx = testsupport::fx;

namespace {

// This message is expected both for another company's account and for the blank left after a
// cancelled lookup.
const QString kNaoPertence =
    QStringLiteral("Conta não encontrada ou não pertence a esta empresa! Por favor, verifique!");

// Unlike the report tests, nothing is renamed here, so "12345" is shared by account 100 and its
// twin and opens the lookup.
class ExtratoBancario : public PluginSession {
protected:
    ExtratoBancario()
    {
        // The fixture connection is handed to the plugin before the window is created and shown.
        plugin::DBSync(&fx.connection());
        window = std::make_unique<TF_ExtratoBancario>();
        window->FormShow();
        chooseCompany(fx::kEmpresaMatriz);
    }

    void chooseCompany(int empresa)
    {
        // If the company has no item, findData returns -1 and nothing is selected.
        window->DBLookupComboBox1->setCurrentIndex(window->DBLookupComboBox1->findData(empresa));
    }

    // Types a number and leaves the field.
    void typeAccount(const QString& numero)
    {
        // The field is emptied first, so the typed number never joins what it held before; leaving
        // it is then called by hand.
        window->Edit_Conta->clear();
        window->Edit_Conta->setText(numero);
        window->Edit_ContaExit();
    }

    // Account 100 over March 2026: statements 9001 (A), 9002 (C) and 9003 (D).
    void searchMarch()
    {
        window->AdrockDateTimeEdit1->setDate(QDate(2026, 3, 1));
        window->AdrockDateTimeEdit2->setDate(QDate(2026, 3, 31));
        window->Sequencial_Conta_Corrente = fx::kContaMovimento;
        window->Edit_Conta->setText(QStringLiteral("98765"));
        window->Edit_ContaExit(); // a real account, so that the labels show one
        // Typing 98765 chose the account without a check digit and filled the labels with it.
        // Setting account 100 again afterwards makes the search list account 100's statements
        // while the labels still show the typed account.
        window->Sequencial_Conta_Corrente = fx::kContaMovimento;
        window->B_LocalizaClick();
    }

    QStringList labels() const
    {
        // The order is the account name, bank code, bank name, branch code and branch name; "-" in
        // each means no account is shown.
        return {window->L_ContaCorrente->text(), window->L_Banco->text(), window->L_BancoDescricao->text(),
                window->L_Agencia->text(), window->L_AgenciaDescricao->text()};
    }

    // Reads a field of the list's current row as a variant.
    QVariant field(const char* name) const { return window->MainTable->FieldByName(QString::fromLatin1(name))->AsVariant(); }

    std::unique_ptr<TF_ExtratoBancario> window;
};

TEST_F(ExtratoBancario, CompanyBoxListsAccessibleCompaniesWithFinanceParametersAndShowsTheCurrentOne)
{
    // Each pair is the company set for the session and the company the window should show. A
    // company without finance parameters is not offered, so the window shows 0.
    for (const auto& [empresa, shown] : {std::pair{fx::kEmpresaFilial, fx::kEmpresaFilial}, std::pair{fx::kEmpresaSemParametros, 0}}) {
        // The session company is set by running the finance session SQL on the database alias, and
        // FormShow then reads it again.
        db::Query set(QStringLiteral("Data_Base"));
        set.SQL() = finance::setCompanySql();
        set.ParamByName(QStringLiteral("empresa")).AsFloat(empresa);
        set.ExecSQL();
        window->FormShow();
        EXPECT_EQ(window->CodigoEmpresa().toInt(), shown) << empresa;
    }

    QStringList texts;
    for (int i = 0; i < window->DBLookupComboBox1->count(); ++i)
        texts << window->DBLookupComboBox1->itemText(i);
    // Only companies with finance parameters that the user can reach are listed, each as a
    // bracketed code and then its name.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("( 01) Alfa Comercial Ltda"),
                                  QStringLiteral("( 02) Alfa Comercial Ltda - Filial Sul"),
                                  QStringLiteral("( 12) Beta Servicos SA"), QStringLiteral("(###) Gama Industria SA")}));

    // The company query stands on the chosen company.
    chooseCompany(fx::kEmpresaFilial);
    EXPECT_EQ(window->Q_Empresa.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger(), fx::kEmpresaFilial);
    chooseCompany(fx::kEmpresaMatriz);
    EXPECT_EQ(window->Q_Empresa.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger(), fx::kEmpresaMatriz);

    // The period starts as yesterday to today by the server's clock, not the local one.
    const QDate today = DataHoraServidor().date();
    EXPECT_EQ(window->AdrockDateTimeEdit1->date(), today.addDays(-1));
    EXPECT_EQ(window->AdrockDateTimeEdit2->date(), today);
    EXPECT_FALSE(window->B_Novo->isEnabled());
    EXPECT_FALSE(window->B_DesfazerConciliacao->isEnabled());
    EXPECT_FALSE(window->B_Importar->isEnabled());
    EXPECT_FALSE(window->PesquisarConta);
    // With no account chosen, New and Import stay off and every label shows "-".
    EXPECT_EQ(labels(), QStringList(5, QStringLiteral("-")));
}

TEST_F(ExtratoBancario, AUniqueNumberChoosesTheAccountAndAnUnknownOneKeepsIt)
{
    typeAccount(QStringLiteral("98765"));
    EXPECT_EQ(window->Sequencial_Conta_Corrente.toInt(), fx::kContaSemDigito);
    const QStringList chosen{QStringLiteral("CONTA SEM DIGITO"), QStringLiteral("237"), QStringLiteral("BANCO DOIS"),
                             QStringLiteral("2345"), QStringLiteral("AGENCIA NORTE")};
    EXPECT_EQ(labels(), chosen);
    EXPECT_TRUE(window->B_Novo->isEnabled());
    // A unique number searches at once, without the search button.
    EXPECT_TRUE(window->MainTable->Active()); // searched
    EXPECT_TRUE(ui.messages().isEmpty());

    // Another company's account: refused, the field emptied, the chosen account kept.
    typeAccount(QStringLiteral("33333"));
    // The account is refused as another company's; the field is emptied and the account chosen
    // before is kept.
    EXPECT_EQ(ui.messageTexts(), QStringList{kNaoPertence});
    EXPECT_EQ(ui.messages().at(0).kind, fw::MessageKind::Error);
    EXPECT_EQ(window->Edit_Conta->text(), QString());
    EXPECT_FALSE(window->B_Novo->isEnabled());
    EXPECT_EQ(window->Sequencial_Conta_Corrente.toInt(), fx::kContaSemDigito);
    EXPECT_EQ(labels(), chosen);

    // Leaving it empty forgets the account.
    window->Edit_ContaExit();
    // Leaving the emptied field clears the account and the labels.
    EXPECT_TRUE(window->Sequencial_Conta_Corrente.isNull());
    EXPECT_EQ(labels(), QStringList(5, QStringLiteral("-")));

    // The company's only account with that number, but inactive: not found, nothing chosen.
    ui.clear();
    typeAccount(QStringLiteral("22222"));
    // The messages were cleared before typing, so only this message is compared; it differs from
    // the other-company message.
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Conta não encontrada! Por favor, verifique!")});
    EXPECT_TRUE(window->Sequencial_Conta_Corrente.isNull());
    EXPECT_EQ(labels(), QStringList(5, QStringLiteral("-")));
    EXPECT_FALSE(window->B_Novo->isEnabled());
}

TEST_F(ExtratoBancario, FieldsAreLeftOnlyForAnotherControlOfTheWindow)
{
    // Real focus and key events need the window shown and active.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // Tab out of the last day searches.
    window->Sequencial_Conta_Corrente = fx::kContaMovimento;
    // The account is set directly, so only the key press remains to trigger the search.
    window->AdrockDateTimeEdit1->setDate(QDate(2026, 3, 1));
    window->AdrockDateTimeEdit2->setDate(QDate(2026, 3, 31));
    window->AdrockDateTimeEdit2->setFocus();
    ASSERT_TRUE(window->AdrockDateTimeEdit2->hasFocus());
    // Tab moves focus away from the last day, and that exit runs the search.
    QTest::keyClick(window->AdrockDateTimeEdit2, Qt::Key_Tab);
    EXPECT_TRUE(window->MainTable->Active());
    EXPECT_EQ(window->MainTable->RecordCount(), 3);

    // The lookup opening over a typed number does not check the number underneath it.
    window->Edit_Conta->setFocus();
    QTest::keyClicks(window->Edit_Conta, QStringLiteral("99999"));
    ui.onModal([&](QDialog&) {
        // Pending events are processed so that any leave handling of the field would already have
        // run. No message and the unchanged text show that the number was not checked.
        QApplication::processEvents();
        EXPECT_TRUE(ui.messages().isEmpty());
        EXPECT_EQ(window->Edit_Conta->text(), QStringLiteral("99999"));
        return lookup::kModalCancel;
    });
    // F3 opens the lookup; exactly one modal is expected.
    QTest::keyClick(window->Edit_Conta, Qt::Key_F3);
    EXPECT_EQ(ui.modals().size(), 1);
}

TEST_F(ExtratoBancario, ASharedNumberOpensTheLookupRestrictedToIt)
{
    QList<int> offered;
    // The handler records every account ID offered, then moves to the twin and confirms, so the
    // window takes the row that is current when OK is returned.
    ui.onModal([&](QDialog& dialog) {
        auto& lookup = static_cast<TF_PesquisaGlobal5&>(dialog);
        for (lookup.Query.First(); !lookup.Query.Eof(); lookup.Query.Next())
            offered << lookup.Query.FieldByName(QStringLiteral("ID"))->AsInteger();
        EXPECT_TRUE(lookup.Query.Locate(QStringLiteral("ID"), {fx::kContaGemea}));
        return lookup::kModalOk;
    });
    typeAccount(QStringLiteral("12345"));
    // The IDs are sorted because the lookup's order is not asserted.
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (QList<int>{fx::kContaMovimento, fx::kContaGemea}));
    EXPECT_EQ(window->Sequencial_Conta_Corrente.toInt(), fx::kContaGemea);
    EXPECT_EQ(window->Edit_Conta->text(), QStringLiteral("12345"));
    EXPECT_EQ(window->L_ContaCorrente->text(), QStringLiteral("CONTA GEMEA"));
    // Both lookup flags are reset once the choice is made.
    EXPECT_FALSE(window->PesquisarConta);
    EXPECT_FALSE(window->v_conta_duplicada);

    // Cancelled: a single blank, and leaving that reports the unknown number.
    ui.onModal([](QDialog&) { return lookup::kModalCancel; });
    // After a cancelled lookup the field is left with a single blank and nothing is chosen.
    typeAccount(QStringLiteral("12345"));
    EXPECT_EQ(window->Edit_Conta->text(), QStringLiteral(" "));
    EXPECT_EQ(labels(), QStringList(5, QStringLiteral("-")));
    EXPECT_FALSE(window->B_Novo->isEnabled());
    // Leaving the blank is checked as a typed number, which gives the other-company message and
    // empties the field.
    window->Edit_ContaExit();
    EXPECT_EQ(ui.messageTexts(), QStringList{kNaoPertence});
    EXPECT_EQ(window->Edit_Conta->text(), QString());
}

TEST_F(ExtratoBancario, AFailureWhileCheckingTheAccountForgetsItQuietly)
{
    typeAccount(QStringLiteral("98765"));
    ASSERT_FALSE(window->Sequencial_Conta_Corrente.isNull());
    // Renaming the branch table makes checking the account fail.
    fx.sqlite(QStringLiteral("ALTER TABLE tavro_fin__agencia RENAME TO agencia_fora"));
    typeAccount(QStringLiteral("12345"));
    // The failure shows no message; the account that was chosen before is dropped rather than
    // kept.
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(window->Sequencial_Conta_Corrente.isNull());
    EXPECT_EQ(labels(), QStringList(5, QStringLiteral("-")));
    EXPECT_FALSE(window->B_Novo->isEnabled());
}

TEST_F(ExtratoBancario, SearchListsThePeriodWithLinesAndTotals)
{
    searchMarch();
    db::Query& list = *window->MainTable;
    // Expected values for each statement, in the list's order.
    struct Row { int id; QString data, origem, situacao; int lines; double debito, credito; };
    const QList<Row> expected{
        {fx::kExtratoAberto, QStringLiteral("02/03/2026"), QStringLiteral("Manual"), QStringLiteral("Aberto"), 4, 20.0, 100.0},
        {fx::kExtratoConciliado, QStringLiteral("03/03/2026"), QStringLiteral("Automático"), QStringLiteral("Conciliado"), 1, 0, 50.0},
        {fx::kExtratoSemLinhas, QStringLiteral("04/03/2026"), QStringLiteral("Manual"), QStringLiteral("Divergente"), 0, 0, 0}};
    ASSERT_EQ(list.RecordCount(), expected.size());
    // The rows are walked from the first with Next, so the expected order by movement date is
    // checked as well.
    list.First();
    for (const Row& row : expected) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(field("ID_EXTRATO_BANCARIO").toInt(), row.id);
        EXPECT_EQ(field("DATA_MOVIMENTO").toDate().toString(QStringLiteral("dd/MM/yyyy")), row.data);
        EXPECT_EQ(field("DESC_ORIGEM").toString(), row.origem);
        EXPECT_EQ(field("DESCRICAO_SITUACAO").toString(), row.situacao);
        EXPECT_EQ(field("LANCAMENTO").toInt(), row.lines);
        EXPECT_NEAR(field("VALOR_DEBITO").toDouble(), row.debito, 1e-9);
        EXPECT_NEAR(field("VALOR_CREDITO").toDouble(), row.credito, 1e-9);
        list.Next();
    }
    fw::DatasetModel& model = *window->DS_MainTable;
    // The model formats money with a decimal comma: a credit of 100.0 shows as "100,00".
    EXPECT_EQ(model.index(0, model.columnOf(QStringLiteral("VALOR_CREDITO"))).data().toString(), QStringLiteral("100,00"));
    // Rows found: the import button waits for a move in the grid.
    EXPECT_FALSE(window->B_Importar->isEnabled());

    // A first day after the last one: nothing, and nothing said; the conciliated row's undo
    // does not stay offered.
    ASSERT_TRUE(list.Locate(QStringLiteral("ID_EXTRATO_BANCARIO"), {fx::kExtratoConciliado}));
    ASSERT_TRUE(window->B_DesfazerConciliacao->isEnabled());
    // April 1 is after March 31, so the period is empty.
    window->AdrockDateTimeEdit1->setDate(QDate(2026, 4, 1));
    window->B_LocalizaClick();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(window->B_Importar->text(), QStringLiteral("I&mportar"));
    EXPECT_TRUE(window->B_Importar->isEnabled()) << "an empty list of a shown account offers the import";
    EXPECT_FALSE(window->B_DesfazerConciliacao->isEnabled());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ExtratoBancario, RowsAreColouredByState)
{
    searchMarch();
    fw::DatasetModel& model = *window->DS_MainTable;
    // The rows of March are in the open, conciliated and divergent states, and get blue, dark
    // green and red.
    const QList<QColor> expected{QColor(Qt::blue), QColor(Qt::darkGreen), QColor(Qt::red)};
    // Columns 0, 4 and 9 sample the start, middle and end of each row.
    for (int row = 0; row < 3; ++row)
        for (int column : {0, 4, 9})
            EXPECT_EQ(model.index(row, column).data(Qt::ForegroundRole).value<QColor>(), expected[row]) << row;

    // A state outside the three keeps the grid's own colour.
    fx.sqlite(QStringLiteral("UPDATE tavro_fin__extrato_bancario SET situacao = 'X' WHERE id_extrato_bancario = %1")
                  .arg(fx::kExtratoAberto));
    // The search is run again so that the changed state is read.
    window->B_LocalizaClick();
    // An invalid variant means the model gives no colour, so the grid keeps its own.
    EXPECT_FALSE(model.index(0, 0).data(Qt::ForegroundRole).isValid());

    // The selected row of the focused grid is written in white, whatever its state.
    window->show();
    // The grid needs real focus for the selected-row colour.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->DBGrid1->setFocus();
    // setRecNo(2) selects the second record, which is model row 1 and turns white; row 2 keeps its
    // red.
    window->MainTable->setRecNo(2);
    ASSERT_TRUE(window->DBGrid1->hasFocus());
    EXPECT_EQ(model.index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(model.index(2, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    // Searching from the last day's field leaves it once, without searching over and over.
    window->AdrockDateTimeEdit1->setDate(QDate(2026, 3, 1)); // showing set yesterday to today
    window->AdrockDateTimeEdit2->setDate(QDate(2026, 3, 31));
    window->AdrockDateTimeEdit2->setFocus();
    window->B_LocalizaClick();
    EXPECT_EQ(window->MainTable->RecordCount(), 3);
    // The search moved focus away from the last day, so its exit does not search again.
    EXPECT_FALSE(window->AdrockDateTimeEdit2->hasFocus());
}

TEST_F(ExtratoBancario, ButtonsFollowTheCurrentStatement)
{
    struct Case { const char* situacao; const char* origem; const char* altera; bool exclui, desfaz; const char* importar; int width; };
    // Each case is a state, an origin (nullptr meaning NULL), the edit button's caption, whether
    // delete and undo conciliation are enabled, and the import caption with its least width. A
    // conciliated statement offers no import.
    const Case cases[] = {
        {"A", "M", "&Altera", true, false, "I&mportar", 57},
        {"A", "A", "&Altera", true, false, "Desfazer I&mportar", 110},
        {"D", nullptr, "&Altera", true, true, "I&mportar", 57},
        {"D", "A", "&Altera", true, true, "Desfazer I&mportar", 110},
        {"C", "A", "Det&alhes", false, true, nullptr, 0},
    };
    searchMarch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situacao + QString::fromLatin1(c.origem ? c.origem : "NULL").toStdString());
        // The origin is quoted as an SQL literal, or written as a bare NULL when the case has
        // none.
        fx.sqlite(QStringLiteral("UPDATE tavro_fin__extrato_bancario SET situacao = '%1', origem = %2 WHERE id_extrato_bancario = %3")
                      .arg(QString::fromLatin1(c.situacao),
                           c.origem ? QStringLiteral("'%1'").arg(QString::fromLatin1(c.origem)) : QStringLiteral("NULL"))
                      .arg(fx::kExtratoSemLinhas));
        // The search is run again so that the updated state and origin are read before the
        // statement is chosen.
        window->B_LocalizaClick();
        ASSERT_TRUE(window->MainTable->Locate(QStringLiteral("ID_EXTRATO_BANCARIO"), {fx::kExtratoSemLinhas}));
        EXPECT_EQ(window->B_Altera->text(), QString::fromLatin1(c.altera));
        EXPECT_EQ(window->B_Exclui->isEnabled(), c.exclui);
        EXPECT_EQ(window->Exclui1->isEnabled(), c.exclui);
        EXPECT_EQ(window->B_DesfazerConciliacao->isEnabled(), c.desfaz);
        if (c.importar) {
            EXPECT_EQ(window->B_Importar->text(), QString::fromLatin1(c.importar));
            EXPECT_GE(window->B_Importar->width(), c.width);
            // The button must be at least as wide as its size hint, so the longer undo caption is
            // not cut.
            EXPECT_GE(window->B_Importar->width(), window->B_Importar->sizeHint().width()) << "caption cut";
            EXPECT_TRUE(window->B_Importar->isEnabled()) << "an account is shown";
        } else {
            EXPECT_FALSE(window->B_Importar->isEnabled());
        }
    }
}

TEST_F(ExtratoBancario, ANewRowStartsOpenManualAndDatedYesterday)
{
    searchMarch();
    // Append fills the defaults checked below for a new row.
    window->MainTable->Append();
    // A new row gets a positive ID as soon as it is appended.
    EXPECT_GT(field("ID_EXTRATO_BANCARIO").toDouble(), 0);
    EXPECT_EQ(field("SEQUENCIAL_CONTA_CORRENTE").toInt(), fx::kContaMovimento);
    EXPECT_EQ(field("SITUACAO").toString(), QStringLiteral("A"));
    EXPECT_EQ(field("ORIGEM").toString(), QStringLiteral("M"));
    EXPECT_EQ(field("DATA_MOVIMENTO").toDateTime().date(), DataHoraServidor().date().addDays(-1));
    EXPECT_EQ(field("NOME_CONTA").toString(), window->L_ContaCorrente->text());
    // The new row is cancelled, so nothing is saved.
    window->MainTable->Cancel();
}

TEST_F(ExtratoBancario, UndoImportRemovesTheStatementAndCommits)
{
    // Origin A marks the statement as imported, so the import button offers to undo it.
    fx.sqlite(QStringLiteral("UPDATE tavro_fin__extrato_bancario SET origem = 'A' WHERE id_extrato_bancario = %1")
                  .arg(fx::kExtratoAberto));
    searchMarch();
    window->MainTable->First();
    ASSERT_EQ(window->B_Importar->text(), QStringLiteral("Desfazer I&mportar"));
    const QString where = QStringLiteral("id_extrato_bancario = %1").arg(fx::kExtratoAberto);

    // Answering No deletes nothing.
    ui.answer(fw::Button::No);
    window->B_ImportarClick();
    EXPECT_EQ(fx.count(QStringLiteral("tavro_fin__extrato_bancario"), where), 1);

    // A failure of the server block leaves the statement and its lines, with nothing pending.
    fx.sqlite(QStringLiteral("CREATE TRIGGER recusa BEFORE DELETE ON tavro_fin__extrato_bancario_item "
                             "BEGIN SELECT RAISE(ABORT, 'exclusao bloqueada'); END"));
    // The trigger makes deleting the lines fail inside the server block.
    ui.answer(fw::Button::Yes);
    // The error reaches the caller. The statement and its four lines stay, and no transaction is
    // left open.
    EXPECT_ANY_THROW(window->B_ImportarClick());
    EXPECT_EQ(fx.count(QStringLiteral("tavro_fin__extrato_bancario"), where), 1);
    EXPECT_EQ(fx.count(QStringLiteral("tavro_fin__extrato_bancario_item"), where), 4);
    EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
    fx.sqlite(QStringLiteral("DROP TRIGGER recusa"));

    ui.clear();
    ui.answer(fw::Button::Yes);
    // The date is read before the click, since the confirmation text quotes it and the list is
    // searched again afterwards.
    const QString data = window->MainTable->FieldByName(QStringLiteral("DATA_MOVIMENTO"))->AsString();
    window->B_ImportarClick();
    // Two messages are expected: the confirmation and the notice that the deletion is done.
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages().at(0).text,
              QStringLiteral("Deseja desfazer a importação do arquivo de extrato bancário do dia : ") + data + QStringLiteral(" ?"));
    EXPECT_TRUE(data.startsWith(QStringLiteral("02/03/2026")));
    EXPECT_EQ(ui.messages().at(1).text, QStringLiteral("Exclusão do extrato bancário concluído! "));
    EXPECT_EQ(ui.messages().at(1).kind, fw::MessageKind::Information);

    EXPECT_EQ(fx.count(QStringLiteral("tavro_fin__extrato_bancario"), where), 0);
    EXPECT_EQ(fx.count(QStringLiteral("tavro_fin__extrato_bancario_item"), where), 0);
    EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
    // The list is searched again and shows the two remaining statements.
    EXPECT_EQ(window->MainTable->RecordCount(), 2); // searched again
}

TEST_F(ExtratoBancario, UndoConciliationCommitsOrRollsBackEverythingPending)
{
    searchMarch();
    ASSERT_TRUE(window->MainTable->Locate(QStringLiteral("ID_EXTRATO_BANCARIO"), {fx::kExtratoConciliado}));
    const QString situacao = QStringLiteral("SELECT situacao FROM tavro_fin__extrato_bancario WHERE id_extrato_bancario = %1")
                                 .arg(fx::kExtratoConciliado);

    // Answering No leaves the statement conciliated.
    ui.answer(fw::Button::No);
    window->B_DesfazerConciliacaoClick();
    EXPECT_EQ(fx.sqliteValue(situacao).toString(), QStringLiteral("C"));

    // Failure: what was pending on the connection goes with it, and the list is not searched.
    fx.sqlite(QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON tavro_fin__extrato_bancario "
                             "BEGIN SELECT RAISE(ABORT, 'conciliacao bloqueada'); END"));
    db::Database& database = DataModule_Library->Database1;
    // A transaction is opened and the open statement's lines are deleted inside it before the undo
    // is tried.
    database.StartTransaction();
    fx.sqlite(QStringLiteral("DELETE FROM tavro_fin__extrato_bancario_item WHERE id_extrato_bancario = %1")
                  .arg(fx::kExtratoAberto));
    ui.answer(fw::Button::Yes);
    // The failing undo rolls back everything pending on the connection, including that earlier
    // delete, so four lines are counted again.
    EXPECT_ANY_THROW(window->B_DesfazerConciliacaoClick());
    EXPECT_FALSE(database.InTransaction());
    EXPECT_EQ(fx.count(QStringLiteral("tavro_fin__extrato_bancario_item"),
                       QStringLiteral("id_extrato_bancario = %1").arg(fx::kExtratoAberto)), 4);
    EXPECT_EQ(fx.sqliteValue(situacao).toString(), QStringLiteral("C"));
    // The list was not searched again: the current row is still the conciliated statement.
    EXPECT_EQ(window->MainTable->FieldByName(QStringLiteral("ID_EXTRATO_BANCARIO"))->AsInteger(), fx::kExtratoConciliado);

    // Success: committed, and the list shows what the server left.
    fx.sqlite(QStringLiteral("DROP TRIGGER recusa"));
    // With the trigger gone, the undo commits and the list is searched again.
    ui.answer(fw::Button::Yes);
    window->B_DesfazerConciliacaoClick();
    EXPECT_FALSE(database.InTransaction());
    // The state returns to open once the conciliation is undone.
    EXPECT_EQ(fx.sqliteValue(situacao).toString(), QStringLiteral("A"));
    ASSERT_TRUE(window->MainTable->Locate(QStringLiteral("ID_EXTRATO_BANCARIO"), {fx::kExtratoConciliado}));
    EXPECT_EQ(field("DESCRICAO_SITUACAO").toString(), QStringLiteral("Aberto"));
}

TEST_F(ExtratoBancario, NewAlterAndDetailsOpenTheEditorInTheirModeAndSearchAgain)
{
    searchMarch();
    struct Case {
        const char* how;
        int statement; // 0: a new one
        std::function<void()> open;
        bool headerNew, linesEditable, saveEnabled;
        int rowsAfter;
    };
    // "&Novo" takes the typed account again (98765, whose only March statement is 9005).
    const Case cases[] = {
        {"Altera", fx::kExtratoAberto, [&] { window->B_AlteraClick(); }, false, true, true, 3},
        {"double click", fx::kExtratoAberto, [&] { emit window->DBGrid1->doubleClicked(window->DBGrid1->currentIndex()); }, false, true, true, 3},
        {"Detalhes", fx::kExtratoConciliado, [&] { window->B_AlteraClick(); }, false, false, false, 3},
        {"Novo", 0, [&] { window->B_NovoClick(); }, true, true, true, 1},
    };
    // For each case the statement is located, the editor is opened in its mode and checked, and
    // the editor is closed from inside the handler.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.statement) {
            ASSERT_TRUE(window->MainTable->Locate(QStringLiteral("ID_EXTRATO_BANCARIO"), {c.statement}));
        }
        int opened = 0;
        ui.onModal([&](QDialog& dialog) {
            ++opened;
            auto& editor = static_cast<TF_ExtratoBancarioDetalhe&>(dialog);
            // While the editor is shown, the global points to it.
            EXPECT_EQ(&editor, F_ExtratoBancarioDetalhe);
            // The editor works on the list's own query, not a copy of it.
            EXPECT_EQ(editor.MainTable, window->MainTable);
            EXPECT_EQ(window->MainTable->State() == db::Query::State::Insert, c.headerNew);
            EXPECT_EQ(editor.LinhasAlteraveis(), c.linesEditable);
            EXPECT_EQ(editor.B_Grava->isEnabled(), c.saveEnabled);
            if (c.statement) {
                EXPECT_EQ(editor.DBText_NumeroConta->text(), QStringLiteral("12345"));
            }
            // This No answers the question asked on leaving an unsaved new statement, so it is
            // discarded.
            if (c.headerNew)
                ui.answer(fw::Button::No); // leaving an unsaved new statement asks first
            editor.B_SairClick();
            return 0;
        });
        c.open();
        // Each way of opening shows the editor exactly once.
        EXPECT_EQ(opened, 1);
        // Searched again, nothing added by leaving.
        EXPECT_EQ(window->MainTable->State(), db::Query::State::Browse);
        // For New, the account typed in searchMarch is searched again, and 98765 has a single
        // March statement.
        EXPECT_EQ(window->MainTable->RecordCount(), c.rowsAfter);
    }
}

TEST_F(ExtratoBancario, DeleteGoesThroughTheEditorsConfirmation)
{
    searchMarch();
    ASSERT_TRUE(window->MainTable->Locate(QStringLiteral("ID_EXTRATO_BANCARIO"), {fx::kExtratoSemLinhas}));
    const QString where = QStringLiteral("id_extrato_bancario = %1").arg(fx::kExtratoSemLinhas);
    // Answering No to the confirmation deletes nothing.
    ui.answer(fw::Button::No);
    window->B_ExcluiClick();
    EXPECT_EQ(fx.count(QStringLiteral("tavro_fin__extrato_bancario"), where), 1);
    ui.answer(fw::Button::Yes);
    window->B_ExcluiClick();
    EXPECT_EQ(fx.count(QStringLiteral("tavro_fin__extrato_bancario"), where), 0);
    // The list is searched again and keeps the other two statements.
    EXPECT_EQ(window->MainTable->RecordCount(), 2);
}

} // namespace
