/*
 * Builds and runs a report preview dialog. A toolbar holds close and print buttons, paging buttons
 * around a TNumEdit page box, and a zoom list; below sit a fw::ReportViewer and a status label.
 * Execute lays the report out into a Document owned by the window, hands it to the viewer, shows
 * the window modally and detaches everything when that call returns. The viewer's pageChanged
 * keeps the page box in step, and leaving the box with a value in range moves the viewer. An event
 * filter on the page box lets the menu's shortcuts win and routes its keys through
 * NumEdit1KeyDown.
 */
#include "framework/preview.h"

#include "framework/failure.h"
#include "framework/interaction.h"
#include "framework/num_edit.h"
#include "framework/report_output.h"
#include "framework/report_viewer.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One zoom list item: its text, the viewer mode and, for Percentage, the percent. The list index
// maps straight into kZoomEntries, so the items and the entries must stay in the same order.
struct ZoomEntry {
    const char* text;
    fw::ReportViewer::ZoomMode mode;
    int percentage;
};

const ZoomEntry kZoomEntries[] = {
    {"Largura da Página", fw::ReportViewer::ZoomMode::PageWidth, 0},
    {"Página Inteira", fw::ReportViewer::ZoomMode::WholePage, 0},
    {"Tamanho Normal", fw::ReportViewer::ZoomMode::Percentage, 100},
    {"10%", fw::ReportViewer::ZoomMode::Percentage, 10},
    {"25%", fw::ReportViewer::ZoomMode::Percentage, 25},
    {"50%", fw::ReportViewer::ZoomMode::Percentage, 50},
    {"75%", fw::ReportViewer::ZoomMode::Percentage, 75},
    {"100%", fw::ReportViewer::ZoomMode::Percentage, 100},
    {"150%", fw::ReportViewer::ZoomMode::Percentage, 150},
};

// Buttons take no focus, so clicking one leaves the focus in the page box or the zoom list.
QToolButton* speedButton(QWidget* parent, const char* name, const QString& hint, QStyle::StandardPixmap glyph) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Builds a large toolbar button: a speed button with its caption under the icon, a fixed 65 by 42
// size and bold navy text.
QToolButton* toolButton(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                        QStyle::StandardPixmap glyph) {
    auto* button = speedButton(parent, name, hint, glyph);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedSize(65, 42);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    QPalette navy = button->palette();
    navy.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    button->setPalette(navy);
    return button;
}

// The action belongs to the window and is added to it as well as to the menu; its shortcut uses
// the window-wide context.
QAction* menuEntry(QWidget* window, QMenu* menu, const char* name, const QString& caption, const QKeySequence& keys) {
    auto* action = new QAction(caption, window);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    menu->addAction(action);
    window->addAction(action);  // the shortcut works without the menu being open
    return action;
}

} // namespace

TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    // Maximising is the window manager's job; where none does it (or the person restores the
    // window), the preview still covers the screen rather than opening at its least size.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_ToolBar"));
    B_Sair = toolButton(bar, "B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                        QStyle::SP_DialogCloseButton);
    B_Imprime = toolButton(bar, "B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"),
                           QStyle::SP_FileDialogDetailedView);

    GroupPaginacao = new QGroupBox(QStringLiteral("Paginação"), bar);
    GroupPaginacao->setObjectName(QStringLiteral("GroupPaginacao"));
    SpeedButton3 = speedButton(GroupPaginacao, "SpeedButton3", QStringLiteral("Primeira página"), QStyle::SP_MediaSkipBackward);
    SpeedButton4 = speedButton(GroupPaginacao, "SpeedButton4", QStringLiteral("Página anterior"), QStyle::SP_MediaSeekBackward);
    // The page box holds whole page numbers: centred, no decimals, starting at 1.
    NumEdit1 = new TNumEdit(GroupPaginacao);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setAlignment(TNumEdit::TAlignment::taCenter);
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    QFont bold = NumEdit1->font();
    bold.setBold(true);
    NumEdit1->setFont(bold);
    NumEdit1->setValue(1);
    NumEdit1->setFixedWidth(64);
    SpeedButton5 = speedButton(GroupPaginacao, "SpeedButton5", QStringLiteral("Próxima página"), QStyle::SP_MediaSeekForward);
    SpeedButton6 = speedButton(GroupPaginacao, "SpeedButton6", QStringLiteral("Última página"), QStyle::SP_MediaSkipForward);
    auto* paging = new QHBoxLayout(GroupPaginacao);
    for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton3, SpeedButton4, NumEdit1, SpeedButton5, SpeedButton6})
        paging->addWidget(w);

    GroupZoom = new QGroupBox(QStringLiteral("Zoom"), bar);
    GroupZoom->setObjectName(QStringLiteral("GroupZoom"));
    AdrockComboBox1 = new QComboBox(GroupZoom);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    // Items are added in kZoomEntries order, which AdrockComboBox1Change relies on when it indexes
    // the array.
    for (const ZoomEntry& entry : kZoomEntries)
        AdrockComboBox1->addItem(QString::fromUtf8(entry.text));
    auto* zoom = new QHBoxLayout(GroupZoom);
    zoom->addWidget(AdrockComboBox1);

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(B_Sair);
    row->addWidget(B_Imprime);
    row->addWidget(GroupPaginacao);
    row->addWidget(GroupZoom);
    row->addStretch(1);

    ppViewer1 = new fw::ReportViewer(this);
    L_Status = new QLabel(this);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QFont statusFont = L_Status->font();
    statusFont.setBold(true);
    L_Status->setFont(statusFont);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(ppViewer1, 1);
    layout->addWidget(L_Status);

    // The same menu pops up over the window and over the viewer. eventFilter checks its entries'
    // shortcuts before the page box can use them.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Imprime1 = menuEntry(this, PopupMenu1, "Imprime1", QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    PopupMenu1->addSeparator();
    IrParaPagina1 = menuEntry(this, PopupMenu1, "IrParaPagina1", QStringLiteral("Ir para página ..."),
                              QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = menuEntry(this, PopupMenu1, "Zoom1", QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    PopupMenu1->addSeparator();
    Sair1 = menuEntry(this, PopupMenu1, "Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });
    ppViewer1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ppViewer1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(ppViewer1->mapToGlobal(at)); });

    fw::onClicked(B_Sair, this, &TF_Preview::B_SairClick);
    fw::onClicked(B_Imprime, this, &TF_Preview::B_ImprimeClick);
    fw::onClicked(SpeedButton3, this, &TF_Preview::SpeedButton3Click);
    fw::onClicked(SpeedButton4, this, &TF_Preview::SpeedButton4Click);
    fw::onClicked(SpeedButton5, this, &TF_Preview::SpeedButton5Click);
    fw::onClicked(SpeedButton6, this, &TF_Preview::SpeedButton6Click);
    // Menu entries click the buttons, so Ctrl+P and Escape run the same handlers as the toolbar.
    connect(Imprime1, &QAction::triggered, B_Imprime, &QToolButton::click);
    connect(Sair1, &QAction::triggered, B_Sair, &QToolButton::click);
    // Ctrl+G and Ctrl+Z only move the focus: the page box selects its text on focus, and the zoom
    // list waits for a choice.
    connect(IrParaPagina1, &QAction::triggered, NumEdit1, [this] { NumEdit1->setFocus(Qt::ShortcutFocusReason); });
    connect(Zoom1, &QAction::triggered, AdrockComboBox1,
            [this] { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); });
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex; the
    // handler runs inside fw::guarded.
    connect(AdrockComboBox1, &QComboBox::activated, this, [this] { fw::guarded([this] { AdrockComboBox1Change(); }); });
    connect(ppViewer1, &fw::ReportViewer::pageChanged, this, &TF_Preview::showPageNumber);
    connect(ppViewer1, &fw::ReportViewer::statusChanged, L_Status, &QLabel::setText);
    // exited comes only when the page box is left with its value in range, so NumEdit1Exit never
    // sees a rejected value.
    connect(NumEdit1, &TNumEdit::exited, this, [this] { fw::guarded([this] { NumEdit1Exit(); }); });
    NumEdit1->installEventFilter(this);
}

// document_ is destroyed before the QDialog base deletes the viewer, so the viewer is detached
// first and holds no pointer to a freed document.
TF_Preview::~TF_Preview() {
    ppViewer1->setDocument(nullptr);
}

// Each call lays the report out anew; Executed stays true after the call returns.
void TF_Preview::Execute(fw::report::Report& report) {
    report_ = &report;
    document_ = std::make_unique<fw::report::Document>(fw::report::layout(report));
    Executed = true;
    ppViewer1->setDocument(document_.get());
    // Detach runs when showModal returns or unwinds. It clears the viewer, report_ and document_,
    // so Document() is null outside Execute and no report pointer is kept.
    struct Detach {
        TF_Preview* window;
        ~Detach() {
            window->ppViewer1->setDocument(nullptr);
            window->report_ = nullptr;
            window->document_.reset();
        }
    } detach{this};
    fw::Interaction::current().showModal(*this);
}

void TF_Preview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow runs on each showing, inside fw::guarded.
    fw::guarded([this] { FormShow(); });
}

void TF_Preview::FormShow() {
    // The viewer starts at the page width: the first entry is selected without applying it.
    const QSignalBlocker quiet(AdrockComboBox1);
    AdrockComboBox1->setCurrentIndex(0);
    // OtherFocusReason makes the page box reformat and select its text without arming the
    // select-on-click flag.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::B_SairClick() {
    close();
}

void TF_Preview::B_ImprimeClick() {
    // With no document the print button does nothing.
    if (!document_)
        return;
    fw::report::printDocumentWithDialog(*document_, report_ ? report_->allowPrintToFile : true);
}

void TF_Preview::SpeedButton3Click() { ppViewer1->firstPage(); }
void TF_Preview::SpeedButton4Click() { ppViewer1->priorPage(); }
void TF_Preview::SpeedButton5Click() { ppViewer1->nextPage(); }
void TF_Preview::SpeedButton6Click() { ppViewer1->lastPage(); }

void TF_Preview::AdrockComboBox1Change() {
    const int index = AdrockComboBox1->currentIndex();
    // An index outside kZoomEntries, such as -1 for no selection, leaves the zoom unchanged. In
    // either case the focus returns to the page box.
    if (index >= 0 && index < int(std::size(kZoomEntries)))
        ppViewer1->setZoom(kZoomEntries[index].mode, kZoomEntries[index].percentage);
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::NumEdit1Exit() {
    // The value is truncated to int, so 3 asks for page 3. The box is then rewritten with the
    // viewer's current page, so it shows whatever page the viewer reports after gotoPage.
    ppViewer1->gotoPage(int(NumEdit1->Value()));
    showPageNumber(ppViewer1->currentPage());
}

void TF_Preview::showPageNumber(int page) {
    // A page of 0 or less leaves the box as it is.
    if (page > 0)
        NumEdit1->setValue(page);
}

// Keys the page box has no use for move the viewer instead. Enter jumps to the typed page and
// reselects the text so the next number replaces it.
bool TF_Preview::NumEdit1KeyDown(QKeyEvent& key) {
    QScrollBar* vertical = ppViewer1->verticalScrollBar();
    QScrollBar* horizontal = ppViewer1->horizontalScrollBar();
    const int step = vertical->singleStep();
    const bool control = key.modifiers() & Qt::ControlModifier;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit();
        NumEdit1->selectAll();
        return true;
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - step);
        return true;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + step);
        return true;
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        return true;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        return true;
    // Page Up scrolls ten steps until the top is reached, then turns to the previous page and
    // shows its bottom. Page Down mirrors this toward the next page's top.
    case Qt::Key_PageUp:
        if (vertical->value() > vertical->minimum()) {
            vertical->setValue(vertical->value() - 10 * step);
        } else {
            ppViewer1->priorPage();
            vertical->setValue(vertical->maximum());
        }
        return true;
    case Qt::Key_PageDown:
        if (vertical->value() < vertical->maximum()) {
            vertical->setValue(vertical->value() + 10 * step);
        } else {
            ppViewer1->nextPage();
            vertical->setValue(vertical->minimum());
        }
        return true;
    // Ctrl+Home and Ctrl+End go to the first or last page; without Ctrl they go to the top or
    // bottom of the current page.
    case Qt::Key_Home:
        if (control)
            ppViewer1->firstPage();
        else
            vertical->setValue(vertical->minimum());
        return true;
    case Qt::Key_End:
        if (control)
            ppViewer1->lastPage();
        else
            vertical->setValue(vertical->maximum());
        return true;
    // Other keys, digits included, go on to the page box and its own filter.
    default:
        return false;
    }
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* event) {
    // The page box would take Ctrl+Z as its own undo: the window's menu keys come first.
    if (watched == NumEdit1 && event->type() == QEvent::ShortcutOverride) {
        // Ignoring a ShortcutOverride lets the window's shortcut fire instead of the box's own
        // handling, and returning true keeps the box from accepting it.
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QAction* entry : PopupMenu1->actions())
            if (!entry->shortcut().isEmpty() && entry->shortcut() == pressed) {
                event->ignore();
                return true;
            }
    }
    // Key presses reach NumEdit1KeyDown first; only keys it does not take reach
    // TNumEdit::keyPressEvent.
    if (watched == NumEdit1 && event->type() == QEvent::KeyPress) {
        bool taken = false;
        fw::guarded([&] { taken = NumEdit1KeyDown(*static_cast<QKeyEvent*>(event)); });
        return taken;
    }
    return QDialog::eventFilter(watched, event);
}
