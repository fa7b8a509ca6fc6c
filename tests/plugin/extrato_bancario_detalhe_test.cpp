// The statement editor driven through the seam, over a header query shaped like the list's.
#include "db/query.h"
#include "db/update_sql.h"
#include "framework/data_grid.h"
#include "framework/dataset_model.h"
#include "framework/date_edit.h"
#include "framework/failure.h"
#include "framework/scripted_interaction.h"
#include "lookup/globals.h"
#include "lookup/pesquisa_global5.h"
#include "finance/routines.h"
#include "statement/extrato_bancario_detalhe.h"
#include "finance/extrato_bancario_sql.h"
#include "tests/framework/window_helpers.h"
#include "tests/support/erp_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using statement::ItemColumn;
namespace fx = testsupport::fx;

namespace {

// Turns a UTF-8 literal into a QString, used for the accented message texts compared below.
QString u(const char* text) { return QString::fromUtf8(text); }

// The lookup dialogs the editor opens, alive for one test as the loaded plug-in keeps them.
struct LookupGlobals {
    // Creates the lookup dialogs, including F_PesquisaGlobal5, for tests that open a lookup. The
    // destructor tears them down when the test ends.
    LookupGlobals() { createLookupGlobals(); }
    ~LookupGlobals() { destroyLookupGlobals(); }
};

// The editor over a header query like the list's, as the given database user.
class EditorSetup {
protected:
    // fx_ is declared first, so the fixture exists before header and editor are built. The editor
    // is declared last, so it is destroyed first.
    explicit EditorSetup(const QString& user) : fx_(true, user)
    {
        // The header joins statement, account, agency and bank, limited to account 100 and ordered
        // by movement date.
        header.SQL() = QStringList{
            QStringLiteral("SELECT EX.*, CC.NUMERO_CONTA, CC.NOME NOME_CONTA, BA.CODIGO_BANCO, BA.NOME NOME_BANCO,"),
            QStringLiteral("       AG.CODIGO_AGENCIA, AG.NOME NOME_AGENCIA"),
            QStringLiteral("  FROM TAVRO_FIN.EXTRATO_BANCARIO EX, TAVRO_FIN.CONTA_CORRENTE CC,"),
            QStringLiteral("       TAVRO_FIN.AGENCIA AG, TAVRO_FIN.BANCO BA"),
            QStringLiteral(" WHERE CC.SEQUENCIAL_CONTA_CORRENTE = EX.SEQUENCIAL_CONTA_CORRENTE"),
            QStringLiteral("   AND AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"),
            QStringLiteral("   AND BA.CODIGO_BANCO = AG.CODIGO_BANCO"),
            QStringLiteral("   AND EX.SEQUENCIAL_CONTA_CORRENTE = 100"),
            QStringLiteral(" ORDER BY EX.DATA_MOVIMENTO"),
        };
        updates.InsertSQL() = statement::extratoInsertSql();
        updates.ModifySQL() = statement::extratoModifySql();
        // With cached updates, header changes are held in the query and written through the
        // insert/modify SQL of updates. The first test checks the header row exists once a line is
        // added.
        header.setCachedUpdates(true);
        header.setUpdateObject(&updates);
        // Runs when NovoRegistro appends a header. It draws the id from the sequence and fixes
        // account, date 2026-03-10, SITUACAO 'A' and ORIGEM 'M'.
        header.OnNewRecord = [](db::Query& q) {
            q.FieldByName(QStringLiteral("ID_EXTRATO_BANCARIO"))
                ->setValue(ProximoSequencial(QStringLiteral("TAVRO_FIN.SQ_EXTRATO_BANCARIO")));
            q.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->setValue(fx::kContaMovimento);
            q.FieldByName(QStringLiteral("DATA_MOVIMENTO"))->setValue(QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
            q.FieldByName(QStringLiteral("SITUACAO"))->setAsString(QStringLiteral("A"));
            q.FieldByName(QStringLiteral("ORIGEM"))->setAsString(QStringLiteral("M"));
        };
        header.Open();
        // The editor asks these hooks rather than a list window: the company is always
        // kEmpresaMatriz.
        editor.List.codigoEmpresa = [] { return QVariant(fx::kEmpresaMatriz); };
        // Captures this and reads bloquear at each call, so a test can change the lock between
        // openings of the editor.
        editor.List.bloquearAlteracaoExtratoImp = [this] { return bloquear; };
    }

    // Moves the header to the given statement id. A failed ASSERT here only leaves this helper,
    // not the calling test.
    void at(int statement) { ASSERT_TRUE(header.Locate(QStringLiteral("ID_EXTRATO_BANCARIO"), {statement})); }
    // Checks row 0 only, enough for tests whose statement has a single line or whose columns are
    // all locked.
    bool editable(ItemColumn c) { return editor.DS_Item->flags(editor.DS_Item->index(0, int(c))) & Qt::ItemIsEditable; }
    // Fills the current item line with history, amount and species DEB. Passing QVariant() as
    // valor leaves the amount null, which the save refuses.
    void setLine(const QVariant& historico, const QVariant& valor)
    {
        editor.Q_Item.FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO"))->setValue(historico);
        editor.Q_Item.FieldByName(QStringLiteral("VALOR"))->setValue(valor);
        editor.Q_Item.FieldByName(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"))->setAsString(QStringLiteral("DEB"));
    }

    testsupport::ErpFixture fx_;
    fw::ScriptedInteraction ui;
    db::Query header;
    db::UpdateSql updates;
    // Zero means imported lines are not locked; tests set 0 or 1.
    QVariant bloquear = 0;
    TF_ExtratoBancarioDetalhe editor;
};

class Editor : public ::testing::Test, protected EditorSetup {
protected:
    Editor() : EditorSetup(QString::fromLatin1(fx::kUsuario)) {}
};

// One modal run covers the new header, a saved first line, a refused second line and the final
// save. The database is checked after the window closes.
TEST_F(Editor, NewStatementWithTwoLinesIsSavedAndARefusedLineKeepsTheWindowOpen)
{
    QVariant id;
    ui.onModal([&](QDialog&) {
        id = editor.MainTable->FieldByName(QStringLiteral("ID_EXTRATO_BANCARIO"))->AsVariant();
        EXPECT_FALSE(editor.AdrockDBDateTimeEdit1->isReadOnly());
        editor.AdrockDBDateTimeEdit1->setFocus();
        // The text is typed without leaving the field. The next step shows the add action taking
        // the typed date, not the stored 2026-03-10.
        editor.AdrockDBDateTimeEdit1->setText(QStringLiteral("15/03/2026")); // typed, field not left
        editor.b_AdicionaClick();  // stores the header first, with the typed date
        EXPECT_EQ(fx_.count(QStringLiteral("tavro_fin__extrato_bancario"),
                            QStringLiteral("id_extrato_bancario = ") + id.toString()), 1);
        setLine(10, 12.5);
        editor.Q_Item.Post();
        // Once a line is posted, the movement date can no longer be changed.
        EXPECT_TRUE(editor.AdrockDBDateTimeEdit1->isReadOnly());

        editor.b_AdicionaClick();
        setLine(10, QVariant());
        // The null amount makes the save refuse with a message. The dialog stays open and the line
        // stays in Insert.
        fw::guarded([&] { editor.B_GravaClick(); });
        EXPECT_EQ(ui.messageTexts(), QStringList{u("Valor inválido. !")});
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.Q_Item.State(), db::Query::State::Insert);

        editor.Q_Item.FieldByName(QStringLiteral("VALOR"))->setValue(7.25);
        fw::guarded([&] { editor.B_GravaClick(); });
        EXPECT_FALSE(editor.isVisible());
        return 0;
    });
    // Opens the editor for a new header. The callback registered above runs while it is modal.
    editor.NovoRegistro(&header);
    EXPECT_EQ(fx_.count(QStringLiteral("tavro_fin__extrato_bancario_item"),
                        QStringLiteral("id_extrato_bancario = ") + id.toString()), 2);
    // 12.5 + 7.25 = 19.75. All three values are exact in binary, so exact equality holds.
    EXPECT_EQ(fx_.sqliteValue(QStringLiteral("SELECT sum(valor) FROM tavro_fin__extrato_bancario_item "
                                             "WHERE id_extrato_bancario = ") + id.toString()).toDouble(), 19.75);
    EXPECT_EQ(fx_.sqliteValue(QStringLiteral("SELECT data_movimento FROM tavro_fin__extrato_bancario "
                                             "WHERE id_extrato_bancario = ") + id.toString()).toString(),
              QStringLiteral("2026-03-15 00:00:00"));
}

TEST_F(Editor, ConciliatedStatementIsReadOnly)
{
    at(fx::kExtratoConciliado);
    ui.onModal([&](QDialog&) {
        // The conciliated statement has one line, shown with its stored account and date.
        EXPECT_EQ(editor.Q_Item.RecordCount(), 1);
        EXPECT_EQ(editor.DBText_NumeroConta->text(), QStringLiteral("12345"));
        EXPECT_EQ(editor.AdrockDBDateTimeEdit1->text(), QStringLiteral("03/03/2026"));
        EXPECT_TRUE(editor.AdrockDBDateTimeEdit1->isReadOnly());
        EXPECT_TRUE(editor.Radio_Conciliado->isChecked());
        EXPECT_FALSE(editor.AdrockDBRadioGroup1->isEnabled());
        // Covers ItemColumn 0 through 8. No column of a conciliated line may be editable.
        for (int c = 0; c < 9; ++c)
            EXPECT_FALSE(editable(ItemColumn(c))) << c;
        EXPECT_FALSE(editor.b_Adiciona->isEnabled());
        EXPECT_FALSE(editor.b_Exclui->isEnabled());
        EXPECT_FALSE(editor.B_Grava->isEnabled());
        EXPECT_FALSE(editor.B_Novo->isEnabled());
        // Even a direct call to the add handler must not start a line.
        fw::guarded([&] { editor.b_AdicionaClick(); });
        EXPECT_EQ(editor.Q_Item.State(), db::Query::State::Browse);
        editor.B_SairClick();
        return 0;
    });
    // Consulting opens the editor read-only. Afterwards the single stored line of statement 9002
    // is unchanged.
    editor.ConsultaRegistro(&header);
    EXPECT_EQ(fx_.count(QStringLiteral("tavro_fin__extrato_bancario_item"),
                        QStringLiteral("id_extrato_bancario = 9002")), 1);
}

TEST_F(Editor, ImportedLinesFollowTheCompanyLock)
{
    at(fx::kExtratoAberto);
    // The same imported line is opened once unlocked and once locked, with the editor reopened
    // each time so the hook is read again.
    for (int lock : {0, 1}) {
        SCOPED_TRACE(lock);
        bloquear = lock;
        ui.onModal([&](QDialog&) {
            // With plano_contas_unificado left as seeded, the Empenho column is titled "Conta
            // Contábil". The delete test sets it to 0 and sees "Empenho".
            EXPECT_EQ(editor.DS_Item->headerData(int(ItemColumn::Empenho), Qt::Horizontal).toString(),
                      u("Conta Contábil"));
            EXPECT_TRUE(editor.Q_Item.Locate(QStringLiteral("ID_EXTRATO_BANCARIO_ITEM"), {fx::kItemPagamento}));
            // RecNo is 1-based, while model rows are 0-based.
            const int row = editor.Q_Item.RecNo() - 1;
            auto editableAt = [&](ItemColumn c) {
                return bool(editor.DS_Item->flags(editor.DS_Item->index(row, int(c))) & Qt::ItemIsEditable);
            };
            // On an imported line only the history follows the lock. Amount and document are never
            // editable, and account/commitment always is for history 11.
            EXPECT_EQ(editableAt(ItemColumn::Historico), lock == 0);
            EXPECT_FALSE(editableAt(ItemColumn::Valor));
            EXPECT_FALSE(editableAt(ItemColumn::Documento));
            EXPECT_TRUE(editableAt(ItemColumn::Empenho));  // history 11 allows it
            EXPECT_EQ(editor.b_Adiciona->isEnabled(), lock == 0);
            EXPECT_EQ(editor.b_Exclui->isEnabled(), lock == 0);
            EXPECT_TRUE(editor.b_Modifica->isEnabled());
            editor.B_SairClick();
            return 0;
        });
        editor.AlteraRegistro(&header);
    }
}

TEST_F(Editor, WithoutLinesNeitherANewLineStartsUnaskedNorADeleteHappens)
{
    at(fx::kExtratoSemLinhas);
    ui.onModal([&](QDialog&) {
        // No line action yet: a new line is refused without a word.
        fw::guarded([&] { editor.Q_Item.Append(); });
        EXPECT_EQ(editor.Q_Item.State(), db::Query::State::Browse);
        editor.b_ExcluiClick();
        editor.B_SairClick();
        return 0;
    });
    editor.AlteraRegistro(&header);
    // Only the delete attempt produced a message, and it is checked once the editor has closed.
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, u("Não existe nenhum registro para ser excluído!"));
    EXPECT_EQ(ui.messages()[0].caption, u(".:: Advertência ::."));
    EXPECT_EQ(ui.messages()[0].kind, fw::MessageKind::Warning);
}

} // namespace

namespace {

TEST_F(Editor, LeavingTheHistoryCellRefusesAnotherUndefinedCreditSetting)
{
    at(fx::kExtratoAberto);
    ui.onModal([&](QDialog&) {
        // The tariff line has history 10. Changing it to 21 changes the undefined-credit setting,
        // which the editor refuses.
        EXPECT_TRUE(editor.Q_Item.Locate(QStringLiteral("ID_EXTRATO_BANCARIO_ITEM"), {fx::kItemTarifa}));
        editor.b_ModificaClick();
        EXPECT_EQ(editor.Q_Item.State(), db::Query::State::Edit);
        const int row = editor.Q_Item.RecNo() - 1;
        EXPECT_EQ(editor.grd_Item->currentIndex().column(), int(ItemColumn::Historico));
        // setData accepts the new code; the check only runs when the current cell moves away.
        EXPECT_TRUE(editor.DS_Item->setData(editor.DS_Item->index(row, int(ItemColumn::Historico)), 21));
        editor.grd_Item->setCurrentIndex(editor.DS_Item->index(row, int(ItemColumn::Documento)));
        EXPECT_EQ(ui.messageTexts(),
                  QStringList{u("O Histórico não pode ser alterado pois o novo historico Gera Crédito Indefinido, "
                                "divergindo do anterior! Faça um novo lançamento")});
        // After the refusal the focus returns to the history cell, the field holds 10 again, and
        // the line stays in Edit.
        EXPECT_EQ(editor.grd_Item->currentIndex().column(), int(ItemColumn::Historico));
        EXPECT_EQ(editor.Q_Item.FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO"))->AsInteger(), 10);
        EXPECT_EQ(editor.Q_Item.State(), db::Query::State::Edit);
        editor.B_SairClick();
        return 0;
    });
    editor.AlteraRegistro(&header);
}

} // namespace

namespace {

TEST_F(Editor, DeletingALineRemovesItAtOnceWithoutAsking)
{
    // With the unified chart off, the column shows "Empenho".
    fx_.sqlite(QStringLiteral("UPDATE tavro__config_tavro SET plano_contas_unificado = 0"));
    at(fx::kExtratoAberto);
    ui.onModal([&](QDialog&) {
        EXPECT_EQ(editor.DS_Item->headerData(int(ItemColumn::Empenho), Qt::Horizontal).toString(),
                  QStringLiteral("Empenho"));
        EXPECT_TRUE(editor.Q_Item.Locate(QStringLiteral("ID_EXTRATO_BANCARIO_ITEM"), {fx::kItemDeposito}));
        // The delete happens at once, with no question, and is already in the database while the
        // window is open.
        editor.b_ExcluiClick();
        EXPECT_EQ(fx_.count(QStringLiteral("tavro_fin__extrato_bancario_item"),
                            QStringLiteral("id_extrato_bancario_item = 9102")), 0);
        editor.B_SairClick();
        return 0;
    });
    editor.AlteraRegistro(&header);
    EXPECT_TRUE(ui.messages().isEmpty());
    // Statement 9001 starts with four lines, so three remain.
    EXPECT_EQ(fx_.count(QStringLiteral("tavro_fin__extrato_bancario_item"),
                        QStringLiteral("id_extrato_bancario = 9001")), 3);
}

} // namespace

namespace {

TEST_F(Editor, HistoryLookupFillsTheNewLineWithItsDefaults)
{
    const LookupGlobals globals;
    at(fx::kExtratoAberto);
    ui.onModal([&](QDialog&) {
        editor.b_AdicionaClick();
        // This nested callback answers the lookup that the history button opens inside the
        // editor's modal run.
        ui.onModal([&](QDialog&) {
            F_PesquisaGlobal5->Word_Search->setText(QStringLiteral("PIX"));
            // A single match confirms the lookup without further input. kModalOk is returned as
            // the lookup's result.
            F_PesquisaGlobal5->B_Localiza->click();  // one row: confirmed at once
            return lookup::kModalOk;
        });
        editor.view_ItemCODIGO_HISTORICO_BANCARIOPropertiesButtonClick();
        auto value = [&](const char* name) { return editor.Q_Item.FieldByName(QString::fromLatin1(name))->AsString(); };
        // Choosing history 21 copies its defaults into the new line and moves focus on to
        // Documento, stepping over the filled Descrição.
        EXPECT_EQ(value("CODIGO_HISTORICO_BANCARIO"), QStringLiteral("21"));
        EXPECT_EQ(value("DESCRICAO"), QStringLiteral("PIX recebido"));
        EXPECT_EQ(value("CODIGO_ESPECIE_MOVIMENTO"), QStringLiteral("CRE"));
        EXPECT_EQ(value("DOCUMENTO"), QStringLiteral("."));
        EXPECT_EQ(value("CODIGO_OBJETO_CUSTO"), QStringLiteral("7002"));
        EXPECT_EQ(editor.grd_Item->currentIndex().column(), int(ItemColumn::Documento));
        ui.answer(fw::Button::No);  // a line with a history chosen is something to save: asked
        editor.B_SairClick();
        return 0;
    });
    editor.AlteraRegistro(&header);
    // Answering No to the close question discards the new line, so 9001 still has four lines.
    EXPECT_EQ(fx_.count(QStringLiteral("tavro_fin__extrato_bancario_item"),
                        QStringLiteral("id_extrato_bancario = 9001")), 4);
}

TEST_F(Editor, F3AndTheCellButtonOpenTheColumnsLookup)
{
    const LookupGlobals globals;
    at(fx::kExtratoAberto);
    // Opens the history cell's editor and returns it as a QLineEdit, or null when the focus widget
    // is something else.
    auto openEditor = [&]() -> QLineEdit* {
        editor.focusCell(ItemColumn::Historico);
        const QModelIndex historico = editor.grd_Item->currentIndex();
        editor.grd_Item->edit(historico);
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    };
    struct Way {
        const char* name;
        std::function<void()> press;
    };
    const Way ways[] = {
        {"F3 on the grid", [&] {
             editor.focusCell(ItemColumn::Historico);
             QTest::keyClick(editor.grd_Item, Qt::Key_F3);
         }},
        {"F3 in the cell editor", [&] {
             QLineEdit* cell = openEditor();
             ASSERT_NE(cell, nullptr);
             QTest::keyClick(cell, Qt::Key_F3);
         }},
        {"the cell's button", [&] {
             QLineEdit* cell = openEditor();
             ASSERT_NE(cell, nullptr);
             ASSERT_FALSE(cell->actions().isEmpty());
             // The line edit's first action is the cell's lookup button.
             cell->actions().constFirst()->trigger();
         }},
    };
    ui.onModal([&](QDialog& dialog) {
        EXPECT_TRUE(fwtest::showActive(dialog));
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            // Each way starts from a fresh new line and cancels it afterwards, so every way is
            // judged alone.
            editor.b_AdicionaClick();
            int lookups = 0;
            ui.onModal([&](QDialog&) {
                ++lookups;
                F_PesquisaGlobal5->Word_Search->setText(QStringLiteral("PIX"));
                F_PesquisaGlobal5->B_Localiza->click();
                return lookup::kModalOk;
            });
            way.press();
            // Each way must open exactly one lookup, and that lookup must set history 21.
            EXPECT_EQ(lookups, 1);
            EXPECT_EQ(editor.Q_Item.FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO"))->AsString(), QStringLiteral("21"));
            editor.Q_Item.Cancel();
        }
        // A column without a lookup lets F3 pass.
        editor.b_AdicionaClick();
        editor.focusCell(ItemColumn::Valor);
        // No lookup callback is registered here. A lookup opening would push the modal count past
        // four.
        QTest::keyClick(editor.grd_Item, Qt::Key_F3);
        editor.Q_Item.Cancel();
        editor.B_SairClick();
        return 0;
    });
    editor.AlteraRegistro(&header);
    // One editor run plus one lookup for each of the three ways.
    EXPECT_EQ(ui.modals().size(), 4) << "the editor and one lookup per way";
}

TEST_F(Editor, AHistoryChosenInTheLookupIsCheckedWhenTheFocusMovesOn)
{
    const LookupGlobals globals;
    at(fx::kExtratoAberto);
    ui.onModal([&](QDialog&) {
        EXPECT_TRUE(editor.Q_Item.Locate(QStringLiteral("ID_EXTRATO_BANCARIO_ITEM"), {fx::kItemTarifa}));
        // The history defaults are saved first, so the refusal below can be shown to leave them
        // all untouched.
        const QVariantList before = statement::historyDefaultsOf(editor.Q_Item);
        editor.b_ModificaClick();
        ui.onModal([&](QDialog&) {
            F_PesquisaGlobal5->Word_Search->setText(QStringLiteral("PIX"));
            F_PesquisaGlobal5->B_Localiza->click();
            return lookup::kModalOk;
        });
        // A lookup choice is checked like a typed one: 21 is refused against the line's history
        // 10.
        fw::guarded([&] { editor.view_ItemCODIGO_HISTORICO_BANCARIOPropertiesButtonClick(); });
        EXPECT_EQ(ui.messageTexts(),
                  QStringList{u("O Histórico não pode ser alterado pois o novo historico Gera Crédito Indefinido, "
                                "divergindo do anterior! Faça um novo lançamento")});
        EXPECT_EQ(editor.Q_Item.FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO"))->AsInteger(), 10);
        EXPECT_EQ(statement::historyDefaultsOf(editor.Q_Item), before);
        EXPECT_EQ(editor.grd_Item->currentIndex().column(), int(ItemColumn::Historico));
        editor.Q_Item.Cancel();
        editor.B_SairClick();
        return 0;
    });
    editor.AlteraRegistro(&header);
    // The refused choice never reached the database.
    EXPECT_EQ(fx_.sqliteValue(QStringLiteral("SELECT codigo_historico_bancario FROM tavro_fin__extrato_bancario_item "
                                             "WHERE id_extrato_bancario_item = %1").arg(fx::kItemTarifa)).toInt(), 10);
}

TEST_F(Editor, AnEmptyAmountRunsTheModifyActionWithItsAutomaticLineCheck)
{
    at(fx::kExtratoAberto);
    ui.onModal([&](QDialog&) {
        EXPECT_TRUE(editor.Q_Item.Locate(QStringLiteral("ID_EXTRATO_BANCARIO_ITEM"), {fx::kItemPagamento}));
        // The payment line has automatic origin and history 11, species DEB. Setting CRE and
        // clearing the amount breaks two rules at once.
        editor.Q_Item.Edit();  // automatic, history 11 (DEB)
        editor.Q_Item.FieldByName(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"))->setAsString(QStringLiteral("CRE"));
        editor.Q_Item.FieldByName(QStringLiteral("VALOR"))->Clear();
        fw::guarded([&] { editor.Q_Item.Post(); });
        // Both messages come from one Post, in this order: amount first, then the automatic-origin
        // species rule.
        EXPECT_EQ(ui.messageTexts(),
                  (QStringList{u("Valor inválido. !"),
                               u("Quando a Origem foi Automático, Só é pemitido alterar o Histórico para o mesmo tipo "
                                 "de Espécie do Histórico anterior. Verifique!")}));
        EXPECT_EQ(editor.Q_Item.State(), db::Query::State::Edit);
        // Focus lands on the amount cell, and the line stays in Edit for correction.
        EXPECT_EQ(editor.grd_Item->currentIndex().column(), int(ItemColumn::Valor));
        editor.Q_Item.Cancel();
        editor.B_SairClick();
        return 0;
    });
    editor.AlteraRegistro(&header);
}

TEST_F(Editor, EnterWalksTheCellsAndDownOnTheLastLineStartsANewOne)
{
    at(fx::kExtratoAberto);
    ui.onModal([&](QDialog& dialog) {
        EXPECT_TRUE(fwtest::showActive(dialog));
        QTableView* grid = editor.grd_Item;
        grid->setFocus();

        // Down on the last line before any line action: the new line is refused quietly.
        grid->setCurrentIndex(editor.DS_Item->index(editor.DS_Item->rowCount() - 1, int(ItemColumn::Historico)));
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(editor.Q_Item.State(), db::Query::State::Browse);

        // Enter: the next cell, Descrição stepped over, and from the last cell the next line.
        editor.b_ModificaClick();
        editor.Q_Item.Cancel();
        grid->setCurrentIndex(editor.DS_Item->index(0, int(ItemColumn::Historico)));
        QTest::keyClick(grid, Qt::Key_Return);
        // Enter from Historico skips Descrição and lands on Documento.
        EXPECT_EQ(grid->currentIndex().column(), int(ItemColumn::Documento));
        grid->setCurrentIndex(editor.DS_Item->index(0, editor.DS_Item->columnCount() - 1));
        QTest::keyClick(grid, Qt::Key_Return);
        // Enter on the last column wraps to column 0 of the next row.
        EXPECT_EQ(grid->currentIndex(), editor.DS_Item->index(1, 0));

        // Enter in a cell editor writes the cell and goes on.
        const int last = editor.DS_Item->rowCount() - 1;
        editor.b_AdicionaClick();
        editor.focusCell(ItemColumn::Valor);
        grid->edit(grid->currentIndex());
        auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        EXPECT_NE(cell, nullptr);
        if (cell) {
            cell->selectAll();
            // The comma is the decimal separator here, so "3,50" is read as 3.5.
            QTest::keyClicks(cell, QStringLiteral("3,50"));
            QTest::keyClick(cell, Qt::Key_Return);
        }
        EXPECT_DOUBLE_EQ(editor.Q_Item.FieldByName(QStringLiteral("VALOR"))->AsFloat(), 3.5);
        // Enter in the amount editor writes 3.5 and moves on to the account/commitment column.
        EXPECT_EQ(grid->currentIndex().column(), int(ItemColumn::Empenho));
        editor.Q_Item.Cancel();

        // With the insert permission, Down on the last line starts a new one.
        grid->setFocus();
        grid->setCurrentIndex(editor.DS_Item->index(last, int(ItemColumn::Historico)));
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(editor.Q_Item.State(), db::Query::State::Insert);
        editor.Q_Item.Cancel();
        editor.B_SairClick();
        return 0;
    });
    editor.AlteraRegistro(&header);
    EXPECT_TRUE(ui.messages().isEmpty());
}

} // namespace

namespace {

class EditorWithoutUpdateRight : public ::testing::Test, protected EditorSetup {
protected:
    // The user is switched to the restricted one before the fixture is built.
    EditorWithoutUpdateRight() : EditorSetup(QString::fromLatin1(fx::kUsuarioRestrito))
    {
        // The right is removed after the header has opened but before any test opens the editor.
        fx_.sqlite(QStringLiteral("UPDATE tavro__usuario_direito SET no_update = 1 WHERE usuario = 'USUARIO_RESTRITO'"));
    }
};

TEST_F(EditorWithoutUpdateRight, LinesAreReadOnly)
{
    at(fx::kExtratoAberto);
    ui.onModal([&](QDialog&) {
        for (int c = 0; c < 9; ++c)
            EXPECT_FALSE(editable(ItemColumn(c))) << c;
        EXPECT_FALSE(editor.b_Adiciona->isEnabled());
        // The handlers are called directly even though the buttons are disabled. They must still
        // leave the query in Browse and delete nothing.
        editor.b_AdicionaClick();
        editor.b_ExcluiClick();
        EXPECT_EQ(editor.Q_Item.State(), db::Query::State::Browse);
        editor.B_SairClick();
        return 0;
    });
    editor.AlteraRegistro(&header);
    EXPECT_EQ(fx_.count(QStringLiteral("tavro_fin__extrato_bancario_item"),
                        QStringLiteral("id_extrato_bancario = 9001")), 4);
}

} // namespace

namespace {

TEST_F(Editor, TypingAnInactiveCommitmentIsRefusedWhenTheCellIsLeft)
{
    at(fx::kExtratoAberto);
    ui.onModal([&](QDialog&) {
        EXPECT_TRUE(editor.Q_Item.Locate(QStringLiteral("ID_EXTRATO_BANCARIO_ITEM"), {fx::kItemTarifa}));
        editor.b_ModificaClick();
        const int row = editor.Q_Item.RecNo() - 1;
        const QModelIndex empenho = editor.DS_Item->index(row, int(ItemColumn::Empenho));
        editor.grd_Item->setCurrentIndex(empenho);
        editor.grd_Item->edit(empenho);
        // The open cell editor is found as a child of the grid.
        auto* cell = editor.grd_Item->findChild<QLineEdit*>();
        EXPECT_NE(cell, nullptr);
        if (cell) {
            cell->selectAll();
            // Commitment 5003 is an inactive one; the refusal only comes when the cell is left.
            QTest::keyClicks(cell, QStringLiteral("5003"));
        }
        editor.grd_Item->setCurrentIndex(editor.DS_Item->index(row, int(ItemColumn::ObjetoCusto)));
        EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Empenho Desativado!!")});
        // Focus goes back to the commitment cell, but the typed 5003 stays in the field, unlike
        // the history refusal above.
        EXPECT_EQ(editor.grd_Item->currentIndex().column(), int(ItemColumn::Empenho));
        EXPECT_EQ(editor.Q_Item.FieldByName(QStringLiteral("CODIGO_EMPENHO"))->AsString(), QStringLiteral("5003"));
        ui.answer(fw::Button::No);  // the typed code is a change: closing asks
        editor.B_SairClick();
        return 0;
    });
    editor.AlteraRegistro(&header);
}

} // namespace

namespace {

TEST_F(Editor, SavingDropsANewLineWithoutHistory)
{
    at(fx::kExtratoAberto);
    ui.onModal([&](QDialog&) {
        // The new line gets an amount but no history.
        editor.b_AdicionaClick();
        editor.Q_Item.FieldByName(QStringLiteral("VALOR"))->setValue(3.0);
        // Saving drops the line without a word and closes the window. The four stored lines are
        // unchanged.
        fw::guarded([&] { editor.B_GravaClick(); });
        EXPECT_FALSE(editor.isVisible());
        return 0;
    });
    editor.AlteraRegistro(&header);
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(fx_.count(QStringLiteral("tavro_fin__extrato_bancario_item"),
                        QStringLiteral("id_extrato_bancario = 9001")), 4);
}

} // namespace

namespace {

// Another user deletes a line while this one works on it: whatever writes the line says so
// and nothing is stored as if it were saved; the window stays open.
TEST_F(Editor, ALineAnotherUserDeletedIsNotSavedAsIfItWere)
{
    // The three ways a line can be written: saved from the window, posted by moving to another
    // line, or deleted.
    const struct {
        const char* name;
        std::function<void(TF_ExtratoBancarioDetalhe&)> act;
    } cases[] = {
        {"changed and saved",
         [](TF_ExtratoBancarioDetalhe& e) {
             e.b_ModificaClick();
             e.Q_Item.FieldByName(QStringLiteral("DOCUMENTO"))->setAsString(QStringLiteral("C1-NOVO"));
             fw::guarded([&] { e.B_GravaClick(); });
         }},
        {"changed and left for another line",
         [](TF_ExtratoBancarioDetalhe& e) {
             e.b_ModificaClick();
             e.Q_Item.FieldByName(QStringLiteral("DOCUMENTO"))->setAsString(QStringLiteral("C1-NOVO"));
             fw::guarded([&] { e.Q_Item.First(); });
         }},
        {"deleted", [](TF_ExtratoBancarioDetalhe& e) { fw::guarded([&] { e.b_ExcluiClick(); }); }},
    };
    for (const auto& c : cases) {
        fx_.sqlite(QStringLiteral("DELETE FROM tavro_fin__extrato_bancario_item WHERE id_extrato_bancario_item = 9901;"
                                  "INSERT INTO tavro_fin__extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario,"
                                  " codigo_historico_bancario, documento, valor, codigo_especie_movimento, origem)"
                                  " VALUES (9901, 9001, 20, 'C1', 5, 'CRE', 'M')"));
        ui.clear();
        at(fx::kExtratoAberto);
        ui.onModal([&](QDialog&) {
            EXPECT_TRUE(editor.Q_Item.Locate(QStringLiteral("ID_EXTRATO_BANCARIO_ITEM"), {9901}));
            // A separate session deletes the line while the editor has it open, so the editor's
            // write finds nothing to change.
            fx_.openAnotherSession()->Execute(
                QStringLiteral("delete from TAVRO_FIN.EXTRATO_BANCARIO_ITEM where ID_EXTRATO_BANCARIO_ITEM = 9901"));
            c.act(editor);
            EXPECT_EQ(ui.messageTexts(),
                      QStringList{u("O registro foi alterado ou excluído por outro usuário e a alteração não foi gravada. "
                                    "Feche a tela e abra-a de novo para ver o registro como está agora.")})
                << c.name;
            EXPECT_TRUE(editor.isVisible()) << c.name;
            // The failed write must not leave a transaction open on the editor's connection.
            EXPECT_FALSE(fx_.connection().InTransaction()) << c.name;
            // Drops the cached line change before closing, so the window closes without asking.
            editor.Q_Item.CancelUpdates();
            editor.B_SairClick();
            return 0;
        });
        editor.AlteraRegistro(&header);
        // The line stays deleted: no case stored it again.
        EXPECT_EQ(fx_.count(QStringLiteral("tavro_fin__extrato_bancario_item"),
                            QStringLiteral("id_extrato_bancario_item = 9901")), 0)
            << c.name;
    }
}

} // namespace

