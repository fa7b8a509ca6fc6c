#pragma once
// Listings built at run time from a grid: TF_Relatorio_Default5 is their page (A4 portrait,
// 10 mm margins, the company logo and a right-aligned title on top, emission date and page
// number below) and TF_Listagem5 adds one column per grid column, as wide as on screen.
//
// Positions and widths of the code-built columns are in screen pixels of the grid (96 to the
// inch), as the grid hands them over.
#include "framework/report.h"

#include <QImage>
#include <functional>

class QTableView;

class TF_Relatorio_Default5 {
public:
    TF_Relatorio_Default5();
    virtual ~TF_Relatorio_Default5() = default;
    TF_Relatorio_Default5(const TF_Relatorio_Default5&) = delete;
    TF_Relatorio_Default5& operator=(const TF_Relatorio_Default5&) = delete;

    fw::report::Report QuickRep1;

    // The current company's logo (null image when it has none); failures are ignored.
    std::function<QImage()> LogoLoader;

    fw::report::Element& QRImage1();   // logo
    fw::report::Element& QRLabel1();   // title
    fw::report::Element& QRShape2();   // line under the header
    fw::report::Element& ShapeRodape();  // line over the footer

protected:
    void loadLogo();
};

class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    static constexpr double kMmPerUnit = 25.4 / 96;  // one grid pixel
    static constexpr int kGap = 10;                  // between columns, in grid pixels
    static constexpr int kFooterShift = 328;         // footer items moved right in landscape

    TF_Listagem5();

    // Builds the column titles and the detail line from the grid's columns (hidden ones too)
    // and its dataset; a grid without a dataset leaves an empty listing. A plain data grid
    // right-aligns numbers; other table views right-align text and dates as well.
    void CriaRelatorio(QTableView& grid);

    // The grid columns printed, by title, in order.
    QStringList PrintedColumns() const;
};

namespace fw {
// The list windows' default listing: the grid's listing under the title, in the preview.
void showDefaultListing(QTableView& grid, const QString& title, const std::function<QImage()>& logo);
} // namespace fw
