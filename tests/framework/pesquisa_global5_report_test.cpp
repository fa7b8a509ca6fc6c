// The report lookup on a real ERP database file, offscreen: what Open returns after marks,
// searches and the active panel, and how its parameters reset.
#include "lookup/pesquisa_global5_report.h"

#include "framework/data_grid.h"
#include "framework/scripted_interaction.h"
#include "tests/framework/window_helpers.h"
#include "tests/support/erp_fixture.h"

#include "db/database.h"
#include "db/erp/demo_data.h"
#include "db/erp/session.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Histories of the fixture, in code order: 10, 11, 20, 21, 30. mark is the SEL expression.
QString historias(const QString& mark = "0", const QString& where = QString())
{
    // where is inserted between FROM and ORDER BY, so it must be empty or a whole WHERE clause.
    // The SEL column always comes first, which multiple selection requires.
    return "SELECT " + mark + " SEL, CODIGO_HISTORICO_BANCARIO \"Código\", DESCRICAO \"Descrição\" "
           "FROM TAVRO_FIN.HISTORICO_BANCARIO " + where + " ORDER BY CODIGO_HISTORICO_BANCARIO";
}

// Banks 1, 237 and 748; 748 is the inactive one.
const QString kBancos = "SELECT CODIGO_BANCO \"Banco\", NOME \"Nome\", DECODE(CODIGO_BANCO, 748, 0, 1) ATIVO "
                        "FROM TAVRO_FIN.BANCO ORDER BY CODIGO_BANCO";

using Act = std::function<int(TF_PesquisaGlobal5Report&)>;

// Indexes the grid's own model; with marks shown, column 0 is the mark column.
QModelIndex cell(TF_PesquisaGlobal5Report& d, int row, int column)
{
    return d.DBGrid1->model()->index(row, column);
}

void click(TF_PesquisaGlobal5Report& d, int row, int column)
{
    // Clicks the middle of the cell as drawn, so the row must be on screen for the click to land.
    QTest::mouseClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, d.DBGrid1->visualRect(cell(d, row, column)).center());
}

// Open is expected to put these fields back to a default-constructed TParametrosPesquisa after
// every return, whether confirmed, cancelled or failed; this compares them field by field.
bool sameAsReset(const TParametrosPesquisa& p)
{
    const TParametrosPesquisa reset;
    return p.Sql == reset.Sql && p.ResultField == reset.ResultField && p.DefaultField == reset.DefaultField &&
           p.DefaultOperator == reset.DefaultOperator && p.nomeCampoAtivo == reset.nomeCampoAtivo &&
           p.Style == reset.Style && p.utilizaMultiplasSelecao == reset.utilizaMultiplasSelecao;
}

// fx is declared first, so it is built before the dialog and outlives it. One dialog serves every
// opening in a test.
class Report : public ::testing::Test {
protected:
    testsupport::ErpFixture fx;
    fw::ScriptedInteraction ui;
    TF_PesquisaGlobal5Report dialog;

    // Sets the three parameters that the cases vary and runs the dialog through ui.onModal. After
    // every opening, whatever its outcome, it checks that the parameters were reset and Query
    // closed. ResultField counts the data columns from 1 and leaves SEL out.
    std::optional<QStringList> open(const QString& sql, bool multiple, const Act& act, int resultField = 1)
    {
        dialog.parametrosPesquisa.Sql = sql;
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = multiple;
        dialog.parametrosPesquisa.ResultField = resultField;
        ui.onModal([&](QDialog&) {
            // A search of one row confirms as soon as the dialog runs: then it never gets active.
            dialog.activateWindow();
            QTest::qWaitFor([&] { return dialog.isActiveWindow() || !dialog.isVisible(); });
            // qWaitFor gives up after its default timeout, so a dialog that neither activates nor
            // closes still reaches act. A dialog that already closed by itself reports its own
            // result, and act is never called.
            return dialog.isVisible() ? act(dialog) : dialog.result();
        });
        const std::optional<QStringList> out = dialog.Open();
        EXPECT_TRUE(sameAsReset(dialog.parametrosPesquisa));
        EXPECT_FALSE(dialog.Query.Active());
        return out;
    }
};

// Confirms with the OK button and hands back the dialog's result.
int ok(TF_PesquisaGlobal5Report& d)
{
    QTest::mouseClick(d.B_OK, Qt::LeftButton);
    return d.result();
}

} // namespace

// Every case opens with multiple selection on. nullopt means cancelled; an empty list means
// confirmed with nothing marked.
TEST_F(Report, MultipleSelectionResults)
{
    struct Case {
        const char* what;
        QString sql;
        Act act;
        std::optional<QStringList> expected;
        int resultField = 1;
    } cases[] = {
        {"marked by the statement", historias("DECODE(CODIGO_HISTORICO_BANCARIO, 11, 1, 21, 1, 0)"), ok,
         QStringList{"11", "21"}},
        {"Inverter Seleção returns to the current row", historias("DECODE(CODIGO_HISTORICO_BANCARIO, 11, 1, 21, 1, 0)"),
         [](TF_PesquisaGlobal5Report& d) {
             // Rows 1 and 3 (codes 11 and 21) start marked. Inverting marks 10, 20 and 30 and
             // returns to the current row, which Query counts from 1, so row 2 is RecNo 3.
             d.DBGrid1->setCurrentIndex(cell(d, 2, 1));
             QTest::mouseClick(d.b_InverterSelecao, Qt::LeftButton);
             EXPECT_EQ(d.Query.RecNo(), 3);
             EXPECT_EQ(d.DBGrid1->currentIndex().row(), 2);
             return ok(d);
         },
         QStringList{"10", "20", "30"}},
        {"Selecionar Todos, the second data column", historias(),
         [](TF_PesquisaGlobal5Report& d) {
             // All five rows are marked, and ResultField 2 returns the description rather than the
             // code.
             QTest::mouseClick(d.b_SelecionarTodos, Qt::LeftButton);
             return ok(d);
         },
         QStringList{"Tarifas bancárias", "Pagamento a fornecedor", "Depósito", "PIX recebido", "Estorno sem espécie"}, 2},
        {"Desmarcar Todos, then a double click marks and confirms", historias("1"),
         [](TF_PesquisaGlobal5Report& d) {
             // Every row starts marked by the statement. After clearing, the double click marks
             // row 3 alone (code 21) and confirms.
             QTest::mouseClick(d.b_DesmarcarTodos, Qt::LeftButton);
             EXPECT_FALSE(d.isMarked(0));
             d.DBGrid1->setCurrentIndex(cell(d, 3, 2));
             emit d.DBGrid1->doubleClicked(cell(d, 3, 2));
             return d.result();
         },
         QStringList{"21"}},
        {"a click on the mark and Space toggle, Enter in the grid confirms", historias(),
         [](TF_PesquisaGlobal5Report& d) {
             EXPECT_TRUE(d.isActiveWindow());
             // Row 1 is marked, and row 4 is marked and then unmarked again. Space then marks the
             // current row 2, so codes 11 and 20 come back when Enter confirms from the grid.
             click(d, 1, 0);
             click(d, 4, 0);
             click(d, 4, 0);
             d.DBGrid1->setFocus();
             d.DBGrid1->setCurrentIndex(cell(d, 2, 1));
             QTest::keyClick(d.DBGrid1, Qt::Key_Space);
             EXPECT_TRUE(d.isMarked(2));
             QTest::keyClick(d.DBGrid1, Qt::Key_Return);
             return d.result();
         },
         QStringList{"11", "20"}},
        {"nothing marked: an empty list", historias(), ok, QStringList{}},
        {"one row returned by the statement, unmarked", historias("0", "WHERE CODIGO_HISTORICO_BANCARIO = 21"),
         [](TF_PesquisaGlobal5Report&) { return 0; }, QStringList{"21"}},
        {"a search that finds one row, unmarked", historias("0"),
         [](TF_PesquisaGlobal5Report& d) {
             // Only one description contains "pix", and a search that finds a single row confirms
             // with it, marked or not.
             QTest::keyClicks(d.Word_Search, "pix");
             QTest::keyClick(d.Word_Search, Qt::Key_Return);
             d.Word_Search->clear(); // the text carries over to the next opening
             return d.result();
         },
         QStringList{"21"}},
        {"Esc cancels", historias("1"),
         [](TF_PesquisaGlobal5Report& d) {
             QTest::keyClick(d.DBGrid1, Qt::Key_Escape);
             return d.result();
         },
         std::nullopt},
        {"more than nine data columns: the eleventh is returned",
         "SELECT 0 SEL, 1 C1, 2 C2, 3 C3, 4 C4, 5 C5, 6 C6, 7 C7, 8 C8, 9 C9, 10 C10, 11 C11 FROM DUAL",
         [](TF_PesquisaGlobal5Report&) { return 0; }, QStringList{"11"}, 11},
    };
    // The dialog is reused across cases, so each case must leave it closed and any typed search
    // text cleared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(open(c.sql, true, c.act, c.resultField), c.expected);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(Report, MarkColumnAndButtonsOnlyForMultipleSelection)
{
    EXPECT_EQ(open(historias(), true,
                   [](TF_PesquisaGlobal5Report& d) {
                       // Marks bring the buttons panel and a blank 41-pixel first column. SEL is
                       // left out of the search field list, which starts on the description with
                       // the Contendo operator.
                       EXPECT_TRUE(d.pnlMultiplasSelecao->isVisible());
                       EXPECT_FALSE(d.pnlAtivo->isVisible());
                       EXPECT_EQ(d.DBGrid1->model()->headerData(0, Qt::Horizontal).toString().trimmed(), "");
                       EXPECT_EQ(d.DBGrid1->columnWidth(0), 41);
                       EXPECT_EQ(d.ComboBox1->count(), 2); // SEL is not offered for searching
                       EXPECT_EQ(d.ComboBox1->currentText(), "Descrição");
                       EXPECT_EQ(d.ComboBox2->currentText(), "Contendo");
                       EXPECT_EQ(QApplication::focusWidget(), d.Word_Search);
                       return ok(d);
                   }),
              QStringList{});

    // Single selection: the current row's value; no marks to set.
    const QString sql = "SELECT CODIGO_HISTORICO_BANCARIO \"Código\", DESCRICAO \"Descrição\" "
                        "FROM TAVRO_FIN.HISTORICO_BANCARIO ORDER BY 1";
    EXPECT_EQ(open(sql, false,
                   [](TF_PesquisaGlobal5Report& d) {
                       // Without marks the panel is hidden, and OK returns the current row's
                       // ResultField column: row 2, the description "Depósito".
                       EXPECT_FALSE(d.pnlMultiplasSelecao->isVisible());
                       EXPECT_EQ(d.ComboBox1->count(), 2);
                       d.DBGrid1->setCurrentIndex(cell(d, 2, 1));
                       return ok(d);
                   },
                   2),
              QStringList{"Depósito"});
}

TEST_F(Report, ActiveAndInactiveRows)
{
    QList<int> banks;
    EXPECT_EQ(open(kBancos, false,
                   [&](TF_PesquisaGlobal5Report& d) {
                       // ATIVO makes the active panel appear, showing only the active rows, banks
                       // 1 and 237. The column itself is hidden and cannot be searched.
                       EXPECT_TRUE(d.pnlAtivo->isVisible());
                       EXPECT_TRUE(d.chkAtivos->isChecked());
                       EXPECT_FALSE(d.chkInativos->isChecked());
                       EXPECT_TRUE(d.DBGrid1->isColumnHidden(2)); // ATIVO
                       EXPECT_EQ(d.ComboBox1->findText("ATIVO"), -1);
                       EXPECT_EQ(d.Query.RecordCount(), 2);

                       // With both boxes checked, all three banks show. The inactive one is drawn
                       // red, an active one black, and the current row white over the highlight
                       // colour the grid sets.
                       QTest::mouseClick(d.chkInativos, Qt::LeftButton); // both: every row
                       EXPECT_EQ(d.Query.RecordCount(), 3);
                       d.DBGrid1->setCurrentIndex(cell(d, 0, 1));
                       EXPECT_EQ(cell(d, 2, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
                       EXPECT_EQ(cell(d, 1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
                       EXPECT_EQ(cell(d, 0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
                       EXPECT_EQ(d.DBGrid1->palette().color(QPalette::Highlight), QColor(10, 36, 106));

                       // Leaving only the inactive rows gives the single row 748, which confirms
                       // the dialog by itself, as a one-row search does.
                       QTest::mouseClick(d.chkAtivos, Qt::LeftButton);   // only the inactive one:
                       return d.result();                                 // confirmed at once
                   }),
              QStringList{"748"});

    EXPECT_EQ(open(kBancos, false,
                   [&](TF_PesquisaGlobal5Report& d) {
                       // Each opening starts again with only the active box checked, so unchecking
                       // it leaves neither. An information message follows, the two active rows
                       // stay and the dialog stays open.
                       QTest::mouseClick(d.chkAtivos, Qt::LeftButton); // neither
                       EXPECT_EQ(ui.messages().size(), 1);
                       EXPECT_EQ(ui.messages().value(0).kind, fw::MessageKind::Information);
                       EXPECT_EQ(ui.messages().value(0).text, "Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
                       EXPECT_EQ(d.Query.RecordCount(), 2); // the rows as they were
                       EXPECT_TRUE(d.isVisible());
                       return ok(d);
                   }),
              QStringList{"1"});
}

TEST_F(Report, TheActiveColumnByItsMention)
{
    // Named only in the statement's condition, delivered by "*": the panel is there.
    const QString inCondition = "SELECT X.* FROM (SELECT CODIGO_BANCO \"Banco\", NOME \"Nome\", "
                                "DECODE(CODIGO_BANCO, 748, 0, 1) ATIVO FROM TAVRO_FIN.BANCO) X WHERE X.ATIVO >= 0";
    // ATIVO reaches the grid only through X.* and is named just in the condition, yet it still
    // brings the panel and the filter: two of the three banks.
    EXPECT_EQ(open(inCondition, false,
                   [](TF_PesquisaGlobal5Report& d) {
                       EXPECT_TRUE(d.pnlAtivo->isVisible());
                       EXPECT_EQ(d.Query.RecordCount(), 2);
                       return ok(d);
                   }),
              QStringList{"1"});
    // The word without such a column: no panel, and the rows all there.
    const QString wordOnly = "SELECT CODIGO_BANCO \"Banco\", NOME \"Nome (inativo?)\" FROM TAVRO_FIN.BANCO ORDER BY 1";
    // The alias holds "inativo" but there is no ATIVO column, so there is no panel and no filter.
    EXPECT_EQ(open(wordOnly, false,
                   [](TF_PesquisaGlobal5Report& d) {
                       EXPECT_FALSE(d.pnlAtivo->isVisible());
                       EXPECT_EQ(d.Query.RecordCount(), 3);
                       return ok(d);
                   }),
              QStringList{"1"});
}

TEST_F(Report, CancelAndFailedOpeningsResetTheParameters)
{
    // The cancelled opening still shows with the combos set from these parameters, returns nullopt
    // and resets the parameters.
    dialog.parametrosPesquisa = {historias("1"), 2, 1, 4, "ATIVO", pgSingle, true};
    ui.onModal([&](QDialog&) {
        EXPECT_EQ(dialog.ComboBox1->currentText(), "Código");
        EXPECT_EQ(dialog.ComboBox2->currentText(), "=");
        QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton);
        return dialog.result();
    });
    EXPECT_EQ(dialog.Open(), std::nullopt);
    EXPECT_TRUE(sameAsReset(dialog.parametrosPesquisa));

    struct Case {
        const char* what;
        TParametrosPesquisa p;
    } failures[] = {
        {"refused statement", {"SELECT NADA FROM TAVRO_FIN.NAO_EXISTE", 1, 2, 3, "", pgWordSearch, false}},
        {"no SEL first", {"SELECT 1 A, 0 SEL FROM DUAL", 1, 2, 3, "", pgWordSearch, true}},
        {"result column beyond the statement", {historias(), 3, 2, 3, "", pgWordSearch, true}},
        {"result column 0", {historias(), 0, 2, 3, "", pgWordSearch, false}},
    };
    // Each failure returns nullopt without showing the dialog or any message, yet still resets the
    // parameters. historias() has two data columns, so ResultField 3 and ResultField 0 both fall
    // outside it.
    for (const Case& c : failures) {
        SCOPED_TRACE(c.what);
        dialog.parametrosPesquisa = c.p;
        EXPECT_EQ(dialog.Open(), std::nullopt);
        EXPECT_TRUE(sameAsReset(dialog.parametrosPesquisa));
    }
    EXPECT_EQ(ui.modals().size(), 1); // only the cancelled one was shown
    EXPECT_TRUE(ui.messages().isEmpty());
}

// Builds the demo database in a scratch directory. A screenshot of the dialog goes to
// EXTRATO_SHOTS or, when that is unset, to the scratch directory, which is removed along with it.
TEST(Look, ReportLookupOnTheDemo)
{
    QTemporaryDir scratch;
    const QString dir = qEnvironmentVariable("EXTRATO_SHOTS", scratch.path());
    QDir().mkpath(dir);
    const QString path = QDir(scratch.path()).filePath("demo.db");
    db::erp::createDatabase(path, true, QDate(2026, 12, 15));
    const auto connection = db::erp::openErpDatabase(path);
    db::Database database("Data_Base");
    database.AdoptHandle(connection.get());
    fw::ScriptedInteraction ui;
    TF_PesquisaGlobal5Report dialog;
    dialog.resize(640, 400);
    // The statement pre-marks account 2, and ATIVO comes from C.ATIVA, so eight active accounts
    // show until the inactive one is let in.
    dialog.parametrosPesquisa.Sql =
        "SELECT DECODE(C.SEQUENCIAL_CONTA_CORRENTE, 2, 1, 0) SEL, C.SEQUENCIAL_CONTA_CORRENTE \"Código\", "
        "C.NOME \"Descrição\", C.NUMERO_CONTA \"Conta\", A.CODIGO_AGENCIA \"Agência\", A.CODIGO_BANCO \"Banco\", "
        "DECODE(C.ATIVA, 'S', 1, 0) ATIVO FROM TAVRO_FIN.CONTA_CORRENTE C, TAVRO_FIN.AGENCIA A "
        "WHERE A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA ORDER BY 2";
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    ui.onModal([&](QDialog&) {
        EXPECT_EQ(dialog.Query.RecordCount(), 8); // the active accounts
        QTest::mouseClick(dialog.chkInativos, Qt::LeftButton);
        EXPECT_EQ(dialog.Query.RecordCount(), 9);
        // The click marks the account on row 3, so Open returns its code 4 along with the
        // pre-marked 2. Row 5 holds the closed account, drawn red.
        click(dialog, 3, 0);
        dialog.DBGrid1->setCurrentIndex(cell(dialog, 4, 1));
        EXPECT_EQ(cell(dialog, 5, 2).data().toString(), "BB Antiga (encerrada)");
        EXPECT_EQ(cell(dialog, 5, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QApplication::processEvents();
        // Pending events are handled first so the grab shows the clicks and the new current row.
        EXPECT_TRUE(dialog.grab().save(QDir(dir).filePath("pesquisa_global5_report.png")));
        return ok(dialog);
    });
    EXPECT_EQ(dialog.Open(), (QStringList{"2", "4"}));
}
