/*
 * Tests a Qt table model that presents an open query, with no copy of its rows, through a view
 * attached to it. SetUp opens the four lines of one statement with an update object, shows two
 * captioned columns with VALOR formatted, and attaches a view. Each test then checks that the
 * model and the query agree: row counts across Close and Open, display versus edit roles, the
 * current row synced both ways, edits posting when the view leaves the row, a failing BeforePost
 * holding the row, read-only flags, the colour hook, header clicks and a query destroyed under the
 * model.
 */
#include "framework/dataset_model.h"

#include "db/field.h"
#include "db/query.h"
#include "db/update_sql.h"
#include "framework/failure.h"
#include "framework/scripted_interaction.h"
#include "tests/support/erp_fixture.h"

#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// Builds a column bound to a field by name, with a header caption; every other GridColumn member
// keeps its default, which leaves the column editable as the read-only test expects.
fw::GridColumn shown(const QString& field, const QString& caption) {
    fw::GridColumn c;
    c.fieldName = field;
    c.caption = caption;
    return c;
}

using testsupport::fx::kExtratoAberto;

// The lines of the open statement, editable through an update object.
class DatasetModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        q.SQL() << "SELECT ID_EXTRATO_BANCARIO_ITEM, DOCUMENTO, VALOR"
                << "  FROM TAVRO_FIN.EXTRATO_BANCARIO_ITEM"
                << " WHERE ID_EXTRATO_BANCARIO = :ID"
                << " ORDER BY ID_EXTRATO_BANCARIO_ITEM";
        // The parameter is bound before Open so the WHERE limits the rows to the lines of the open
        // statement.
        q.ParamByName("ID").AsFloat(kExtratoAberto);
        // The OLD_ parameter matches the row by its key as loaded, so the post writes back to the
        // line being edited.
        upd.ModifySQL() << "UPDATE TAVRO_FIN.EXTRATO_BANCARIO_ITEM SET DOCUMENTO = :DOCUMENTO, VALOR = :VALOR"
                        << " WHERE ID_EXTRATO_BANCARIO_ITEM = :OLD_ID_EXTRATO_BANCARIO_ITEM";
        // The update object is set before Open so the opened query can post edits through it.
        q.setUpdateObject(&upd);
        q.Open();
        model.setColumns({shown("DOCUMENTO", "Documento"), shown("VALOR", "Valor")});
        // Column 1 is the model's second shown column, VALOR, not the query's third field; the
        // mask turns 100 into "100,00".
        model.column(1).displayFormat = "###,###,##0.00";
        model.attach(&view);
    }

    testsupport::ErpFixture erp;
    db::Query q;
    db::UpdateSql upd;
    // Declared after the query and before the view, so the view is destroyed first and the model
    // goes before the query it points to; erp is constructed first so the database exists when
    // SetUp opens the query.
    fw::DatasetModel model{&q};
    QTableView view;
};

TEST_F(DatasetModelTest, ShowsRowsTypedAndFormatted) {
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Documento");
    // Row 1 is the second line: DisplayRole applies the mask, while EditRole keeps the raw double
    // for an editor.
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "100,00");
    EXPECT_EQ(model.data(model.index(1, 1), Qt::EditRole).typeId(), QMetaType::Double);
    EXPECT_TRUE(model.data(model.index(1, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    // The model follows the dataset's open state: closing empties it, reopening refills it.
    q.Close();
    EXPECT_EQ(model.rowCount(), 0);
    q.Open();
    EXPECT_EQ(model.rowCount(), 4);
}

TEST_F(DatasetModelTest, CurrentRowFollowsBothWays) {
    EXPECT_EQ(view.currentIndex().row(), 0);
    view.setCurrentIndex(model.index(2, 0));
    // RecNo counts from one, so view row 2 is record 3.
    EXPECT_EQ(q.RecNo(), 3);
    q.First();
    EXPECT_EQ(view.currentIndex().row(), 0);
    // Locate moves only the query; the model moves the view to row 3, the last line.
    ASSERT_TRUE(q.Locate("ID_EXTRATO_BANCARIO_ITEM", {testsupport::fx::kItemSemEspecie}));
    EXPECT_EQ(view.currentIndex().row(), 3);
}

TEST_F(DatasetModelTest, EditThroughTheViewPostsWhenLeavingTheRow) {
    int posts = 0;
    q.AfterPost = [&](db::Query&) { ++posts; };
    // setData puts the query in Edit without posting, and display reads the edit buffer, so 55.5
    // shows as "55,50".
    ASSERT_TRUE(model.setData(model.index(0, 1), 55.5));
    EXPECT_EQ(q.State(), db::Query::State::Edit);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "55,50"); // the edit buffer shows
    // Leaving the row posts once, returns to Browse and lands on record 2; the SQLite row of
    // kItemTarifa, which is row 0 here, then holds the new value.
    view.setCurrentIndex(model.index(1, 0));
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(q.State(), db::Query::State::Browse);
    EXPECT_EQ(q.RecNo(), 2);
    EXPECT_DOUBLE_EQ(erp.sqliteValue(QString("select valor from tavro_fin__extrato_bancario_item where "
                                             "id_extrato_bancario_item = %1").arg(testsupport::fx::kItemTarifa)).toDouble(), 55.5);
}

TEST_F(DatasetModelTest, FailingBeforePostKeepsTheEditAndTheRow) {
    // Messages are captured by the scripted interaction instead of appearing as dialogs.
    fw::ScriptedInteraction ui;
    q.BeforePost = [](db::Query&) { throw std::runtime_error("Documento obrigatório"); };
    ASSERT_TRUE(model.setData(model.index(0, 0), "X1"));
    // The move posts, BeforePost throws, its text is shown, and both the query and the view stay
    // on row 0 in Edit with "X1" kept.
    view.setCurrentIndex(model.index(2, 0));
    ASSERT_EQ(ui.messageTexts(), QStringList{"Documento obrigatório"});
    EXPECT_EQ(q.State(), db::Query::State::Edit);
    EXPECT_EQ(q.FieldByName("DOCUMENTO")->AsString(), "X1");
    EXPECT_EQ(q.RecNo(), 1);
    EXPECT_EQ(view.currentIndex().row(), 0);
}

TEST_F(DatasetModelTest, ReadOnlyColumnsAndModel) {
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    // A column's readOnly clears the editable flag, and setData then refuses without entering
    // Edit; setReadOnly on the model covers the other column too.
    model.column(0).readOnly = true;
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 0), "X"));
    EXPECT_EQ(q.State(), db::Query::State::Browse);
    model.setReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(DatasetModelTest, ColourHookAndTitleClicks) {
    // The hook gets row, column and selection and reads values by row through rowValue, not from
    // the current record; selection wins, and nullopt leaves ForegroundRole invalid. Row 1 holds
    // 100 and turns blue, row 2 is below 100 and gets no colour.
    model.setCellColour([&](int row, int, bool selected) -> std::optional<QColor> {
        if (selected) return QColor(Qt::white);
        if (q.rowValue(row, q.FieldByName("VALOR")->Index()).toDouble() >= 100) return QColor(Qt::blue);
        return std::nullopt;
    });
    EXPECT_EQ(model.data(model.index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_FALSE(model.data(model.index(2, 0), Qt::ForegroundRole).isValid());
    view.selectRow(2);
    EXPECT_EQ(model.data(model.index(2, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));

    QList<int> clicked;
    model.onTitleClick = [&](int column) { clicked << column; };
    // Emitting the header's signal directly reaches onTitleClick with the section index.
    emit view.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(clicked, QList<int>{1});
}

// Cached updates keep Append and Cancel off the database. While in Insert the model counts the
// appended row at index rows and shows its buffer, and Cancel drops it. Destroying the query
// leaves the model with no dataset and zero rows.
TEST(DatasetModel, InsertShowsTheNewRowAndDatasetGoneLeavesTheModelEmpty) {
    testsupport::ErpFixture erp;
    auto q = std::make_unique<db::Query>();
    q->SQL() << "SELECT CODIGO_BANCO FROM TAVRO_FIN.BANCO ORDER BY CODIGO_BANCO";
    q->setCachedUpdates(true);
    q->Open();
    fw::DatasetModel model(q.get());
    const int rows = model.rowCount();
    ASSERT_GT(rows, 0);
    q->Append();
    EXPECT_EQ(model.rowCount(), rows + 1);
    q->FieldByName("CODIGO_BANCO")->setAsInteger(999);
    EXPECT_EQ(model.data(model.index(rows, 0)).toString(), "999");
    q->Cancel();
    EXPECT_EQ(model.rowCount(), rows);
    q.reset();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.dataset(), nullptr);
}

} // namespace
