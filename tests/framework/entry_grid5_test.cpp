#include "framework/entry_grid5.h"

#include "db/field.h"
#include "framework/data_grid.h"
#include "framework/dataset_model.h"
#include "framework/scripted_interaction.h"
#include "tests/framework/window_helpers.h"
#include "tests/support/erp_fixture.h"

#include <QAction>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

namespace fx = testsupport::fx;

// A list of one account's statements, sorted by title clicks on its grid.
class TF_ListaTeste : public TF_EntryGrid5 {
public:
    explicit TF_ListaTeste(int conta) {
        setWindowTitle("Extratos");
        MainTable->SQL() << "SELECT ID_EXTRATO_BANCARIO, DATA_MOVIMENTO, SITUACAO"
                         << "  FROM TAVRO_FIN.EXTRATO_BANCARIO"
                         << " WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA";
        MainTable->ParamByName("CONTA").AsFloat(conta);
        DBGrid1 = new fw::DataGrid(ClientArea);
        (new QVBoxLayout(ClientArea))->addWidget(DBGrid1);
        DS_MainTable->attach(DBGrid1);
        DS_MainTable->onTitleClick = [this](int column) { CliqueTitulo(*DS_MainTable, column); };
        Grid = DBGrid1;
    }
    fw::DataGrid* DBGrid1;
};

void setRights(testsupport::ErpFixture& erp, int noInsert, int noDelete) {
    erp.sqlite(QString("UPDATE tavro__usuario_direito SET no_insert = %1, no_delete = %2 WHERE usuario = '%3'")
                   .arg(noInsert).arg(noDelete).arg(fx::kUsuario));
}

struct Enabling {
    const char* what;
    int conta, noInsert, noDelete;
    bool novo, altera, exclui, imprime;
};

TEST(EntryGrid5, ButtonsAndMenuFollowRightsAndRows) {
    const Enabling cases[] = {
        {"all rights", fx::kContaMovimento, 0, 0, true, true, true, true},
        {"no delete right", fx::kContaMovimento, 0, 1, true, true, false, true},
        {"no insert right", fx::kContaMovimento, 1, 0, false, true, true, true},
        {"empty list", fx::kContaInativa, 0, 0, true, false, false, false},
        {"empty list, no insert", fx::kContaInativa, 1, 0, false, false, false, false},
    };
    for (const Enabling& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ErpFixture erp;
        setRights(erp, c.noInsert, c.noDelete);
        TF_ListaTeste w(c.conta);
        w.FormShow();
        EXPECT_EQ(w.B_Novo->isEnabled(), c.novo);
        EXPECT_EQ(w.B_Altera->isEnabled(), c.altera);
        EXPECT_EQ(w.B_Exclui->isEnabled(), c.exclui);
        EXPECT_EQ(w.B_Print->isEnabled(), c.imprime);
        EXPECT_EQ(w.Novo1->isEnabled(), c.novo);
        EXPECT_EQ(w.Altera1->isEnabled(), c.altera);
        EXPECT_EQ(w.Exclui1->isEnabled(), c.exclui);
        EXPECT_EQ(w.Imprime1->isEnabled(), c.imprime);
        EXPECT_FALSE(w.B_Filtro->isEnabled());
        EXPECT_FALSE(w.Filtro1->isEnabled());
    }
}

TEST(EntryGrid5, DeletingTheLastRowDisablesAlterDeleteAndPrint) {
    testsupport::ErpFixture erp;
    TF_ListaTeste w(fx::kContaSemDigito); // one statement
    w.FormShow();
    ASSERT_EQ(w.MainTable->RecordCount(), 1);
    ASSERT_TRUE(w.B_Exclui->isEnabled());
    w.MainTable->Delete(); // cached: nothing written
    EXPECT_FALSE(w.B_Altera->isEnabled());
    EXPECT_FALSE(w.Exclui1->isEnabled());
    EXPECT_FALSE(w.Imprime1->isEnabled());
}

TEST(EntryGrid5, HiddenButtonsKeepTheirState) {
    testsupport::ErpFixture erp;
    TF_ListaTeste w(fx::kContaMovimento);
    w.B_Print->hide();
    w.B_Print->setEnabled(false);
    w.FormShow();
    EXPECT_FALSE(w.B_Print->isEnabled());
    EXPECT_FALSE(w.Imprime1->isEnabled());
    EXPECT_TRUE(w.B_Altera->isEnabled());
}

TEST(EntryGrid5, FailingRightsQueryLeavesTheListClosed) {
    testsupport::ErpFixture erp;
    fw::ScriptedInteraction ui;
    TF_ListaTeste w(fx::kContaMovimento);
    erp.sqlite("DROP TABLE tavro__usuario_direito");
    w.show(); // FormShow runs guarded: the failure reaches the handler
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(w.MainTable->State(), db::Query::State::Inactive);
}

TEST(EntryGrid5, TitleClicksKeepOneWhereMarkerAndOnlyTheLastOrderBy) {
    testsupport::ErpFixture erp;
    TF_ListaTeste w(fx::kContaMovimento);
    w.FormShow();
    const int rows = w.MainTable->RecordCount();
    emit w.DBGrid1->horizontalHeader()->sectionClicked(2); // SITUACAO
    emit w.DBGrid1->horizontalHeader()->sectionClicked(1); // DATA_MOVIMENTO
    const QStringList sql = w.MainTable->SQL();
    EXPECT_EQ(sql.filter("/* Clausula WHERE */").size(), 1);
    EXPECT_EQ(sql.filter("/* Clausula ORDER BY */").size(), 1);
    EXPECT_EQ(sql.filter("ORDER BY").size(), 2); // the marker and one clause
    EXPECT_EQ(sql.last(), "ORDER BY \"DATA_MOVIMENTO\"");
    // Reopened with the parameter it had, in the new order.
    ASSERT_EQ(w.MainTable->RecordCount(), rows);
    QDateTime previous;
    for (w.MainTable->First(); !w.MainTable->Eof(); w.MainTable->Next()) {
        const QDateTime d = w.MainTable->FieldByName("DATA_MOVIMENTO")->AsDateTime();
        EXPECT_LE(previous, d);
        previous = d;
    }
}

TEST(EntryGrid5, GridViewTitleClickTogglesTheDirection) {
    testsupport::ErpFixture erp;
    TF_ListaTeste w(fx::kContaMovimento);
    w.FormShow();
    w.DBGrid1->setCurrentIndex(w.DS_MainTable->index(0, 0));
    w.CliqueTituloCxGrid(*w.DBGrid1);
    EXPECT_EQ(w.MainTable->SQL().last(), "ORDER BY \"ID_EXTRATO_BANCARIO\" ASC");
    w.DBGrid1->setCurrentIndex(w.DS_MainTable->index(0, 0));
    w.CliqueTituloCxGrid(*w.DBGrid1);
    EXPECT_EQ(w.MainTable->SQL().last(), "ORDER BY \"ID_EXTRATO_BANCARIO\" DESC");
    EXPECT_EQ(w.MainTable->FieldByName("ID_EXTRATO_BANCARIO")->AsInteger(), fx::kExtratoForaPeriodo);
}

TEST(EntryGrid5, OrderByMarkerKeepsAWhereMarkerAlreadyThere) {
    QStringList sql{"SELECT * FROM T", "/* Clausula WHERE */", "AND X = 1", "/* Clausula ORDER BY */", "ORDER BY \"A\""};
    fw::setOrderByMarker(sql, "B\"C");
    EXPECT_EQ(sql, (QStringList{"SELECT * FROM T", "/* Clausula WHERE */", "AND X = 1", "/* Clausula ORDER BY */",
                                "ORDER BY \"B\"\"C\""}));
}

TEST(EntryGrid5, CriteriaRowsetLivesInMemoryUntilTheWindowCloses) {
    testsupport::ErpFixture erp;
    TF_ListaTeste w(fx::kContaMovimento);
    w.FormShow();
    db::Query& c = *w.Q_Criterio_Filtro2;
    ASSERT_EQ(c.State(), db::Query::State::Browse);
    EXPECT_EQ(c.RecordCount(), 0);
    EXPECT_EQ(c.FieldCount(), 5);
    c.Append();
    c.FieldByName("CAMPO")->setAsString("SITUACAO");
    c.FieldByName("VALOR1")->setAsString("A");
    c.Post();
    EXPECT_EQ(c.RecordCount(), 1);
    w.close();
    EXPECT_EQ(c.State(), db::Query::State::Inactive);
}

TEST(EntryGrid5, CaptionsFollowTheLanguageAndMenuClicksTheButton) {
    testsupport::ErpFixture erp;
    TF_ListaTeste w(fx::kContaMovimento);
    fw::LanguageDispatcher::main().setActiveLanguage(fw::English);
    EXPECT_EQ(w.B_Exclui->text(), "&Delete");
    EXPECT_EQ(w.Altera1->text(), "&Edit");
    EXPECT_EQ(w.ListingTitle(), "ReportExtratos");
    fw::LanguageDispatcher::main().setActiveLanguage(fw::Portuguese);
    EXPECT_EQ(w.B_Localiza->text(), "&Localiza");
    EXPECT_EQ(w.ListingTitle(), "Listagem Extratos");
    EXPECT_EQ(w.Exclui1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));

    w.FormShow();
    QStringList printed;
    TF_EntryGrid5::setDefaultListing([&](QTableView& grid, const QString& title) {
        printed << title + QString(" %1 rows").arg(grid.model()->rowCount());
    });
    w.Imprime1->trigger();
    TF_EntryGrid5::setDefaultListing(nullptr);
    EXPECT_EQ(printed, QStringList{"Listagem Extratos 4 rows"});
}

TEST(EntryGrid5, EnterInTheLastGridColumnWrapsToTheFirst) {
    testsupport::ErpFixture erp;
    TF_ListaTeste w(fx::kContaMovimento);
    ASSERT_TRUE(fwtest::showActive(w));
    w.DBGrid1->setFocus();
    w.DBGrid1->setCurrentIndex(w.DS_MainTable->index(1, 2));
    QTest::keyClick(w.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(w.DBGrid1->currentIndex(), w.DS_MainTable->index(1, 0));
    EXPECT_EQ(w.MainTable->RecNo(), 2);
    EXPECT_TRUE(w.isVisible());
}

} // namespace
