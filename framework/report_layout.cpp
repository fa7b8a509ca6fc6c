/*
 * Turns a Report into a Document: pages of items placed in millimetres. Layouter walks the rows
 * once. It opens a page with the page and column headers, then for each row closes the footers of
 * groups whose value changed, opens their headers and places the detail band, and ends with the
 * last footers and the summary. Every page closes with its footer at the fixed footerTop_. Each
 * band is first resolved into items relative to its own top together with its height, with text
 * fitted or wrapped as it is measured, and then appended at y_. Page counts are not known until
 * the end, so such items are flagged needsPageCount and pageText fills them in later. All
 * measuring uses one fixed 1200-dpi image.
 */
#include "framework/report_layout.h"

#include "framework/display_format.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>
#include <cmath>

namespace fw::report {

namespace {

// Text is measured at a fine resolution, without hinting, so that line breaks and widths do
// not depend on the device the pages are painted on afterwards.
constexpr double kMeasureDpi = 1200;
// 25.4 / 1200 ≈ 0.0212 mm per measuring unit.
constexpr double kMmPerMeasureUnit = 25.4 / kMeasureDpi;
// The tolerance for comparing sums of millimetres, so rounding does not force a break or a cut.
constexpr double kEpsilon = 1e-6;

const QImage& measureDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // 1200 / 0.0254 ≈ 47244.09, which rounds to 47244 dots per metre.
        const int dotsPerMeter = int(std::lround(kMeasureDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

// For example, Arial at 10 points in bold gives "Arial|10|b-".
QString fontKey(const Font& font) {
    return font.family + QLatin1Char('|') + QString::number(font.pointSize) + QLatin1Char('|') +
           QLatin1Char(font.bold ? 'b' : '-') + QLatin1Char(font.italic ? 'i' : '-');
}

const QFontMetricsF& metrics(const Font& font) {
    // One metrics object is created per distinct font key; none is freed, so each one lives until
    // the program ends.
    static QHash<QString, QFontMetricsF*> cache;
    const QString key = fontKey(font);
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return **found;
    auto* made = new QFontMetricsF(toQFont(font), &measureDevice());
    cache.insert(key, made);
    return *made;
}

// The longest start of a text that fits the width; values do not spill into the next column.
QString fitted(const Font& font, const QString& text, double widthMm) {
    // Binary search on prefix length: low always fits and high may not, and rounding mid up
    // ensures the loop ends. For ten characters where six fit, mid goes 5 (fits), 8 (no), 6
    // (fits), 7 (no), giving 6.
    if (textWidth(font, text) <= widthMm + kEpsilon)
        return text;
    qsizetype low = 0, high = text.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (textWidth(font, text.left(mid)) <= widthMm + kEpsilon)
            low = mid;
        else
            high = mid - 1;
    }
    return text.left(low);
}

std::vector<TextLine> wrapped(const Font& font, const QString& text, double widthMm) {
    std::vector<TextLine> lines;
    // Each paragraph is laid out separately; a blank or whitespace-only paragraph yields one empty
    // line marked as a paragraph end.
    const QStringList paragraphs = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    // The width is converted to measuring units because QTextLayout works on the measuring device.
    const double width = widthMm / kMmPerMeasureUnit;
    for (const QString& paragraph : paragraphs) {
        if (paragraph.trimmed().isEmpty()) {
            lines.push_back({QString(), true});
            continue;
        }
        QTextLayout layout(paragraph, toQFont(font), const_cast<QImage*>(&measureDevice()));
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        const std::size_t first = lines.size();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Trailing spaces at a break are dropped so they do not count toward alignment.
            line.setLineWidth(width);
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            lines.push_back({piece, false});
        }
        layout.endLayout();
        // The last line of each paragraph is marked as its end.
        if (lines.size() > first)
            lines.back().paragraphEnd = true;
    }
    if (lines.empty())
        lines.push_back({QString(), true});
    return lines;
}

QString formatted(const Element& e, const QVariant& value) {
    if (!e.displayFormat.isEmpty() && !value.isNull()) {
        // Dates and date-times that have a format use Qt's date formatting; all other values, and
        // any value with no format, go to formatValue.
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(e.displayFormat);
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(e.displayFormat);
    }
    return formatValue(e.displayFormat, value);
}

// One band resolved for one row: its items relative to the band's top, and its height.
struct PlacedBand {
    std::vector<Item> items;
    double height = 0;
};

class Layouter {
public:
    explicit Layouter(Report& report) : r_(report) {}

    Document run();

private:
    struct RowRange {
        // Half-open range: rows first through last − 1.
        int first = 0, last = 0;  // rows [first, last) that an aggregate totals
    };

    PlacedBand resolve(const Band& band, int row, RowRange range);
    QString textOf(const Element& e, int row, RowRange range, bool& needsPageCount) const;
    void startPage();
    void finishPage();
    // Places a band; breaks the page first when it does not fit below what is there.
    void place(const Band& band, int row, RowRange range, bool breakable = true, double keepWith = 0);
    void append(PlacedBand&& placed);
    void reprintGroupHeaders();

    Report& r_;
    Document doc_;
    QSizeF page_;
    double y_ = 0;
    double bodyTop_ = 0;
    double footerTop_ = 0;
    std::vector<int> groupStart_;  // row at which each open group began
    // True only while a group's detail rows are being placed, so a page break in the middle of a
    // group reprints its headers; it is false while footers and new headers are placed.
    bool inGroups_ = false;
};

QString Layouter::textOf(const Element& e, int row, RowRange range, bool& needsPageCount) const {
    switch (e.kind) {
    case ElementKind::Label:
        return e.text;
    case ElementKind::Data: {
        // Aggregates always total the main rows and ignore source. Count counts non-null values
        // and Sum adds non-null values as doubles; for 2, null, 3 this gives Count 2 and Sum 5.
        if (e.aggregate != Aggregate::None) {
            const DataSource* rows = r_.data();
            double total = 0;
            for (int i = range.first; rows && i < range.last; ++i) {
                const QVariant v = rows->value(i, e.field);
                if (e.aggregate == Aggregate::Count)
                    total += v.isNull() ? 0 : 1;
                else if (!v.isNull())
                    total += v.toDouble();
            }
            return e.text + formatFloat(e.displayFormat, total);
        }
        const DataSource* source = e.source.isEmpty() ? r_.data() : r_.source(e.source);
        if (!source)
            return e.text;
        // Main rows use the row being placed, while a named source uses its own current record;
        // row −1, as in page bands, gives a null value.
        const int at = e.source.isEmpty() ? row : source->currentRow();
        return e.text + formatted(e, at < 0 ? QVariant() : source->value(at, e.field));
    }
    case ElementKind::System:
        switch (e.system) {
        case SystemValue::PageNumber:
            // pages.size() counts the page under construction, because startPage pushes it before
            // resolving its headers.
            return e.text + QString::number(doc_.pages.size());
        case SystemValue::PrintDateTime:
            return e.text + doc_.printedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        case SystemValue::PrintDate:
            return e.text + doc_.printedAt.toString(QStringLiteral("dd/MM/yyyy"));
        case SystemValue::PageCount:
        case SystemValue::PageDescription:
            // The total is not known yet, so only the prefix is returned and the item is flagged
            // for pageText.
            needsPageCount = true;
            return e.text;
        }
        break;
    default:
        break;
    }
    return QString();
}

PlacedBand Layouter::resolve(const Band& band, int row, RowRange range) {
    PlacedBand placed;
    placed.height = band.height;
    const double fullWidth = r_.contentWidth();
    const double left0 = r_.margins.left();
    // The background goes in first so it is painted under the elements; the stretch below relies
    // on it staying the front item.
    if (band.background.isValid() && band.height > 0)
        placed.items.push_back(RectItem{QRectF(left0, 0, fullWidth, band.height), band.background, false, 0});

    for (const Element& e : band.elements) {
        if (!e.visible)
            continue;
        // A width of 0 runs to the right margin; for example, a content width of 190 and left 20
        // give 170.
        const double width = e.width > 0 ? e.width : std::max(0.0, fullWidth - e.left);
        const double x = left0 + e.left;
        switch (e.kind) {
        case ElementKind::Line:
            placed.items.push_back(LineItem{QLineF(x, e.top, x + width, e.top + e.height), e.penWidth, e.color});
            break;
        case ElementKind::Rectangle:
            placed.items.push_back(RectItem{QRectF(x, e.top, width, e.height), e.fill, e.border, e.penWidth});
            break;
        case ElementKind::Image:
            if (!e.image.isNull())
                placed.items.push_back(ImageItem{QRectF(x, e.top, width, e.height), e.image, e.keepAspect});
            break;
        case ElementKind::Label:
        case ElementKind::Data:
        case ElementKind::System: {
            TextItem text;
            text.font = e.font;
            text.align = e.align;
            text.color = e.color;
            text.lineHeight = lineHeight(e.font);
            const QString value = textOf(e, row, range, text.needsPageCount);
            if (text.needsPageCount) {
                text.system = e.system;
                text.prefix = e.text;
                text.lines.push_back({value, true});
            } else if (e.wordWrap) {
                text.lines = wrapped(e.font, value, width);
            } else {
                text.lines.push_back({fitted(e.font, value, width), true});
            }
            // The box is at least the designed height or one line, and tall enough for all lines;
            // a line height of 4.2 with 3 lines and a height of 5 gives 12.6.
            const double boxHeight = std::max(e.height > 0 ? e.height : text.lineHeight,
                                              text.lineHeight * double(text.lines.size()));
            text.box = QRectF(x, e.top, width, boxHeight);
            if (e.wordWrap) {
                // The band grows by what the text needs beyond the element's designed height.
                const double designed = e.height > 0 ? e.height : text.lineHeight;
                // Continuing the example: a 10 mm band with a designed height of 4.2 and a box of
                // 12.6 grows to at least 18.4.
                placed.height = std::max(placed.height, band.height + (boxHeight - designed));
            }
            // The band also grows when an element's bottom passes its edge, even without wrapping.
            placed.height = std::max(placed.height, e.top + boxHeight);
            placed.items.push_back(std::move(text));
            break;
        }
        }
    }
    // The background is stretched to match the grown band.
    if (band.background.isValid() && placed.height > band.height)
        std::get<RectItem>(placed.items.front()).box.setHeight(placed.height);
    return placed;
}

void Layouter::append(PlacedBand&& placed) {
    Page& page = doc_.pages.back();
    for (Item& item : placed.items) {
        std::visit(
            [this](auto& i) {
                using T = std::decay_t<decltype(i)>;
                if constexpr (std::is_same_v<T, LineItem>)
                    i.line.translate(0, y_);
                else
                    i.box.translate(0, y_);
            },
            item);
        page.items.push_back(std::move(item));
    }
    // y_ advances by the band's resolved height, which may be larger than its designed height.
    y_ += placed.height;
}

void Layouter::startPage() {
    doc_.pages.emplace_back();
    y_ = r_.margins.top();
    if (r_.beforePageHeader)
        r_.beforePageHeader(r_, int(doc_.pages.size()));
    if (r_.pageHeader.visible)
        append(resolve(r_.pageHeader, -1, {}));
    if (r_.columnHeader.visible)
        append(resolve(r_.columnHeader, -1, {}));
    // bodyTop_ marks where the body starts, so place() can tell when a page holds nothing below
    // its headers.
    bodyTop_ = y_;
}

void Layouter::finishPage() {
    if (!r_.pageFooter.visible)
        return;
    // The footer goes at footerTop_ whatever height the body reached.
    y_ = footerTop_;
    append(resolve(r_.pageFooter, -1, {}));
}

void Layouter::reprintGroupHeaders() {
    // Only groups already opened are reprinted, each resolved at the row where it began.
    for (std::size_t g = 0; g < r_.groups.size() && g < groupStart_.size(); ++g) {
        const Group& group = r_.groups[g];
        if (group.reprintHeaderOnNewPage && group.header.visible)
            append(resolve(group.header, groupStart_[g], {}));
    }
}

void Layouter::place(const Band& band, int row, RowRange range, bool breakable, double keepWith) {
    if (!band.visible)
        return;
    PlacedBand placed = resolve(band, row, range);
    // keepWith is extra height that must fit as well, such as the first detail line under a group
    // header.
    const bool fits = y_ + placed.height + keepWith <= footerTop_ + kEpsilon;
    // There is no break when the page body is still empty, so a band taller than the free space is
    // placed there rather than leaving an empty page behind.
    if (!fits && breakable && y_ > bodyTop_ + kEpsilon) {
        finishPage();
        startPage();
        if (inGroups_)
            reprintGroupHeaders();
    }
    append(std::move(placed));
}

Document Layouter::run() {
    doc_.title = r_.title;
    // beforePrint runs before printedAt and the page size are read, so it may still change them.
    if (r_.beforePrint)
        r_.beforePrint(r_);
    doc_.printedAt = r_.printedAt.isValid() ? r_.printedAt : QDateTime::currentDateTime();
    doc_.orientation = r_.orientation;
    page_ = r_.pageSize();
    doc_.pageSize = page_;
    // The footer is resolved here only to reserve its height on every page.
    const double footerHeight = r_.pageFooter.visible ? resolve(r_.pageFooter, -1, {}).height : 0;
    footerTop_ = page_.height() - r_.margins.bottom() - footerHeight;

    startPage();
    const DataSource* rows = r_.data();
    const int count = rows ? rows->rowCount() : 0;
    std::vector<QVariant> current(r_.groups.size());
    groupStart_.assign(r_.groups.size(), 0);
    for (int row = 0; row < count; ++row) {
        // The outermost group whose value changed closes itself and every inner group.
        std::size_t changed = r_.groups.size();
        for (std::size_t g = 0; g < r_.groups.size(); ++g) {
            const QVariant value = rows->value(row, r_.groups[g].field);
            // Row 0 always counts as a change of the outermost group, so every header opens; later
            // rows compare values with QVariant inequality.
            if (row == 0 || value != current[g]) {
                changed = g;
                break;
            }
        }
        if (changed < r_.groups.size()) {
            inGroups_ = false;
            if (row > 0)
                for (std::size_t g = r_.groups.size(); g-- > changed;)
                    place(r_.groups[g].footer, row - 1, {groupStart_[g], row});
            for (std::size_t g = changed; g < r_.groups.size(); ++g) {
                current[g] = rows->value(row, r_.groups[g].field);
                groupStart_[g] = row;
                // A group header does not stay alone at the bottom of a page.
                const double firstDetail = r_.detail.visible ? resolve(r_.detail, row, {}).height : 0;
                place(r_.groups[g].header, row, {}, true, firstDetail);
            }
            inGroups_ = !r_.groups.empty();
        }
        place(r_.detail, row, {});
    }
    inGroups_ = false;
    if (count > 0)
        for (std::size_t g = r_.groups.size(); g-- > 0;)
            place(r_.groups[g].footer, count - 1, {groupStart_[g], count});
    // With no rows the summary reads row −1, giving empty data values, and totals an empty range
    // to 0.
    place(r_.summary, count - 1, {0, count});
    finishPage();
    return std::move(doc_);
}

} // namespace

QFont toQFont(const Font& font) {
    QFont f(font.family);
    f.setPointSizeF(font.pointSize);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    // No hinting, matching the measuring, so painted widths agree with measured ones.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double textWidth(const Font& font, const QString& text) {
    return metrics(font).horizontalAdvance(text) * kMmPerMeasureUnit;
}

double lineHeight(const Font& font) {
    return metrics(font).lineSpacing() * kMmPerMeasureUnit;
}

// The description is fixed in Portuguese whatever the active language.
QString pageDescription(int page, int pageCount) {
    return QStringLiteral("Página %1 de %2").arg(page).arg(pageCount);
}

QString pageText(const TextItem& item, int page, int pageCount) {
    // Items without a page count print only their first line through this function.
    if (!item.needsPageCount)
        return item.lines.empty() ? QString() : item.lines.front().text;
    if (item.system == SystemValue::PageCount)
        return item.prefix + QString::number(pageCount);
    return item.prefix + pageDescription(page, pageCount);
}

Document layout(Report& report) {
    return Layouter(report).run();
}

} // namespace fw::report
