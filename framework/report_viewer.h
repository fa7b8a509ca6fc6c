#pragma once
// The page view of the preview: one page of a laid-out report at a time, on grey, with a
// margin of dead space around it, zoomed to the page width, the whole page or a percentage.
#include "framework/report_layout.h"

#include <QScrollArea>

namespace fw {

class ReportViewer : public QScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { PageWidth, WholePage, Percentage };
    static constexpr int kDeadSpace = 30;  // pixels around the page

    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    // Not owned; nullptr shows nothing.
    void setDocument(const report::Document* document);
    const report::Document* document() const { return document_; }

    int pageCount() const;
    int currentPage() const { return page_; }  // from 1; 0 when nothing is shown
    // Shows that page (clamped to the pages there are), scrolled to its top.
    void gotoPage(int page);
    void firstPage() { gotoPage(1); }
    void priorPage() { gotoPage(page_ - 1); }
    void nextPage() { gotoPage(page_ + 1); }
    void lastPage() { gotoPage(pageCount()); }

    void setZoom(ZoomMode mode, int percentage = 100);
    ZoomMode zoomMode() const { return mode_; }
    // Screen pixels per millimetre at the zoom in force.
    double scale() const;

    QString statusText() const;

signals:
    void pageChanged(int page);
    void statusChanged(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class PageView;
    void relayout();

    const report::Document* document_ = nullptr;
    int page_ = 0;
    ZoomMode mode_ = ZoomMode::PageWidth;
    int percentage_ = 100;
    QWidget* canvas_ = nullptr;
    PageView* pageView_ = nullptr;
};

} // namespace fw
