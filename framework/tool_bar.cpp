/*
 * Builds the white toolbar strip in a vertical layout: a 5-pixel top spacer, the button row and a
 * 3-pixel grey line, fixed at 5 + 42 + 3 = 50 pixels high. The row starts with a 1-pixel separator
 * and ends with a stretch. addButton inserts each new button just before that stretch, so buttons
 * pack to the left in the order they are added. stackUnderToolBar then gives the window a vertical
 * layout with the strip above a ClientArea that takes all the spare height.
 */
#include "framework/tool_bar.h"

#include "framework/language.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace fw {

namespace {
QFrame* whitePanel(QWidget* parent, const char* name) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    // Without autoFillBackground the white Window colour set below would never be painted.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}
} // namespace

int toolButtonHeight() {
    return 42;
}

ToolBarPanel buildToolBar(QWidget* window) {
    ToolBarPanel bar;
    bar.Panel_ToolBar = whitePanel(window, "Panel_ToolBar");
    bar.Panel_TopToolBar = whitePanel(bar.Panel_ToolBar, "Panel_TopToolBar");
    bar.Panel_TopToolBar->setFixedHeight(5);

    bar.ToolBar1 = whitePanel(bar.Panel_ToolBar, "ToolBar1");
    auto* row = new QHBoxLayout(bar.ToolBar1);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(0);
    bar.Panel_Separator_1 = whitePanel(bar.ToolBar1, "Panel_Separator_1");
    bar.Panel_Separator_1->setFixedWidth(1);
    row->addWidget(bar.Panel_Separator_1);
    // The stretch must stay the last item in the row, because addButton always inserts at count
    // minus one.
    row->addStretch(1);

    bar.Bevel_Panel = new QFrame(bar.Panel_ToolBar);
    bar.Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    // A plain HLine is drawn in the palette's WindowText colour, so the grey set below is the
    // line's colour.
    bar.Bevel_Panel->setFrameShape(QFrame::HLine);
    bar.Bevel_Panel->setFrameShadow(QFrame::Plain);
    QPalette line = bar.Bevel_Panel->palette();  // its own colour: windows change their text colour
    line.setColor(QPalette::WindowText, QColor(160, 160, 160));
    bar.Bevel_Panel->setPalette(line);
    bar.Bevel_Panel->setFixedHeight(3);

    auto* column = new QVBoxLayout(bar.Panel_ToolBar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar.Panel_TopToolBar);
    column->addWidget(bar.ToolBar1);
    column->addWidget(bar.Bevel_Panel);
    // 5 for the top spacer, 42 for the buttons and 3 for the bevel line: 50 pixels in all.
    bar.Panel_ToolBar->setFixedHeight(5 + toolButtonHeight() + 3);
    return bar;
}

QToolButton* ToolBarPanel::addButton(const QString& name, const QIcon& glyph, int width, TranslationTable& table,
                                     const Texts& captions, const Texts& hints) {
    // The caption and hint are entered in the table under the button's object name, so that name
    // has to be unique within the window.
    QToolButton* button = addButton(name, glyph, width);
    table.caption(name, captions);
    table.hint(name, hints);
    return button;
}

QToolButton* ToolBarPanel::addButton(const QString& name, const QIcon& glyph, int width) {
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setIcon(glyph);
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // With NoFocus, clicking a button does not take focus away from the control being edited.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(width, toolButtonHeight());
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    QPalette palette = button->palette();
    // Navy when usable; the disabled group keeps a grey so a disabled action looks it.
    palette.setColor(QPalette::Active, QPalette::ButtonText, QColor(0, 0, 128));
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, QColor(0, 0, 128));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(150, 150, 150));
    button->setPalette(palette);
    // This is the QHBoxLayout that buildToolBar installed on ToolBar1.
    auto* row = static_cast<QHBoxLayout*>(ToolBar1->layout());
    // In a fresh row (separator and stretch, count 2) the first button goes to index 1, just after
    // the separator; the next goes to index 2, after the first button.
    row->insertWidget(row->count() - 1, button);  // before the closing stretch
    return button;
}

QWidget* stackUnderToolBar(QWidget* window, const ToolBarPanel& bar) {
    auto* clientArea = new QWidget(window);
    clientArea->setObjectName(QStringLiteral("ClientArea"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar.Panel_ToolBar);
    // Stretch factor 1 gives the client area all the height left over, since the strip's own
    // height is fixed.
    layout->addWidget(clientArea, 1);
    return clientArea;
}

} // namespace fw
