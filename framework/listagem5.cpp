/*
 * Builds report layouts in code and fills a listing's columns from a table view.
 * TF_Relatorio_Default5 lays out a header (logo, title, line) and a footer (text, emission time,
 * page number), and loads the logo lazily from hooks that run before printing and before each page
 * header. TF_Listagem5 resizes those bands and hides both lines. Its CriaRelatorio adds one title
 * and one data field for each grid column that fits, switching to landscape once when a column
 * overflows the portrait width. showDefaultListing ties these steps together and shows the result
 * in a preview.
 */
#include "framework/listagem5.h"

#include "db/field.h"
#include "db/query.h"
#include "framework/data_grid.h"
#include "framework/dataset_model.h"
#include "framework/preview.h"

#include <QHeaderView>
#include <QTableView>

namespace {

using fw::report::Align;
using fw::report::Element;
using fw::report::Font;
using fw::report::SystemValue;

Font arial(double size, bool bold) { return Font{QStringLiteral("Arial"), size, bold, false}; }
Font footerFont() { return arial(8, false); }
Font titleFont() { return arial(14, true); }
Font columnTitleFont() { return arial(8, true); }
Font detailFont() { return arial(8, false); }

// The footer items that follow the page's right edge when the listing turns to landscape.
const char* const kRightFooterItems[] = {"QRLabel5", "QRSysData1", "QRLabel6", "QRSysData2"};

// Lookup by element name; Q_ASSERT checks that the element exists only in debug builds.
Element& named(fw::report::Report& report, const char* name) {
    Element* e = report.element(QLatin1String(name));
    Q_ASSERT(e);
    return *e;
}

// Integers and floats always go right; strings and dates go right only when the view is not a
// plain DataGrid; any other type goes left.
bool printedRight(db::DataType type, bool plainGrid) {
    switch (type) {
    case db::ftInteger:
    case db::ftFloat:
        return true;
    case db::ftString:
    case db::ftDateTime:
        return !plainGrid;
    default:
        return false;
    }
}

} // namespace

TF_Relatorio_Default5::TF_Relatorio_Default5() {
    fw::report::Report& r = QuickRep1;
    r.title = QStringLiteral("Visualização");
    r.margins = QMarginsF(10, 10, 10, 10);

    r.pageHeader.height = 19;
    Element logo;
    logo.kind = fw::report::ElementKind::Image;
    logo.name = QStringLiteral("QRImage1");
    logo.width = 45;
    logo.height = 15;
    r.pageHeader.add(logo);
    r.pageHeader.add(fw::report::label(QStringLiteral("QRLabel1"), QStringLiteral("Título do Relatório"), 50, 4, 0,
                                       titleFont(), Align::Right));
    Element& line = r.pageHeader.add(fw::report::hLine(17));
    line.name = QStringLiteral("QRShape2");

    r.pageFooter.height = 6;
    Element& footerLine = r.pageFooter.add(fw::report::hLine(0.5));
    footerLine.name = QStringLiteral("ShapeRodape");
    r.pageFooter.add(fw::report::label(QStringLiteral("QRLabel4"), QStringLiteral(" TAVRO - Sistemas Corporativos"), 0,
                                       1.5, 70, footerFont()));
    r.pageFooter.add(fw::report::label(QStringLiteral("QRLabel5"), QStringLiteral("Emissão:"), 100, 1.5, 13, footerFont()));
    Element& printed = r.pageFooter.add(fw::report::systemValue(SystemValue::PrintDateTime, 113, 1.5, 30, footerFont()));
    printed.name = QStringLiteral("QRSysData1");
    r.pageFooter.add(fw::report::label(QStringLiteral("QRLabel6"), QStringLiteral("Página:"), 160, 1.5, 12, footerFont()));
    Element& page = r.pageFooter.add(fw::report::systemValue(SystemValue::PageNumber, 172, 1.5, 18, footerFont(), Align::Right));
    page.name = QStringLiteral("QRSysData2");

    // Both hooks try the logo, but the tag set in loadLogo lets only the first attempt load it.
    r.beforePrint = [this](fw::report::Report&) { loadLogo(); };
    r.beforePageHeader = [this](fw::report::Report&, int) { loadLogo(); };
}

Element& TF_Relatorio_Default5::QRImage1() { return named(QuickRep1, "QRImage1"); }
Element& TF_Relatorio_Default5::QRLabel1() { return named(QuickRep1, "QRLabel1"); }
Element& TF_Relatorio_Default5::QRShape2() { return named(QuickRep1, "QRShape2"); }
Element& TF_Relatorio_Default5::ShapeRodape() { return named(QuickRep1, "ShapeRodape"); }

// The logo is tried once per report: a company without one, or a failure, leaves it empty.
void TF_Relatorio_Default5::loadLogo() {
    Element& logo = QRImage1();
    // A hidden logo is never loaded, and once tag is 1 there is no second try, even after a
    // failure.
    if (!logo.visible || logo.tag != 0)
        return;
    logo.tag = 1;
    // The image is cleared before the attempt, so a missing or throwing loader leaves a null
    // image.
    logo.image = QImage();
    try {
        if (LogoLoader)
            logo.image = LogoLoader();
    } catch (...) {
    }
}

TF_Listagem5::TF_Listagem5() {
    fw::report::Report& r = QuickRep1;
    // Heights are grid pixels turned into millimetres: 66 × 25.4 / 96 ≈ 17.46 mm.
    r.pageHeader.height = 66 * kMmPerUnit;
    QRShape2().visible = false;
    ShapeRodape().visible = false;
    r.columnHeader.height = 20 * kMmPerUnit;
    r.columnHeader.background = QColor(192, 192, 192);
    r.detail.height = 17 * kMmPerUnit;
}

void TF_Listagem5::CriaRelatorio(QTableView& grid) {
    auto* model = qobject_cast<fw::DatasetModel*>(grid.model());
    db::Query* dataset = model ? model->dataset() : nullptr;
    if (!dataset)
        return;
    fw::report::Report& r = QuickRep1;
    r.setData(dataset);
    const bool plainGrid = qobject_cast<fw::DataGrid*>(&grid) != nullptr;
    const QHeaderView* header = grid.horizontalHeader();

    // The content width is turned from millimetres back into grid pixels so it can be compared
    // with header section sizes.
    double bandWidth = r.contentWidth() / kMmPerUnit;
    int next = 1;
    for (int column = 0; column < model->columnCount(); ++column) {
        const db::Field* field = model->fieldAt(column);
        const fw::GridColumn* configured =
            column < int(model->columns().size()) ? &model->columns()[std::size_t(column)] : nullptr;
        int width = header->sectionSize(column);
        // A hidden column uses its configured width, or the header's default when no width above
        // zero is configured.
        if (grid.isColumnHidden(column))
            width = configured && configured->width > 0 ? configured->width : header->defaultSectionSize();

        // The first column that overflows portrait turns the page to landscape, once. The right
        // footer items move 328 px (about 86.8 mm), and the width is recomputed before testing
        // again.
        if (next + width > bandWidth && r.orientation == fw::report::Report::Orientation::Portrait) {
            r.orientation = fw::report::Report::Orientation::Landscape;
            for (const char* name : kRightFooterItems)
                named(r, name).left += kFooterShift * kMmPerUnit;
            bandWidth = r.contentWidth() / kMmPerUnit;
        }
        // A column too wide even in landscape is skipped without advancing next, so a later,
        // narrower column can take its place.
        if (next + width > bandWidth)
            continue;  // left out; the next column is tried at the same place

        const Align align = field && printedRight(field->DataType(), plainGrid) ? Align::Right : Align::Left;
        const QString title = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        r.columnHeader.add(fw::report::label(QStringLiteral("QRLabel_%1").arg(column), title, next * kMmPerUnit, 1,
                                             width * kMmPerUnit, columnTitleFont(), align));
        // The grid column's own display format comes first; the dataset field's format is used
        // only when that is empty.
        QString format = configured ? configured->displayFormat : QString();
        if (format.isEmpty() && field)
            format = field->DisplayFormat;
        // The column configuration names the field when there is one; otherwise the dataset field
        // does, and otherwise the name is empty.
        const QString fieldName = configured ? configured->fieldName : field ? field->FieldName() : QString();
        Element data = fw::report::dataField(fieldName, next * kMmPerUnit, 0.5, width * kMmPerUnit, detailFont(), align,
                                             format);
        data.name = QStringLiteral("QRDBText_%1").arg(column);
        r.detail.add(data);
        // Example: next 1 and width 100 put the following column at 111 px, with the 10 px gap
        // included.
        next += width + kGap;
    }
}

QStringList TF_Listagem5::PrintedColumns() const {
    QStringList titles;
    // Titles come from the column header band, so skipped columns do not appear.
    for (const Element& e : QuickRep1.columnHeader.elements)
        titles << e.text;
    return titles;
}

namespace fw {

void showDefaultListing(QTableView& grid, const QString& title, const std::function<QImage()>& logo) {
    TF_Listagem5 listing;
    // The loader must be set before the preview prints, because the print hooks call loadLogo,
    // which uses it.
    listing.LogoLoader = logo;
    listing.CriaRelatorio(grid);
    listing.QRLabel1().text = title;
    listing.QuickRep1.device = report::Report::Device::Screen;
    TF_Preview preview;
    preview.Execute(listing.QuickRep1);
}

} // namespace fw
