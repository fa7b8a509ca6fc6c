#pragma once
// A banded report: paper and margins, page header and footer, column header, groups with
// header and footer bands, a detail band per data row and a summary, each holding text, data,
// line, rectangle, image and page-information elements placed in millimetres. The report is
// laid out into pages once (report_layout.h) and then painted on a PDF file, a printer or
// the preview window (report_output.h, preview.h).
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace db {
class Query;
}

namespace fw::report {

struct Font {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
};

enum class Align { Left, Center, Right, Justify };

enum class ElementKind {
    Label,      // fixed text, which code may change before printing
    Data,       // a field of the current row (or of the current record of a named source)
    Line,       // from (left, top) to (left + width, top + height); a horizontal rule has height 0
    Rectangle,  // filled and/or framed box
    Image,      // picture scaled into its box
    System,     // page number, page count, page description, printing date and time
};

enum class SystemValue {
    PageNumber,       // "3"
    PageCount,        // "12"
    PageDescription,  // "Página 3 de 12"
    PrintDateTime,    // "DD/MM/YYYY HH:MM"
    PrintDate,        // "DD/MM/YYYY"
};

// A summary or group-footer data element may total the rows it closes.
enum class Aggregate { None, Count, Sum };

struct Element {
    ElementKind kind = ElementKind::Label;
    QString name;  // how code finds it before printing ("ppTextEmpresa")
    // Millimetres; left from the left margin, top from the top of the band. A width of 0
    // runs to the right margin; a height of 0 is one line of the font.
    double left = 0, top = 0, width = 0, height = 0;

    QString text;           // Label: the caption; Data and System: printed before the value
    QString source;         // Data: a named source of the report; empty = the rows printed
    QString field;          // Data
    QString displayFormat;  // Data: numbers by the float format, dates by "dd/MM/yyyy hh:mm"
    Aggregate aggregate = Aggregate::None;
    SystemValue system = SystemValue::PageNumber;

    Font font;
    Align align = Align::Left;
    QColor color = Qt::black;
    bool wordWrap = false;  // multi-line: the element and its band grow with the text

    QColor fill;            // Rectangle: invalid = not filled
    bool border = true;     // Rectangle: framed
    double penWidth = 0.75; // Line and Rectangle, in points

    QImage image;
    bool keepAspect = true;  // Image: scaled without distortion, centred in the box

    bool visible = true;
    int tag = 0;  // free for code (e.g. "logo already loaded")
};

struct Band {
    double height = 0;  // millimetres; grows with stretching text
    QColor background;  // invalid = none
    bool visible = true;
    std::vector<Element> elements;

    Element& add(Element element);
    bool isEmpty() const { return elements.empty() && height <= 0; }
};

struct Group {
    QString field;  // a new group starts where this field's value changes
    Band header;
    Band footer;
    bool reprintHeaderOnNewPage = true;
};

// Rows of a report: the main rows, or one record of a named source.
class DataSource {
public:
    virtual ~DataSource() = default;
    virtual int rowCount() const = 0;
    virtual int currentRow() const = 0;  // -1 when there is none
    virtual QVariant value(int row, const QString& field) const = 0;
};

// The rows of a dataset as it holds them now, in its order, without moving its current
// record. A closed dataset has no rows.
class QueryDataSource : public DataSource {
public:
    explicit QueryDataSource(db::Query* query) : query_(query) {}
    int rowCount() const override;
    int currentRow() const override;
    QVariant value(int row, const QString& field) const override;

private:
    db::Query* query_;
};

class Report {
public:
    enum class Orientation { Portrait, Landscape };
    enum class Device { Screen, Printer };

    QString title;  // document name given to printers and PDF files
    QSizeF paper{210, 297};  // A4, millimetres, portrait
    Orientation orientation = Orientation::Portrait;
    QMarginsF margins{10, 10, 10, 10};  // millimetres

    Band pageHeader;    // top of every page
    Band columnHeader;  // under the page header, every page
    std::vector<Group> groups;  // outermost first
    Band detail;        // once per row
    Band summary;       // after the last row
    Band pageFooter;    // bottom of every page

    Device device = Device::Screen;
    bool allowPrintToFile = false;
    // Printing date and time; the local clock at layout when not set.
    QDateTime printedAt;

    // Run once at the start of every layout, before any band is placed.
    std::function<void(Report&)> beforePrint;
    // Run before each page header is placed (page counted from 1).
    std::function<void(Report&, int page)> beforePageHeader;

    // The rows printed by the detail band (not owned; none = no detail lines).
    void setData(const DataSource* rows) { rows_ = rows; }
    const DataSource* data() const { return rows_; }
    // A named source whose current record feeds data elements naming it (not owned).
    void setSource(const QString& name, const DataSource* source) { sources_[name] = source; }
    const DataSource* source(const QString& name) const;
    // Convenience: the same, from datasets; the report keeps the adapters.
    void setData(db::Query* query);
    void setSource(const QString& name, db::Query* query);

    // The element of that name in any band, or nullptr.
    Element* element(const QString& name);

    QSizeF pageSize() const;      // millimetres, after orientation
    double contentWidth() const;  // between the side margins

private:
    const DataSource* rows_ = nullptr;
    std::map<QString, const DataSource*> sources_;
    std::vector<std::unique_ptr<DataSource>> owned_;
};

// Element builders, for report definitions that read like their layout tables.
Element label(const QString& name, const QString& text, double left, double top, double width,
              const Font& font, Align align = Align::Left);
Element dataField(const QString& field, double left, double top, double width, const Font& font,
                  Align align = Align::Left, const QString& displayFormat = QString());
Element hLine(double top, double left = 0, double width = 0, double penWidth = 0.75);
Element rectangle(double left, double top, double width, double height, const QColor& fill, bool border);
Element systemValue(SystemValue value, double left, double top, double width, const Font& font,
                    Align align = Align::Left, const QString& prefix = QString());

} // namespace fw::report
