// The lookup dialogs on a real ERP database file: searches, sorts and keys, offscreen.
#include "lookup/pesquisa_global.h"
#include "lookup/pesquisa_global2.h"
#include "lookup/pesquisa_global5.h"
#include "lookup/statement_wrapper.h"

#include "framework/data_grid.h"
#include "framework/scripted_interaction.h"
#include "tests/support/erp_fixture.h"
#include "window_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Histories of the fixture: 10 Tarifas bancárias, 11 Pagamento a fornecedor, 20 Depósito,
// 21 PIX recebido, 30 Estorno sem espécie.
const QString kHistorias = QStringLiteral(
    "SELECT CODIGO_HISTORICO_BANCARIO \"Código\", DESCRICAO \"Descrição\" "
    "FROM TAVRO_FIN.HISTORICO_BANCARIO");

// Walks the query from First until Eof, reading the named field as an integer. The cursor is left
// at Eof, so any RecNo check must come before this call.
QList<int> codes(db::Query& q, const QString& field = QStringLiteral("Código")) {
    QList<int> out;
    for (q.First(); !q.Eof(); q.Next())
        out.append(int(q.FieldByName(field)->AsInteger()));
    return out;
}

// Codes that the wrapped statement with this search returns through the real engine.
QList<int> search(const QString& column, lookup::CaseMode mode, const QString& op, const QString& text) {
    db::Query q;
    q.SQL() = lookup::wrapStatement(kHistorias, QStringLiteral("Código"));
    const lookup::Filter f = lookup::searchFilter(column, mode, op, text);
    lookup::replaceFilter(q.SQL(), f.line);
    q.ParamByName(lookup::kSearchParam).AsString(f.value);
    q.Open();
    return codes(q);
}

// Counts the lines that contain the marker; it is used to prove a filter replaces the old one
// instead of adding a second.
int countLines(const QStringList& lines, const QString& marker) {
    return int(std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(marker); }));
}

} // namespace

// ">" "9" returns every code because codes are compared as numbers, so 10 > 9, while as text "10"
// would sort before "9". "a%o" finds only 11, the one description with an "a" followed later by an
// "o", so % also keeps its wildcard meaning.
TEST(LookupStatement, OperatorsAndCaseModesOnRealRows) {
    testsupport::ErpFixture fx;
    using M = lookup::CaseMode;
    const QString desc = QStringLiteral("Descrição"), code = QStringLiteral("Código");
    struct Case {
        QString column;
        M mode;
        QString op, text;
        QList<int> expected;
    } cases[] = {
        {desc, M::Upper, "Iniciado", "  pa  ", {11}},            // trimmed, upper-cased
        {desc, M::Upper, "Contendo", "ós", {20}},                // Unicode upper on both sides
        {desc, M::Lower, "Finalizado", "CIE", {30}},
        {desc, M::Identical, "Contendo", "pix", {}},             // case-sensitive as it stands
        {desc, M::Identical, "Iniciado", "P_X", {21}},           // the user's _ keeps its meaning
        {desc, M::Identical, "Contendo", "a%o", {11}},
        {code, M::Identical, "=", "20", {20}},
        {code, M::Identical, "<", "11", {10}},
        {code, M::Identical, "<=", "11", {10, 11}},
        {code, M::Identical, ">", "9", {10, 11, 20, 21, 30}},   // compared as numbers
        {code, M::Identical, ">=", "21", {21, 30}},
        {code, M::Identical, "<>", "20", {10, 11, 21, 30}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search(c.column, c.mode, c.op, c.text), c.expected)
            << c.op.toStdString() << " " << c.text.toStdString();
    // An operator outside the supported set throws instead of building a predicate.
    EXPECT_THROW(lookup::predicate("LIKE", "x"), std::invalid_argument);
}

TEST(LookupStatement, FilterAndSortReplaceOnlyTheirOwnLines) {
    // The sort column " A " is trimmed and quoted; the statement is wrapped as a subquery, with
    // marker lines for the filter and the sort.
    QStringList lines = lookup::wrapStatement("SELECT 1 \"A\" FROM DUAL", " A ");
    EXPECT_EQ(lines.last(), "ORDER BY \"A\"");
    lookup::replaceFilter(lines, "WHERE \"A\" = :P");
    lookup::replaceFilter(lines, "WHERE \"A\" = :Q");
    lookup::replaceSort(lines, lookup::sortLine("B\"C"));
    lookup::replaceSort(lines, lookup::sortLine("D"));
    EXPECT_EQ(lines, (QStringList{"SELECT * FROM (", "SELECT 1 \"A\" FROM DUAL", ")",
                                  lookup::kWhereMarker, "WHERE \"A\" = :Q", lookup::kOrderByMarker,
                                  "ORDER BY \"D\""}));
    // A quote inside a column name is doubled: B"C becomes "B""C".
    EXPECT_EQ(lookup::sortLine("B\"C"), "ORDER BY \"B\"\"C\"");
}

// Members are built in declaration order, so the database exists before the dialog. type() picks
// the upper-case mode unless another radio button is given.
class Lookup5 : public ::testing::Test {
protected:
    testsupport::ErpFixture fx;
    fw::ScriptedInteraction ui;
    TF_PesquisaGlobal5 dialog;

    void type(const QString& text, const QString& op, QRadioButton* mode = nullptr) {
        dialog.Word_Search->setText(text);
        dialog.ComboBox2->setCurrentText(op);
        (mode ? mode : dialog.RadioMaiuscula)->setChecked(true);
    }
};

TEST_F(Lookup5, QuoteInTheSearchFindsTheRowAndCannotChangeTheStatement) {
    fx.sqlite("INSERT INTO tavro_fin__historico_bancario (codigo_historico_bancario, descricao) "
              "VALUES (40, 'Banco d''Oeste'), (41, 'Outro banco')");
    ui.onModal([&](QDialog&) {
        // The quotes are bound as data, so no row matches and the dialog stays open.
        type("x' OR '1'='1", "Contendo");
        dialog.B_Localiza->click();
        EXPECT_EQ(dialog.Query.RecordCount(), 0);
        EXPECT_TRUE(dialog.isVisible());
        // "d'o" matches only code 40, and a single-row result closes the dialog at once. The SQL
        // still contains no quote because the value is bound.
        type("d'o", "Contendo");
        dialog.B_Localiza->click();  // exactly one row: confirmed at once
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.Query.SQL().join("\n").contains('\''));
        return dialog.result();
    });
    EXPECT_EQ(dialog.Open(kHistorias, 1, 2, 3, pgWordSearch).toInt(), 40);
    // Open returns code 40 from the confirmed row and leaves the query closed.
    EXPECT_FALSE(dialog.Query.Active());
}

TEST_F(Lookup5, SortKeepsTheFilterAndSearchKeepsTheSort) {
    ui.onModal([&](QDialog&) {
        type("a", "Contendo");
        dialog.B_Localiza->click();
        EXPECT_EQ(codes(dialog.Query), (QList<int>{10, 11}));
        // Sorting by description puts 11 (Pagamento) before 10 (Tarifas), and the "a" filter still
        // holds.
        dialog.DBGrid1->horizontalHeader()->sectionClicked(1);  // "Descrição"
        EXPECT_EQ(codes(dialog.Query), (QList<int>{11, 10}));
        type("e", "Contendo");
        dialog.B_Localiza->click();
        // A new search moves the cursor back to the first row and keeps the description sort; the
        // single WHERE line shows the old filter was replaced.
        EXPECT_EQ(dialog.Query.RecNo(), 1);
        EXPECT_EQ(codes(dialog.Query), (QList<int>{20, 30, 21, 11}));
        EXPECT_EQ(dialog.DBGrid1->model()->rowCount(), 4);
        EXPECT_EQ(countLines(dialog.Query.SQL(), lookup::kWhereMarker), 1);
        return lookup::kModalCancel;
    });
    EXPECT_TRUE(dialog.Open(kHistorias, 1, 2, 3, pgWordSearch).isNull());
}

// The ROWID column is hidden and is not offered in ComboBox1, which holds only the two other
// columns. Clicking "Nome" sorts by name, and confirming takes the first row, 748.
TEST_F(Lookup5, RowidIsHiddenAndNotOfferedButCountsForTheResult) {
    ui.onModal([&](QDialog&) {
        EXPECT_TRUE(dialog.DBGrid1->isColumnHidden(0));
        EXPECT_FALSE(dialog.DBGrid1->isColumnHidden(1));
        EXPECT_EQ(dialog.ComboBox1->count(), 2);
        EXPECT_EQ(dialog.ComboBox1->currentText(), "Nome");
        EXPECT_EQ(dialog.ComboBox2->currentText(), "Contendo");
        dialog.DBGrid1->horizontalHeader()->sectionClicked(2);  // "Nome"
        return lookup::kModalOk;
    });
    // Banks by name: BANCO COOPERATIVO (748) first.
    EXPECT_EQ(dialog.Open("SELECT ROWID, CODIGO_BANCO \"Banco\", NOME \"Nome\" FROM TAVRO_FIN.BANCO",
                          2, 3, 3, pgWordSearch).toInt(), 748);
}

// Confirming an empty result gives null. The dialog keeps its text, mode and enabled button into
// the next Open.
TEST_F(Lookup5, EmptyResultConfirmedIsNullAndStateCarriesOver) {
    ui.onModal([&](QDialog&) {
        type("nada assim", "Iniciado", dialog.RadioIdentico);
        dialog.B_Localiza->click();
        return lookup::kModalOk;
    });
    EXPECT_TRUE(dialog.Open(kHistorias, 1, 2, 1, pgWordSearch).isNull());
    ui.onModal([&](QDialog&) {
        EXPECT_EQ(dialog.Word_Search->text(), "nada assim");
        EXPECT_TRUE(dialog.RadioIdentico->isChecked());
        EXPECT_TRUE(dialog.B_Localiza->isEnabled());
        EXPECT_EQ(dialog.Query.RecordCount(), 5);  // a new opening starts unfiltered
        // The sort argument " Descrição " is trimmed before it goes into the ORDER BY line.
        EXPECT_EQ(dialog.Query.SQL().last(), "ORDER BY \"Descrição\"");
        return lookup::kModalCancel;
    });
    EXPECT_TRUE(dialog.Open(kHistorias, 1, 2, 1, pgWordSearch, " Descrição ").isNull());
    // Clearing the search text disables B_Localiza.
    dialog.Word_Search->clear();
    EXPECT_FALSE(dialog.B_Localiza->isEnabled());
}

// With pgSingle, Panel1 is hidden and Pesquisar1 is disabled; confirming returns the first row's
// text.
TEST_F(Lookup5, SingleStyleHidesTheSearch) {
    ui.onModal([&](QDialog&) {
        EXPECT_FALSE(dialog.Panel1->isVisible());
        EXPECT_FALSE(dialog.Pesquisar1->isEnabled());
        return lookup::kModalOk;
    });
    EXPECT_EQ(dialog.Open(kHistorias, 2, 1, 1, pgSingle).toString(), "Tarifas bancárias");
}

// A statement that fails throws inside Open before any dialog is shown.
TEST_F(Lookup5, RejectedStatementFailsBeforeShowing) {
    EXPECT_ANY_THROW(dialog.Open("SELECT NADA FROM TAVRO_FIN.NAO_EXISTE", 1, 1, 1, pgWordSearch));
    EXPECT_TRUE(ui.modals().isEmpty());
}

TEST_F(Lookup5, KeysF3SearchesEnterConfirmsEscCancels) {
    ui.onModal([&](QDialog&) {
        EXPECT_TRUE(fwtest::showActive(dialog));
        EXPECT_EQ(QApplication::focusWidget(), dialog.Word_Search);
        type("pix", "Iniciado");
        // F3 runs the search. The single result (21) is confirmed and closes the dialog.
        QTest::keyClick(dialog.Word_Search, Qt::Key_F3);  // one row: confirmed
        return dialog.result();
    });
    EXPECT_EQ(dialog.Open(kHistorias, 1, 2, 1, pgWordSearch).toInt(), 21);

    ui.onModal([&](QDialog&) {
        EXPECT_TRUE(fwtest::showActive(dialog));
        type("o", "Contendo");
        // Return in the search box also searches. With several rows the dialog stays open and
        // focus stays on the search box.
        QTest::keyClick(dialog.Word_Search, Qt::Key_Return);  // several rows: stays open
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), dialog.Word_Search);
        dialog.DBGrid1->setFocus();
        // Down moves from the first row to the second, and Return confirms it, giving 20.
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Down);    // 11, 20, 30: the second
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
        return dialog.result();
    });
    EXPECT_EQ(dialog.Open(kHistorias, 1, 2, 1, pgWordSearch).toInt(), 20);

    ui.onModal([&](QDialog&) {
        EXPECT_TRUE(fwtest::showActive(dialog));
        // Escape in the grid cancels, so Open returns null.
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Escape);
        return dialog.result();
    });
    EXPECT_TRUE(dialog.Open(kHistorias, 1, 2, 1, pgWordSearch).isNull());
}

TEST_F(Lookup5, DoubleClickConfirmsTheRow) {
    ui.onModal([&](QDialog&) {
        EXPECT_TRUE(fwtest::showActive(dialog));
        // Emitting doubleClicked directly does not move the current row, so the confirmed row is
        // the first one, code 10.
        dialog.DBGrid1->doubleClicked(dialog.DBGrid1->model()->index(2, 1));
        return dialog.result();
    });
    // The query is closed before Open, so Open starts from a closed query.
    dialog.Query.Close();
    EXPECT_EQ(dialog.Open(kHistorias, 1, 2, 1, pgWordSearch).toInt(), 10); // first row stays current
}

// Unlike the Lookup5 dialog, this one shows ROWID and offers it first, and a single-row search
// keeps the dialog open.
TEST(Lookup2, ContainsFirstRowidShownAndOneRowStaysOpen) {
    testsupport::ErpFixture fx;
    fw::ScriptedInteraction ui;
    TF_PesquisaGlobal2 dialog;
    ui.onModal([&](QDialog&) {
        EXPECT_EQ(dialog.ComboBox2->currentText(), "Contendo");
        EXPECT_EQ(dialog.ComboBox1->itemText(0), "ROWID");
        EXPECT_FALSE(dialog.DBGrid1->isColumnHidden(0));
        dialog.ComboBox1->setCurrentText("Nome");
        dialog.Word_Search->setText("coop");
        dialog.B_Pesquisa->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.Query.RecordCount(), 1);
        return lookup::kModalOk;
    });
    EXPECT_EQ(dialog.Open("SELECT ROWID, CODIGO_BANCO \"Banco\", NOME \"Nome\" FROM TAVRO_FIN.BANCO",
                          2, 2, 1, pgWordSearch).toInt(), 748);
}

// The caller's statement carries its own :WordSearch parameter. Open empties the search box on
// show, so all five rows come back.
TEST(LookupPrepared, WordSearchParameterAndSortToggle) {
    testsupport::ErpFixture fx;
    fw::ScriptedInteraction ui;
    TF_PesquisaGlobal dialog;
    dialog.Query.SQL() = QStringList{
        "SELECT CODIGO_HISTORICO_BANCARIO \"Código\", DESCRICAO \"Descrição\"",
        "FROM TAVRO_FIN.HISTORICO_BANCARIO WHERE UPPER(DESCRICAO) LIKE :WordSearch"};
    dialog.ResultField = 2;
    ui.onModal([&](QDialog&) {
        EXPECT_EQ(dialog.Query.RecordCount(), 5);  // the box was emptied on show
        dialog.Word_Search->setText("ce");
        // "ce" matches FORNECEDOR (11) and RECEBIDO (21).
        dialog.B_Pesquisa->click();                // "Conteúdo"
        EXPECT_EQ(codes(dialog.Query), (QList<int>{11, 21}));
        // The first click on column 0 sorts ascending and the second sorts descending.
        dialog.DBGrid1->horizontalHeader()->sectionClicked(0);
        EXPECT_EQ(codes(dialog.Query), (QList<int>{11, 21}));
        dialog.DBGrid1->horizontalHeader()->sectionClicked(0);
        EXPECT_EQ(codes(dialog.Query), (QList<int>{21, 11}));
        dialog.RadioIniciado->setChecked(true);
        dialog.Word_Search->setText("pa");
        dialog.B_Pesquisa->click();
        EXPECT_EQ(codes(dialog.Query), (QList<int>{11}));
        return lookup::kModalOk;
    });
    EXPECT_EQ(dialog.Open().toString(), "Pagamento a fornecedor");
    // ResultField 2 picks the description, and GetResults(1) reads the code of the same row.
    EXPECT_EQ(dialog.GetResults(1).toInt(), 11);
    // The statement keeps its two lines, so sorting and searching leave the caller's SQL as it
    // was.
    EXPECT_EQ(dialog.Query.SQL().size(), 2);  // the caller's statement as it was

}

// Saves a shot of the lookup dialog over a join of accounts and branches, taken with some search
// text typed.
TEST(Look, LookupDialog) {
    // Without EXTRATO_SHOTS the windows still render, into a scratch folder.
    QTemporaryDir scratch;
    const QString dir = qEnvironmentVariable("EXTRATO_SHOTS", scratch.path());
    QDir().mkpath(dir);
    testsupport::ErpFixture fx;
    fw::ScriptedInteraction ui;
    TF_PesquisaGlobal5 dialog;
    ui.onModal([&](QDialog&) {
        dialog.Word_Search->setText("a");
        // The button is enabled by hand so that the picture shows it active.
        dialog.B_Localiza->setEnabled(true);
        EXPECT_TRUE(dialog.grab().save(QDir(dir).filePath("pesquisa_global5.png")));
        return lookup::kModalCancel;
    });
    dialog.Open("SELECT C.SEQUENCIAL_CONTA_CORRENTE \"Código\", C.NOME \"Descrição\", "
                "C.NUMERO_CONTA \"Conta\", A.CODIGO_AGENCIA \"Agência\" "
                "FROM TAVRO_FIN.CONTA_CORRENTE C, TAVRO_FIN.AGENCIA A "
                "WHERE A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA", 1, 2, 3, pgWordSearch);
}
