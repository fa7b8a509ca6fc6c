/*
 * Builds and previews the inconsistency report over the caller's query, which it reads by
 * reference; the query must offer TIPO, LINHA, ERRO and SOLUCAO. Rows are grouped on TIPO, and
 * each group starts with a grey strip showing the type. Each detail line shows the lines
 * concerned, the error and its solution in word-wrapped columns. The summary counts the ERRO
 * values. VisualizaRelatorioInconsistencias builds the report and shows it on screen through
 * TF_Preview.
 */
#include "statement/relatorio_inconsistencias.h"

#include "framework/preview.h"
#include "finance/routines.h"

namespace {

using fw::report::Align;
using fw::report::Element;
using fw::report::Font;
using fw::report::Report;

constexpr double kMargin = 6.35;

Font arial(double size, bool bold = false) {
    return Font{QStringLiteral("Arial"), size, bold, false};
}

} // namespace

std::unique_ptr<Report> RB_Inconsistencias(db::Query& Q_Inconsistencias)
{
    auto report = std::make_unique<Report>();
    Report& r = *report;
    // No paper or orientation is set, so the framework's defaults apply.
    r.title = QStringLiteral("Relatório de Inconsistências");
    r.margins = QMarginsF(kMargin, kMargin, kMargin, kMargin);
    r.allowPrintToFile = true;
    r.setData(&Q_Inconsistencias);

    // The content width is read after the margins are set. Half of it is split between the error
    // and the solution columns.
    const double width = r.contentWidth();
    const double half = width / 2;
    const Font text = arial(9);
    const Font bold = arial(9, true);

    r.pageHeader.height = 16;
    r.pageHeader.add(fw::report::label(QStringLiteral("ppLabel1"), QStringLiteral("Relatório de Inconsistências"), 0, 1,
                                       width, arial(12, true), Align::Center));
    // The file lines an inconsistency concerns, in a narrow column before its error.
    constexpr double lines = 22;
    r.pageHeader.add(fw::report::label(QString(), QStringLiteral("Linhas"), 0, 9.5, lines, arial(10, true)));
    // The error title stops 2 short of the middle. With a content width of 200, for example, it
    // spans 22 to 98 and the solution title spans 100 to 200.
    r.pageHeader.add(fw::report::label(QString(), QStringLiteral("Erro"), lines, 9.5, half - lines - 2, arial(10, true)));
    r.pageHeader.add(fw::report::label(QString(), QStringLiteral("Solução"), half, 9.5, half, arial(10, true)));
    r.pageHeader.add(fw::report::hLine(14.8));

    fw::report::Group byType;
    // A new group, and a new grey type strip, starts whenever TIPO changes between rows.
    byType.field = QStringLiteral("TIPO");
    byType.header.height = 6.5;
    byType.header.add(fw::report::rectangle(0, 1, 0, 5, QColor(224, 224, 224), false));
    byType.header.add(fw::report::label(QString(), QStringLiteral("Tipo:"), 1.5, 1.6, 11, bold));
    byType.header.add(fw::report::dataField(QStringLiteral("TIPO"), 12.5, 1.6, 100, bold));
    r.groups.push_back(std::move(byType));

    r.detail.height = 5;
    // Each field is narrower than its title and wraps its words, so long texts break inside their
    // own column.
    Element linha = fw::report::dataField(QStringLiteral("LINHA"), 1.5, 1, lines - 3, text);
    linha.wordWrap = true;
    r.detail.add(linha);
    Element erro = fw::report::dataField(QStringLiteral("ERRO"), lines, 1, half - lines - 2.5, text, Align::Justify);
    erro.wordWrap = true;
    r.detail.add(erro);
    Element solucao = fw::report::dataField(QStringLiteral("SOLUCAO"), half, 1, half - 1.5, text, Align::Justify);
    solucao.wordWrap = true;
    r.detail.add(solucao);

    r.summary.height = 8;
    r.summary.add(fw::report::hLine(1.5));
    // Counts over ERRO with the format "0", printed after the text set below.
    Element count = fw::report::dataField(QStringLiteral("ERRO"), 0, 2.8, 0, bold, Align::Left, QStringLiteral("0"));
    count.name = QStringLiteral("ppDBCalc1");
    count.aggregate = fw::report::Aggregate::Count;
    count.text = QStringLiteral("Número de inconsistências encontradas: ");
    r.summary.add(count);

    r.pageFooter.height = 5;
    r.pageFooter.add(fw::report::hLine(0.2));
    r.pageFooter.add(fw::report::label(QString(), QStringLiteral("BREVALTO SOFTWARE"), 0, 1, 45, text));
    r.pageFooter.add(fw::report::label(QString(), QStringLiteral("Usuário:"), 48, 1, 14, text));
    r.pageFooter.add(fw::report::label(QStringLiteral("ppUsuarioNome"), QString(), 61.5, 1, 50, text));
    r.pageFooter.add(fw::report::systemValue(fw::report::SystemValue::PrintDateTime, 113, 1, 45, text, Align::Left,
                                             QStringLiteral("Emissão: ")));
    r.pageFooter.add(fw::report::systemValue(fw::report::SystemValue::PageDescription, 160, 1, 0, text, Align::Right));

    // The footer's user name is set at print time; the lambda captures nothing.
    r.beforePrint = [](Report& self) {
        if (Element* user = self.element(QStringLiteral("ppUsuarioNome")))
            user->text = UsuarioBanco();
    };
    return report;
}

void VisualizaRelatorioInconsistencias(db::Query& Q_Inconsistencias)
{
    // The report is freed when this function returns, after the preview's Execute returns.
    const std::unique_ptr<Report> report = RB_Inconsistencias(Q_Inconsistencias);
    report->device = Report::Device::Screen;
    TF_Preview preview;
    preview.Execute(*report);
}
