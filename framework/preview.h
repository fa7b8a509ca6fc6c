#pragma once
// TF_Preview: the on-screen viewer of a report. Paging buttons and a page box, a zoom list,
// printing through the print dialog, and the keyboard of the page box (arrows scroll, Page
// Up/Down scroll and then turn the page, Ctrl+Home/End go to the first and last page).
#include "framework/report_layout.h"

#include <QDialog>
#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QToolButton;
class TNumEdit;

namespace fw {
class ReportViewer;
}

class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    QToolButton* B_Sair;
    QToolButton* B_Imprime;
    QGroupBox* GroupPaginacao;
    QToolButton* SpeedButton3;  // first page
    QToolButton* SpeedButton4;  // previous page
    TNumEdit* NumEdit1;         // the page box
    QToolButton* SpeedButton5;  // next page
    QToolButton* SpeedButton6;  // last page
    QGroupBox* GroupZoom;
    QComboBox* AdrockComboBox1;
    fw::ReportViewer* ppViewer1;
    QLabel* L_Status;
    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* IrParaPagina1;
    QAction* Zoom1;
    QAction* Sair1;

    // The report has been laid out in full for this showing.
    bool Executed = false;

    // Lays the report out, shows it modally through the interaction seam and returns when
    // the window is closed. The report must outlive the call.
    void Execute(fw::report::Report& report);
    // What is shown (valid during Execute).
    const fw::report::Document* Document() const { return document_.get(); }

    virtual void FormShow();
    virtual void B_SairClick();
    virtual void B_ImprimeClick();
    virtual void SpeedButton3Click();
    virtual void SpeedButton4Click();
    virtual void SpeedButton5Click();
    virtual void SpeedButton6Click();
    virtual void AdrockComboBox1Change();
    // The page box: true when the key was taken.
    virtual bool NumEdit1KeyDown(QKeyEvent& key);
    virtual void NumEdit1Exit();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPageNumber(int page);

    fw::report::Report* report_ = nullptr;
    std::unique_ptr<fw::report::Document> document_;
};
