// The preview window driven by the keys a person presses in its page box, its paging
// buttons, zoom list and printing; and the print dialog base's guard against a second click.
#include "db/query.h"
#include "framework/num_edit.h"
#include "framework/preview.h"
#include "framework/print_form5.h"
#include "framework/report_viewer.h"
#include "framework/scripted_interaction.h"
#include "tests/framework/window_helpers.h"
#include "tests/support/erp_fixture.h"
#include "tests/support/pdf_files.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace fw::report;
namespace fx = testsupport::fx;

// The one font every label and field of the preview report uses, so the page layout and the page
// count do not depend on what the report asks for.
const Font kText{QStringLiteral("Arial"), 10, false, false};

// A report of 130 rows (three pages) over the fixture's statement lines.
class Preview : public ::testing::Test {
protected:
    Preview() {
        // Adds rows 30001 to 30130 under one statement, with documents L001 to L130 and an amount
        // equal to i, so that the report runs to three pages.
        for (int i = 1; i <= 130; ++i)
            erp.sqlite(QStringLiteral("INSERT INTO tavro_fin__extrato_bancario_item (id_extrato_bancario_item, "
                                      "id_extrato_bancario, codigo_historico_bancario, documento, valor, "
                                      "codigo_especie_movimento) VALUES (%1, %2, 10, 'L%3', %1, 'DEB')")
                           .arg(30000 + i)
                           .arg(fx::kExtratoSemLinhas)
                           .arg(i, 3, 10, QLatin1Char('0')));
        // Rows come in item id order, so L001 leads the first page and L130 closes the last, which
        // the print test looks for.
        rows.SQL() << "SELECT documento FROM tavro_fin.extrato_bancario_item WHERE id_extrato_bancario = 9003"
                   << " ORDER BY id_extrato_bancario_item";
        rows.Open();
        report.title = QStringLiteral("Teste");
        // The report reads the rows through this open query, so the query must live as long as the
        // report does.
        report.setData(&rows);
        report.pageHeader.height = 8;
        report.pageHeader.add(label(QString(), QStringLiteral("Cabeçalho"), 0, 0, 0, kText));
        report.detail.height = 5;
        report.detail.add(dataField(QStringLiteral("DOCUMENTO"), 0, 0, 40, kText));
    }

    // Runs the preview; the check sees it shown and active.
    void preview(const std::function<void(TF_Preview&)>& check) {
        bool ran = false;
        // The handler runs while the preview is shown modally. Its return of 0 becomes the result
        // of that showing.
        ui.onModal([&](QDialog& dialog) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            QApplication::processEvents();
            // The dialog handed to the handler is the window being executed, so the cast gives the
            // check its page box, viewer and buttons.
            check(static_cast<TF_Preview&>(dialog));
            // Set only if the handler ran. The check after Execute fails when the preview was
            // never shown as a modal window.
            ran = true;
            return 0;
        });
        TF_Preview window;
        window.Execute(report);
        EXPECT_TRUE(ran);
        // After Execute returns, the window holds no document, even though the window object still
        // exists.
        EXPECT_EQ(window.Document(), nullptr);  // released with the showing
    }

    testsupport::ErpFixture erp;
    db::Query rows;
    Report report;
    fw::ScriptedInteraction ui;
    QTemporaryDir dir;
};

TEST_F(Preview, OpensOnTheFirstPageAtPageWidth) {
    preview([](TF_Preview& p) {
        EXPECT_EQ(p.windowTitle(), "Visualização");
        EXPECT_TRUE(p.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(p.ppViewer1->pageCount(), 3);
        EXPECT_EQ(p.ppViewer1->currentPage(), 1);
        EXPECT_EQ(p.NumEdit1->Value(), 1);
        EXPECT_EQ(p.L_Status->text(), "Página 1 de 3");
        // The window opens fitted to the page width, the entry the zoom test uses as its fitted
        // case.
        EXPECT_EQ(p.AdrockComboBox1->currentText(), "Largura da Página");
        EXPECT_EQ(p.AdrockComboBox1->count(), 9);
        EXPECT_TRUE(p.NumEdit1->hasFocus());
        // The page fills the width between the dead space.
        const QWidget* canvas = p.ppViewer1->widget();
        // Two pixels of slack allow for rounding when the canvas is sized to the viewport.
        EXPECT_NEAR(canvas->width(), p.ppViewer1->viewport()->width(), 2);
    });
}

TEST_F(Preview, PageBoxKeysScrollAndTurnPages) {
    preview([](TF_Preview& p) {
        QScrollBar* v = p.ppViewer1->verticalScrollBar();
        TNumEdit* box = p.NumEdit1;
        // With a page shorter than ten steps, PageDown would land on the bottom at once, and the
        // ten-step case below would test nothing.
        ASSERT_GT(v->maximum(), 10 * v->singleStep()) << "the page must be taller than the window";
        const int step = v->singleStep();
        // Each key press is judged by the page shown and the vertical scroll position together.
        auto state = [&] { return std::pair{p.ppViewer1->currentPage(), v->value()}; };

        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(state(), std::pair(1, step));
        QTest::keyClick(box, Qt::Key_Up);
        EXPECT_EQ(state(), std::pair(1, 0));
        // A PageDown away from the bottom scrolls ten single steps, so with a step of 20 pixels
        // the value goes from 0 to 200.
        QTest::keyClick(box, Qt::Key_PageDown);  // not at the bottom yet: ten steps down
        EXPECT_EQ(state(), std::pair(1, 10 * step));
        QTest::keyClick(box, Qt::Key_End);
        EXPECT_EQ(state(), std::pair(1, v->maximum()));
        // Only a PageDown at the very bottom turns the page, and the new page shows from its top.
        QTest::keyClick(box, Qt::Key_PageDown);  // at the bottom: the next page, at its top
        EXPECT_EQ(state(), std::pair(2, 0));
        EXPECT_EQ(box->Value(), 2);
        EXPECT_EQ(p.L_Status->text(), "Página 2 de 3");
        QTest::keyClick(box, Qt::Key_PageUp);  // at the top: the previous page, at its bottom
        EXPECT_EQ(state(), std::pair(1, v->maximum()));
        QTest::keyClick(box, Qt::Key_PageUp);
        // A PageUp that is not at the top goes back ten steps but stops at zero when the page is
        // shorter than that.
        EXPECT_EQ(state(), std::pair(1, std::max(0, v->maximum() - 10 * step)));
        QTest::keyClick(box, Qt::Key_Home);
        EXPECT_EQ(state(), std::pair(1, 0));
        // On the first page there is no previous page, so PageUp at its top jumps to its bottom
        // instead.
        QTest::keyClick(box, Qt::Key_PageUp);  // top of the first page: its bottom
        EXPECT_EQ(state(), std::pair(1, v->maximum()));

        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(p.ppViewer1->currentPage(), 3);
        QTest::keyClick(box, Qt::Key_End);
        // On the last page there is no next page, so PageDown at its bottom returns to its top.
        QTest::keyClick(box, Qt::Key_PageDown);  // bottom of the last page: back to its top
        EXPECT_EQ(state(), std::pair(3, 0));
        QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(p.ppViewer1->currentPage(), 1);
        EXPECT_EQ(box->Value(), 1);
    });
}

TEST_F(Preview, TypedPageNumberIsShownOnEnterOrOnLeaving) {
    preview([](TF_Preview& p) {
        TNumEdit* box = p.NumEdit1;
        box->selectAll();
        QTest::keyClicks(box, "2");
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(p.ppViewer1->currentPage(), 2);
        // A number past the page count does not fail. It shows the last page and writes 3 back
        // into the box.
        QTest::keyClicks(box, "9");  // beyond the last page: the last one
        QTest::keyClick(box, Qt::Key_Enter);
        EXPECT_EQ(p.ppViewer1->currentPage(), 3);
        EXPECT_EQ(box->Value(), 3);
        box->selectAll();
        QTest::keyClicks(box, "1");
        // Moving the focus away commits the typed number, just as Enter does. processEvents lets
        // the focus change reach the box first.
        p.AdrockComboBox1->setFocus(Qt::TabFocusReason);  // leaving the box
        QApplication::processEvents();
        EXPECT_EQ(p.ppViewer1->currentPage(), 1);
    });
}

TEST_F(Preview, PagingButtons) {
    preview([](TF_Preview& p) {
        // Each pair is a click and the page expected after it. From page 1, the last-page button
        // gives 3. The previous-page button gives 2, then 1, then stays at 1 on the first page.
        // The next-page button gives 2, then 3, then stays at 3. The first-page button returns to
        // 1.
        const std::pair<QToolButton*, int> clicks[] = {
            {p.SpeedButton6, 3}, {p.SpeedButton4, 2}, {p.SpeedButton4, 1}, {p.SpeedButton4, 1},
            {p.SpeedButton5, 2}, {p.SpeedButton5, 3}, {p.SpeedButton5, 3}, {p.SpeedButton3, 1}};
        for (const auto& [button, page] : clicks) {
            button->click();
            EXPECT_EQ(p.ppViewer1->currentPage(), page) << button->objectName().toStdString();
            EXPECT_EQ(p.NumEdit1->Value(), page);
        }
        EXPECT_EQ(p.SpeedButton3->toolTip(), "Primeira página");
        EXPECT_EQ(p.NumEdit1->toolTip(), "Ir para a página ...");
    });
}

TEST_F(Preview, ZoomListSetsTheScaleAndGivesTheFocusBack) {
    preview([](TF_Preview& p) {
        // Screen pixels per millimetre. At 96 dpi this is 96 / 25.4, about 3.78. It is the scale
        // the 100% entries are expected to give.
        const double natural = p.ppViewer1->logicalDpiX() / 25.4;
        const struct {
            int entry;
            double scale;  // 0: fitted, checked apart
        } entries[] = {{2, natural}, {3, natural * 0.10}, {6, natural * 0.75}, {8, natural * 1.5}, {7, natural}};
        for (const auto& e : entries) {
            p.AdrockComboBox1->setFocus();
            p.AdrockComboBox1->setCurrentIndex(e.entry);
            // setCurrentIndex does not emit activated, because Qt sends that signal only for a
            // user's choice. The test emits it so the window's handler runs.
            emit p.AdrockComboBox1->activated(e.entry);
            EXPECT_NEAR(p.ppViewer1->scale(), e.scale, 1e-9) << p.AdrockComboBox1->currentText().toStdString();
            // After each choice the focus goes back to the page box, so the paging keys work again
            // at once.
            EXPECT_TRUE(p.NumEdit1->hasFocus());
        }
        p.AdrockComboBox1->setCurrentIndex(1);
        emit p.AdrockComboBox1->activated(1);
        // Lets the viewer lay out again at the fitted scale before the scroll bars are read.
        QApplication::processEvents();
        // The whole page is in sight: no scrolling left.
        EXPECT_EQ(p.ppViewer1->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(p.ppViewer1->horizontalScrollBar()->maximum(), 0);
    });
}

TEST_F(Preview, PrintsThroughThePrintDialogAndClosesWithEsc) {
    const QString file = dir.filePath(QStringLiteral("previsto.pdf"));
    // The print dialog the preview opens is answered with a PDF file at this path, so the printed
    // pages can be read back.
    ui.answerPrinter(file);
    preview([&](TF_Preview& p) {
        QTest::keyClick(&p, Qt::Key_P, Qt::ControlModifier);
        // All three pages are printed, and the last row L130 appears among them.
        EXPECT_EQ(testsupport::pdfPageCount(file), 3);
        EXPECT_TRUE(testsupport::pdfText(file).contains(QStringLiteral("L130")));
        // Esc in the page box closes the preview from inside the modal handler.
        QTest::keyClick(p.NumEdit1, Qt::Key_Escape);
        EXPECT_FALSE(p.isVisible());
    });
    // The print dialog is recorded under the report's title.
    EXPECT_EQ(ui.printDialogs(), QStringList{"Teste"});
}

TEST_F(Preview, PopupEntriesMoveTheFocus) {
    preview([](TF_Preview& p) {
        // Ctrl+Z moves the focus to the zoom list, and Ctrl+G returns it to the page box.
        QTest::keyClick(&p, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(p.AdrockComboBox1->hasFocus());
        QTest::keyClick(&p, Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(p.NumEdit1->hasFocus());
        QStringList entries;
        for (QAction* a : p.PopupMenu1->actions())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->text() + " " + a->shortcut().toString());
        EXPECT_EQ(entries, (QStringList{"Imprime Ctrl+P", "-", "Ir para página ... Ctrl+G", "Zoom Ctrl+Z", "-",
                                        "Sair Esc"}));
    });
}

// A print dialog whose preview is a modal window of its own.
class TF_PrintTeste : public TF_Print_Form5 {
public:
    // FormCreate is called here because the test builds the dialog directly.
    TF_PrintTeste() { FormCreate(); }
    // Runs the base handler first, then records who clicked. It then either throws or shows a
    // modal named "previa" through the current interaction, which lets a second click land while
    // the first is still running.
    void B_VisualizaClick(QObject* sender) override {
        TF_Print_Form5::B_VisualizaClick(sender);
        // The sender is recorded before the throw, so a failing click is counted as well.
        senders << sender;
        if (fail)
            throw std::runtime_error("falhou");
        QDialog shown;
        shown.setObjectName(QStringLiteral("previa"));
        fw::Interaction::current().showModal(shown);
    }
    QList<QObject*> senders;
    bool fail = false;
};

TEST(PrintForm5, ASecondClickWhileTheReportRunsDoesNothing) {
    fw::ScriptedInteraction ui;
    TF_PrintTeste dialog;
    EXPECT_EQ(dialog.windowTitle(), "Relatorio");
    EXPECT_EQ(dialog.size(), QSize(481, 199));
    EXPECT_TRUE(dialog.B_Exportar->isHidden());
    EXPECT_TRUE(dialog.B_Envia->isHidden());
    EXPECT_EQ(dialog.B_Visualiza->toolTip(), "Exibir o relatório em vídeo");
    ui.onModal([&](QDialog&) {
        // While the first preview is up, BotaoClicado is set. This is the guard that makes the
        // next click do nothing.
        EXPECT_TRUE(dialog.BotaoClicado);
        dialog.B_Visualiza->click();  // ignored: no second preview is asked for
        return 0;
    });
    dialog.B_Visualiza->click();
    // Only one sender is recorded, so the click made from inside the modal never reached
    // B_VisualizaClick.
    EXPECT_EQ(dialog.senders, QList<QObject*>{dialog.B_Visualiza});
    EXPECT_EQ(ui.modals(), QStringList{"previa"});
    // The guard is cleared once the preview has closed.
    EXPECT_FALSE(dialog.BotaoClicado);

    // A failing report frees the guard too.
    dialog.fail = true;
    dialog.B_Visualiza->click();
    // The thrown error is shown as a message, and the guard is still cleared, so the button works
    // again afterwards.
    EXPECT_FALSE(dialog.BotaoClicado);
    EXPECT_EQ(ui.messageTexts(), QStringList{"falhou"});

    // "Imprime" runs the print handler unless the window points it elsewhere.
    dialog.fail = false;
    dialog.B_Imprime->click();
    // The failing click already added a second sender, so a count still at 2 means this print
    // click did not pass through B_VisualizaClick.
    EXPECT_EQ(dialog.senders.size(), 2);
    dialog.EventoImprimeFilho = [&](QObject* sender) { dialog.B_VisualizaClick(sender); };
    // The redirected print click shows the "previa" modal again, so a handler must answer it.
    ui.onModal([](QDialog&) { return 0; });
    dialog.B_Imprime->click();
    EXPECT_EQ(dialog.senders.last(), dialog.B_Imprime);
}

} // namespace
