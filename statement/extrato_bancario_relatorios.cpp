/*
 * Builds in code the two report layouts of the statement list window, and the hooks that fill
 * their code-set texts just before each print. criaListagem binds the detail band to the window's
 * MainTable and the account block to Q_Conta under the source name "conta". criaConferencia binds
 * its lines to Q_ExtratoBancario and fills its header from MainTable, Q_Empresa and the window's
 * bank and branch labels. Every measure is in the paper's unit, in which the A4 sheet is 210 by
 * 297. Each beforePrint lambda holds the window by reference, so the window must outlive the
 * report.
 */
#include "statement/extrato_bancario_relatorios.h"

#include "db/field.h"
#include "framework/report_layout.h"
#include "finance/routines.h"
#include "statement/extrato_bancario.h"

#include <QLabel>

namespace statement {

namespace {

using fw::report::Align;
using fw::report::Band;
using fw::report::Element;
using fw::report::Font;
using fw::report::Report;
using fw::report::SystemValue;

// The same margin on all four sides of both reports.
constexpr double kMargin = 6.35;
// Money format: grouped thousands and two decimals, with a second section that prints negatives
// with a leading minus.
constexpr QLatin1String kMoney("#,0.00;-#,0.00");
// Elements whose source is set to this name read Q_Conta; all others read the report's main data.
constexpr QLatin1String kConta("conta");  // the account block's source, Q_Conta

// Callers can set bold and italic; the face is always Arial.
Font arial(double size, bool bold = false, bool italic = false) {
    return Font{QStringLiteral("Arial"), size, bold, italic};
}

// The paper is given in portrait size and turned by the orientation. Print to file is allowed for
// every report built here.
void landscapeA4(Report& r, const QString& title) {
    r.title = title;
    r.paper = QSizeF(210, 297);
    r.orientation = Report::Orientation::Landscape;
    r.margins = QMarginsF(kMargin, kMargin, kMargin, kMargin);
    r.allowPrintToFile = true;
}

// A right-aligned value that ends where its column title, starting at left, ends.
Element underTitle(const QString& field, double left, const QString& title, const Font& titleFont, double top,
                   const Font& font, const QString& format = QString()) {
    // The width comes from the title text in the title font, so a right-aligned value under it
    // ends exactly where its title ends.
    const double width = fw::report::textWidth(titleFont, title);
    return fw::report::dataField(field, left, top, width, font, Align::Right, format);
}

Element dataFrom(const QString& source, const QString& field, double left, double top, double width, const Font& font,
                 Align align = Align::Left) {
    // Setting the source moves the element off the main data onto the named query.
    Element e = fw::report::dataField(field, left, top, width, font, align);
    e.source = source;
    return e;
}

// Yields an empty string when the query is closed or has no such field, so the text prints blank.
QString fieldText(db::Query& query, const char* name) {
    if (!query.Active())
        return QString();
    const db::Field* field = query.FindField(QString::fromLatin1(name));
    return field ? field->AsString() : QString();
}

// Elements are found by the name given as a label's first argument; an unknown name is ignored.
void setText(Report& report, const char* name, const QString& text) {
    if (Element* e = report.element(QString::fromLatin1(name)))
        e->text = text;
}

} // namespace

std::unique_ptr<Report> criaListagem(TF_ExtratoBancario& window) {
    auto report = std::make_unique<Report>();
    Report& r = *report;
    // The same text is the report's title and its printed heading.
    landscapeA4(r, QStringLiteral("Listagem Lançamento de Extrato Bancário"));
    r.setData(window.MainTable);
    r.setSource(kConta, &window.Q_Conta);

    const Font title = arial(14, true);
    const Font block = arial(10);
    const Font blockLabel = arial(10, true);
    const Font columnTitle = arial(10, true);
    const Font detail = arial(9);

    Band& header = r.pageHeader;
    // Holds the title, a rule at 7.9, three account rows at 8.7, 14.3 and 19.8, and the column
    // titles at 25.7 inside a strip from 25.1.
    header.height = 30.4;
    // The title ends at the right margin at the latest.
    const QString titleText = QStringLiteral("Listagem Lançamento de Extrato Bancário");
    header.add(fw::report::label(QStringLiteral("ppLabel1"), titleText, 179.1, 1.3, 0, title, Align::Right));
    header.add(fw::report::hLine(7.9));
    const struct {
        const char* label;
        double top;
        const char* code;
        const char* name;
    } rows[] = {{"Banco:", 8.7, "CODIGO_BANCO", "NOME_BANCO"},
                {"Agência:", 14.3, "CODIGO_AGENCIA", "NOME_AGENCIA"},
                {"Conta:", 19.8, "NUMERO_CONTA", "NOME_CONTA"}};
    // Each row has a bold label, then the code right-aligned in an 18.5-wide box at 18.3, a dash
    // at 38.2 and the name 130 wide at 41.5. All values come from Q_Conta.
    for (const auto& row : rows) {
        header.add(fw::report::label(QString(), QString::fromUtf8(row.label), 0, row.top, 18, blockLabel));
        header.add(dataFrom(kConta, QString::fromLatin1(row.code), 18.3, row.top, 18.5, block, Align::Right));
        header.add(fw::report::label(QString(), QStringLiteral("-"), 38.2, row.top, 3, block));
        header.add(dataFrom(kConta, QString::fromLatin1(row.name), 41.5, row.top, 130, block));
    }
    // A grey strip 5.6 high behind the column titles, so the titles at 25.7 sit inside it.
    header.add(fw::report::rectangle(0, 25.1, 0, 5.6, QColor(192, 192, 192), false));
    const struct {
        const char* text;
        double left;
    } titles[] = {{"Origem", 3.4},        {"Data", 22.2},          {"Lançamento", 42.6},  {"Total Débito", 69.3},
                  {"Total Crédito", 95.0}, {"Situação", 124.4},     {"Data Criação", 147.9}, {"Usuário Criação", 178.6},
                  {"Dt.", 209.6},          {"Usuário", 230.5}};
    // Each title reaches to 0.5 before the next title's left edge. For example, "Origem" at 3.4
    // with "Data" at 22.2 is 22.2 - 3.4 - 0.5 = 18.3 wide. The last title reaches to the content
    // width.
    for (std::size_t i = 0; i < std::size(titles); ++i) {
        const double next = i + 1 < std::size(titles) ? titles[i + 1].left : r.contentWidth();
        header.add(fw::report::label(QString(), QString::fromUtf8(titles[i].text), titles[i].left, 25.7,
                                     next - titles[i].left - 0.5, columnTitle));
    }

    Band& line = r.detail;
    // One statement per 4.5-high line, every value 0.4 below the line's top.
    line.height = 4.5;
    const double top = 0.4;
    line.add(fw::report::dataField(QStringLiteral("ORIGEM"), 3.4, top, 18, detail));
    line.add(fw::report::dataField(QStringLiteral("DATA_MOVIMENTO"), 22.2, top, 20, detail, Align::Left,
                                   QStringLiteral("dd/MM/yyyy")));
    // The launch count and both totals are right-aligned under their titles. Their left edges
    // match the titles' lefts above.
    line.add(underTitle(QStringLiteral("LANCAMENTO"), 42.6, QStringLiteral("Lançamento"), columnTitle, top, detail));
    line.add(underTitle(QStringLiteral("VALOR_DEBITO"), 69.3, QStringLiteral("Total Débito"), columnTitle, top, detail,
                        kMoney));
    line.add(underTitle(QStringLiteral("VALOR_CREDITO"), 95.0, QStringLiteral("Total Crédito"), columnTitle, top,
                        detail, kMoney));
    line.add(fw::report::dataField(QStringLiteral("DESCRICAO_SITUACAO"), 124.4, top, 23, detail));
    line.add(fw::report::dataField(QStringLiteral("DATA_CRIACAO"), 147.9, top, 30.2, detail, Align::Left,
                                   QStringLiteral("dd/MM/yyyy HH:mm")));
    line.add(fw::report::dataField(QStringLiteral("USUARIO_CRIACAO"), 178.6, top, 30.5, detail));
    line.add(fw::report::dataField(QStringLiteral("DATA_CONCILIACAO"), 209.6, top, 20.4, detail, Align::Left,
                                   QStringLiteral("dd/MM/yyyy")));
    line.add(fw::report::dataField(QStringLiteral("USUARIO_CONCILIACAO"), 230.5, top, 0, detail));

    Band& footer = r.pageFooter;
    footer.height = 4.8;
    footer.add(fw::report::hLine(0.2));
    footer.add(fw::report::label(QString(), QStringLiteral("BREVALTO SOFTWARE"), 0, 0.8, 60, detail));
    // A placeholder that ppReport1BeforePrint replaces with "Usuário: " and the database user.
    footer.add(fw::report::label(QStringLiteral("ppNomeUsuario"), QStringLiteral("Usuário:"), 133.6, 0.8, 75, detail));
    const QString emissao = QStringLiteral("Emissão:");
    footer.add(fw::report::label(QString(), emissao, 213.0, 0.8, 14, detail));
    // The print time starts 1 past the measured width of "Emissão:", so it follows the label
    // whatever the font's metrics.
    footer.add(fw::report::systemValue(SystemValue::PrintDateTime, 213.0 + fw::report::textWidth(detail, emissao) + 1,
                                       0.8, 27, detail));
    // Named so the page description can be looked up by name like the other named elements.
    Element& pages = footer.add(fw::report::systemValue(SystemValue::PageDescription, 254, 0.8, 0, detail, Align::Right));
    pages.name = QStringLiteral("ppSystemVariable1");

    // Captures the window by reference, so the report must not run after the window is gone.
    r.beforePrint = [&window](Report& self) { ppReport1BeforePrint(window, self); };
    return report;
}

std::unique_ptr<Report> criaConferencia(TF_ExtratoBancario& window) {
    auto report = std::make_unique<Report>();
    Report& r = *report;
    landscapeA4(r, QStringLiteral("Conferência Extrato Bancário"));
    // Reads the current statement's lines, which B_VisualizaClick reopens before running this
    // report.
    r.setData(&window.Q_ExtratoBancario);

    const Font info = arial(9, false, true);
    const Font columnTitle = arial(8, true);
    const Font detail = arial(8);

    Band& header = r.pageHeader;
    // Holds the logo, the title, six info rows from 22.8 to 45.0, and the column titles at 51.3
    // between rules at 50.3 and 55.3.
    header.height = 55.6;
    // The logo starts with no image; ppReportConferenciaBeforePrint loads it on the first print,
    // and tag 0 marks it as not yet tried.
    Element logo;
    logo.kind = fw::report::ElementKind::Image;
    logo.name = QStringLiteral("ppImage1");
    logo.left = 4.8;
    logo.top = 1.6;
    logo.width = 46.8;
    logo.height = 17.7;
    header.add(logo);
    // The title is right-aligned in a box from 202.4 that is 284.2 - 202.4 = 81.8 wide, so it ends
    // at 284.2.
    header.add(fw::report::label(QStringLiteral("ppLabel1"), QStringLiteral("Conferência Extrato Bancário"), 202.4, 13.5,
                                 284.2 - 202.4, arial(14, true), Align::Right));
    for (double at : {20.6, 50.3, 55.3})
        header.add(fw::report::hLine(at));
    const struct {
        const char* label;
        const char* value;
        double top;
    } infos[] = {{"Empresa:", "ppTextEmpresa", 22.8},        {"Data:", "ppTextData", 27.0},
                 {"Conta Corrente:", "ppTextContaCorrente", 31.5}, {"Banco:", "ppTextBanco", 36.0},
                 {"Agência:", "ppTextAgencia", 40.5},        {"Situação:", "ppTextSituacao", 45.0}};
    for (const auto& item : infos) {
        header.add(fw::report::label(QString(), QString::fromUtf8(item.label), 14.5, item.top, 30, info, Align::Right));
        // The value labels are named and start empty. ppReportConferenciaBeforePrint fills each
        // one by its name.
        header.add(fw::report::label(QString::fromLatin1(item.value), QString(), 48.7, item.top, 180, info));
    }
    const double titleTop = 51.3;
    header.add(fw::report::label(QString(), QStringLiteral("Histórico"), 0, titleTop, 17.2, columnTitle, Align::Right));
    header.add(fw::report::label(QString(), QStringLiteral("Descrição"), 18.5, titleTop, 62.7, columnTitle));
    header.add(fw::report::label(QString(), QStringLiteral("Documento"), 82.3, titleTop, 21.5, columnTitle));
    header.add(fw::report::label(QString(), QStringLiteral("Espécie"), 104.5, titleTop, 18.5, columnTitle));
    // The title spans 123.6 to 152.9, the same span as the VALOR field, so the right-aligned title
    // and amounts line up.
    header.add(fw::report::label(QString(), QStringLiteral("Valor"), 123.6, titleTop, 152.9 - 123.6, columnTitle,
                                 Align::Right));
    header.add(fw::report::label(QString(), QStringLiteral("Conta Contábil"), 154.8, titleTop, 182.8 - 154.8,
                                 columnTitle, Align::Right));
    header.add(fw::report::label(QString(), QStringLiteral("Descrição"), 184.2, titleTop, 45, columnTitle));
    header.add(fw::report::label(QString(), QStringLiteral("Objeto"), 234.2, titleTop, 11, columnTitle));
    header.add(fw::report::label(QString(), QStringLiteral("Descrição"), 245.8, titleTop, 0, columnTitle));

    Band& line = r.detail;
    line.height = 4.2;
    const double top = 0.4;
    line.add(fw::report::dataField(QStringLiteral("CODIGO_HISTORICO_BANCARIO"), 0, top, 17.2, detail, Align::Right));
    line.add(fw::report::dataField(QStringLiteral("DESCRICAO_HIST_BANCARIO"), 18.5, top, 62.7, detail));
    line.add(fw::report::dataField(QStringLiteral("DOCUMENTO"), 82.3, top, 21.5, detail));
    line.add(fw::report::dataField(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"), 104.5, top, 18.5, detail));
    line.add(fw::report::dataField(QStringLiteral("VALOR"), 123.6, top, 152.9 - 123.6, detail, Align::Right, kMoney));
    line.add(fw::report::dataField(QStringLiteral("CODIGO_EMPENHO"), 154.8, top, 182.8 - 154.8, detail, Align::Right));
    line.add(fw::report::dataField(QStringLiteral("DESCRICAO_EMPENHO"), 184.2, top, 44.8, detail));
    line.add(fw::report::dataField(QStringLiteral("CODIGO_OBJETO_CUSTO"), 229.7, top, 244.2 - 229.7, detail,
                                   Align::Right));
    line.add(fw::report::dataField(QStringLiteral("DESCRICAO_OBJETOCUSTO"), 245.8, top, 0, detail));

    Band& footer = r.pageFooter;
    footer.height = 4.8;
    footer.add(fw::report::hLine(0.2));
    footer.add(fw::report::label(QString(), QStringLiteral("BREVALTO SOFTWARE"), 0, 0.8, 60, detail));
    footer.add(fw::report::label(QString(), QStringLiteral("Usuário:"), 80, 0.8, 16, detail, Align::Right));
    footer.add(fw::report::label(QStringLiteral("ppUsuarioNome"), QString(), 97.4, 0.8, 60, detail));
    const QString emissao = QStringLiteral("Emissão:");
    footer.add(fw::report::label(QString(), emissao, 190, 0.8, 14, detail));
    footer.add(fw::report::systemValue(SystemValue::PrintDateTime, 190 + fw::report::textWidth(detail, emissao) + 1,
                                       0.8, 25, detail));
    Element& pages = footer.add(fw::report::systemValue(SystemValue::PageDescription, 240, 0.8, 0, detail, Align::Right));
    pages.name = QStringLiteral("ppSystemVariable1");

    r.beforePrint = [&window](Report& self) { ppReportConferenciaBeforePrint(window, self); };
    return report;
}

void ppReport1BeforePrint(TF_ExtratoBancario&, Report& report) {
    // Replaces the placeholder text, label included, each time the listing prints.
    setText(report, "ppNomeUsuario", QStringLiteral("Usuário: ") + UsuarioBanco());
}

void ppReportConferenciaBeforePrint(TF_ExtratoBancario& window, Report& report) {
    // The logo of the session's company, once per window; a failure leaves it empty for good.
    if (Element* logo = report.element(QStringLiteral("ppImage1")); logo && logo->visible && logo->tag == 0) {
        // The tag is set before loading, so a throwing LogotipoEmpresa is not retried on later
        // prints.
        logo->tag = 1;
        try {
            // Bytes that do not decode give a null image, and the logo prints blank.
            logo->image = QImage::fromData(LogotipoEmpresa());
        } catch (...) {
            logo->image = QImage();
        }
    }
    // MainTable is taken as a pointer here and must not be null.
    db::Query& statement = *window.MainTable;
    setText(report, "ppTextEmpresa", fieldText(window.Q_Empresa, "RAZAO_SOCIAL"));
    setText(report, "ppTextData", fieldText(statement, "DATA_MOVIMENTO"));
    // Prints as number, " - ", digit; a closed statement query leaves just " - ".
    setText(report, "ppTextContaCorrente",
            fieldText(statement, "NUMERO_CONTA") + QStringLiteral(" - ") + fieldText(statement, "DIGITO"));
    // Bank and branch come from the window's labels as they currently read, not from a query.
    setText(report, "ppTextBanco", window.L_Banco->text() + QStringLiteral(" - ") + window.L_BancoDescricao->text());
    setText(report, "ppTextAgencia",
            window.L_Agencia->text() + QStringLiteral(" - ") + window.L_AgenciaDescricao->text());
    setText(report, "ppTextSituacao", fieldText(statement, "DESCRICAO_SITUACAO"));
    // The footer's user name is filled on every print, like the other texts.
    setText(report, "ppUsuarioNome", UsuarioBanco());
}

} // namespace statement
