// The inconsistency report of a staged import: groups by type name in alphabetical order,
// error and solution side by side, the count at the end, the user in the footer.
#include "db/query.h"
#include "framework/preview.h"
#include "framework/report_output.h"
#include "import/staging/review_sql.h"
#include "statement/relatorio_inconsistencias.h"
#include "tests/plugin/plugin_session.h"
#include "tests/support/pdf_files.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Each test builds a fresh PluginSession. stage() writes rows straight into the staging table, and
// printed() runs the report over them and returns the text of the PDF it wrote.
class RelatorioInconsistencias : public PluginSession {
protected:
    RelatorioInconsistencias()
    {
        // The plugin is synced to the fixture's connection first. The report query then takes the
        // same inconsistency SQL the import stages with, so it reads exactly what stage() inserts.
        plugin::DBSync(&fx.connection());
        Q_Inconsistencias.SQL() = import::staging::inconsistencies();
    }

    // The three texts are spliced into the SQL by arg() without quoting, so none may hold a single
    // quote; every text staged in this file has none.
    void stage(const QString& tipo, const QString& erro, const QString& solucao)
    {
        fx.sqlite(QStringLiteral("INSERT INTO tavro_fin__temp_erro_extrato_bancario (erro, solucao, tipo) "
                                 "VALUES ('%1', '%2', '%3')")
                      .arg(erro, solucao, tipo));
    }

    QString printed()
    {
        // Close before Open makes the query read again, so rows staged after an earlier open still
        // appear. A failed print is recorded by EXPECT_TRUE, but the text of the file is still
        // returned.
        Q_Inconsistencias.Close();
        Q_Inconsistencias.Open();
        const auto report = RB_Inconsistencias(Q_Inconsistencias);
        file = dir.filePath(QStringLiteral("inconsistencias.pdf"));
        // The scripted UI answers the next print dialog with this path, so printReport writes the
        // PDF there without asking.
        ui.answerPrinter(file);
        EXPECT_TRUE(fw::report::printReport(*report));
        return testsupport::pdfText(file);
    }

    db::Query Q_Inconsistencias{QStringLiteral("Data_Base")};
    QTemporaryDir dir;
    QString file;
};

TEST_F(RelatorioInconsistencias, GroupsByTypeNameAlphabeticallyAndCountsTheErrors)
{
    // Types are staged out of order, so only the report's own sorting can put the headings in the
    // order checked below.
    stage("S", "Saldo final não confere", "Verifique o arquivo");
    stage("H", "Histórico PIX RECEBIDO não cadastrado", "Cadastre o histórico correspondente");
    stage("H", "Histórico TED ENVIADA sem espécie", "Informe a espécie do histórico");
    // Eight rows are staged in all, yet the count expected below is 7: this repeated row counts
    // once.
    stage("H", "Histórico TED ENVIADA sem espécie", "Informe a espécie do histórico");  // the same twice
    stage("B", "Banco 999 não cadastrado", "Cadastre o banco");
    stage("A", "Agência 0001 não cadastrada", "Cadastre a agência");
    stage("C", "Conta 777 não pertence à conta escolhida", "Escolha a conta do arquivo");
    stage("E", "Espécie XYZ não cadastrada", "Cadastre a espécie de movimento");
    const QString text = printed();
    // Exactly one print dialog opens, and it carries the report's title.
    EXPECT_EQ(ui.printDialogs(), QStringList{"Relatório de Inconsistências"});
    EXPECT_TRUE(text.contains(QStringLiteral("Relatório de Inconsistências")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Erro\\s+Solução"))));
    int last = -1;
    // Each heading must come after the one before it. Since last starts at -1, a heading missing
    // from the text (indexOf gives -1) fails as well. The trailing newline requires the whole type
    // name to end the heading line, so a shorter name such as "Espécie" would not pass for
    // "Espécie de Movimento".
    for (const char* tipo : {"Agência", "Banco", "Conta", "Espécie de Movimento", "Histórico", "Saldo"}) {
        const int at = int(text.indexOf(QRegularExpression(QStringLiteral("Tipo:\\s+") + QString::fromUtf8(tipo) + "\\n")));
        EXPECT_GT(at, last) << tipo;
        last = at;
    }
    // Error and solution sit on one line with only whitespace between them.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Banco 999 não cadastrado\\s+Cadastre o banco"))));
    // Rows of a group stay under it: both history errors come after its heading and before "Saldo".
    const int historico = int(text.indexOf(QRegularExpression(QStringLiteral("Tipo:\\s+Histórico"))));
    const int saldo = int(text.indexOf(QRegularExpression(QStringLiteral("Tipo:\\s+Saldo"))));
    for (const char* erro : {"PIX RECEBIDO", "TED ENVIADA"}) {
        // indexOf finds the first occurrence only, so of the two identical TED rows only the
        // earlier one is placed.
        const int at = int(text.indexOf(QString::fromUtf8(erro)));
        EXPECT_GT(at, historico);
        EXPECT_LT(at, saldo);
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Número de inconsistências encontradas: 7")));
    // The footer carries this fixed text, the session user and the issue moment. The moment
    // changes with each run, so only its shape (dd/mm/yyyy hh:mm) is matched.
    EXPECT_TRUE(text.contains(QStringLiteral("BREVALTO SOFTWARE")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Usuário:\\s+USUARIO_TESTE"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Emissão: \\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}"))));
    // 595 by 842 points is the A4 size the PDF must report.
    EXPECT_TRUE(testsupport::pdfPageSize(file).contains(QStringLiteral("595 x 842 pts (A4)")));
}

TEST_F(RelatorioInconsistencias, LongTextsWrapWithinTheirHalfOfThePage)
{
    // Both texts are far longer than one line in half the page, so each must wrap.
    const QString erro = QStringLiteral("O histórico informado pelo banco no arquivo de retorno não corresponde a nenhum "
                                        "histórico bancário cadastrado para a conta escolhida nem para o banco");
    const QString solucao = QStringLiteral("Cadastre o histórico correspondente no cadastro de históricos de "
                                           "conciliação do banco e verifique novamente o arquivo importado");
    stage("H", erro, solucao);
    // The query is opened without printing, since layout() lets the placed items be inspected
    // directly.
    Q_Inconsistencias.Open();
    const auto report = RB_Inconsistencias(Q_Inconsistencias);
    const fw::report::Document document = fw::report::layout(*report);
    int wrapped = 0;
    QStringList wholeTexts;
    // Only the first page is inspected. Items are a variant, and get_if skips everything that is
    // not text.
    for (const auto& item : document.pages[0].items)
        if (const auto* t = std::get_if<fw::report::TextItem>(&item); t && t->lines.size() > 1) {
            ++wrapped;
            EXPECT_EQ(t->align, fw::report::Align::Justify);
            // The box's right edge may reach at most 6.35 plus the report's content width, with
            // 1e-6 of slack for rounding.
            EXPECT_LE(t->box.right(), 6.35 + report->contentWidth() + 1e-6);
            QStringList words;
            for (const auto& line : t->lines)
                words << line.text;
            // Joining the lines with single spaces rebuilds the original text only if wrapping
            // broke at spaces and dropped no word.
            wholeTexts << words.join(QLatin1Char(' '));
        }
    // Only the error and the solution wrap; every other text fits on one line.
    EXPECT_EQ(wrapped, 2);
    // Nothing of either text is cut: every word is on one of its lines.
    EXPECT_TRUE(wholeTexts.contains(erro));
    EXPECT_TRUE(wholeTexts.contains(solucao));
    // printed() closes and reopens the query opened above before printing it.
    const QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("banco")));
    EXPECT_TRUE(text.contains(QStringLiteral("Número de inconsistências encontradas: 1")));
}

TEST_F(RelatorioInconsistencias, PreviewOpensOnTheOpenQuery)
{
    stage("B", "Banco 999 não cadastrado", "Cadastre o banco");
    Q_Inconsistencias.Open();
    int pages = 0;
    // The handler receives the modal dialog, reads the page count of the preview's document and
    // returns 0 as the dialog's result, so the test never blocks.
    ui.onModal([&](QDialog& shown) {
        pages = static_cast<TF_Preview&>(shown).Document()->pageCount();
        return 0;
    });
    // The preview is built on the query as it stands, already open.
    VisualizaRelatorioInconsistencias(Q_Inconsistencias);
    EXPECT_EQ(ui.modals(), QStringList{"F_Preview"});
    EXPECT_EQ(pages, 1);
}

TEST_F(RelatorioInconsistencias, NothingStagedPrintsAZeroCount)
{
    // With nothing staged the report still prints, with no group heading at all and a count of 0.
    const QString text = printed();
    EXPECT_FALSE(text.contains(QStringLiteral("Tipo:")));
    EXPECT_TRUE(text.contains(QStringLiteral("Número de inconsistências encontradas: 0")));
}

} // namespace
