// The filter dialog through a list window's "Filtro", on a real ERP database file: the rows the
// re-opened list returns, hostile values, the keys of the condition rows.
#include "framework/filtro_global2.h"

#include "db/field.h"
#include "framework/data_grid.h"
#include "framework/dataset_model.h"
#include "framework/entry_grid5.h"
#include "framework/filter_statement.h"
#include "framework/scripted_interaction.h"
#include "tests/framework/window_helpers.h"
#include "tests/support/erp_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

namespace fx = testsupport::fx;

const QString kCriterionError = QStringLiteral("Erro no Critério de Seleção!");
const QString kDateError = QStringLiteral("Data Inválida!\nFormato válido : DD/MM/AAAA");

// The lines of account 100's statements: 9101 D1 12,34 02/03 · 9102 C1 100 02/03 · 9103 D2 7,66
// 02/03 · 9104 C9 50 03/03 · 9105 X1 1 02/03 · 9106 C0 3 27/02, and 9110 added by the tests
// (04/03, no document, 0,5, no history).
class TF_ListaItens : public TF_EntryGrid5 {
public:
    TF_ListaItens()
    {
        setWindowTitle("Lançamentos");
        MainTable->SQL() << "SELECT *"
                         << "FROM ("
                         << "SELECT I.ID_EXTRATO_BANCARIO_ITEM, I.DOCUMENTO, I.VALOR, E.DATA_MOVIMENTO, H.DESCRICAO"
                         << "  FROM TAVRO_FIN.HISTORICO_BANCARIO H,"
                         << "       TAVRO_FIN.EXTRATO_BANCARIO_ITEM I,"
                         << "       TAVRO_FIN.EXTRATO_BANCARIO E"
                         << " WHERE E.ID_EXTRATO_BANCARIO = I.ID_EXTRATO_BANCARIO"
                         << "   AND H.CODIGO_HISTORICO_BANCARIO (+) = I.CODIGO_HISTORICO_BANCARIO"
                         << "   AND E.SEQUENCIAL_CONTA_CORRENTE = :CONTA"
                         << " ORDER BY I.ID_EXTRATO_BANCARIO_ITEM"
                         << ")";
        MainTable->ParamByName("CONTA").AsFloat(fx::kContaMovimento);
        DBGrid1 = new fw::DataGrid(ClientArea);
        (new QVBoxLayout(ClientArea))->addWidget(DBGrid1);
        DS_MainTable->attach(DBGrid1);
        DS_MainTable->onTitleClick = [this](int column) { CliqueTitulo(*DS_MainTable, column); };
    }
    fw::DataGrid* DBGrid1;

    QList<int> ids()
    {
        QList<int> out;
        for (MainTable->First(); !MainTable->Eof(); MainTable->Next())
            out << int(MainTable->FieldByName("ID_EXTRATO_BANCARIO_ITEM")->AsInteger());
        return out;
    }
    QStringList criteria()
    {
        QStringList out;
        for (Q_Criterio_Filtro2->First(); !Q_Criterio_Filtro2->Eof(); Q_Criterio_Filtro2->Next()) {
            QStringList row;
            for (int i = 0; i < 5; ++i)
                row << Q_Criterio_Filtro2->Fields(i)->AsString();
            out << row.join('|');
        }
        return out;
    }
};

const QList<int> kAll{9101, 9102, 9103, 9104, 9105, 9106, 9110};

class Filtro : public ::testing::Test {
protected:
    testsupport::ErpFixture erp;
    fw::ScriptedInteraction ui;
    TF_ListaItens w;

    void SetUp() override
    {
        erp.sqlite("INSERT INTO tavro_fin__extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, "
                   "codigo_historico_bancario, documento, valor) VALUES (9110, 9003, NULL, NULL, 0.5)");
        w.FormShow();
    }

    // The window's "Filtro", its conditions replaced by these (written to the dialog's rows
    // as they are, also a field the lists would not offer), confirmed.
    void filter(const std::vector<fw::FilterCondition>& conditions)
    {
        ui.clear();
        ui.onModal([&](QDialog& d) {
            db::Query& c = static_cast<TF_FiltroGlobal2&>(d).Q_Criterio;
            c.Close();
            c.Open();
            for (const fw::FilterCondition& condition : conditions) {
                c.Append();
                const QString values[] = {condition.connector, condition.field, condition.op, condition.value1,
                                          condition.value2};
                for (int i = 0; i < 5; ++i)
                    c.Fields(i)->setAsString(values[i]);
                c.Post();
            }
            return TF_FiltroGlobal2::mrOk;
        });
        w.B_FiltroClick();
    }
};

} // namespace

TEST_F(Filtro, RowsOfTheReopenedList)
{
    using C = fw::FilterCondition;
    struct Case {
        const char* what;
        std::vector<C> conditions;
        QList<int> expected;
    } cases[] = {
        {"CONTENDO on a string", {{"E", "DOCUMENTO", "CONTENDO", "1", ""}}, {9101, 9102, 9105}},
        {"INICIADO", {{"E", "DOCUMENTO", "INICIADO", "C", ""}}, {9102, 9104, 9106}},
        {"FINALIZADO", {{"E", "DOCUMENTO", "FINALIZADO", "1", ""}}, {9101, 9102, 9105}},
        {"DIFERENTE leaves out nulls", {{"E", "DOCUMENTO", "DIFERENTE", "D1", ""}}, {9102, 9103, 9104, 9105, 9106}},
        {"MAIOR on a number", {{"E", "VALOR", "MAIOR", "10", ""}}, {9101, 9102, 9104}},
        {"MAIOR IGUAL with decimals", {{"E", "VALOR", "MAIOR IGUAL", "12,34", ""}}, {9101, 9102, 9104}},
        {"MENOR", {{"E", "VALOR", "MENOR", "1", ""}}, {9110}},
        {"MENOR IGUAL", {{"E", "VALOR", "MENOR IGUAL", "1", ""}}, {9105, 9110}},
        {"ENTRE numbers", {{"E", "VALOR", "ENTRE", "3", "12,34"}}, {9101, 9103, 9106}},
        {"IGUAL on a date", {{"E", "DATA_MOVIMENTO", "IGUAL", "02/03/2026", ""}}, {9101, 9102, 9103, 9105}},
        {"ENTRE dates", {{"E", "DATA_MOVIMENTO", "ENTRE", "3/3/2026", "31/03/2026"}}, {9104, 9110}},
        {"DENTRO texts", {{"E", "DOCUMENTO", "DENTRO", "'D1', 'C9'", ""}}, {9101, 9104}},
        {"DENTRO numbers", {{"E", "ID_EXTRATO_BANCARIO_ITEM", "DENTRO", "9101, 9.106", ""}}, {9101, 9106}},
        {"NULO", {{"E", "DESCRICAO", "NULO", "", ""}}, {9110}},
        {"E", {{"E", "DOCUMENTO", "INICIADO", "C", ""}, {"E", "VALOR", "MENOR", "60", ""}}, {9104, 9106}},
        {"OU, the first connector ignored",
         {{"OU", "DOCUMENTO", "INICIADO", "C", ""}, {"OU", "VALOR", "MENOR", "2", ""}},
         {9102, 9104, 9105, 9106, 9110}},
        {"no condition removes the filter", {}, kAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        filter(c.conditions);
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messageTexts().join(" / ").toStdString();
        EXPECT_EQ(w.ids(), c.expected);
        // One filter at a time, the statement's parameter still bound.
        EXPECT_LE(w.MainTable->SQL().filter("/* Clausula WHERE */").size(), 1);
        EXPECT_EQ(w.criteria().size(), int(c.conditions.size()));
    }
}

TEST_F(Filtro, FilteringAfterASortKeepsTheOrderAtTheEnd)
{
    emit w.DBGrid1->horizontalHeader()->sectionClicked(2); // VALOR
    filter({{"E", "DOCUMENTO", "INICIADO", "D", ""}});
    EXPECT_EQ(w.ids(), (QList<int>{9103, 9101}));
    filter({{"E", "VALOR", "MAIOR", "5", ""}});
    EXPECT_EQ(w.ids(), (QList<int>{9103, 9101, 9104, 9102}));
    const QStringList sql = w.MainTable->SQL();
    EXPECT_EQ(sql.filter("/* Clausula WHERE */").size(), 1);
    EXPECT_EQ(sql.mid(sql.size() - 2), (QStringList{"/* Clausula ORDER BY */", "ORDER BY \"VALOR\""}));
}

// Each value either matches exactly the row that holds that text or is refused; no value
// changes the statement, and no row of the table changes.
TEST_F(Filtro, HostileValuesMatchLiterallyOrAreRefused)
{
    const QStringList hostile{
        "'",
        "') OR ('1'='1",
        "x' OR '1'='1",
        "--",
        "a' --",
        "/* */",
        "*/ OR 1=1 /*",
        ";",
        "x'; DELETE FROM TAVRO_FIN.EXTRATO_BANCARIO_ITEM; --",
        "\\' OR 1=1 --",
        ":CONTA",
        "%",
        QString::fromUtf8("Dep\xc3\x83\xc2\xb3sito"),           // UTF-8 read as Latin-1
        QString::fromUtf8("\xef\xbc\x87 OR \xef\xbc\x87" "1\xef\xbc\x87=\xef\xbc\x87" "1"), // full-width quotes
    };
    int id = 9300;
    for (const QString& value : hostile) {
        QString quoted = value;
        quoted.replace("'", "''");
        erp.sqlite(QString("INSERT INTO tavro_fin__extrato_bancario_item (id_extrato_bancario_item, "
                           "id_extrato_bancario, documento, valor) VALUES (%1, 9003, '%2', 1)")
                       .arg(++id)
                       .arg(quoted));
    }
    const int items = erp.count("tavro_fin__extrato_bancario_item");
    const int statements = erp.count("tavro_fin__extrato_bancario");
    filter({});
    const QList<int> all = w.ids();
    ASSERT_EQ(all.size(), kAll.size() + hostile.size());

    id = 9300;
    for (const QString& value : hostile) {
        SCOPED_TRACE(value.toStdString());
        const QList<int> itsRow{++id};
        QString asListItem = value;
        asListItem = "'" + asListItem.replace("'", "''") + "'";

        filter({{"E", "DOCUMENTO", "IGUAL", value, ""}});
        EXPECT_TRUE(ui.messages().isEmpty());
        EXPECT_EQ(w.ids(), itsRow);

        filter({{"E", "DOCUMENTO", "DENTRO", asListItem + ", 'zz'", ""}});
        EXPECT_TRUE(ui.messages().isEmpty());
        EXPECT_EQ(w.ids(), itsRow);

        filter({});
        const struct {
            const char* field;
            const char* op;
            QString message;
        } refusals[] = {{"DOCUMENTO", "DENTRO", kCriterionError},
                        {"VALOR", "IGUAL", kCriterionError},
                        {"ID_EXTRATO_BANCARIO_ITEM", "DENTRO", kCriterionError},
                        {"DATA_MOVIMENTO", "MAIOR", kDateError}};
        for (const auto& r : refusals) {
            SCOPED_TRACE(r.field);
            filter({{"E", r.field, r.op, value, ""}});
            EXPECT_EQ(ui.messageTexts(), QStringList{r.message});
            EXPECT_EQ(w.ids(), all);              // the list as it was
            EXPECT_TRUE(w.criteria().isEmpty()); // and so are the conditions it remembers
        }
    }
    EXPECT_EQ(erp.count("tavro_fin__extrato_bancario_item"), items);
    EXPECT_EQ(erp.count("tavro_fin__extrato_bancario"), statements);
}

TEST_F(Filtro, AConditionOnAFieldTheListDoesNotHaveIsRefused)
{
    filter({{"E", "VALOR", "MAIOR", "10", ""}});
    const QStringList sql = w.MainTable->SQL();
    filter({{"E", "VALOR_DEBITO", "MAIOR", "10", ""}});
    EXPECT_EQ(ui.messageTexts(), QStringList{kCriterionError});
    EXPECT_EQ(w.MainTable->SQL(), sql);
    EXPECT_EQ(w.ids(), (QList<int>{9101, 9102, 9104}));
    EXPECT_EQ(w.criteria(), QStringList{"E|VALOR|MAIOR|10|"}); // the ones that made the filter
}

TEST_F(Filtro, CancelChangesNothingAndClosingTheWindowDropsTheFilter)
{
    filter({{"E", "VALOR", "MAIOR", "10", ""}});
    ui.onModal([](QDialog& d) {
        auto& dialog = static_cast<TF_FiltroGlobal2&>(d);
        EXPECT_EQ(dialog.conditionCount(), 1);
        dialog.deleteCondition();
        return TF_FiltroGlobal2::mrCancel;
    });
    w.B_FiltroClick();
    EXPECT_EQ(w.ids(), (QList<int>{9101, 9102, 9104}));
    EXPECT_EQ(w.criteria().size(), 1);

    // Closing forgets the conditions, and with them the filter: shown again, the list is whole.
    w.show();
    w.close();
    w.FormShow();
    EXPECT_TRUE(w.criteria().isEmpty());
    EXPECT_EQ(w.ids(), kAll);
}

// Ctrl+F, the navigator, typed field and operator names, Tab, typed values and the value
// boxes that each operator opens or locks.
TEST_F(Filtro, ConditionsTypedWithTheKeyboard)
{
    ASSERT_TRUE(fwtest::showActive(w));
    ui.onModal([&](QDialog& d) {
        auto& f = static_cast<TF_FiltroGlobal2&>(d);
        EXPECT_TRUE(fwtest::showActive(f));
        EXPECT_EQ(f.windowTitle(), "Filtro");
        EXPECT_EQ(f.conditionCount(), 0);
        // A list searches what is typed within the keyboard interval as one text: a person
        // choosing again pauses first.
        auto retype = [](QComboBox* list, const char* text) {
            list->setFocus();
            QTest::qWait(QApplication::keyboardInputInterval() + 50);
            QTest::keyClicks(list, text);
        };
        auto add = [&](const char* field, const char* op) -> const TF_FiltroGlobal2::ConditionRow& {
            QTest::mouseClick(f.DBNavigator1Insert, Qt::LeftButton);
            const auto& row = f.conditionRow(f.conditionCount() - 1);
            EXPECT_EQ(QApplication::focusWidget(), row.field);
            QTest::keyClicks(row.field, field);
            QTest::keyClick(row.field, Qt::Key_Tab);
            QTest::keyClicks(row.op, op);
            QTest::keyClick(row.op, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), row.value1);
            return row;
        };

        QTest::mouseClick(f.DBNavigator1Insert, Qt::LeftButton);
        const auto& first = f.conditionRow(0);
        EXPECT_EQ(QApplication::focusWidget(), first.field);
        EXPECT_EQ(first.connector->currentText(), "E"); // a new row's defaults
        EXPECT_EQ(first.field->currentText(), "ID_EXTRATO_BANCARIO_ITEM");
        EXPECT_EQ(first.op->currentText(), "IGUAL");
        EXPECT_FALSE(first.value1->isReadOnly());
        EXPECT_TRUE(first.value2->isReadOnly());
        QTest::keyClicks(first.field, "DOC");
        QTest::keyClick(first.field, Qt::Key_Tab);
        QTest::keyClicks(first.op, "CONT");
        QTest::keyClick(first.op, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), first.value1);
        QTest::keyClicks(first.value1, "1");

        const auto& second = add("VAL", "ENT");
        EXPECT_FALSE(second.value2->isReadOnly());
        QTest::keyClicks(second.value1, "5");
        QTest::keyClick(second.value1, Qt::Key_Tab);
        QTest::keyClicks(second.value2, "60");
        retype(second.connector, "O");
        EXPECT_EQ(second.connector->currentText(), "OU");

        const auto& third = add("DESC", "MAIOR");
        QTest::keyClicks(third.value1, "x");
        retype(third.op, "NU"); // "NULO": both values cleared and locked
        EXPECT_EQ(third.op->currentText(), "NULO");
        EXPECT_TRUE(third.value1->text().isEmpty());
        EXPECT_TRUE(third.value1->isReadOnly());
        EXPECT_EQ(third.value1->cursor().shape(), Qt::ForbiddenCursor);
        QTest::keyClicks(third.value1, "y");
        EXPECT_TRUE(third.value1->text().isEmpty());

        const auto& fourth = add("VAL", "ENT");
        QTest::keyClicks(fourth.value1, "1");
        QTest::keyClick(fourth.value1, Qt::Key_Tab);
        QTest::keyClicks(fourth.value2, "2");
        retype(fourth.op, "IG"); // not "ENTRE": the second value goes
        EXPECT_EQ(fourth.value2->text(), "");
        EXPECT_EQ(f.currentCondition(), 3);
        QTest::mouseClick(f.DBNavigator1Delete, Qt::LeftButton);
        EXPECT_EQ(f.conditionCount(), 3);

        QTest::mouseClick(f.B_OK, Qt::LeftButton);
        return f.result();
    });
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messageTexts().join(" / ").toStdString();
    EXPECT_EQ(w.criteria(), (QStringList{"E|DOCUMENTO|CONTENDO|1|", "OU|VALOR|ENTRE|5|60", "E|DESCRICAO|NULO||"}));
    // DOCUMENTO LIKE '%1%' OR (VALOR BETWEEN 5 AND 60 AND DESCRICAO IS NULL), as SQL reads it.
    EXPECT_EQ(w.ids(), (QList<int>{9101, 9102, 9105}));

    // Next time the dialog starts from them; Esc cancels.
    ASSERT_TRUE(fwtest::showActive(w));
    ui.onModal([&](QDialog& d) {
        auto& f = static_cast<TF_FiltroGlobal2&>(d);
        EXPECT_TRUE(fwtest::showActive(f));
        EXPECT_EQ(f.conditionCount(), 3);
        EXPECT_EQ(f.conditionRow(1).value2->text(), "60");
        EXPECT_TRUE(f.conditionRow(2).value1->isReadOnly());
        QTest::keyClick(f.conditionRow(0).value1, Qt::Key_Escape);
        return f.result();
    });
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(w.criteria().size(), 3);
    EXPECT_EQ(w.ids(), (QList<int>{9101, 9102, 9105}));
}
