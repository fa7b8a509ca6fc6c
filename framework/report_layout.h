#pragma once
// A report laid out into pages: every band placed, stretched and broken across pages, every
// value formatted. What remains for the outputs is painting boxes, lines, pictures and the
// lines of text; only the page count is filled in while painting. All sizes in millimetres.
#include "framework/report.h"

#include <QFont>
#include <QLineF>
#include <QRectF>
#include <variant>

namespace fw::report {

struct TextLine {
    QString text;
    bool paragraphEnd = true;  // a justified line that ends a paragraph stays left-aligned
};

struct TextItem {
    QRectF box;
    std::vector<TextLine> lines;
    Font font;
    Align align = Align::Left;
    QColor color;
    double lineHeight = 0;
    // Page count and page description are known only once every page is laid out.
    bool needsPageCount = false;
    SystemValue system = SystemValue::PageNumber;
    QString prefix;
};

struct LineItem {
    QLineF line;
    double penWidth = 0.75;  // points
    QColor color;
};

struct RectItem {
    QRectF box;
    QColor fill;
    bool border = false;
    double penWidth = 0.75;
};

struct ImageItem {
    QRectF box;
    QImage image;
    bool keepAspect = true;
};

using Item = std::variant<TextItem, LineItem, RectItem, ImageItem>;

struct Page {
    std::vector<Item> items;
};

struct Document {
    QString title;
    QSizeF pageSize;  // millimetres, after orientation
    Report::Orientation orientation = Report::Orientation::Portrait;
    QDateTime printedAt;
    std::vector<Page> pages;  // at least one

    int pageCount() const { return int(pages.size()); }
};

// Runs the report's beforePrint, reads its rows and lays every page out.
Document layout(Report& report);

// "Página 3 de 12".
QString pageDescription(int page, int pageCount);
// The text of a page-dependent item on a page (counted from 1).
QString pageText(const TextItem& item, int page, int pageCount);

// Measures as the layout does, whatever device the pages are painted on later.
QFont toQFont(const Font& font);
double textWidth(const Font& font, const QString& text);
double lineHeight(const Font& font);

} // namespace fw::report
