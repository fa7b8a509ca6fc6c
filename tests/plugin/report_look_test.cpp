// The reports on the demo database, written as PDF files with a picture of their first page,
// for a person to look at, where EXTRATO_SHOTS names a folder:
//   EXTRATO_SHOTS=docs/reports build/bin/plugin_tests --gtest_filter='Look.*'
// What a reader checks by eye is checked here too: money right-aligned with Brazilian
// separators, dates day first, nothing cut at a column's edge.
#include "db/connection.h"
#include "db/field.h"
#include "db/query.h"
#include "framework/data_grid.h"
#include "framework/date_edit.h"
#include "framework/listagem5.h"
#include "framework/preview.h"
#include "framework/report_output.h"
#include "framework/scripted_interaction.h"
#include "plugin/erro.h"
#include "plugin/processar_contabilizacao_inconsistencia.h"
#include "finance/routines.h"
#include "statement/extrato_bancario.h"
#include "statement/extrato_bancario_relatorio.h"
#include "finance/extrato_bancario_relatorio_sql.h"
#include "statement/relatorio_inconsistencias.h"
#include "tests/plugin/demo_session.h"
#include "tests/support/pdf_files.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using fw::report::Align;
using fw::report::TextItem;

// Every text of every page as laid out, with where it was placed and how it fits its box.
void expectNothingCut(const fw::report::Report& report, const fw::report::Document& document)
{
    (void)report;
    // Every line of every text item is measured in its own font and must fit its box's width,
    // within 1e-6. Items flagged needsPageCount are skipped, and the report argument is not read.
    for (const auto& page : document.pages) {
        for (const auto& item : page.items) {
            const auto* t = std::get_if<TextItem>(&item);
            if (!t || t->needsPageCount)
                continue;
            for (const auto& line : t->lines) {
                EXPECT_LE(fw::report::textWidth(t->font, line.text), t->box.width() + 1e-6) << line.text.toStdString();
            }
        }
    }
}

// Texts of the right-aligned items of a page whose box has this right edge.
QStringList rightAlignedAt(const fw::report::Document& document, double right)
{
    // Only page 0 is searched. An item counts when it is right-aligned and its box ends within
    // 0.01 of right, and only its first line is collected.
    QStringList texts;
    for (const auto& item : document.pages[0].items)
        if (const auto* t = std::get_if<TextItem>(&item); t && t->align == Align::Right && std::abs(t->box.right() - right) < 0.01)
            texts << t->lines.front().text;
    return texts;
}

class Shots {
public:
    // dir_ is declared after scratch_, so the temporary folder already exists when dir_ reads its
    // path. With EXTRATO_SHOTS unset, the files go there and vanish with the object; with it set,
    // they stay, and mkpath creates any missing parent folders.
    Shots() : dir_(qEnvironmentVariable("EXTRATO_SHOTS", scratch_.path())) { QDir().mkpath(dir_); }
    QString pdf(const QString& name) const { return QDir(dir_).filePath(name + QStringLiteral(".pdf")); }
    // The first page as a picture beside the PDF.
    void picture(const QString& name) const
    {
        // Page 1 of the PDF is rendered to a PNG beside it, and only the existence of the returned
        // file is checked.
        const QString png = testsupport::pdfPageToPng(pdf(name), 1, 70, QDir(dir_).filePath(name));
        EXPECT_TRUE(QFileInfo::exists(png)) << png.toStdString();
    }

private:
    QTemporaryDir scratch_;
    QString dir_;
};

} // namespace

TEST(Look, StatementReportsOnTheDemo)
{
    Shots shots;
    DemoSession session;
    fw::ScriptedInteraction ui;
    // The session's company, as the host's default company sets it: its logo heads the report.
    session.connection().Execute(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.set_empresa(1); END;"));

    // The global form pointer is aimed at this stack object, so code that reaches the form through
    // F_ExtratoBancario finds this one during the test.
    TF_ExtratoBancario list;
    F_ExtratoBancario = &list;
    list.FormShow();
    list.DBLookupComboBox1->setCurrentIndex(list.DBLookupComboBox1->findData(1));
    list.Edit_Conta->setText(QStringLiteral("67890"));
    // Leaving the account field is simulated by calling its handler. It must resolve account 67890
    // to a current-account sequence, or nothing after it can list statements.
    list.Edit_ContaExit();
    ASSERT_FALSE(list.Sequencial_Conta_Corrente.isNull());
    // Three months of 2026 are enough for the demo to list more than 40 statements.
    list.AdrockDateTimeEdit1->setDate(QDate(2026, 9, 1));
    list.AdrockDateTimeEdit2->setDate(QDate(2026, 11, 30));
    list.B_LocalizaClick();
    ASSERT_GT(list.MainTable->RecordCount(), 40);

    // The statement with the most lines is the conference's.
    int busiest = 1, most = -1;
    // Records are numbered from 1. The row with the largest LANCAMENTO wins, and the strict
    // comparison keeps the first such row on a tie.
    for (int row = 1; row <= list.MainTable->RecordCount(); ++row) {
        list.MainTable->setRecNo(row);
        if (list.MainTable->FieldByName(QStringLiteral("LANCAMENTO"))->AsInteger() > most) {
            most = int(list.MainTable->FieldByName(QStringLiteral("LANCAMENTO"))->AsInteger());
            busiest = row;
        }
    }

    // The listing is printed first and the conference second, each through a fresh print dialog.
    for (const bool conferencia : {false, true}) {
        const QString name = conferencia ? QStringLiteral("conferencia") : QStringLiteral("listagem");
        // The busiest row is selected again before each print, so both kinds print the same
        // statement.
        list.MainTable->setRecNo(busiest);
        TF_ExtratoBancarioRelatorio dialog;
        dialog.SequencialContaCorrente = list.Sequencial_Conta_Corrente;
        (conferencia ? dialog.RB_Conferencia : dialog.RB_Listagem)->setChecked(true);
        // The scripted UI answers the print dialog with this path, so the click on B_Imprime
        // writes the PDF there.
        ui.answerPrinter(shots.pdf(name));
        dialog.B_Imprime->click();
        shots.picture(name);

        // The report the dialog printed is laid out again here so its placed items can be
        // inspected.
        fw::report::Report& report = conferencia ? *list.ppReportConferencia : *list.ppReport1;
        const fw::report::Document document = fw::report::layout(report);
        expectNothingCut(report, document);
        // The pattern matches one money value: an optional minus, thousands grouped by dots, then
        // a comma and two decimals. "16.601,05" and "-61,62" match; "16601.05" does not.
        const QRegularExpression money(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d{2}$"));
        // The money columns: every value right-aligned on the same edge, Brazilian style.
        const double edge = conferencia ? 6.35 + 152.9 : 6.35 + 69.3 + fw::report::textWidth({QStringLiteral("Arial"), 10, true, false}, QStringLiteral("Total Débito"));
        // The money edge is 6.35 + 152.9 = 159.25 for the conference. For the listing it is 6.35 +
        // 69.3 plus the width of "Total Débito" in the font given above, which is the right edge
        // of that heading.
        QStringList amounts = rightAlignedAt(document, edge);
        // The column's heading is right-aligned on the same edge, so it is dropped before the
        // values are checked.
        amounts.removeAll(conferencia ? QStringLiteral("Valor") : QStringLiteral("Total Débito"));
        EXPECT_GT(amounts.size(), conferencia ? 5 : 20) << name.toStdString();
        for (const QString& a : amounts)
            EXPECT_TRUE(money.match(a).hasMatch()) << a.toStdString();
        const QString text = testsupport::pdfText(shots.pdf(name));
        // Dates print day first, as in 14/10/2026.
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\d{2}/\\d{2}/2026"))));
    }

    // The default listing of a grid, as a list window without a print dialog of its own prints it.
    TF_Listagem5 listing;
    // The listing decodes the current company's logo bytes each time it loads the logo.
    listing.LogoLoader = [] { return QImage::fromData(LogotipoEmpresa()); };
    // The grid gets a fixed size before CriaRelatorio builds the listing from it.
    list.DBGrid1->resize(1100, 400);
    listing.CriaRelatorio(*list.DBGrid1);
    // The title is set after the listing is built.
    listing.QRLabel1().text = list.ListingTitle();
    ASSERT_TRUE(fw::report::writePdf(listing.QuickRep1, shots.pdf(QStringLiteral("listagem_padrao"))));
    shots.picture(QStringLiteral("listagem_padrao"));
}

TEST(Look, InconsistencyReportsOnTheDemo)
{
    Shots shots;
    DemoSession session;
    fw::ScriptedInteraction ui;

    // What a validation of an imported file leaves behind.
    const struct {
        // Each entry is one staged inconsistency: a one-letter type code, the error and its
        // solution. Several texts carry single quotes and Brazilian-style amounts.
        const char* tipo;
        const char* erro;
        const char* solucao;
    } staged[] = {
        {"H", "Histórico 'TED RECEBIDA CLIENTE' não cadastrado para o banco 001.",
         "Cadastre o histórico correspondente 'TED RECEBIDA CLIENTE' no cadastro de históricos de conciliação do banco "
         "001 e verifique novamente."},
        {"H", "Histórico 'TARIFA PACOTE SERVICOS' sem histórico bancário de débito.",
         "Informe o histórico bancário de débito do histórico correspondente."},
        {"C", "Já Existe Extrato Bancário para essa Data e Conta!",
         "Excluir o Extrato existente para a data 14/12/2026 e Conta 67890."},
        {"S", "O saldo final do arquivo (12.345,67) difere do saldo calculado (12.300,00).",
         "Verifique se o arquivo está completo."},
        {"B", "Banco 999 do arquivo não é o banco da conta escolhida.", "Escolha a conta do banco do arquivo."},
        {"A", "Agência 4321 do arquivo não é a agência da conta escolhida.", "Escolha a conta da agência do arquivo."},
        {"E", "Espécie de movimento 'XYZ' não cadastrada.", "Cadastre a espécie de movimento."},
    };
    // Single quotes are doubled so that texts such as 'TED RECEBIDA CLIENTE' stay inside their SQL
    // literal. The type code goes in as plain Latin-1.
    for (const auto& s : staged)
        session.connection().Execute(
            QStringLiteral("INSERT INTO tavro_fin.temp_erro_extrato_bancario (erro, solucao, tipo) VALUES ('%1', '%2', '%3')")
                .arg(QString::fromUtf8(s.erro).replace(QLatin1Char('\''), QStringLiteral("''")),
                     QString::fromUtf8(s.solucao).replace(QLatin1Char('\''), QStringLiteral("''")),
                     QString::fromLatin1(s.tipo)));
    db::Query inconsistencias(QStringLiteral("Data_Base"));
    // The query is opened on the staged rows directly, without the print dialog, so the report can
    // be laid out and then written.
    inconsistencias.SQL() = statement::inconsistenciasSql();
    inconsistencias.Open();
    const auto report = RB_Inconsistencias(inconsistencias);
    // The layout is checked for cut lines before the same report is written to PDF.
    expectNothingCut(*report, fw::report::layout(*report));
    ASSERT_TRUE(fw::report::writePdf(*report, shots.pdf(QStringLiteral("inconsistencias"))));
    shots.picture(QStringLiteral("inconsistencias"));
    // All seven staged rows differ, so the count is 7.
    EXPECT_TRUE(testsupport::pdfText(shots.pdf(QStringLiteral("inconsistencias")))
                    .contains(QStringLiteral("Número de inconsistências encontradas: 7")));

    // The accounting inconsistencies that a failed online accounting leaves, printed from
    // their window.
    for (int i = 1; i <= 12; ++i)
        session.connection().Execute(
            QStringLiteral("BEGIN TAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.adiciona_inconsistencia(1, '2026-12-%1 00:00:00', "
                           "'EXT-%2', 'EXT', '%3', '%4'); END;")
                .arg(10 + i % 5)
                .arg(4000 + i)
                .arg(100 + i)
                .arg(i % 3 == 0 ? QStringLiteral("Conta contábil 5001 sem objeto de custo para o histórico Tarifas "
                                                 "bancárias; informe o objeto de custo no histórico ou na linha do extrato "
                                                 "e contabilize novamente")
                                : QStringLiteral("Histórico bancário sem conta contábil de contrapartida")));
    // The loop above adds twelve rows. For i = 1 to 12 the day is 10 + i % 5 (11, 12, 13, 14, 10,
    // ...) and the document runs from EXT-4001 to EXT-4012. Every third row gets the long message
    // that must wrap.
    ui.answerPrinter(shots.pdf(QStringLiteral("inconsistencias_contabeis")));
    // The handler clicks B_Imprime in the window that opens and gives 1 as its result.
    ui.onModal([](QDialog& window) {
        static_cast<TF_ProcessarContabilizacaoInconsistencia&>(window).B_Imprime->click();
        return 1;
    });
    // Translating this error text opens the inconsistency window here, and the handler above
    // prints from it.
    F_Erro->Translate(QStringLiteral("ORA-20001: CTB_ONLINE lote 12"));
    shots.picture(QStringLiteral("inconsistencias_contabeis"));
    // EXT-4012, the row added at i = 12, must appear in the printed text.
    EXPECT_TRUE(testsupport::pdfText(shots.pdf(QStringLiteral("inconsistencias_contabeis")))
                    .contains(QStringLiteral("EXT-4012")));
}
