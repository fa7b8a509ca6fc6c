/*
 * Turns a laid-out Document into output. paintPage walks one page's items and paints each one at k
 * device units per millimetre, and each output picks k for its own device: renderPage paints on a
 * white image at a given dpi, writePdf on a PDF writer at 600 dpi, and printDocument at the
 * printer's resolution. Text that depends on the page is built only while painting, from the page
 * number and the document's page count. printDocumentWithDialog lets the current Interaction set
 * up the printer before printDocument reads its page range, and run chooses between printing and
 * the preview window from the report's device.
 */
#include "framework/report_output.h"

#include "framework/interaction.h"
#include "framework/preview.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>

namespace fw::report {

namespace {

// The resolution given to the PDF writer; paintPage then gets the matching kPdfDpi / 25.4 units
// per millimetre (about 23.6).
constexpr double kPdfDpi = 600;

QPageLayout pageLayoutOf(const Document& document) {
    const QSizeF size = document.pageSize;
    // QPageSize gets the sheet with its smaller side as the width, and the orientation turns it.
    // For example, a 297 x 210 landscape page becomes 210 x 297 plus Landscape, so the page is not
    // rotated twice.
    const QSizeF portrait(std::min(size.width(), size.height()), std::max(size.width(), size.height()));
    const auto orientation = document.orientation == Report::Orientation::Landscape ? QPageLayout::Landscape
                                                                                    : QPageLayout::Portrait;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), orientation, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// Millimetres to device units: every coordinate and extent is multiplied by k.
QRectF scaled(const QRectF& box, double k) {
    return QRectF(box.x() * k, box.y() * k, box.width() * k, box.height() * k);
}

// A justified line: the words spread so that the line fills the box.
void drawJustified(QPainter& painter, const QRectF& line, const QString& text) {
    // Empty pieces are dropped, so a run of spaces counts as one gap.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A single word, or no word, has no gap to stretch, so it is drawn left-aligned.
    if (words.size() < 2) {
        painter.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, text);
        return;
    }
    const QFontMetricsF fm(painter.font(), painter.device());
    double used = 0;
    for (const QString& w : words)
        used += fm.horizontalAdvance(w);
    // The free width is shared out over the gaps between words, and a gap is never narrower than
    // one space. For example, 5 words taking 80 of a 100-unit line get 4 gaps of 5 units each. A
    // line wider than the box keeps plain spaces and runs past the box.
    const double gap = std::max(fm.horizontalAdvance(QLatin1Char(' ')), (line.width() - used) / double(words.size() - 1));
    double x = line.left();
    for (const QString& w : words) {
        // Drawing at a point places the baseline, so the ascent is added to put the word's top at
        // the line's top, as AlignTop does in the other branch.
        painter.drawText(QPointF(x, line.top() + fm.ascent()), w);
        x += fm.horizontalAdvance(w) + gap;
    }
}

void paintText(QPainter& painter, const TextItem& item, int page, int pageCount, double k) {
    painter.setFont(toQFont(item.font));
    painter.setPen(item.color.isValid() ? item.color : QColor(Qt::black));
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (item.align == Align::Right)
        horizontal = Qt::AlignRight;
    else if (item.align == Align::Center)
        horizontal = Qt::AlignHCenter;
    const QRectF box = scaled(item.box, k);
    // Line i is drawn i steps below the box top. lineHeight is in millimetres and is turned into
    // device units here.
    const double step = item.lineHeight * k;
    // Page number and page count items have no laid-out lines. Their single line is built now from
    // page and pageCount.
    if (item.needsPageCount) {
        painter.drawText(QRectF(box.left(), box.top(), box.width(), step),
                         horizontal | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine,
                         pageText(item, page, pageCount));
        return;
    }
    for (std::size_t i = 0; i < item.lines.size(); ++i) {
        const TextLine& line = item.lines[i];
        // An empty line paints nothing but still takes its step, so the lines after it stay in
        // place.
        if (line.text.isEmpty())
            continue;
        const QRectF at(box.left(), box.top() + step * double(i), box.width(), step);
        // For Justify, horizontal stays AlignLeft, so the last line of a paragraph is drawn
        // left-aligned.
        if (item.align == Align::Justify && !line.paragraphEnd)
            drawJustified(painter, at, line.text);
        else
            painter.drawText(at, horizontal | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, line.text);
    }
}

QPen penOf(double points, const QColor& color, double k) {
    QPen pen(color.isValid() ? color : QColor(Qt::black));
    // Points are turned into millimetres (25.4 / 72) and then into device units, with at least one
    // unit so thin lines still show. For example, 0.75 pt at 600 dpi gives about 6.25 units.
    pen.setWidthF(std::max(points * 25.4 / 72.0 * k, 1.0));
    // With flat caps, a line stops exactly at its end points instead of running half a pen width
    // past them.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

} // namespace

void paintPage(const Document& document, int page, QPainter& painter, double k) {
    if (page < 0 || page >= document.pageCount())
        return;
    // The pen, brush and render hints set below are undone by restore, so they do not reach the
    // caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const Item& item : document.pages[std::size_t(page)].items) {
        if (const auto* text = std::get_if<TextItem>(&item)) {
            paintText(painter, *text, page + 1, document.pageCount(), k);
        } else if (const auto* line = std::get_if<LineItem>(&item)) {
            painter.setPen(penOf(line->penWidth, line->color, k));
            painter.drawLine(QLineF(line->line.p1() * k, line->line.p2() * k));
        } else if (const auto* rect = std::get_if<RectItem>(&item)) {
            // A rectangle's border is drawn in black. Without a border the pen is off, so only the
            // fill shows.
            painter.setPen(rect->border ? penOf(rect->penWidth, Qt::black, k) : QPen(Qt::NoPen));
            painter.setBrush(rect->fill.isValid() ? QBrush(rect->fill) : QBrush(Qt::NoBrush));
            painter.drawRect(scaled(rect->box, k));
            painter.setBrush(Qt::NoBrush);
        } else if (const auto* image = std::get_if<ImageItem>(&item)) {
            const QRectF box = scaled(image->box, k);
            QRectF target = box;
            if (image->keepAspect && !image->image.isNull()) {
                // The image is fitted inside the box with its proportions kept, then centred. For
                // example, a 200 x 100 image in a 50 x 50 box is drawn 50 x 25, placed 12.5 down.
                QSizeF size = QSizeF(image->image.size()).scaled(box.size(), Qt::KeepAspectRatio);
                target = QRectF(box.left() + (box.width() - size.width()) / 2,
                                box.top() + (box.height() - size.height()) / 2, size.width(), size.height());
            }
            // Without keepAspect, or with a null image, the image stretches over the whole box.
            painter.drawImage(target, image->image);
        }
    }
    painter.restore();
}

QImage renderPage(const Document& document, int page, double dpi) {
    // For example, 96 dpi gives about 3.78 pixels per millimetre, so a 210 mm page is ceil(793.7)
    // = 794 pixels wide.
    const double k = dpi / 25.4;
    QImage image(QSize(int(std::ceil(document.pageSize.width() * k)), int(std::ceil(document.pageSize.height() * k))),
                 QImage::Format_RGB32);
    // The image's dots per metre match dpi, e.g. 96 dpi gives 3780, so fonts are sized against it
    // as on the page.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(document, page, painter, k);
    return image;
}

bool writePdf(const Document& document, const QString& path, QString* error) {
    {
        // Opening the path for writing first puts QFile's reason in error when the file cannot be
        // written. The open also truncates any existing file.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly)) {
            if (error)
                *error = probe.errorString();
            return false;
        }
    }
    QPdfWriter writer(path);
    writer.setResolution(int(kPdfDpi));
    writer.setPageLayout(pageLayoutOf(document));
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("Extrato"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("cannot write PDF file ") + path;
        return false;
    }
    for (int page = 0; page < document.pageCount(); ++page) {
        // The writer already holds the first page, so each later page needs newPage before it is
        // painted.
        if (page > 0)
            writer.newPage();
        paintPage(document, page, painter, kPdfDpi / 25.4);
    }
    return painter.end();
}

bool writePdf(Report& report, const QString& path, QString* error) {
    return writePdf(layout(report), path, error);
}

void printDocument(const Document& document, QPrinter& printer) {
    // Full page puts the painter's origin at the corner of the paper, not of the printable area,
    // as paintPage expects.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(document));
    // A name that is already set, such as the one printDocumentWithDialog gives, is kept.
    if (printer.docName().isEmpty())
        printer.setDocName(document.title);
    int first = 1, last = document.pageCount();
    // A page range is used only when its start is positive. It is clipped to the document, and an
    // end of zero means the last page. For example, 3 to 20 on a 12-page document prints pages 3
    // to 12.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    QPainter painter;
    // An empty range, such as one starting at 15 on 12 pages, or a painter that cannot start,
    // prints nothing and reports nothing.
    if (first > last || !painter.begin(&printer))
        return;
    const double k = printer.resolution() / 25.4;
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer.newPage();
        // Printer pages count from 1 and paintPage counts from 0.
        paintPage(document, page - 1, painter, k);
    }
    painter.end();
}

bool printDocumentWithDialog(const Document& document, bool allowPrintToFile) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.title);
    printer.setPageLayout(pageLayoutOf(document));
    printer.setFromTo(1, document.pageCount());
    printer.setPrintRange(QPrinter::AllPages);
    // The current Interaction chooses the printer, so a scripted one can answer in place of a
    // person. False means cancelled, and nothing is printed.
    if (!Interaction::current().choosePrinter(printer, allowPrintToFile))
        return false;
    printDocument(document, printer);
    return true;
}

bool printReport(Report& report) {
    return printDocumentWithDialog(layout(report), report.allowPrintToFile);
}

void run(Report& report) {
    // Any device other than Printer opens the preview.
    if (report.device == Report::Device::Printer) {
        printReport(report);
        return;
    }
    TF_Preview preview;
    preview.Execute(report);
}

} // namespace fw::report
