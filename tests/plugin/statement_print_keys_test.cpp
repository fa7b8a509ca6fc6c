// The statement reports in a person's hands, through the loaded library: Ctrl+P on the list,
// the print dialog's accelerators, the preview paged and zoomed from its page box, and Qt's
// own print dialog sending the report to a PDF file.
#include "tests/plugin/host_road.h"
#include "tests/support/pdf_files.h"

#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>

using namespace road;

namespace {

QString status(QWidget& preview) { return child<QLabel>(&preview, QStringLiteral("L_Status"))->text(); }
QString pageBox(QWidget& preview) { return child<QLineEdit>(&preview, QStringLiteral("NumEdit1"))->text(); }

// A day typed into a date field and left with Tab (leaving the last one searches).
void typeIntoDay(QWidget* list, const char* name, const QDate& day)
{
    auto* field = child<QLineEdit>(list, QString::fromLatin1(name));
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    type(day.toString(QStringLiteral("ddMMyyyy")));
    press(Qt::Key_Tab);
}

// The statements of the demo's account 67890 over the last four months: two pages of listing.
QWidget* listed(HostRoad& host)
{
    QWidget* list = host.open();
    chooseAccount(list, QStringLiteral("67890"));
    typeIntoDay(list, "AdrockDateTimeEdit1", QDate::currentDate().addDays(-120));
    typeIntoDay(list, "AdrockDateTimeEdit2", QDate::currentDate());
    return list;
}

} // namespace

TEST(StatementPrint, PreviewPagedAndZoomedWithTheKeyboard)
{
    HostRoad host;
    Modals modals;
    QWidget* list = listed(host);
    ASSERT_GT(child<QTableView>(list, QStringLiteral("DBGrid1"))->model()->rowCount(), 40);

    QStringList seen;
    modals.when(QStringLiteral("F_ExtratoBancarioRelatorio"), [&](QWidget& dialog) {
        seen << dialog.windowTitle();
        EXPECT_TRUE(child<QRadioButton>(&dialog, QStringLiteral("RB_Listagem"))->isChecked());
        modals.when(QStringLiteral("F_Preview"), [&](QWidget& preview) {
            seen << status(preview);
            press(Qt::Key_End);       // the bottom of the first page,
            press(Qt::Key_PageDown);  // then the next page
            seen << status(preview) + " " + pageBox(preview);
            press(Qt::Key_Home, Qt::ControlModifier);
            seen << status(preview);
            type(QStringLiteral("2"));
            press(Qt::Key_Return);
            seen << status(preview);
            press(Qt::Key_Z, Qt::ControlModifier);  // to the zoom list
            press(Qt::Key_Down);                    // "Página Inteira"
            seen << child<QComboBox>(&preview, QStringLiteral("AdrockComboBox1"))->currentText();
            seen << QApplication::focusWidget()->objectName();  // back in the page box
            press(Qt::Key_Escape);
        });
        press(Qt::Key_V, Qt::AltModifier);

        // The conference report of the current statement.
        // Back from the preview no field has the keyboard: Tab reaches the choice, Down moves it.
        press(Qt::Key_Tab);
        press(Qt::Key_Down);
        EXPECT_TRUE(child<QRadioButton>(&dialog, QStringLiteral("RB_Conferencia"))->isChecked());
        modals.when(QStringLiteral("F_Preview"), [&](QWidget& preview) {
            seen << status(preview);
            press(Qt::Key_Escape);
        });
        press(Qt::Key_V, Qt::AltModifier);
        press(Qt::Key_S, Qt::AltModifier);
    });
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(modals.unexpected, QStringList());
    EXPECT_EQ(seen, (QStringList{u("Imprime Extrato Bancário"), u("Página 1 de 2"), u("Página 2 de 2 2"),
                                 u("Página 1 de 2"), u("Página 2 de 2"), u("Página Inteira"), u("NumEdit1"),
                                 u("Página 1 de 1")}));
}

TEST(StatementPrint, ImprimeSendsTheReportThroughQtsPrintDialog)
{
    HostRoad host;
    Modals modals;
    ASSERT_NE(listed(host), nullptr);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("listagem.pdf"));
    QString printer;
    modals.when(QStringLiteral("F_ExtratoBancarioRelatorio"), [&](QWidget&) {
        // Without a printer installed, Qt's dialog offers its PDF file.
        modals.when(QStringLiteral("QPrintDialog"), [&](QWidget& qtDialog) {
            auto* dialog = qobject_cast<QPrintDialog*>(&qtDialog);
            ASSERT_NE(dialog, nullptr);
            printer = dialog->printer()->outputFormat() == QPrinter::PdfFormat ? QStringLiteral("pdf") : QStringLiteral("printer");
            auto* name = qtDialog.findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_NE(name, nullptr);
            name->setText(file);
            dialog->accept();
        });
        press(Qt::Key_I, Qt::AltModifier);
        press(Qt::Key_S, Qt::AltModifier);
    });
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(modals.unexpected, QStringList());
    EXPECT_EQ(printer, QStringLiteral("pdf"));
    EXPECT_GE(testsupport::pdfPageCount(file), 2);
    EXPECT_TRUE(testsupport::pdfText(file).contains(u("Listagem Lançamento de Extrato Bancário")));
}
