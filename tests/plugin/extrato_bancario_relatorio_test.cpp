// The statement print dialog on the list window over the fixture database: the listing and
// the conference report previewed and printed to PDF files, read back with pdftotext.
#include "db/field.h"
#include "db/query.h"
#include "framework/date_edit.h"
#include "framework/preview.h"
#include "framework/report_layout.h"
#include "framework/report_viewer.h"
#include "finance/routines.h"
#include "statement/extrato_bancario.h"
#include "statement/extrato_bancario_relatorio.h"
#include "tests/plugin/plugin_session.h"
#include "tests/support/pdf_files.h"

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

namespace fx = testsupport::fx;

namespace {

// A line of text in the PDF matching a pattern made of words separated by blanks of any width.
QRegularExpression lineOf(const QStringList& words)
{
    // Each word is escaped so that dots, dashes and colons in words such as "Dt." or "-" match
    // only themselves.
    QStringList escaped;
    for (const QString& w : words)
        escaped << QRegularExpression::escape(w);
    // The pattern is anchored to a line start or newline and ends at a newline or the text's end,
    // so the words must fill a whole line. For example, {"Data:", "02/03/2026"} matches "  Data:
    // 02/03/2026" but not a line with more text after the date.
    return QRegularExpression(QStringLiteral("(^|\\n)\\s*") + escaped.join(QStringLiteral("\\s+")) + QStringLiteral("\\s*(\\n|$)"));
}

// Encodes a plain 90 by 34 image of one colour as PNG bytes in memory, so a loadable picture can
// be stored as the company logo.
QByteArray pngOf(const QColor& colour)
{
    QImage image(90, 34, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    // The buffer writes into bytes, so whatever save encodes ends up in the returned array.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Each test starts with the list window open on the main company. After the change below, "12345"
// names account 100 only.
class ExtratoBancarioRelatorio : public PluginSession {
protected:
    ExtratoBancarioRelatorio()
    {
        // Account 100's number is typed in: its twin would open the account lookup.
        fx.sqlite(QStringLiteral("UPDATE tavro_fin__conta_corrente SET numero_conta = '12399' "
                                 "WHERE sequencial_conta_corrente = %1").arg(fx::kContaGemea));
        // The fixture connection is handed to the plugin before the window is created, after the
        // account number has been changed.
        plugin::DBSync(&fx.connection());
        openWindow();
    }
    // The global is cleared in the destructor body, which runs before the member window is
    // destroyed, so the global never points at a dead window.
    ~ExtratoBancarioRelatorio() override { F_ExtratoBancario = nullptr; }

    // The list window as the host's call leaves it: the one the print dialog works on.
    void openWindow()
    {
        window = std::make_unique<TF_ExtratoBancario>();
        // The global is set before FormShow, so code reached from it through the global finds this
        // window.
        F_ExtratoBancario = window.get();
        window->FormShow();
        // The company is chosen by its item data; if findData finds no item, it returns -1 and
        // nothing is selected.
        window->DBLookupComboBox1->setCurrentIndex(window->DBLookupComboBox1->findData(fx::kEmpresaMatriz));
    }

    // Chooses an account by its number and lists March 2026.
    void listMarch(const QString& numero = QStringLiteral("12345"), const QDate& from = QDate(2026, 3, 1))
    {
        window->AdrockDateTimeEdit1->setDate(from);
        window->AdrockDateTimeEdit2->setDate(QDate(2026, 3, 31));
        // setText alone does not leave the field, so Edit_ContaExit is called to resolve the
        // number into Sequencial_Conta_Corrente before the search. With the twin renamed to 12399,
        // "12345" matches a single account.
        window->Edit_Conta->setText(numero);
        window->Edit_ContaExit();
        window->B_LocalizaClick();
    }

    void chooseStatement(int id)
    {
        // Locate makes the statement the list's current row, which is the one the conference
        // report prints. If the statement is not in the list, the test stops here.
        ASSERT_TRUE(window->MainTable->Locate(QStringLiteral("ID_EXTRATO_BANCARIO"), {id}));
    }

    // Prints the chosen report of the dialog to a PDF file and returns its text.
    QString printed(bool conferencia, const QString& name)
    {
        // A new dialog is built on each call, so its radio buttons and account start fresh. The
        // account is copied from the window, as the list window's print button passes it (the
        // first test finds the same value).
        TF_ExtratoBancarioRelatorio dialog;
        dialog.SequencialContaCorrente = window->Sequencial_Conta_Corrente;
        (conferencia ? dialog.RB_Conferencia : dialog.RB_Listagem)->setChecked(true);
        // The path is kept in lastPdf so the tests can read the page size and count the images of
        // the file after this returns.
        lastPdf = dir.filePath(name);
        // The printer dialog that the print button opens is answered with this file, so the report
        // goes to a PDF file rather than a printer.
        ui.answerPrinter(lastPdf);
        dialog.B_Imprime->click();
        // The click runs the whole print before it returns, so the file is complete when its text
        // is read back.
        return testsupport::pdfText(lastPdf);
    }

    // Previews the chosen report and returns the texts of its first page, as laid out.
    QStringList previewed(bool conferencia)
    {
        // This mirrors printed(): a fresh dialog, the window's account and one of the two radio
        // buttons.
        TF_ExtratoBancarioRelatorio dialog;
        dialog.SequencialContaCorrente = window->Sequencial_Conta_Corrente;
        (conferencia ? dialog.RB_Conferencia : dialog.RB_Listagem)->setChecked(true);
        QStringList texts;
        // The preview can only be read while it is shown, so the handler collects the texts before
        // the dialog closes; after the click the preview is gone.
        ui.onModal([&](QDialog& shown) {
            const auto& preview = static_cast<TF_Preview&>(shown);
            // Only page 0 is read. pageText is given page 1 and the page count so that fields such
            // as the page number resolve as printed, for example "Página 1 de 1".
            const fw::report::Document& document = *preview.Document();
            for (const auto& item : document.pages[0].items)
                if (const auto* t = std::get_if<fw::report::TextItem>(&item))
                    texts << fw::report::pageText(*t, 1, document.pageCount());
            // The value returned here becomes the result of the preview's modal run.
            return 0;
        });
        dialog.B_Visualiza->click();
        return texts;
    }

    // Held by pointer so the logo test can destroy the window and open a new one within a single
    // test.
    std::unique_ptr<TF_ExtratoBancario> window;
    // The PDF files are written here and removed with the directory when the fixture ends.
    QTemporaryDir dir;
    QString lastPdf;
};

TEST_F(ExtratoBancarioRelatorio, PrintButtonOpensTheDialogOnTheChosenAccount)
{
    listMarch();
    // Account 100 has three statements in March 2026.
    ASSERT_EQ(window->MainTable->RecordCount(), 3);
    EXPECT_TRUE(window->B_Print->isEnabled());
    EXPECT_TRUE(window->Imprime1->isEnabled());
    // The value is captured inside the handler because the dialog no longer exists after the click
    // returns.
    QVariant given;
    ui.onModal([&](QDialog& shown) {
        auto& dialog = static_cast<TF_ExtratoBancarioRelatorio&>(shown);
        given = dialog.SequencialContaCorrente;
        EXPECT_EQ(dialog.windowTitle(), "Imprime Extrato Bancário");
        EXPECT_TRUE(dialog.RB_Listagem->isChecked());
        EXPECT_FALSE(dialog.RB_Conferencia->isChecked());
        EXPECT_TRUE(dialog.B_Exportar->isHidden());
        return 0;
    });
    window->B_Print->click();
    // Only the print dialog may open: the click shows no other window.
    EXPECT_EQ(ui.modals(), QStringList{"F_ExtratoBancarioRelatorio"});
    EXPECT_EQ(given.toDouble(), fx::kContaMovimento);

    // An empty list has nothing to print from the list window.
    window->AdrockDateTimeEdit1->setDate(QDate(2020, 1, 1));
    window->AdrockDateTimeEdit2->setDate(QDate(2020, 1, 2));
    window->B_LocalizaClick();
    // Two days in January 2020 hold no statement, so the search empties the list and the print
    // button is turned off.
    EXPECT_FALSE(window->B_Print->isEnabled());
}

TEST_F(ExtratoBancarioRelatorio, ListingPrintsTheStatementsAsListed)
{
    // The conciliated statement gets a larger credit, for the thousands separator.
    fx.sqlite(QStringLiteral("INSERT INTO tavro_fin__extrato_bancario_item (id_extrato_bancario_item, "
                             "id_extrato_bancario, codigo_historico_bancario, documento, valor, "
                             "codigo_especie_movimento) VALUES (9201, 9002, 21, 'C10', 1184.56, 'CRE')"));
    // After the insert, statement 9002 holds 50,00 of credit from the fixture plus 1184.56 from
    // the new line.
    listMarch();
    const QString text = printed(false, QStringLiteral("listagem.pdf"));
    // printDialogs records the title of each print dialog, which here is the report's title.
    EXPECT_EQ(ui.printDialogs(), QStringList{"Listagem Lançamento de Extrato Bancário"});
    EXPECT_TRUE(text.contains(QStringLiteral("Listagem Lançamento de Extrato Bancário")));
    EXPECT_TRUE(text.contains(lineOf({"Banco:", "1", "-", "BANCO UM"}))) << text.toStdString();
    EXPECT_TRUE(text.contains(lineOf({"Agência:", "1234", "-", "AGENCIA CENTRO"})));
    EXPECT_TRUE(text.contains(lineOf({"Conta:", "12345", "-", "CONTA MOVIMENTO"})));
    EXPECT_TRUE(text.contains(lineOf({"Origem", "Data", "Lançamento", "Total Débito", "Total Crédito", "Situação",
                                      "Data Criação", "Usuário Criação", "Dt.", "Usuário"})));
    // Origin codes, not their descriptions; dates day first; money with Brazilian separators.
    EXPECT_TRUE(text.contains(lineOf({"M", "02/03/2026", "4", "20,00", "100,00", "Aberto", "02/03/2026", "08:15",
                                      "CRIADOR"})));
    // 50,00 plus 1184.56 gives 1.234,56, which shows both the thousands dot and the decimal comma.
    EXPECT_TRUE(text.contains(lineOf({"A", "03/03/2026", "2", "0,00", "1.234,56", "Conciliado", "03/03/2026", "09:00",
                                      "CRIADOR", "04/03/2026", "CONCILIADOR"})));
    // The divergent statement's line begins at its date, with no origin code before it, and has no
    // conciliation columns.
    EXPECT_TRUE(text.contains(lineOf({"04/03/2026", "0", "0,00", "0,00", "Divergente", "04/03/2026", "11:00",
                                      "CRIADOR"})));
    EXPECT_FALSE(text.contains(QStringLiteral("Manual")));
    EXPECT_FALSE(text.contains(QStringLiteral("Automático")));
    // The list's order: by movement date.
    EXPECT_LT(text.indexOf(QStringLiteral("02/03/2026")), text.indexOf(QStringLiteral("03/03/2026")));
    EXPECT_TRUE(text.contains(QStringLiteral("BREVALTO SOFTWARE")));
    EXPECT_TRUE(text.contains(QStringLiteral("Usuário: USUARIO_TESTE")));
    // The issue time is the current clock, so only its shape is checked.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Emissão:\\s+\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}"))));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de 1")));
    // 842 by 595 points is an A4 sheet in landscape.
    EXPECT_TRUE(testsupport::pdfPageSize(lastPdf).contains(QStringLiteral("842 x 595 pts (A4)")));

    // The preview shows the same listing.
    const QStringList shown = previewed(false);
    // The preview gives each text item on its own, so the value is matched exactly rather than
    // searched for inside a line.
    EXPECT_TRUE(shown.contains("1.234,56"));
    EXPECT_TRUE(shown.contains("Usuário: USUARIO_TESTE"));
}

TEST_F(ExtratoBancarioRelatorio, ListingOfAnEmptyListPrintsTheHeaderAndAccountOnly)
{
    // A first day of 20 March leaves the period without statements, while the account stays
    // chosen.
    listMarch(QStringLiteral("12345"), QDate(2026, 3, 20));
    ASSERT_TRUE(window->MainTable->IsEmpty());
    const QString text = printed(false, QStringLiteral("vazia.pdf"));
    EXPECT_TRUE(text.contains(lineOf({"Banco:", "1", "-", "BANCO UM"})));
    EXPECT_TRUE(text.contains(lineOf({"Conta:", "12345", "-", "CONTA MOVIMENTO"})));
    EXPECT_TRUE(text.contains(QStringLiteral("Total Crédito")));
    // "/03/2026" catches any March date, whether a movement or a creation date.
    for (const char* absent : {"Aberto", "Conciliado", "Divergente", "CRIADOR", "/03/2026"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;
    EXPECT_EQ(testsupport::pdfPageCount(lastPdf), 1);
}

TEST_F(ExtratoBancarioRelatorio, ConferencePrintsTheCurrentStatementsLines)
{
    listMarch();
    // The open statement is made the current row, since the conference report prints the current
    // statement.
    chooseStatement(fx::kExtratoAberto);
    const QString text = printed(true, QStringLiteral("conferencia.pdf"));
    EXPECT_EQ(ui.printDialogs(), QStringList{"Conferência Extrato Bancário"});
    EXPECT_TRUE(text.contains(QStringLiteral("Conferência Extrato Bancário")));
    // The company line is compared with the combo box's own text, so the test follows whatever
    // name the fixture gives the company.
    EXPECT_TRUE(text.contains(lineOf({"Empresa:", window->DBLookupComboBox1->currentText()}))) << text.toStdString();
    EXPECT_TRUE(text.contains(lineOf({"Data:", "02/03/2026"})));
    // The account number comes first and its check digit follows the separator, here 6.
    EXPECT_TRUE(text.contains(lineOf({"Conta", "Corrente:", "12345", "-", "6"})));
    EXPECT_TRUE(text.contains(lineOf({"Banco:", "1", "-", "BANCO UM"})));
    EXPECT_TRUE(text.contains(lineOf({"Agência:", "1234", "-", "AGENCIA CENTRO"})));
    EXPECT_TRUE(text.contains(lineOf({"Situação:", "Aberto"})));
    EXPECT_TRUE(text.contains(lineOf({"Histórico", "Descrição", "Documento", "Espécie", "Valor", "Conta", "Contábil",
                                      "Descrição", "Objeto", "Descrição"})));
    // Multi-word descriptions are passed word by word because lineOf accepts any blanks between
    // the words.
    EXPECT_TRUE(text.contains(lineOf({"10", "Tarifas", "bancárias", "D1", "DEB", "12,34"})));
    EXPECT_TRUE(text.contains(lineOf({"20", "Depósito", "C1", "CRE", "100,00"})));
    // Only this line fills the ledger account and object columns, each as a code followed by its
    // description.
    EXPECT_TRUE(text.contains(lineOf({"11", "Pagamento", "a", "fornecedor", "D2", "DEB", "7,66", "5001",
                                      "FORNECEDORES", "7001", "CENTRO", "ADMINISTRATIVO"})));
    // Lines in key order; the line without a movement kind is not one of them.
    EXPECT_LT(text.indexOf(QStringLiteral("D1")), text.indexOf(QStringLiteral("C1")));
    // The fourth line, X1, has no movement kind and is not printed.
    EXPECT_LT(text.indexOf(QStringLiteral("C1")), text.indexOf(QStringLiteral("D2")));
    EXPECT_FALSE(text.contains(QStringLiteral("X1")));
    // The footer is accepted whether the name and user appear on one extracted line or apart.
    EXPECT_TRUE(text.contains(lineOf({"BREVALTO", "SOFTWARE", "Usuário:", "USUARIO_TESTE"})) ||
                text.contains(QStringLiteral("USUARIO_TESTE")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de 1")));
}

TEST_F(ExtratoBancarioRelatorio, ConferenceHeaderEdgeCases)
{
    // Each case chooses an account and period, optionally a statement, and gives the header values
    // and line count expected in the conference preview.
    struct Case {
        const char* what;
        const char* conta;
        QDate from;
        int statement;  // 0: the list is empty
        QString contaCorrente, data, situacao;
        int lines;
    } cases[] = {
        {"an account without check digit keeps the separator", "98765", QDate(2026, 3, 1), fx::kExtratoOutraConta,
         QStringLiteral("98765 - "), QStringLiteral("02/03/2026"), QStringLiteral("Aberto"), 1},
        {"a statement without lines prints its header only", "12345", QDate(2026, 3, 1), fx::kExtratoSemLinhas,
         QStringLiteral("12345 - 6"), QStringLiteral("04/03/2026"), QStringLiteral("Divergente"), 0},
        {"an empty list prints empty values and no lines", "12345", QDate(2026, 3, 20), 0, QStringLiteral(" - "),
         QString(), QString(), 0},
    };
    // The same window serves every case; listMarch searches again each time, so no case depends on
    // the one before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // "98765" names the account without a check digit, whose only March statement is the one
        // used in the first case.
        listMarch(QString::fromLatin1(c.conta), c.from);
        if (c.statement)
            chooseStatement(c.statement);
        else
            ASSERT_TRUE(window->MainTable->IsEmpty());
        // The preview is used, not the PDF file, so that each label and its value can be read as
        // separate text items.
        const QStringList texts = previewed(true);
        // after() returns the text item laid out right after a label, or "<missing>" when the
        // label is absent or last. A missing value then fails with a clear message instead of an
        // index error.
        auto after = [&](const QString& label) {
            const qsizetype at = texts.indexOf(label);
            return at < 0 || at + 1 >= texts.size() ? QStringLiteral("<missing>") : texts[at + 1];
        };
        // Each label is followed by its value.
        EXPECT_EQ(after(QStringLiteral("Conta Corrente:")), c.contaCorrente);
        // With an empty list there is no statement, so Data and Situação are followed by empty
        // texts.
        EXPECT_EQ(after(QStringLiteral("Data:")), c.data);
        EXPECT_EQ(after(QStringLiteral("Situação:")), c.situacao);
        // Q_ExtratoBancario holds the current statement's lines; it has none when the statement
        // has no lines or the list is empty.
        EXPECT_EQ(window->Q_ExtratoBancario.RecordCount(), c.lines);
        // Each printed line has one amount like "12,34", which matches this pattern. Header texts
        // do not match, so the count equals the line count. An amount with a thousands dot would
        // not be counted.
        EXPECT_EQ(texts.filter(QRegularExpression(QStringLiteral("^\\d+,\\d{2}$"))).size(), c.lines);
    }
}

TEST_F(ExtratoBancarioRelatorio, LogoOfTheSessionCompanyIsLoadedOncePerWindow)
{
    // This makes company 1 the session company, whose logo the report looks up.
    fx.connection().Execute(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.set_empresa(1); END;"));
    listMarch();
    chooseStatement(fx::kExtratoAberto);
    // The fixture's company holds a broken picture: the report prints without a logo.
    printed(true, QStringLiteral("sem_logo.pdf"));
    // No image is drawn in the PDF file.
    EXPECT_EQ(testsupport::pdfImageCount(lastPdf), 0);

    // A picture stored afterwards is not looked for again by this window...
    const QString hex = QString::fromLatin1(pngOf(QColor(20, 60, 140)).toHex());
    // The PNG's hex is written as an SQLite X'' blob literal into the company's logo column.
    fx.sqlite(QStringLiteral("UPDATE tavro_fis__empresa SET logotipo = X'%1' WHERE codigo_empresa = 1").arg(hex));
    printed(true, QStringLiteral("ainda_sem_logo.pdf"));
    // The same window prints without a logo again, so the picture is looked up once per window.
    EXPECT_EQ(testsupport::pdfImageCount(lastPdf), 0);

    // ...but a new window prints it, and keeps it when it is taken away.
    window.reset();
    // window.reset destroys the old window first; openWindow then creates a new one and points the
    // global at it.
    openWindow();
    listMarch();
    chooseStatement(fx::kExtratoAberto);
    printed(true, QStringLiteral("com_logo.pdf"));
    EXPECT_GE(testsupport::pdfImageCount(lastPdf), 1);
    // Clearing the stored logo does not remove it from this window's print, which still has an
    // image.
    fx.sqlite(QStringLiteral("UPDATE tavro_fis__empresa SET logotipo = NULL WHERE codigo_empresa = 1"));
    printed(true, QStringLiteral("logo_guardado.pdf"));
    EXPECT_GE(testsupport::pdfImageCount(lastPdf), 1);
}

TEST_F(ExtratoBancarioRelatorio, PreviewPagesAndASecondClickWhileItIsOpenDoesNothing)
{
    listMarch();
    TF_ExtratoBancarioRelatorio dialog;
    dialog.SequencialContaCorrente = window->Sequencial_Conta_Corrente;
    // pages stays 0 unless the preview handler runs.
    int pages = 0;
    ui.onModal([&](QDialog& shown) {
        auto& preview = static_cast<TF_Preview&>(shown);
        // The page count comes from the preview's viewer; the listing for March fits on one page.
        pages = preview.ppViewer1->pageCount();
        EXPECT_EQ(preview.L_Status->text(), "Página 1 de 1");
        // Both buttons are clicked while the preview is still shown; the expectations after the
        // click show that neither opens another window or print dialog.
        dialog.B_Visualiza->click();
        dialog.B_Imprime->click();
        return 0;
    });
    // Nothing is assigned to the dialog's radio buttons here, so the listing it starts with is
    // previewed.
    dialog.B_Visualiza->click();
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(ui.modals(), QStringList{"F_Preview"});
    // No print dialog was recorded, so the print click made during the preview was ignored.
    EXPECT_TRUE(ui.printDialogs().isEmpty());
}

TEST_F(ExtratoBancarioRelatorio, FailureWhileOpeningTheDataReachesTheErrorWindowAndTheDialogStays)
{
    listMarch();
    chooseStatement(fx::kExtratoAberto);
    // With the lines table renamed, opening the conference data fails.
    fx.sqlite(QStringLiteral("ALTER TABLE tavro_fin__extrato_bancario_item RENAME TO guardado"));
    TF_ExtratoBancarioRelatorio dialog;
    dialog.SequencialContaCorrente = window->Sequencial_Conta_Corrente;
    dialog.RB_Conferencia->setChecked(true);
    // The only window expected is the error window, which is answered and closed.
    ui.onModal([](QDialog&) { return 0; });  // the error window
    dialog.B_Visualiza->click();
    EXPECT_EQ(ui.modals(), QStringList{"F_Erro"});
    // BotaoClicado stays false: the failed preview does not count as a finished action, and the
    // dialog stays.
    EXPECT_FALSE(dialog.BotaoClicado);
    // The lines table gets its name back, so the rest of the session finds it again.
    fx.sqlite(QStringLiteral("ALTER TABLE guardado RENAME TO tavro_fin__extrato_bancario_item"));
}

} // namespace
