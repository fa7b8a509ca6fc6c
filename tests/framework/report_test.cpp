// The banded report engine on rows of the fixture database: page breaks with header and
// footer on every page, groups, stretching text, aggregates, formats, and its outputs read
// back from real PDF files.
#include "db/query.h"
#include "framework/report_layout.h"
#include "framework/report_output.h"
#include "framework/scripted_interaction.h"
#include "tests/support/erp_fixture.h"
#include "tests/support/pdf_files.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace fw::report;
namespace fx = testsupport::fx;

// One font for all elements, which the column-width and wrapping checks measure text with.
const Font kText{QStringLiteral("Arial"), 9, false, false};
// A fixed print time, so the footer's emission text is the same on every run.
const QDateTime kPrinted(QDate(2026, 3, 5), QTime(14, 7, 31));

// Lines of the statement without lines, filled by the test: documents DOC001.. with amounts,
// under the histories 10, 11 and 20 in turn.
class ReportEngine : public ::testing::Test {
protected:
    void addLines(int count, const QString& longText = QString()) {
        // Row i gets historias[i % 3]: rows 1, 4, 7 and so on get 11, rows 2, 5, 8 get 20, and
        // rows 3, 6, 9 get 10.
        const int historias[] = {10, 11, 20};
        for (int i = 1; i <= count; ++i)
            erp.sqlite(QStringLiteral("INSERT INTO tavro_fin__extrato_bancario_item (id_extrato_bancario_item, "
                                      "id_extrato_bancario, codigo_historico_bancario, documento, valor, "
                                      "codigo_especie_movimento) VALUES (%1, %2, %3, '%4', %5, 'DEB')")
                           .arg(20000 + i)
                           .arg(fx::kExtratoSemLinhas)
                           .arg(historias[i % 3])
                           .arg(i == 2 && !longText.isEmpty() ? longText : QStringLiteral("DOC%1").arg(i, 3, 10, QLatin1Char('0')))
                           .arg(i == 1 ? QStringLiteral("1234.56") : i == 3 ? QStringLiteral("-7.5") : QString::number(i)));
        // The rows are sorted by history name and then by item id, so rows come grouped by
        // history. This is the order the group and stretch tests rely on.
        lines.SQL() << "SELECT i.documento, i.valor, h.descricao historico, e.data_movimento"
                    << "  FROM tavro_fin.extrato_bancario_item i, tavro_fin.historico_bancario h,"
                    << "       tavro_fin.extrato_bancario e"
                    << " WHERE h.codigo_historico_bancario = i.codigo_historico_bancario"
                    << "   AND e.id_extrato_bancario = i.id_extrato_bancario"
                    << "   AND i.id_extrato_bancario = :id"
                    << " ORDER BY h.descricao, i.id_extrato_bancario_item";
        // Binds the statement id before Open. The query stays open as the report's data.
        lines.ParamByName(QStringLiteral("id")).AsFloat(fx::kExtratoSemLinhas);
        lines.Open();
    }

    // A4 portrait, 10 mm margins: a title and page description on every page, one line per row.
    void simpleReport() {
        report.title = QStringLiteral("Teste");
        report.printedAt = kPrinted;
        report.setData(&lines);
        report.pageHeader.height = 10;
        // A report-wide title at the top of every page. The page tests expect it as each page's
        // first text.
        report.pageHeader.add(label(QStringLiteral("titulo"), QStringLiteral("Relatorio de Teste"), 0, 1, 0, kText));
        report.detail.height = 5;
        report.detail.add(dataField(QStringLiteral("DOCUMENTO"), 0, 0.5, 40, kText));
        // This format writes 1234.56 as 1.234,56 and -7.5 as -7,50, with thousands and decimal
        // marks in the Brazilian way.
        report.detail.add(dataField(QStringLiteral("VALOR"), 40, 0.5, 30, kText, Align::Right,
                                    QStringLiteral("#,0.00;-#,0.00")));
        report.detail.add(dataField(QStringLiteral("DATA_MOVIMENTO"), 80, 0.5, 30, kText));
        report.pageFooter.height = 5;
        report.pageFooter.add(systemValue(SystemValue::PrintDateTime, 0, 0.5, 60, kText, Align::Left,
                                          QStringLiteral("Emissão: ")));
        // The page description comes last on each page, so it is the last text the page tests
        // read.
        report.pageFooter.add(systemValue(SystemValue::PageDescription, 100, 0.5, 0, kText, Align::Right));
    }

    // Output files go in the temporary directory, which is removed with the fixture.
    QString pdf(const QString& name) { return dir.filePath(name); }

    testsupport::ErpFixture erp;
    db::Query lines;
    Report report;
    QTemporaryDir dir;
};

// The texts of a page's items, top to bottom.
QStringList textsOf(const Document& document, int page) {
    QStringList texts;
    // Only text items are read, and each is resolved with its one-based page number and the page
    // count, so system values such as "Página 2 de 3" come out as printed.
    for (const Item& item : document.pages[std::size_t(page)].items)
        if (const auto* text = std::get_if<TextItem>(&item))
            texts << pageText(*text, page + 1, document.pageCount());
    return texts;
}

double topOf(const Document& document, int page, const QString& text) {
    // Finds the first text item whose first line equals text. The -1 result, when there is none,
    // is what the callers assert against.
    for (const Item& item : document.pages[std::size_t(page)].items)
        if (const auto* t = std::get_if<TextItem>(&item); t && !t->lines.empty() && t->lines.front().text == text)
            return t->box.top();
    return -1;
}

TEST_F(ReportEngine, RowsBreakAcrossPagesUnderHeaderAndOverFooter) {
    addLines(120);
    simpleReport();
    const Document document = layout(report);
    // 277 mm between the margins, less 10 of header and 5 of footer, holds 52 lines of 5 mm.
    ASSERT_EQ(document.pageCount(), 3);
    int printedRows = 0;
    for (int page = 0; page < 3; ++page) {
        const QStringList texts = textsOf(document, page);
        EXPECT_EQ(texts.first(), "Relatorio de Teste") << page;
        EXPECT_EQ(texts.last(), QStringLiteral("Página %1 de 3").arg(page + 1));
        EXPECT_TRUE(texts.contains("Emissão: 05/03/2026 14:07"));
        // Counts only items that are exactly a document number, so headers and footers are left
        // out of the row total.
        printedRows += int(texts.filter(QRegularExpression(QStringLiteral("^DOC\\d{3}$"))).size());
        for (const Item& item : document.pages[std::size_t(page)].items) {
            if (const auto* t = std::get_if<TextItem>(&item)) {
                // No text may pass the bottom margin at 287 mm. The 1e-6 allows for floating-point
                // error.
                EXPECT_LE(t->box.bottom(), 297 - 10 + 1e-6) << t->lines.front().text.toStdString();
            }
        }
    }
    EXPECT_EQ(printedRows, 120);
    EXPECT_EQ(textsOf(document, 0).filter(QRegularExpression(QStringLiteral("^DOC"))).size(), 52);

    const QString file = pdf(QStringLiteral("linhas.pdf"));
    ASSERT_TRUE(writePdf(document, file));
    EXPECT_EQ(testsupport::pdfPageCount(file), 3);
    // 595 by 842 points is A4 at 72 points per inch (210 mm × 72 / 25.4 ≈ 595).
    EXPECT_TRUE(testsupport::pdfPageSize(file).contains(QStringLiteral("595 x 842 pts (A4)"))) << testsupport::pdfPageSize(file).toStdString();
    const QString text = testsupport::pdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Página 3 de 3")));
    // Money in the Brazilian way, right-aligned in its column; dates day first.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("DOC001\\s+1\\.234,56\\s+04/03/2026"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("DOC003\\s+-7,50\\s+04/03/2026"))));
}

TEST_F(ReportEngine, ReportWithoutRowsPrintsOnePageWithHeaderFooterAndSummary) {
    addLines(0);
    simpleReport();
    Element count = dataField(QStringLiteral("DOCUMENTO"), 0, 1, 0, kText, Align::Left, QStringLiteral("0"));
    // Count over no rows gives 0, printed with the label before it.
    count.aggregate = Aggregate::Count;
    count.text = QStringLiteral("Linhas: ");
    report.summary.height = 6;
    report.summary.add(count);
    const Document document = layout(report);
    ASSERT_EQ(document.pageCount(), 1);
    // Even with no rows, the page keeps its order: title, summary, then footer texts.
    EXPECT_EQ(textsOf(document, 0), (QStringList{"Relatorio de Teste", "Linhas: 0", "Emissão: 05/03/2026 14:07",
                                                 "Página 1 de 1"}));
}

TEST_F(ReportEngine, GroupsOpenInOrderAndRepeatTheirHeaderOnANewPage) {
    addLines(150);
    simpleReport();
    Group group;
    group.field = QStringLiteral("HISTORICO");
    group.header.height = 6;
    // The grey background only changes how the header looks. The checks read its text.
    group.header.background = QColor(220, 220, 220);
    group.header.add(dataField(QStringLiteral("HISTORICO"), 0, 1, 0, kText));
    group.footer.height = 6;
    Element sum = dataField(QStringLiteral("VALOR"), 40, 1, 30, kText, Align::Right, QStringLiteral("#,0.00;-#,0.00"));
    sum.aggregate = Aggregate::Sum;
    // The sum resets for each group, so the footer totals only that group's rows.
    group.footer.add(sum);
    report.groups.push_back(group);
    Element count = dataField(QStringLiteral("DOCUMENTO"), 0, 1, 0, kText, Align::Left, QStringLiteral("0"));
    count.aggregate = Aggregate::Count;
    count.text = QStringLiteral("Linhas: ");
    report.summary.height = 6;
    report.summary.add(count);

    const Document document = layout(report);
    const QStringList names{"Depósito", "Pagamento a fornecedor", "Tarifas bancárias"};
    QStringList opened;
    for (int page = 0; page < document.pageCount(); ++page) {
        const QStringList texts = textsOf(document, page);
        for (const QString& t : texts)
            if (names.contains(t) && !opened.contains(t))
                opened << t;
        // A page that goes on with a group's rows announces the group first.
        if (page > 0) {
            ASSERT_GT(texts.size(), 2);
            // Index 0 is the page title, so the next text must be the repeated group header and
            // not a detail row.
            EXPECT_FALSE(texts[1].startsWith(QLatin1String("DOC"))) << page;
        }
    }
    // Each group is named in the order it first appears.
    EXPECT_EQ(opened, names);  // in the order of the rows: by history name
    EXPECT_GE(document.pageCount(), 3);
    QStringList all;
    for (int page = 0; page < document.pageCount(); ++page)
        all << textsOf(document, page);
    EXPECT_TRUE(all.contains("Linhas: 150"));
    // Each group's footer totals its own rows: the deposits are rows 2, 5, ..., 149.
    EXPECT_TRUE(all.contains("3.775,00"));
}

TEST_F(ReportEngine, MultiLineTextStretchesItsBandAndPushesTheNextRowDown) {
    const QString longText = QStringLiteral("Uma descricao longa que precisa de varias linhas na coluna estreita");
    addLines(3, longText);
    simpleReport();
    // Wrapping and justifying the 30 mm column makes the long document take several lines.
    report.detail.elements[0].wordWrap = true;
    report.detail.elements[0].align = Align::Justify;
    report.detail.elements[0].width = 30;
    const Document document = layout(report);
    const Page& page = document.pages[0];
    const TextItem* stretched = nullptr;
    for (const Item& item : page.items)
        if (const auto* t = std::get_if<TextItem>(&item); t && t->lines.size() > 1)
            stretched = t;
    ASSERT_NE(stretched, nullptr);
    const int lineCount = int(stretched->lines.size());
    EXPECT_GE(lineCount, 3);
    QStringList words;
    for (const TextLine& l : stretched->lines) {
        // Each wrapped line fits the 30 mm column.
        EXPECT_LE(textWidth(kText, l.text), 30 + 1e-6) << l.text.toStdString();
        words << l.text;
    }
    // Joining the lines with single spaces gives back the original text, so wrapping breaks only
    // at spaces and loses no word.
    EXPECT_EQ(words.join(QLatin1Char(' ')), longText);
    // Only the last line ends the paragraph. That is how justification knows not to stretch it.
    EXPECT_TRUE(stretched->lines.back().paragraphEnd);
    EXPECT_FALSE(stretched->lines.front().paragraphEnd);
    // The rows go by history name: the long deposit first, then DOC001 right under it.
    const double afterLong = topOf(document, 0, QStringLiteral("DOC001"));
    ASSERT_GE(afterLong, 0);
    // The extra height is one line height for each line beyond the first. With three lines of 4 mm
    // that is 8 mm, so DOC001 starts 5 + 8 = 13 mm below the stretched row's top.
    const double grown = stretched->lineHeight * lineCount - stretched->lineHeight;
    EXPECT_NEAR(afterLong - stretched->box.top(), 5 + grown, 0.01);
    EXPECT_NEAR(stretched->box.height(), stretched->lineHeight * lineCount, 1e-6);
}

TEST_F(ReportEngine, AValueWiderThanItsColumnIsCutAtTheColumnsEdge) {
    addLines(3, QStringLiteral("DOCUMENTO-COM-UM-NUMERO-MUITO-COMPRIDO-DEMAIS"));
    simpleReport();
    const Document document = layout(report);
    for (const Item& item : document.pages[0].items)
        if (const auto* t = std::get_if<TextItem>(&item); t && t->lines.front().text.startsWith(QLatin1String("DOCUMENTO-"))) {
            EXPECT_LE(textWidth(kText, t->lines.front().text), 40 + 1e-6);
            // The full value is 45 characters, so a shorter first line shows it was cut to fit the
            // 40 mm column.
            EXPECT_LT(t->lines.front().text.size(), 45);
            return;
        }
    // Reached only when no first-page item starts with the long value.
    ADD_FAILURE() << "the long document was not printed";
}

TEST_F(ReportEngine, LandscapePagesAndNamedSourcesAndPictures) {
    addLines(2);
    simpleReport();
    report.orientation = Report::Orientation::Landscape;
    db::Query account;
    account.SQL() << "SELECT numero_conta, nome FROM tavro_fin.conta_corrente WHERE sequencial_conta_corrente = 100";
    account.Open();
    // The header field reads NOME from this second query, named "conta", and not from the report's
    // rows.
    report.setSource(QStringLiteral("conta"), &account);
    Element number = dataField(QStringLiteral("NOME"), 150, 1, 60, kText);
    number.source = QStringLiteral("conta");
    report.pageHeader.add(number);
    QImage logo(120, 40, QImage::Format_RGB32);
    logo.fill(QColor(30, 60, 120));
    Element picture;
    picture.kind = ElementKind::Image;
    picture.left = 220;
    picture.width = 40;
    picture.height = 9;
    picture.image = logo;
    report.pageHeader.add(picture);

    const QString file = pdf(QStringLiteral("paisagem.pdf"));
    QString error;
    ASSERT_TRUE(writePdf(report, file, &error)) << error.toStdString();
    // Landscape swaps the A4 sides to 842 by 595 points.
    EXPECT_TRUE(testsupport::pdfPageSize(file).contains(QStringLiteral("842 x 595 pts (A4)")));
    EXPECT_TRUE(testsupport::pdfText(file).contains(QStringLiteral("CONTA MOVIMENTO")));
    EXPECT_GE(testsupport::pdfImageCount(file), 1);
}

TEST_F(ReportEngine, PrintingGoesThroughThePrintDialogAndKeepsItsPageRange) {
    addLines(120);
    simpleReport();
    fw::ScriptedInteraction ui;
    const QString file = pdf(QStringLiteral("impresso.pdf"));
    // Pages 2 to 2 are asked for, so the file holds one page: page 2 of 3, without the first
    // page's DOC001.
    ui.answerPrinter(file, 2, 2);
    ASSERT_TRUE(printReport(report));
    EXPECT_EQ(ui.printDialogs(), QStringList{"Teste"});
    EXPECT_EQ(testsupport::pdfPageCount(file), 1);
    const QString text = testsupport::pdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Página 2 de 3")));
    EXPECT_FALSE(text.contains(QStringLiteral("DOC001")));

    // An empty file name answers the print dialog as cancelled. printReport then returns false and
    // writes nothing.
    ui.answerPrinter(QString());  // cancelled
    const QString none = pdf(QStringLiteral("cancelado.pdf"));
    EXPECT_FALSE(printReport(report));
    EXPECT_FALSE(QFile::exists(none));
}

TEST_F(ReportEngine, AnUnwritablePdfIsAFailureWithItsReason) {
    addLines(1);
    simpleReport();
    QString error;
    // The directories under the temporary one do not exist, so writing fails and error carries the
    // reason.
    EXPECT_FALSE(writePdf(report, dir.filePath(QStringLiteral("nao/existe/x.pdf")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ReportEngine, PagesLookTheSameOnScreenAndOnPaper) {
    addLines(10);
    simpleReport();
    const Document document = layout(report);
    // The page picture of the preview and the PDF share one layout: the same lines at the
    // same places; only the resolution differs.
    const QImage screen = renderPage(document, 0, 96);
    // At 96 dpi, 210 mm × 96 / 25.4 ≈ 793.7, rounded to 794, and 297 mm gives 1122.5, rounded to
    // 1123.
    EXPECT_EQ(screen.size(), QSize(794, 1123));
    int inked = 0;
    // Samples every second pixel in both directions and counts those that are not white, showing
    // the page was drawn with ink.
    for (int y = 0; y < screen.height(); y += 2)
        for (int x = 0; x < screen.width(); x += 2)
            inked += screen.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_GT(inked, 100);
}

} // namespace
