// The import dialog and the review window on the fixture database, driven through the
// interaction seam and, in the grid, with real keys.
#include "db/database.h"
#include "db/field.h"
#include "framework/data_grid.h"
#include "framework/dataset_model.h"
#include "framework/date_edit.h"
#include "framework/preview.h"
#include "framework/report_layout.h"
#include "statement/extrato_bancario.h"
#include "statement_import/extrato_bancario_importacao_extrato.h"
#include "statement_import/extrato_bancario_importar.h"
#include "statement_import/import_progress.h"
#include "statement_import/mapeamento_historico.h"
#include "tests/framework/window_helpers.h"
#include "tests/import/record_builder.h"
#include "tests/plugin/plugin_session.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QRadioButton>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace fx = testsupport::fx;
using Review = TF_ExtratoBancarioImportacaoExtrato;

namespace {

// The exact texts of the review's status line when it can or cannot be saved, and of the question
// asked before leaving an unsaved import. The tests compare them character for character.
const QString kReadyText = QStringLiteral("Extrato Importado com Sucesso!");
const QString kInconsistentText = QStringLiteral("Extrato Importado com Inconsistências! Por favor verifique!");
const QString kLeaveQuestion = QStringLiteral("Deseja realmente sair sem gravar o extrato importado?");

// A Febraban detail of account 100 (001 1234-5, 12345-6).
testing_records::Record detail(const char* ddmmyyyy, std::uint64_t cents, char direction, const char* history,
                               const char* document)
{
    // The builder's detail carries the date, the amount in cents and the direction. History and
    // document are then written into their own text fields, so the review can show and map them.
    testing_records::Record r = testing_records::Cnab::detail(ddmmyyyy, cents, direction);
    r.text(181, 21, history).text(202, 39, document);
    return r;
}

// A picture of a window for a person to look at, where EXTRATO_SHOTS names a folder (a
// scratch folder otherwise: the window still renders).
void shot(QWidget& window, const QString& name)
{
    // Static, so one scratch folder serves every picture and lives until the program ends.
    static QTemporaryDir scratch;
    const QString dir = qEnvironmentVariable("EXTRATO_SHOTS", scratch.path());
    QDir().mkpath(dir);
    // Pending events are processed first so the window is laid out and painted before the grab.
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(QDir(dir).filePath(name))) << name.toStdString();
}

class Import : public PluginSession {
protected:
    Import()
    {
        // Each test gets a list window on the fixture connection, with a company, an account and a
        // bank set the way the list would hold them, plus a fresh import dialog built on that
        // list.
        plugin::DBSync(&fx.connection());
        list = std::make_unique<TF_ExtratoBancario>();
        F_ExtratoBancario = list.get(); // as the host's call leaves it
        list->FormShow();
        list->DBLookupComboBox1->setCurrentIndex(list->DBLookupComboBox1->findData(fx::kEmpresaMatriz));
        // Account 100 chosen (its number is shared with account 103, which would ask).
        list->Q_Conta.Close();
        // Q_Conta is reopened with the account's sequence number as its parameter, so it holds
        // exactly that account's row rather than a search by number.
        list->Q_Conta.ParamByName(QStringLiteral("sequencial_conta_corrente")).AsFloat(fx::kContaMovimento);
        list->Q_Conta.Open();
        list->Sequencial_Conta_Corrente = fx::kContaMovimento;
        list->L_Banco->setText(QStringLiteral("1"));
        // The dialog is built only after the list is set up; its agency, checked in the first
        // test, comes from that setup.
        dialog = std::make_unique<TF_ExtratoBancarioImportar>(list.get());
        dialog->show();
    }
    ~Import() override
    {
        // The dialog is released before the list it was built on.
        dialog.reset();
        list.reset();
    }

    QString file(const std::vector<testing_records::Record>& records)
    {
        // Every call writes the same extrato.ret, replacing whatever an earlier call in the same
        // test wrote.
        const QString path = dir.filePath(QStringLiteral("extrato.ret"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(testing_records::joinLines(records, "\r\n"));
        return path;
    }

    // Presses "&OK" with the file; the review, if it opens, is handed to `review`.
    void importFile(const QString& path, std::function<void(Review&)> review = {})
    {
        // The path goes into the field as typed text. The handler is registered before the click
        // because the review opens modally inside it, and the handler's 0 becomes the review's
        // result. Without a handler, no review is expected to open.
        dialog->edArquivo->setText(path);
        if (review)
            ui.onModal([review](QDialog& d) {
                review(static_cast<Review&>(d));
                return 0;
            });
        dialog->SpeedButton2->click();
    }

    int importedStatements() const
    {
        // Only statements dated in or after the month these files import are counted, which leaves
        // the fixture's earlier statements out.
        return fx.count(QStringLiteral("tavro_fin__extrato_bancario"), QStringLiteral("data_movimento >= '2026-04-01'"));
    }

    QTemporaryDir dir;
    std::unique_ptr<TF_ExtratoBancario> list;
    std::unique_ptr<TF_ExtratoBancarioImportar> dialog;
};

TEST_F(Import, DialogAsItOpens)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Informe o arquivo do extrato a ser importado..."));
    EXPECT_EQ(dialog->Label1->text(), QStringLiteral("Arquivo "));
    EXPECT_EQ(dialog->RadioGroup1->title(), QStringLiteral("Layout do Arquivo"));
    EXPECT_EQ(dialog->rdgOpcoesImportacao->title(), QStringLiteral("Opções de Importação"));
    EXPECT_EQ(dialog->b_arquivo->toolTip(), QStringLiteral("Pesquisa Número das Contas"));
    // Both radio groups start on their first option: the first layout and the whole file.
    EXPECT_EQ(dialog->RadioGroup1Index(), 0);
    EXPECT_EQ(dialog->rdgOpcoesImportacaoIndex(), 0);
    EXPECT_TRUE(dialog->B_LayoutTXT->isHidden());
    EXPECT_EQ(dialog->B_LayoutTXT->text(), QStringLiteral("&Layout TXT"));
    EXPECT_FALSE(dialog->edtDataInicial->isEnabled());
    EXPECT_EQ(dialog->edtDataInicial->date(), QDate::currentDate());
    EXPECT_EQ(dialog->sequencial_agencia, fx::kAgencia001);
    EXPECT_EQ(dialog->ClientArea->size().width(), 545);

    // The three layout buttons in order: the third shows B_LayoutTXT and any other hides it.
    const auto radios = dialog->RadioGroup1->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 3);
    radios[2]->click();
    EXPECT_FALSE(dialog->B_LayoutTXT->isHidden());
    radios[1]->click();
    EXPECT_TRUE(dialog->B_LayoutTXT->isHidden());

    // "Somente período" enables the dates; back to the whole file they are today again.
    const auto options = dialog->rdgOpcoesImportacao->findChildren<QRadioButton*>();
    options[1]->click();
    EXPECT_TRUE(dialog->edtDataFinal->isEnabled());
    dialog->edtDataInicial->setDate(QDate(2026, 1, 1));
    options[0]->click();
    EXPECT_FALSE(dialog->edtDataFinal->isEnabled());
    // Switching back resets the start date to today, even though it was changed while enabled.
    EXPECT_EQ(dialog->edtDataInicial->date(), QDate::currentDate());
}

TEST_F(Import, FileDialogFollowsTheLayout)
{
    // For each layout, the file dialog's selected filter and default suffix follow the layout,
    // while the filter list itself stays the same.
    const struct {
        int layout;
        const char* suffix;
        const char* filter;
    } cases[] = {{0, "ret", "Arquivos Texto (*.ret)"}, {1, "ofx", "Arquivos OFX (*.ofx)"}, {2, "txt", "Arquivos Texto (*.txt)"}};
    for (const auto& c : cases) {
        dialog->setRadioGroup1Index(c.layout);
        // The answer is queued before the click, so the file request is met with this path.
        ui.answerFile(QStringLiteral("/tmp/escolhido.%1").arg(QString::fromLatin1(c.suffix)));
        dialog->b_arquivo->click();
        const fw::FileDialogRequest& asked = ui.fileRequests().constLast();
        EXPECT_EQ(asked.caption, QStringLiteral("Selecione o arquivo a ser importado"));
        EXPECT_EQ(asked.filter, QStringLiteral("Arquivos Texto (*.ret);;Arquivos Texto (*.txt);;Arquivos OFX (*.ofx);;Todos (*.*)"));
        EXPECT_EQ(asked.selectedFilter, QString::fromLatin1(c.filter));
        EXPECT_EQ(asked.defaultSuffix, QString::fromLatin1(c.suffix));
        EXPECT_EQ(dialog->edArquivo->text(), QStringLiteral("/tmp/escolhido.%1").arg(QString::fromLatin1(c.suffix)));
    }
    ui.answerFile(QString()); // cancelled: the field keeps its text
    dialog->b_arquivo->click();
    EXPECT_EQ(dialog->edArquivo->text(), QStringLiteral("/tmp/escolhido.txt"));
}

TEST_F(Import, OkChecksDatesFileAndItsExistence)
{
    // The period option is chosen and its click handler run, so the dates are enabled and checked
    // on OK.
    dialog->setRdgOpcoesImportacaoIndex(1);
    dialog->rdgOpcoesImportacaoClick();
    dialog->edtDataInicial->setDate(QDate(2026, 4, 2));
    dialog->edtDataFinal->setDate(QDate(2026, 4, 1));
    dialog->edArquivo->setText(QStringLiteral("   "));
    fwtest::showActive(*dialog);
    // Three OK presses meet three checks in order. First, an end before the start, reported first
    // even though the name is blank too. Second, a name of only spaces, which counts as empty.
    // Third, a path with no file behind it. Each stops with an error.
    dialog->SpeedButton2->click();
    dialog->edtDataFinal->setDate(QDate(2026, 4, 2));
    dialog->SpeedButton2->click();
    dialog->edArquivo->setText(dir.filePath(QStringLiteral("nao-existe.ret")));
    dialog->SpeedButton2->click();
    EXPECT_EQ(ui.messageTexts(),
              (QStringList{QStringLiteral("ATENÇÃO! A Data Inicial deve ser menor ou igual a Data Final. Por favor verifique."),
                           QStringLiteral("É necessário informar um arquivo para ser importado !"),
                           QStringLiteral("Arquivo Inexistente !")}));
    for (const auto& m : ui.messages())
        EXPECT_EQ(m.kind, fw::MessageKind::Error);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(ui.modals().isEmpty());
}

TEST_F(Import, LayoutTxtOpensTheShippedDocumentOrTheSetOne)
{
    dialog->setRadioGroup1Index(2);
    dialog->RadioGroup1Click();
    // With no setting, the shipped PDF under leiame is opened.
    dialog->B_LayoutTXT->click();
    ASSERT_EQ(ui.shellOpened().size(), 1);
    EXPECT_TRUE(ui.shellOpened()[0].endsWith(QStringLiteral("/leiame/LayoutExtatoBancarioTXT.pdf")));

    // A set importacao/layoutTxt value is opened as it stands. The setting is removed before the
    // check, so a failure cannot leave it behind for other tests.
    QSettings().setValue(QStringLiteral("importacao/layoutTxt"), QStringLiteral("https://exemplo.invalid/leiame/LayoutExtatoBancarioTXT.pdf"));
    dialog->B_LayoutTXT->click();
    QSettings().remove(QStringLiteral("importacao/layoutTxt"));
    EXPECT_EQ(ui.shellOpened().value(1), QStringLiteral("https://exemplo.invalid/leiame/LayoutExtatoBancarioTXT.pdf"));
}

// The list's "I&mportar" opens the dialog once the plug-in installed it.
TEST_F(Import, ListWindowOpensTheDialog)
{
    ui.onModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Informe o arquivo do extrato a ser importado..."));
        // Returning 2 closes the dialog at once; only its title and its object name in the modal
        // record matter.
        return 2;
    });
    list->B_Importar->setText(QStringLiteral("I&mportar"));
    list->B_ImportarClick();
    EXPECT_EQ(ui.modals(), (QStringList{QStringLiteral("F_ExtratoBancarioImportar")}));
}

// An unmapped line: the review opens inconsistent, the line red; typing a mapped text into
// its yellow history cell and "Alterar" make it ready; "&Grava" writes and closes both.
TEST_F(Import, CorrectTheHistoryInTheGridThenSave)
{
    // Two credits, of 10,00 and 7,00, on consecutive days; only the second's history has no
    // mapping. The trailer's 1700 equals 1000 + 700 cents, so the totals check passes.
    const QString path = file({testing_records::Cnab::lotHeader(0, 'C'),
                               detail("01042026", 1000, 'C', "DEPOSITO EM DINHEIRO", "1"),
                               detail("02042026", 700, 'C', "ESTORNO DIVERSO", "2"),
                               testing_records::Cnab::lotTrailer(0, 1700)});
    bool reviewed = false;
    importFile(path, [&](Review& w) {
        reviewed = true;
        EXPECT_TRUE(fwtest::showActive(w));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Importação de Extrato"));
        EXPECT_EQ(w.Lbl_Conta->text(), QStringLiteral("12345-6"));
        EXPECT_EQ(w.Lbl_Banco->text(), QStringLiteral("1"));
        EXPECT_EQ(w.Lbl_Agencia->text(), QStringLiteral("1234"));
        EXPECT_EQ(w.Lbl_Inconsistencia->text(), kInconsistentText);
        EXPECT_FALSE(w.B_Grava->isEnabled());
        EXPECT_TRUE(w.btnAlterar->isEnabled());
        // One tab per day of the file; the quantity 2 and the credit total 17,00 come from 1000 +
        // 700 cents.
        ASSERT_EQ(w.TabControl_Data->count(), 2);
        EXPECT_EQ(w.TabControl_Data->tabText(1), QStringLiteral("02/04/2026"));
        EXPECT_EQ(w.Lbl_QtdeLancamento->text(), QStringLiteral("2"));
        EXPECT_EQ(w.Lbl_TotalCredito->text(), QStringLiteral("17,00"));

        auto* model = static_cast<fw::DatasetModel*>(w.View_Inconsistencia->model());
        // Column 0 is the history cell, painted yellow because it can be edited. Column 4 shows
        // the amount, 1000 cents as 10,00.
        EXPECT_EQ(model->data(model->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 128));
        EXPECT_EQ(model->data(model->index(0, 4), Qt::DisplayRole).toString(), QStringLiteral("10,00"));
        EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Linha"));
        EXPECT_EQ(model->data(model->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("2"))
            << "the detail's line in the file, after the lot header";
        EXPECT_TRUE(w.Lbl_TotaisControle->text().isEmpty()) << "the lot trailer was checked";
        EXPECT_FALSE(model->data(model->index(0, 0), Qt::ForegroundRole).isValid()) << "the first day is clean";

        // On the second day's tab, the grid holds only the unmapped line, marked "E" with its
        // column 2 in red.
        w.TabControl_Data->setCurrentIndex(1);
        ASSERT_EQ(w.Q_MovimentoExtrato.RecordCount(), 1);
        EXPECT_EQ(w.markerOf(0), QStringLiteral("E"));
        EXPECT_EQ(model->data(model->index(0, 2), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

        // Real keys: the history cell, its editor, a mapped text, Enter; then "Alterar".
        w.View_Inconsistencia->setFocus();
        // Column 0 is made current so that F2 opens the history editor, which then holds the
        // focus.
        w.View_Inconsistencia->setCurrentIndex(model->index(0, 0));
        QTest::keyClick(w.View_Inconsistencia, Qt::Key_F2);
        auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(cell, nullptr);
        // The old text is selected so the typed one replaces it. Return commits the text to the
        // row before Alterar re-validates.
        cell->selectAll();
        QTest::keyClicks(cell, QStringLiteral("DEPOSITO EM DINHEIRO"));
        QTest::keyClick(cell, Qt::Key_Return);
        w.btnAlterar->click();

        // After Alterar the window reads ready in green: saving is enabled, the inconsistency list
        // and history editing are off, and the line's marker turns "N".
        EXPECT_EQ(w.Lbl_Inconsistencia->text(), kReadyText);
        EXPECT_EQ(w.Lbl_Inconsistencia->palette().color(QPalette::WindowText), QColor(12, 192, 52));
        EXPECT_TRUE(w.B_Grava->isEnabled());
        EXPECT_FALSE(w.B_Inconsistencia->isEnabled());
        EXPECT_FALSE(w.historyEditable());
        w.TabControl_Data->setCurrentIndex(1);
        EXPECT_EQ(w.markerOf(0), QStringLiteral("N"));

        // Saving closes the review, and then the import dialog.
        w.B_Grava->click();
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_TRUE(reviewed);
    EXPECT_EQ(ui.messageTexts(), (QStringList{QStringLiteral("Arquivo Importado com Sucesso! ")}));
    EXPECT_FALSE(dialog->isVisible()) << "saving closes the import dialog too";
    // One statement per day. The corrected line is stored on the second day with history code 20,
    // the code its typed text maps to.
    EXPECT_EQ(importedStatements(), 2);
    EXPECT_EQ(fx.count(QStringLiteral("tavro_fin__extrato_bancario_item i JOIN tavro_fin__extrato_bancario e"
                                      " ON e.id_extrato_bancario = i.id_extrato_bancario"),
                       QStringLiteral("e.data_movimento = '2026-04-02 00:00:00' AND i.codigo_historico_bancario = 20")),
              1);
}

// "Mapear histórico" for an unmapped line, through the seam: the dialog comes prefilled,
// a duplicate is refused and the dialog stays; a prefix mapping clears this line and the
// other one it covers, and the window re-validates as "Alterar" does.
TEST_F(Import, MapTheHistoryOfAnUnmappedLine)
{
    // Two debits, of 1,00 and 2,00, share the PIX prefix and have no mapping; the credit maps. The
    // trailer's 300 and 700 match the debit sum 100 + 200 and the credit.
    const QString path = file({testing_records::Cnab::lotHeader(0, 'C'),
                               detail("01042026", 100, 'D', "PIX ENVIADO MARIA", "1"),
                               detail("01042026", 200, 'D', "PIX ENVIADO JOSE", "2"),
                               detail("02042026", 700, 'C', "DEPOSITO EM DINHEIRO", "3"),
                               testing_records::Cnab::lotTrailer(300, 700)});
    // The mapping count before the run; the run must add exactly one.
    const int mappings = fx.count(QStringLiteral("tavro_fin__historico_conciliacao_extrato"));
    importFile(path, [&](Review& w) {
        EXPECT_TRUE(fwtest::showActive(w));
        EXPECT_EQ(w.Lbl_Inconsistencia->text(), kInconsistentText);
        ASSERT_EQ(w.Q_MovimentoExtrato.RecordCount(), 2);
        EXPECT_TRUE(w.B_MapearHistorico->isEnabled()) << "the current line has no mapping";
        EXPECT_EQ(w.B_MapearHistorico->text(), QStringLiteral("&Mapear histórico"));
        w.resize(900, 520);
        shot(w, QStringLiteral("importacao-linha-do-arquivo.png"));

        ui.onModal([&](QDialog& d) {
            auto& m = static_cast<TF_MapeamentoHistorico&>(d);
            EXPECT_EQ(m.windowTitle(), QStringLiteral("Mapear histórico"));
            EXPECT_EQ(m.Lbl_Banco->text(), QStringLiteral("1"));
            EXPECT_EQ(m.edHistorico->text(), QStringLiteral("PIX ENVIADO MARIA"));
            EXPECT_TRUE(m.rbExata->isChecked());
            shot(m, QStringLiteral("importacao-mapear-historico.png"));
            // Refused: the text of an existing exact mapping of the bank. The dialog stays.
            m.edHistorico->setText(QStringLiteral("TARIFA BANCARIA"));
            m.edDebito->setText(QStringLiteral("10"));
            m.SpeedButton2->click();
            EXPECT_EQ(ui.messageTexts().value(0),
                      QStringLiteral("Já existe o histórico correspondente \"TARIFA BANCARIA\" com forma de busca exata "
                                     "para o Banco 1! O mapeamento não foi incluído."));
            EXPECT_TRUE(m.isVisible());
            // The second try keeps only the common start of both PIX texts and switches to prefix
            // search. OK then saves a mapping whose only history is the debit one, 10.
            m.edHistorico->setText(QStringLiteral("PIX ENVIADO"));
            m.rbPrefixo->setChecked(true);
            m.SpeedButton2->click();
            // After the accepted OK, the dialog's own result becomes the modal result.
            return m.result();
        });
        w.B_MapearHistorico->click();

        EXPECT_EQ(w.Lbl_Inconsistencia->text(), kReadyText) << "both PIX lines covered by the one prefix";
        EXPECT_TRUE(w.B_Grava->isEnabled());
        EXPECT_FALSE(w.B_MapearHistorico->isEnabled());
        EXPECT_EQ(w.markerOf(0), QStringLiteral("N"));
        EXPECT_EQ(w.markerOf(1), QStringLiteral("N"));
        // Yes is queued for the leave question. Leaving rolls back the import, but the mapping
        // saved by its own dialog remains, as the count below shows.
        ui.answer(fw::Button::Yes);
        w.B_Sair->click(); // the import is left: the mapping stays
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(ui.modals(), (QStringList{QStringLiteral("F_ExtratoBancarioImportacaoExtrato"),
                                        QStringLiteral("F_MapeamentoHistorico")}));
    EXPECT_EQ(ui.messageTexts().value(1), kLeaveQuestion);
    // Exactly one new mapping: the prefix form stored as 1, debit history 10, and no credit
    // history.
    EXPECT_EQ(fx.count(QStringLiteral("tavro_fin__historico_conciliacao_extrato")), mappings + 1);
    EXPECT_EQ(fx.count(QStringLiteral("tavro_fin__historico_conciliacao_extrato"),
                       QStringLiteral("codigo_banco = 1 AND historico_correspondente = 'PIX ENVIADO' AND "
                                      "forma_busca_hist_bancario = 1 AND codigo_historico_bancario_deb = 10 AND "
                                      "codigo_historico_bancario IS NULL")),
              1);
}

// The same with the keyboard: a click on the unmapped line, Alt+M, the credit history typed
// where the focus starts, the text shortened with Backspace, the prefix form chosen, Alt+O;
// the window is then ready and Alt+G saves.
TEST_F(Import, MapTheHistoryWithKeys)
{
    // The second credit's history carries " 42" after the text to be mapped; the trailer again
    // matches 1000 + 700.
    const QString path = file({testing_records::Cnab::lotHeader(0, 'C'),
                               detail("01042026", 1000, 'C', "DEPOSITO EM DINHEIRO", "1"),
                               detail("01042026", 700, 'C', "ESTORNO DIVERSO 42", "2"),
                               testing_records::Cnab::lotTrailer(0, 1700)});
    // A key to the widget's window; a button's accelerator clicks it a moment later.
    auto keys = [](QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The widget's window is made active so the key, and any accelerator it triggers, reach
        // it.
        QApplication::setActiveWindow(target->window());
        QTest::keyClick(target, key, modifiers);
        QApplication::processEvents();
        (void)QTest::qWaitFor([] {
            const QWidgetList all = QApplication::allWidgets();
            return std::none_of(all.begin(), all.end(), [](QWidget* w) {
                auto* button = qobject_cast<QAbstractButton*>(w);
                return button && button->isVisible() && button->isDown();
            });
        }, 1000);
    };
    bool mapped = false;
    importFile(path, [&](Review& w) {
        EXPECT_TRUE(fwtest::showActive(w));
        auto* grid = w.View_Inconsistencia;
        // The line is found by its history text, so the test does not depend on row order.
        int row = -1;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 0).data().toString() == QStringLiteral("ESTORNO DIVERSO 42"))
                row = r;
        ASSERT_GE(row, 0);
        EXPECT_EQ(grid->model()->index(row, 1).data().toString(), QStringLiteral("3")) << "its line in the file";
        const QRect cell = grid->visualRect(grid->model()->index(row, 2));
        // A click on the line's third column makes it the current line, which enables mapping.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        EXPECT_TRUE(w.B_MapearHistorico->isEnabled());

        ui.onModal([&](QDialog& d) {
            mapped = true;
            auto& m = static_cast<TF_MapeamentoHistorico&>(d);
            EXPECT_TRUE(fwtest::showActive(m));
            QWidget* focus = QApplication::focusWidget();
            EXPECT_EQ(focus, m.edCredito) << "a credit line: its history first";
            QTest::keyClicks(m.edCredito, QStringLiteral("20"));
            m.edHistorico->setFocus();
            // End and then three Backspaces trim " 42", leaving "ESTORNO DIVERSO", the text
            // checked in the database below.
            keys(m.edHistorico, Qt::Key_End);
            for (int i = 0; i < 3; ++i)
                keys(m.edHistorico, Qt::Key_Backspace);
            // The click lands at x = 6, on the radio button's indicator, at mid-height.
            QTest::mouseClick(m.rbPrefixo, Qt::LeftButton, Qt::NoModifier, QPoint(6, m.rbPrefixo->height() / 2));
            EXPECT_TRUE(m.rbPrefixo->isChecked());
            keys(&m, Qt::Key_O, Qt::AltModifier);
            return m.result();
        });
        // Alt+M opens the mapping dialog, and the handler above runs inside this key press.
        keys(&w, Qt::Key_M, Qt::AltModifier);
        EXPECT_TRUE(mapped);
        EXPECT_EQ(w.Lbl_Inconsistencia->text(), kReadyText);
        EXPECT_FALSE(w.B_MapearHistorico->isEnabled());
        // Alt+G saves. The success message and the saved statement are checked after the review
        // returns.
        keys(&w, Qt::Key_G, Qt::AltModifier);
    });
    EXPECT_EQ(ui.messageTexts(), (QStringList{QStringLiteral("Arquivo Importado com Sucesso! ")}));
    // Both lines share one day, so they make one statement.
    EXPECT_EQ(importedStatements(), 1);
    EXPECT_EQ(fx.count(QStringLiteral("tavro_fin__historico_conciliacao_extrato"),
                       QStringLiteral("codigo_banco = 1 AND historico_correspondente = 'ESTORNO DIVERSO' AND "
                                      "forma_busca_hist_bancario = 1 AND codigo_historico_bancario = 20")),
              1);
}

// A lot trailer that does not add up: the 'S' inconsistency keeps the window from "Ready";
// a file without a trailer says that its totals could not be checked.
TEST_F(Import, ControlTotalsInTheStatusLine)
{
    // A single 10,00 credit under a trailer claiming 1700 cents, so the totals disagree.
    const QString cut = file({testing_records::Cnab::lotHeader(0, 'C'),
                              detail("01042026", 1000, 'C', "DEPOSITO EM DINHEIRO", "1"),
                              testing_records::Cnab::lotTrailer(0, 1700)});
    importFile(cut, [&](Review& w) {
        EXPECT_EQ(w.Lbl_Inconsistencia->text(), kInconsistentText);
        EXPECT_FALSE(w.B_Grava->isEnabled());
        // The totals status stays empty because a trailer was there to check against.
        EXPECT_TRUE(w.Lbl_TotaisControle->text().isEmpty());
        EXPECT_EQ(w.markerOf(0), QStringLiteral("N")) << "the lot, not the line, is in question";
        // The inconsistency list opens modally; this handler only sizes it and takes its picture.
        ui.onModal([](QDialog& list) {
            list.resize(1000, 300);
            shot(list, QStringLiteral("importacao-inconsistencia-saldo.png"));
            return 0;
        });
        w.B_Inconsistencia->click();
        // The review is inconsistent, so Sair closes it without asking.
        w.B_Sair->click();
    });
    // A lone detail with neither header nor trailer overwrites the file. Its history maps, so the
    // window is ready, and the totals line says they could not be checked.
    const QString untold = file({detail("01042026", 1000, 'C', "DEPOSITO EM DINHEIRO", "1")});
    importFile(untold, [&](Review& w) {
        EXPECT_EQ(w.Lbl_Inconsistencia->text(), kReadyText);
        EXPECT_EQ(w.Lbl_TotaisControle->text(), QStringLiteral("Arquivo sem totais de controle"));
        // Yes answers the leave question that a ready window asks.
        ui.answer(fw::Button::Yes);
        w.B_Sair->click();
    });
}

// Every way out of a review ready to be saved asks first; "No" stays, "Yes" rolls back.
// An inconsistent review closes without a question.
TEST_F(Import, LeavingAsksAndRollsBack)
{
    const QString ready = file({detail("01042026", 1000, 'C', "DEPOSITO EM DINHEIRO", "1")});
    // The three ways out tried: Sair, Escape and the window's close.
    const std::function<void(Review&)> ways[] = {
        [](Review& w) { w.B_Sair->click(); },
        [](Review& w) { QTest::keyClick(&w, Qt::Key_Escape); },
        [](Review& w) { w.close(); }, // the title bar's close box
    };
    for (const auto& leave : ways) {
        // Each round starts with no messages, then queues No for the first question and Yes for
        // the second.
        ui.clear();
        ui.answer(fw::Button::No);
        ui.answer(fw::Button::Yes);
        importFile(ready, [&](Review& w) {
            EXPECT_TRUE(fwtest::showActive(w));
            ASSERT_TRUE(w.B_Grava->isEnabled());
            leave(w);
            EXPECT_TRUE(w.isVisible()) << "No keeps the window";
            // The import sits in an open transaction while the review waits.
            EXPECT_TRUE(fx.database().InTransaction());
            leave(w);
            EXPECT_FALSE(w.isVisible());
        });
        EXPECT_EQ(ui.messageTexts(), (QStringList{kLeaveQuestion, kLeaveQuestion}));
        // The Yes rolled it back: no transaction remains, and the import dialog is still open.
        EXPECT_FALSE(fx.database().InTransaction());
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays for another file";
    }
    // None of the three rounds saved a statement.
    EXPECT_EQ(importedStatements(), 0);

    ui.clear();
    // An unmapped line makes the review inconsistent, and leaving it asks nothing, so no message
    // appears at all.
    const QString inconsistent = file({detail("01042026", 700, 'C', "ESTORNO DIVERSO", "1")});
    importFile(inconsistent, [](Review& w) {
        w.B_Sair->click();
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

// A conciliated day found by the window's validation: rollback and the warning.
TEST_F(Import, ConciliatedDayAtTheWindowsValidation)
{
    const QString path = file({detail("01042026", 700, 'C', "ESTORNO DIVERSO", "1")});
    importFile(path, [&](Review& w) {
        // While the review is open, a conciliated statement ('C') for the same account and the
        // file's day is inserted directly into the database.
        fx.sqlite(QStringLiteral("INSERT INTO tavro_fin__extrato_bancario (id_extrato_bancario, sequencial_conta_corrente,"
                                 " data_movimento, situacao, origem) VALUES (7001, 100, '2026-04-01 00:00:00', 'C', 'M')"));
        // Alterar re-validates and finds the conciliated day: one warning is shown, and saving
        // stays disabled.
        w.btnAlterar->click();
        EXPECT_EQ(ui.messageTexts(),
                  (QStringList{QStringLiteral("Processo Cancelado!\r ATENÇÃO: este arquivo contem lançamentos do(s) dia(s) "
                                              "01/04/2026 conciliado(s). É Necessário Desfazer a Conciliação Manualmente. "
                                              "Por favor verifique!")}));
        EXPECT_EQ(ui.messages().value(0).kind, fw::MessageKind::Warning);
        EXPECT_FALSE(w.B_Grava->isEnabled());
        w.B_Sair->click();
    });
}

// "&Inconsistências" with inconsistencies previews their report over the rows of the query.
TEST_F(Import, InconsistenciesAreListed)
{
    // A single unmapped line with no header, so its line number in the file is 1.
    const QString path = file({detail("01042026", 700, 'C', "ESTORNO DIVERSO", "1")});
    importFile(path, [&](Review& w) {
        ui.onModal([&](QDialog& shown) {
            // The query behind the report belongs to the import dialog and holds that line's two
            // inconsistencies.
            EXPECT_EQ(dialog->Q_Inconsistencias.RecordCount(), 2);
            const auto* preview = qobject_cast<TF_Preview*>(&shown);
            EXPECT_TRUE(preview && preview->Document() && preview->Document()->pageCount() == 1);
            // Returns before reading pages when no document was produced, leaving the failure to
            // the check above.
            if (!preview || !preview->Document()) return 0;
            QStringList words;
            // Every text line of the first page's text items is gathered into one word list.
            for (const fw::report::Item& item : preview->Document()->pages.at(0).items)
                if (const auto* text = std::get_if<fw::report::TextItem>(&item))
                    for (const fw::report::TextLine& line : text->lines) words << line.text;
            // Both inconsistencies of the file's only line name it, under the "Linhas" heading.
            EXPECT_TRUE(words.contains(QStringLiteral("Linhas")));
            EXPECT_EQ(words.count(QStringLiteral("1")), 2) << words.join(u'|').toStdString();
            return 0;
        });
        w.B_Inconsistencia->click();
        w.B_Sair->click();
    });
    EXPECT_EQ(ui.modals(), (QStringList{QStringLiteral("F_ExtratoBancarioImportacaoExtrato"), QStringLiteral("F_Preview")}));
}

// A long import shows its progress; cancel stages nothing and opens no review.
TEST_F(Import, CancelTheProgressOfALongImport)
{
    // 20000 details make the import long enough for the progress dialog to appear.
    std::vector<testing_records::Record> records;
    for (int i = 0; i < 20000; ++i)
        records.push_back(detail("01042026", 100, 'C', "DEPOSITO EM DINHEIRO", std::to_string(i).c_str()));
    const QString path = file(records);
    // A delay of 0 shows the progress dialog at once; the delay is set back to 500 as soon as the
    // import returns.
    ImportProgress::setShowAfterMs(0);
    bool seen = false;
    QTimer poll;
    // The 0-ms timer fires whenever the import lets events run, and cancels any visible progress
    // dialog it finds.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(top); progress && progress->isVisible()) {
                seen = true;
                progress->cancel();
            }
    });
    poll.start(0);
    // No review handler is given, because a cancelled import must open none.
    importFile(path);
    poll.stop();
    ImportProgress::setShowAfterMs(500);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(ui.modals().isEmpty());
    // Nothing is left in the temporary staging table, and no transaction stays open.
    EXPECT_EQ(fx.count(QStringLiteral("temp.tavro_fin__temp_extrato_bancario")), 0);
    EXPECT_FALSE(fx.database().InTransaction());
}

} // namespace
