// The error window: translation, the accounting path, the technical copy, and the handler's
// own failures.
#include "db/error.h"
#include "plugin/erro.h"
#include "plugin/processar_contabilizacao_inconsistencia.h"
#include "plugin_session.h"
#include "tests/support/pdf_files.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// Each test builds this fixture anew, so the translation row below and the plugin's link to the
// connection are set up fresh for every test.
class ErrorWindow : public PluginSession {
protected:
    ErrorWindow()
    {
        // Binds the plugin to the fixture's connection before any translation is seeded or looked
        // up.
        plugin::DBSync(&fx.connection());
        // This seeds the only translation the tests use: any text containing ORA-00001 maps to a
        // two-line message joined by char(10), so the translated text contains a newline.
        fx.sqlite(QStringLiteral("INSERT INTO tavro__mensagem_erro (trecho, mensagem) VALUES "
                                 "('ORA-00001', 'Registro já cadastrado.' || char(10) || 'Verifique o código.')"));
    }

    // Shows the window once and returns what it held.
    QString translate(const QString& message)
    {
        // This stays empty if the window never opens, so a test can tell a suppressed window from
        // an empty one.
        QString shown;
        // The callback is registered before Translate because the window is modal: the memo can
        // only be read while the window is shown, and returning 1 ends the modal run.
        ui.onModal([&](QDialog& window) {
            EXPECT_EQ(&window, F_Erro);
            shown = F_Erro->Memo1->toPlainText();
            return 1;
        });
        // Passes the text wrapped in a db::Error. Other tests call the plain-string form of
        // Translate.
        F_Erro->Translate(nullptr, db::Error(message));
        return shown;
    }

    // Queues one accounting inconsistency through the package: company 1, the fixed date, the
    // given key, species NF, document 123 and a fixed description. The grid and report checks
    // below expect exactly these values, for example "1 02/03/2026 LOTE-0001 NF 123".
    void addInconsistency(const QString& chave)
    {
        fx.connection().Execute(QStringLiteral(
            "BEGIN TAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.adiciona_inconsistencia(1, '2026-03-02 00:00:00', '%1', "
            "'NF', '123', 'Conta contábil não informada'); END;").arg(chave));
    }
};

// A text containing the seeded fragment is replaced by the server's message. sMensagemTecnica
// always keeps the raw text it was given.
TEST_F(ErrorWindow, ShowsTheServersTranslationAndKeepsTheTechnicalText)
{
    const QString technical = QStringLiteral("ORA-00001: unique constraint (TAVRO_FIN.PK) violated");
    EXPECT_EQ(translate(technical), QStringLiteral("Registro já cadastrado.\nVerifique o código."));
    EXPECT_EQ(F_Erro->sMensagemTecnica, technical);

    // Unknown to the server: shown as it is.
    EXPECT_EQ(translate(QStringLiteral("Falha qualquer")), QStringLiteral("Falha qualquer"));
    EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("Falha qualquer"));
    // Size and frameless flag are checked after two showings, so the window keeps them from one
    // call to the next.
    EXPECT_EQ(F_Erro->size(), QSize(479, 208));
    EXPECT_TRUE(F_Erro->windowFlags() & Qt::FramelessWindowHint);
}

// Only the latest Translate feeds the copy. The first, untranslated text must not appear in it.
TEST_F(ErrorWindow, CopyAfterTwoFailuresGivesTheSecond)
{
    translate(QStringLiteral("primeira falha"));
    translate(QStringLiteral("ORA-00001: segunda"));
    F_Erro->Copiarinformaestcnicas1->trigger();
    ASSERT_EQ(ui.clipboard().size(), 1);
    // Copied layout: shown-text header, the translated text, a blank gap, the technical header,
    // then the raw text of the second call.
    EXPECT_EQ(ui.clipboard()[0], QStringLiteral("****** Mensagem Exibida ******\n"
                                                "Registro já cadastrado.\nVerifique o código.\n"
                                                "\n\n"
                                                "****** Mensagem Técnica ******\n"
                                                "ORA-00001: segunda"));
}

// Return in Memo1 must close the dialog rather than insert a newline. The callback hands back
// whatever result the key press set.
TEST_F(ErrorWindow, EnterInTheTextClosesTheWindow)
{
    ui.onModal([](QDialog& window) {
        F_Erro->Memo1->setFocus();
        QTest::keyClick(F_Erro->Memo1, Qt::Key_Return);
        EXPECT_FALSE(window.isVisible());
        return window.result();
    });
    // Called with a plain string. The result checked afterwards is the one Enter produced.
    F_Erro->Translate(QStringLiteral("x"));
    EXPECT_EQ(F_Erro->result(), QDialog::Accepted);
}

TEST_F(ErrorWindow, WhenTheTranslationQueryFailsTheRawTextIsShown)
{
    // Without the table the translation query fails, and the handler must fall back to the raw
    // text.
    fx.sqlite(QStringLiteral("DROP TABLE tavro__mensagem_erro"));
    EXPECT_EQ(translate(QStringLiteral("ORA-00001: sem tradução")), QStringLiteral("ORA-00001: sem tradução"));
    EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("ORA-00001: sem tradução"));
    // The query failure is swallowed: no message box is raised besides the error window itself.
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ErrorWindow, AccountingFailureWithoutInconsistenciesShowsNothing)
{
    // The text contains CTB_ONLINE, which takes the accounting path. With no queued rows, not even
    // the error window opens.
    F_Erro->Translate(QStringLiteral("ORA-20001: CTB_ONLINE falhou"));
    EXPECT_TRUE(ui.modals().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(fx.count(QStringLiteral("tavro_fis__inconsistencia_contabilizacao")), 0);
}

TEST_F(ErrorWindow, AccountingFailureListsTheInconsistenciesThenEmptiesThem)
{
    // Keys are added as B then A. Only the row count is asserted, not their order in the grid.
    addInconsistency(QStringLiteral("B"));
    addInconsistency(QStringLiteral("A"));
    QStringList keys;
    QString footer;
    ui.onModal([&](QDialog& window) {
        auto& list = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia&>(window);
        EXPECT_EQ(list.windowTitle(), QStringLiteral("Inconsistências Contábeis"));
        const auto* model = list.cxGrid1->model();
        EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Espécie"));
        for (int row = 0; row < model->rowCount(); ++row)
            keys << model->index(row, 2).data().toString();
        footer = list.L_Total->text();
        // Column 1 shows the stored '2026-03-02 00:00:00' formatted as dd/MM/yyyy.
        EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("02/03/2026"));
        EXPECT_TRUE(list.B_Imprime->isEnabled());
        return 1;
    });
    F_Erro->Translate(QStringLiteral("ORA-20001: CTB_ONLINE falhou"));
    // Only the list dialog was modal: once the inconsistencies are shown, the error window itself
    // stays closed.
    EXPECT_EQ(ui.modals(), QStringList{QStringLiteral("F_ProcessarContabilizacaoInconsistencia")});
    EXPECT_EQ(keys.size(), 2);
    EXPECT_EQ(footer, QStringLiteral("Total:2"));
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(fx.count(QStringLiteral("tavro_fis__inconsistencia_contabilizacao")), 0);

    // The package forgot them too: the next accounting failure has nothing to list.
    ui.clear();
    // The bare keyword still takes the accounting path. The table was emptied above, so no list
    // opens.
    F_Erro->Translate(QStringLiteral("CTB_ONLINE"));
    EXPECT_TRUE(ui.modals().isEmpty());
}

TEST_F(ErrorWindow, AccountingListPrintsItsReport)
{
    addInconsistency(QStringLiteral("LOTE-0001"));
    addInconsistency(QStringLiteral("LOTE-0002"));
    // Long enough to wrap in the report's description column. Only its tail is searched, so the
    // check survives any line break.
    const QString longText = QStringLiteral("Conta contábil não informada para o histórico do lançamento; informe a conta "
                                            "no cadastro do histórico e contabilize o lote outra vez");
    fx.connection().Execute(QStringLiteral(
        "BEGIN TAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.adiciona_inconsistencia(1, '2026-03-03 00:00:00', 'LOTE-0003', "
        "'NF', '456', '%1'); END;").arg(longText));
    // The directory, and the PDF in it, are removed when the test ends.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("contabil.pdf"));
    QString empresa, periodo;
    // The printer answer is set before the modal run, since the print button is clicked inside the
    // dialog.
    ui.answerPrinter(file);
    ui.onModal([&](QDialog& window) {
        auto& list = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia&>(window);
        empresa = list.sEmpresa;
        periodo = list.sPeriodo;
        list.B_Imprime->click();
        return 1;
    });
    F_Erro->Translate(QStringLiteral("ORA-20001: CTB_ONLINE falhou"));
    EXPECT_EQ(ui.printDialogs(), QStringList{QStringLiteral("Relação Inconsistências Contabilização")});
    const QString text = testsupport::pdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Relação Inconsistências Contabilização")));
    // The company and period are escaped because they are taken from the dialog as they stand and
    // may contain regex characters such as '/'.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Empresa:\\s+") + QRegularExpression::escape(empresa))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Período:\\s+") + QRegularExpression::escape(periodo))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Empresa\\s+Data\\s+Chave\\s+Espécie\\s+Documento\\s+Descrição"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("1\\s+02/03/2026\\s+LOTE-0001\\s+NF\\s+123\\s+Conta contábil não informada"))));
    // The full description, on more than one line.
    EXPECT_TRUE(text.contains(QStringLiteral("contabilize o lote outra vez")));
    EXPECT_TRUE(text.contains(QStringLiteral("Tavro - Sistemas Corporativos - RB")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Emissão: \\d{2}/\\d{2}/\\d{4}"))));
    EXPECT_TRUE(text.contains(QStringLiteral("Pag.: 1")));
}

TEST_F(ErrorWindow, AccountingPathEmptiesTheTableAlsoWhenTheListFails)
{
    addInconsistency(QStringLiteral("A"));
    // Two callbacks are registered in order: the first answers the list dialog by throwing, the
    // second answers the error window that opens after that failure.
    ui.onModal([](QDialog&) -> int { throw db::Error(QStringLiteral("list failed")); });
    ui.onModal([](QDialog& window) {
        EXPECT_EQ(&window, F_Erro);
        return 1;
    });
    F_Erro->Translate(QStringLiteral("CTB_ONLINE: lote 7"));
    // The table is emptied even though the list dialog threw.
    EXPECT_EQ(fx.count(QStringLiteral("tavro_fis__inconsistencia_contabilizacao")), 0);
    // The handler's own failure is not a second crash: the raw text is shown.
    EXPECT_EQ(F_Erro->Memo1->toPlainText(), QStringLiteral("CTB_ONLINE: lote 7"));
}
