// The statement list filtered through its "Filtro", and the report lookup as the loaded
// library builds and releases it.
#include "db/erp/demo_data.h"
#include "db/erp/session.h"
#include "db/field.h"
#include "framework/data_grid.h"
#include "framework/date_edit.h"
#include "framework/filtro_global2.h"
#include "statement/extrato_bancario.h"
#include "tests/plugin/loaded_library.h"
#include "tests/plugin/plugin_session.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace fx = testsupport::fx;

namespace {

struct Condition {
    const char* connector;
    const char* field;
    const char* op;
    const char* value1;
    const char* value2;
};

class ExtratoFiltro : public PluginSession {
protected:
    ExtratoFiltro()
    {
        // 9004 of 27/02/2026 gets a debit above 1.000,00.
        fx.sqlite("INSERT INTO tavro_fin__extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, "
                  "codigo_historico_bancario, documento, valor, codigo_especie_movimento) "
                  "VALUES (9108, 9004, 10, 'D9', 1500, 'DEB')");
        // DBSync gives the plug-in the fixture connection after the extra item is inserted and
        // before the window is built.
        plugin::DBSync(&fx.connection());
        window = std::make_unique<TF_ExtratoBancario>();
        window->FormShow();
        // The account is assigned after FormShow, and each later search binds this account.
        window->Sequencial_Conta_Corrente = fx::kContaMovimento;
    }

    // Sets both ends of the period and runs the search through the button's own handler, which
    // replaces MainTable's rows.
    void search(QDate from, QDate to)
    {
        window->AdrockDateTimeEdit1->setDate(from);
        window->AdrockDateTimeEdit2->setDate(to);
        window->B_LocalizaClick();
    }

    // The person replaces the dialog's conditions with these, on the dialog's own controls.
    void filter(const std::vector<Condition>& conditions)
    {
        // The handler is registered before B_FiltroClick opens the dialog modally. It runs inside
        // that modal call, and its return value is taken as the dialog's result.
        ui.onModal([&](QDialog& d) {
            auto& f = static_cast<TF_FiltroGlobal2&>(d);
            // Existing rows are deleted first, so each call replaces the previous filter instead
            // of adding to it. An empty vector leaves no condition at all.
            while (f.conditionCount() > 0)
                f.deleteCondition();
            for (const Condition& c : conditions) {
                f.insertCondition();
                // The row just inserted is the last one, at index count − 1.
                const auto& row = f.conditionRow(f.conditionCount() - 1);
                row.connector->setCurrentText(c.connector);
                row.field->setCurrentText(c.field);
                row.op->setCurrentText(c.op);
                row.value1->setText(c.value1);
                row.value2->setText(c.value2);
            }
            // Pressing B_OK lets the dialog run its own checks on the rows. The handler then
            // returns whatever result that press left.
            QTest::mouseClick(f.B_OK, Qt::LeftButton);
            return f.result();
        });
        window->B_FiltroClick();
    }

    QList<int> statements()
    {
        // Walks MainTable from its first record to Eof, so the ids come in the list's own order.
        // For example, 9004 comes before 9001 once the period starts a month earlier.
        QList<int> ids;
        db::Query& list = *window->MainTable;
        for (list.First(); !list.Eof(); list.Next())
            ids << int(list.FieldByName("ID_EXTRATO_BANCARIO")->AsInteger());
        return ids;
    }

    std::unique_ptr<TF_ExtratoBancario> window;
};

} // namespace

TEST_F(ExtratoFiltro, AFilterNarrowsTheListAndSurvivesANewSearch)
{
    // March alone holds three statements; 9004 lies outside it.
    search(QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_EQ(statements(), (QList<int>{9001, 9002, 9003}));
    ASSERT_TRUE(window->B_Filtro->isEnabled());

    // A debit total above 10 keeps only 9001. No message may appear, and the debit column keeps
    // its thousands display format after the filter rebuilds the query.
    filter({{"E", "VALOR_DEBITO", "MAIOR", "10", ""}});
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messageTexts().join(" / ").toStdString();
    EXPECT_EQ(statements(), QList<int>{9001});
    EXPECT_EQ(window->MainTable->FieldByName("VALOR_DEBITO")->DisplayFormat, "###,###,##0.00");

    // The search binds the account and the period again and re-opens the same statement:
    // the filter stays and now applies to the new period.
    search(QDate(2026, 2, 1), QDate(2026, 3, 31));
    // 9004 now falls inside the period and also passes the debit filter kept from before.
    EXPECT_EQ(statements(), (QList<int>{9004, 9001}));

    // Statements of one month with a debit total above 1.000,00.
    filter({{"E", "DATA_MOVIMENTO", "ENTRE", "01/02/2026", "28/02/2026"},
            {"E", "VALOR_DEBITO", "MAIOR", "1.000,00", ""}});
    // Only 9004 is both in that month and above 1.000,00, through the 1500 debit the fixture
    // constructor inserts.
    EXPECT_EQ(statements(), QList<int>{9004});
    EXPECT_EQ(window->MainTable->FieldByName("VALOR_DEBITO")->AsFloat(), 1500);

    // No condition left: the whole period again.
    filter({});
    // With no conditions, the four statements of the wider period return, and the query text no
    // longer carries the WHERE marker the filter inserts.
    EXPECT_EQ(statements(), (QList<int>{9004, 9001, 9002, 9003}));
    EXPECT_FALSE(window->MainTable->SQL().join("\n").contains("/* Clausula WHERE */"));
}

TEST_F(ExtratoFiltro, ARefusedConditionKeepsTheListAndTheSearchStillWorks)
{
    search(QDate(2026, 3, 1), QDate(2026, 3, 31));
    filter({{"E", "DESC_ORIGEM", "IGUAL", "Manual", ""}});
    EXPECT_EQ(statements(), (QList<int>{9001, 9003})); // an empty origin reads "Manual"
    // "um" is not a number, so the condition on LANCAMENTO is refused with one error message, and
    // the list keeps the origin filter's two rows.
    filter({{"E", "LANCAMENTO", "MAIOR", "um", ""}});
    EXPECT_EQ(ui.messageTexts(), QStringList{"Erro no Critério de Seleção!"});
    EXPECT_EQ(statements(), (QList<int>{9001, 9003}));
    search(QDate(2026, 2, 1), QDate(2026, 3, 31));
    // The new search keeps the last accepted filter, not the refused one: 9002 stays out while
    // 9004 joins from the wider period.
    EXPECT_EQ(statements(), (QList<int>{9004, 9001, 9003}));
}

// Loading the library builds the report lookup with the other global dialogs (before the
// rest of the library's static texts exist); LibExit releases it with them.
TEST(SharedLibrary, ReportLookupIsBuiltAtLoadAndReleasedAtExit)
{
    testsupport::ErpFixture fx;
    fx.database().setDatabaseName(QString());
    // complete() must hold before any of the library's functions are called; on failure, dlerror
    // gives the loader's reason.
    const LoadedLibrary library;
    ASSERT_TRUE(library.complete()) << dlerror();
    library.dbSync(nullptr, &fx.connection(), nullptr);

    // Returns the top-level widget with the given object name, or null when none has it.
    auto global = [](const char* name) -> QWidget* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name))
                return w;
        return nullptr;
    };
    // QPointer turns null when its widget is deleted, which is how the checks after libExit see
    // both dialogs released.
    QPointer<QWidget> report = global("F_PesquisaGlobal5Report");
    QPointer<QWidget> lookup5 = global("F_PesquisaGlobal5");
    ASSERT_TRUE(report);
    ASSERT_TRUE(lookup5);
    const QStringList operators{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};
    // Both lookups must offer the same nine operators in the same order.
    for (QWidget* dialog : {report.data(), lookup5.data()}) {
        auto* list = dialog->findChild<QComboBox*>("ComboBox2");
        ASSERT_TRUE(list);
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        EXPECT_EQ(items, operators) << dialog->objectName().toStdString();
    }
    EXPECT_EQ(report->findChild<QCheckBox*>("chkAtivos")->text(), "Ativos");
    EXPECT_EQ(report->findChild<QToolButton*>("b_InverterSelecao")->toolTip(), "Inverter Seleção");
    EXPECT_EQ(report->windowTitle(), "Pesquisa ");

    // LibExit runs before dlclose, and a dlclose result of 0 means the handle closed without
    // error.
    library.libExit();
    EXPECT_FALSE(report);
    EXPECT_FALSE(lookup5);
    EXPECT_EQ(dlclose(library.handle), 0);
}

// The filter dialog with three conditions over the demo's statement list, and the list it
// leaves, for a person to look at (EXTRATO_SHOTS names the folder).
TEST(Look, FilterOfTheStatementListOnTheDemo)
{
    QTemporaryDir scratch;
    // EXTRATO_SHOTS overrides the folder; otherwise the pictures go to the scratch folder and are
    // dropped with it.
    const QString dir = qEnvironmentVariable("EXTRATO_SHOTS", scratch.path());
    QDir().mkpath(dir);
    const QString path = QDir(scratch.path()).filePath("demo.db");
    // The demo database always lives in the scratch folder, even when the pictures go elsewhere.
    db::erp::createDatabase(path, true, QDate(2026, 12, 15));
    const auto connection = db::erp::openErpDatabase(path);
    plugin::Load();
    // Locals are destroyed in reverse order. LibExit therefore runs after the window and the
    // interaction are gone, and before the connection declared earlier is released, on every way
    // out of the test.
    struct Exit {
        ~Exit() { plugin::LibExit(); }
    } exit;
    plugin::DBSync(connection.get());
    fw::ScriptedInteraction ui;

    TF_ExtratoBancario list;
    list.resize(1180, 560);
    list.show();
    // Company 1 and account 67890 are chosen on the window's own controls, and Edit_ContaExit runs
    // the handler for leaving the account field.
    list.DBLookupComboBox1->setCurrentIndex(list.DBLookupComboBox1->findData(1));
    list.Edit_Conta->setText("67890");
    list.Edit_ContaExit();
    list.AdrockDateTimeEdit1->setDate(QDate(2026, 1, 1));
    list.AdrockDateTimeEdit2->setDate(QDate(2026, 11, 30));
    list.B_LocalizaClick();
    // The unfiltered count over most of the year, which the filtered list must stay under.
    const int wholeYear = list.MainTable->RecordCount();

    // Conditions are appended to whatever rows the dialog starts with, and the handler returns
    // mrOk without pressing OK.
    ui.onModal([&](QDialog& d) {
        auto& f = static_cast<TF_FiltroGlobal2&>(d);
        const Condition conditions[] = {{"E", "DATA_MOVIMENTO", "ENTRE", "01/10/2026", "31/10/2026"},
                                        {"E", "VALOR_DEBITO", "MAIOR", "1.000,00", ""},
                                        {"E", "DESCRICAO_SITUACAO", "DIFERENTE", "Conciliado", ""}};
        for (const Condition& c : conditions) {
            f.insertCondition();
            const auto& row = f.conditionRow(f.conditionCount() - 1);
            row.connector->setCurrentText(c.connector);
            row.field->setCurrentText(c.field);
            row.op->setCurrentText(c.op);
            row.value1->setText(c.value1);
            row.value2->setText(c.value2);
        }
        // processEvents lets the dialog lay out and paint its three rows before the grab.
        EXPECT_EQ(f.size(), QSize(602, 309));
        QApplication::processEvents();
        EXPECT_TRUE(f.grab().save(QDir(dir).filePath("filtro_global2.png")));
        return TF_FiltroGlobal2::mrOk;
    });
    list.B_FiltroClick();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messageTexts().join(" / ").toStdString();

    db::Query& rows = *list.MainTable;
    // The filter must narrow the list without emptying it.
    EXPECT_GT(rows.RecordCount(), 0);
    EXPECT_LT(rows.RecordCount(), wholeYear);
    // Each remaining row is checked against all three conditions; the situation is checked through
    // its code field rather than the described text.
    for (rows.First(); !rows.Eof(); rows.Next()) {
        EXPECT_EQ(rows.FieldByName("DATA_MOVIMENTO")->AsDateTime().date().month(), 10);
        EXPECT_GT(rows.FieldByName("VALOR_DEBITO")->AsFloat(), 1000);
        EXPECT_NE(rows.FieldByName("SITUACAO")->AsString(), "C");
    }
    QApplication::processEvents();
    EXPECT_TRUE(list.grab().save(QDir(dir).filePath("extrato_lista_filtrada.png")));
}
