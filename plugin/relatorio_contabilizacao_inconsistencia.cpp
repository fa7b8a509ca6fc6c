/*
 * Builds the report over the inconsistency query in three bands. The page header holds the title,
 * the company and period labels that the caller fills, a grey band and the column titles; the
 * detail band prints one line per record with six data fields; the footer carries a fixed text,
 * the print date and the page number. A single column table places both each title and its field,
 * so the two always line up.
 */
#include "plugin/relatorio_contabilizacao_inconsistencia.h"

namespace {

using fw::report::Align;
using fw::report::Element;
using fw::report::Font;
using fw::report::Report;

Font arial(double size, bool bold = false) {
    return Font{QStringLiteral("Arial"), size, bold, false};
}

} // namespace

std::unique_ptr<Report> RelatorioInconsistenciaContabil(db::Query& Q_Inconsistencia)
{
    auto report = std::make_unique<Report>();
    Report& r = *report;
    r.title = QStringLiteral("Relação Inconsistências Contabilização");
    r.margins = QMarginsF(10, 10, 10, 10);
    r.allowPrintToFile = true;
    r.setData(&Q_Inconsistencia);

    const Font text = arial(8);
    const Font label = arial(9, true);
    const Font value = arial(9);
    const Font title = arial(8, true);

    // Each entry gives a column's title, its field, its left edge and width, its alignment and its
    // display format; the header titles and the detail fields both read from this one table.
    const struct Column {
        const char* title;
        const char* field;
        double left, width;
        Align align;
        const char* format;
    } columns[] = {
        {"Empresa", "CODIGO_EMPRESA", 0, 13, Align::Right, ""},
        {"Data", "DATA", 16, 17, Align::Left, "dd/MM/yyyy"},
        {"Chave", "CHAVE", 34, 24, Align::Left, ""},
        {"Espécie", "ESPECIE", 59, 16, Align::Left, ""},
        {"Documento", "DOCUMENTO", 76, 24, Align::Left, ""},
        {"Descrição", "DESCRICAO_ERRO", 101, 0, Align::Left, ""},
    };

    r.pageHeader.height = 27;
    // The big title repeats r.title, so the document's name and its printed heading stay the same.
    r.pageHeader.add(fw::report::label(QStringLiteral("ppTitulo"), r.title, 0, 1, 0, arial(14, true), Align::Center));
    r.pageHeader.add(fw::report::hLine(9));
    r.pageHeader.add(fw::report::label(QString(), QStringLiteral("Empresa:"), 0, 11, 18, label));
    // Named ppEmpresa and created empty; the caller sets its text by that name before printing.
    r.pageHeader.add(fw::report::label(QStringLiteral("ppEmpresa"), QString(), 18, 11, 150, value));
    r.pageHeader.add(fw::report::label(QString(), QStringLiteral("Período:"), 0, 16, 18, label));
    r.pageHeader.add(fw::report::label(QStringLiteral("ppPeriodo"), QString(), 18, 16, 150, value));
    // The grey rectangle starts at 21.5, half a unit above the titles at 22, and is 5 high, so it
    // lies behind the title row.
    r.pageHeader.add(fw::report::rectangle(0, 21.5, 0, 5, QColor(192, 192, 192), false));
    for (const Column& c : columns)
        r.pageHeader.add(fw::report::label(QString(), QString::fromUtf8(c.title), c.left, 22, c.width, title, c.align));

    r.detail.height = 4.5;
    for (const Column& c : columns) {
        // Only DATA carries a format (day/month/year); the other fields print as their values
        // read, with empty format text.
        Element e = fw::report::dataField(QString::fromLatin1(c.field), c.left, 0.5, c.width, text, c.align,
                                          QString::fromLatin1(c.format));
        e.wordWrap = c.width == 0;  // the full description, on as many lines as it needs
        r.detail.add(e);
    }

    r.pageFooter.height = 5;
    r.pageFooter.add(fw::report::hLine(0.2));
    r.pageFooter.add(fw::report::label(QString(), QStringLiteral("Tavro - Sistemas Corporativos - RB"), 0, 1, 70, text));
    // PrintDate and PageNumber are filled by the report engine at print time, each behind its own
    // prefix text.
    r.pageFooter.add(fw::report::systemValue(fw::report::SystemValue::PrintDate, 100, 1, 40, text, Align::Left,
                                             QStringLiteral("Emissão: ")));
    r.pageFooter.add(fw::report::systemValue(fw::report::SystemValue::PageNumber, 150, 1, 0, text, Align::Right,
                                             QStringLiteral("Pag.: ")));
    return report;
}
