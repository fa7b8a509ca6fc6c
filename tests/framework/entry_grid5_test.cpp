#include "framework/entry_grid5.h"

#include "db/field.h"
#include "framework/data_grid.h"
#include "framework/dataset_model.h"
#include "framework/scripted_interaction.h"
#include "tests/framework/window_helpers.h"
#include "tests/support/erp_fixture.h"

#include "framework/date_edit.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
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
    erp.sqlite(QString("INSERT INTO tavro__usuario_direito (usuario, no_insert, no_update, no_delete) "
                       "VALUES ('%1', %2, 0, %3)")
                   .arg(fx::kUsuario).arg(noInsert).arg(noDelete));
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
        EXPECT_TRUE(w.B_Filtro->isEnabled()); // also on an empty list: a filter may be removed
        EXPECT_TRUE(w.Filtro1->isEnabled());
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
    EXPECT_EQ(sql.last().toUpper(), "ORDER BY \"DATA_MOVIMENTO\"");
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
    EXPECT_EQ(w.MainTable->SQL().last().toUpper(), "ORDER BY \"ID_EXTRATO_BANCARIO\" ASC");
    w.DBGrid1->setCurrentIndex(w.DS_MainTable->index(0, 0));
    w.CliqueTituloCxGrid(*w.DBGrid1);
    EXPECT_EQ(w.MainTable->SQL().last().toUpper(), "ORDER BY \"ID_EXTRATO_BANCARIO\" DESC");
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
    w.show();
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

// A statement list close to the real one, for a person to look at.
class TF_AmostraLista : public TF_EntryGrid5 {
public:
    TF_AmostraLista() {
        siLang_F_EntryGrid5->caption("", {"Lançamento de Extrato Bancário", "", "Bank statement entry"});
        MainTable->SQL() << "SELECT DECODE(NVL(EX.ORIGEM,'M'), 'M', 'Manual', 'A', 'Automático') DESC_ORIGEM,"
                         << "       EX.DATA_MOVIMENTO,"
                         << "       COUNT(IT.ID_EXTRATO_BANCARIO_ITEM) LANCAMENTO,"
                         << "       SUM(DECODE(ES.TIPO,'D',IT.VALOR,0)) VALOR_DEBITO,"
                         << "       SUM(DECODE(ES.TIPO,'C',IT.VALOR,0)) VALOR_CREDITO,"
                         << "       DECODE(EX.SITUACAO,'A','Aberto','D','Divergente','C','Conciliado') DESCRICAO_SITUACAO,"
                         << "       EX.SITUACAO, EX.DATA_CRIACAO, EX.USUARIO_CRIACAO"
                         << "  FROM TAVRO_FIN.ESPECIE_MOVIMENTO ES,"
                         << "       TAVRO_FIN.EXTRATO_BANCARIO_ITEM IT,"
                         << "       TAVRO_FIN.EXTRATO_BANCARIO EX"
                         << " WHERE ES.CODIGO_ESPECIE_MOVIMENTO (+) = IT.CODIGO_ESPECIE_MOVIMENTO"
                         << "   AND EX.ID_EXTRATO_BANCARIO = IT.ID_EXTRATO_BANCARIO (+)"
                         << "   AND EX.SEQUENCIAL_CONTA_CORRENTE = :CONTA"
                         << " GROUP BY EX.ORIGEM, EX.DATA_MOVIMENTO, EX.SITUACAO, EX.DATA_CRIACAO, EX.USUARIO_CRIACAO"
                         << " ORDER BY EX.DATA_MOVIMENTO";
        MainTable->ParamByName("CONTA").AsFloat(fx::kContaMovimento);

        auto* form = new QGridLayout;
        auto* empresa = new QComboBox(ClientArea);
        empresa->addItem("( 1) Tavro Demonstração Ltda");
        form->addWidget(new QLabel("Empresa", ClientArea), 0, 0);
        form->addWidget(empresa, 0, 1, 1, 3);
        form->addWidget(new QLabel("Conta Corrente", ClientArea), 1, 0);
        form->addWidget(new QLineEdit("12345-6", ClientArea), 1, 1);
        form->addWidget(new QLabel("CONTA MOVIMENTO  ·  Banco 001  ·  Agência 1234-5", ClientArea), 1, 2, 1, 2);
        form->addWidget(new QLabel("Período", ClientArea), 2, 0);
        auto* de = new fw::DateEdit(ClientArea);
        de->setDate(QDate(2026, 2, 1));
        auto* ate = new fw::DateEdit(ClientArea);
        ate->setDate(QDate(2026, 3, 31));
        auto* period = new QHBoxLayout;
        period->addWidget(de);
        period->addWidget(new QLabel("a", ClientArea));
        period->addWidget(ate);
        period->addStretch(1);
        form->addLayout(period, 2, 1, 1, 3);
        form->setColumnStretch(3, 1);

        DBGrid1 = new fw::DataGrid(ClientArea);
        DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
        DBGrid1->verticalHeader()->hide();
        DBGrid1->setAlternatingRowColors(true);
        DBGrid1->setWordWrap(false);
        DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 8);
        auto* column = new QVBoxLayout(ClientArea);
        column->setContentsMargins(8, 8, 8, 8);
        column->addLayout(form);
        column->addWidget(DBGrid1, 1);
        DS_MainTable->setColumns({shown("DESC_ORIGEM", "Origem", 80), shown("DATA_MOVIMENTO", "Data", 80),
                                  shown("LANCAMENTO", "Lançamentos", 95), shown("VALOR_DEBITO", "Total Débito", 100),
                                  shown("VALOR_CREDITO", "Total Crédito", 100),
                                  shown("DESCRICAO_SITUACAO", "Situação", 85),
                                  shown("DATA_CRIACAO", "Data Criação", 140),
                                  shown("USUARIO_CRIACAO", "Usuário Criação", 120)});
        DS_MainTable->column(3).displayFormat = DS_MainTable->column(4).displayFormat = "###,###,##0.00";
        DS_MainTable->setCellColour([this](int row, int, bool selected) -> std::optional<QColor> {
            if (selected) return QColor(Qt::white);
            const QString s = MainTable->rowValue(row, MainTable->FieldByName("SITUACAO")->Index()).toString();
            if (s == "A") return QColor(Qt::blue);
            if (s == "D") return QColor(Qt::red);
            if (s == "C") return QColor(Qt::darkGreen);
            return std::nullopt;
        });
        DS_MainTable->attach(DBGrid1);
        DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        Grid = DBGrid1;
        resize(820, 420);
    }
    static fw::GridColumn shown(const char* field, const char* caption, int width) {
        fw::GridColumn c;
        c.fieldName = field;
        c.caption = QString::fromUtf8(caption);
        c.width = width;
        return c;
    }
    fw::DataGrid* DBGrid1;
};

// Writes the list window's screenshots (see the Look test of the base windows).
TEST(Look, EntryGrid5) {
    // Without EXTRATO_SHOTS the windows still render, into a scratch folder.
    QTemporaryDir scratch;
    const QString dir = qEnvironmentVariable("EXTRATO_SHOTS", scratch.path());
    QDir().mkpath(dir);
    testsupport::ErpFixture erp;
    for (int language : {fw::Portuguese, fw::English}) {
        fw::LanguageDispatcher::main().setActiveLanguage(language);
        TF_AmostraLista w;
        w.show();
        ASSERT_EQ(w.MainTable->State(), db::Query::State::Browse);
        w.DBGrid1->setFocus();
        ASSERT_TRUE(w.grab().save(QDir(dir).filePath(language == fw::English ? "entry_grid5_en.png" : "entry_grid5.png")));
    }
    fw::LanguageDispatcher::main().setActiveLanguage(fw::Portuguese);
}

} // namespace
