/*
 * Shows one page of a Document inside a scroll area. A grey canvas holds the PageView kDeadSpace
 * pixels from its top-left corner, and the canvas is sized to the page plus that margin on each
 * side, so the scroll area can centre and scroll it. Every change of document, page or zoom, and
 * each resize under a fitted zoom, goes through relayout. relayout asks scale() for pixels per
 * millimetre, resizes the PageView, and makes it drop its cached picture. Page numbers count from
 * 1, and 0 means nothing is shown.
 */
#include "framework/report_viewer.h"

#include "framework/report_output.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <cmath>

namespace fw {

// The page itself: painted from the laid-out items at the view's scale, kept as a picture
// until the page or the scale changes.
class ReportViewer::PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent) {}

    // Each call drops the cached picture, even when page and scale are unchanged, so the next
    // paint draws the page again. With no document, the widget keeps its last size.
    void show(const report::Document* document, int page, double scale) {
        document_ = document;
        page_ = page;
        scale_ = scale;
        picture_ = QImage();
        if (document_)
            setFixedSize(int(std::lround(document_->pageSize.width() * scale)),
                         int(std::lround(document_->pageSize.height() * scale)));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
        // With nothing shown, the widget stays filled with the base colour.
        if (!document_ || page_ < 1)
            return;
        if (picture_.isNull()) {
            picture_ = QImage(size(), QImage::Format_RGB32);
            picture_.fill(palette().color(QPalette::Base));
            // Fonts take their size from the picture's resolution, so the page scales whole.
            const int dotsPerMeter = int(std::lround(scale_ * 1000));
            picture_.setDotsPerMeterX(dotsPerMeter);
            picture_.setDotsPerMeterY(dotsPerMeter);
            QPainter onPicture(&picture_);
            // page_ counts from 1 and paintPage counts from 0.
            report::paintPage(*document_, page_ - 1, onPicture, scale_);
        }
        painter.drawImage(0, 0, picture_);
    }

private:
    const report::Document* document_ = nullptr;
    int page_ = 0;
    double scale_ = 1;
    QImage picture_;
};

ReportViewer::ReportViewer(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("ppViewer1"));
    setAlignment(Qt::AlignCenter);
    // The canvas keeps the fixed size relayout gives it, so scroll bars appear when it is larger
    // than the viewport.
    setWidgetResizable(false);
    canvas_ = new QWidget;
    canvas_->setObjectName(QStringLiteral("canvas"));
    canvas_->setAutoFillBackground(true);
    QPalette grey = canvas_->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    canvas_->setPalette(grey);
    pageView_ = new PageView(canvas_);
    pageView_->move(kDeadSpace, kDeadSpace);
    setWidget(canvas_);
    // The viewport is grey as well, so the area around a canvas smaller than the window matches
    // the dead space.
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(background);
    viewport()->setAutoFillBackground(true);
    viewport()->setPalette(background);
    setFocusPolicy(Qt::StrongFocus);
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setDocument(const report::Document* document) {
    document_ = document;
    // A document with pages opens at page 1, and no document or an empty one gives 0. Both signals
    // are sent even when the page is unchanged.
    page_ = document_ && document_->pageCount() > 0 ? 1 : 0;
    relayout();
    emit pageChanged(page_);
    emit statusChanged(statusText());
}

int ReportViewer::pageCount() const {
    return document_ ? document_->pageCount() : 0;
}

void ReportViewer::gotoPage(int page) {
    if (!document_ || pageCount() == 0)
        return;
    // Because of the clamp, priorPage on the first page and nextPage on the last page stay where
    // they are.
    page = std::clamp(page, 1, pageCount());
    const bool changed = page != page_;
    page_ = page;
    // The page is laid out again and scrolled to the top even when it is unchanged; only the
    // signals wait for a real change.
    relayout();
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    if (changed) {
        emit pageChanged(page_);
        emit statusChanged(statusText());
    }
}

void ReportViewer::setZoom(ZoomMode mode, int percentage) {
    mode_ = mode;
    percentage_ = std::max(1, percentage);
    relayout();
}

double ReportViewer::scale() const {
    // For example, at 96 logical dpi and 100 %, this is about 3.78 pixels per millimetre.
    const double natural = logicalDpiX() / 25.4;  // 100 %: the page at its real size
    if (!document_ || mode_ == ZoomMode::Percentage)
        return natural * percentage_ / 100.0;
    // Sized from the room the frame offers, not from the viewport, which shrinks and grows
    // with the scroll bars the zoom itself brings.
    const QSizeF page = document_->pageSize;
    const QSize room = maximumViewportSize();
    if (mode_ == ZoomMode::PageWidth) {
        // The width of a vertical scroll bar is set aside, so showing that scroll bar does not
        // push the page past the width.
        const double width = room.width() - verticalScrollBar()->sizeHint().width() - 2.0 * kDeadSpace;
        // The 0.05 floor keeps the scale positive when the window is narrower than the dead space.
        return std::max(width / page.width(), 0.05);
    }
    const double byWidth = (room.width() - 2.0 * kDeadSpace) / page.width();
    const double byHeight = (room.height() - 2.0 * kDeadSpace) / page.height();
    // The whole page takes the smaller of the two fits. For example, with 800 x 600 room and an A4
    // portrait page, (800 - 60) / 210 = 3.52 and (600 - 60) / 297 = 1.82, so the scale is 1.82.
    return std::max(std::min(byWidth, byHeight), 0.05);
}

QString ReportViewer::statusText() const {
    if (!document_ || page_ < 1)
        return QString();
    return report::pageDescription(page_, pageCount());
}

void ReportViewer::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // A percentage zoom does not depend on the window, so only the fitted zooms are laid out again
    // on resize.
    if (mode_ != ZoomMode::Percentage)
        relayout();
}

void ReportViewer::relayout() {
    pageView_->show(document_, page_, scale());
    canvas_->setFixedSize(pageView_->width() + 2 * kDeadSpace, pageView_->height() + 2 * kDeadSpace);
}

} // namespace fw
