#pragma once
// The white strip at the top of the base windows: Panel_ToolBar holding the thin
// Panel_TopToolBar, the button row ToolBar1 (starting with the 1-pixel Panel_Separator_1)
// and the bottom line Bevel_Panel. Buttons are flat, bold navy, glyph above the caption,
// and take no focus (the Enter rule walks the window's own controls).
#include <QIcon>
#include <QString>

class QFrame;
class QToolButton;
class QWidget;

namespace fw {

class TranslationTable;
struct Texts;

struct ToolBarPanel {
    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QWidget* ToolBar1 = nullptr;
    QFrame* Panel_Separator_1 = nullptr;
    QFrame* Bevel_Panel = nullptr;

    // Appends a button at the right of the existing ones.
    QToolButton* addButton(const QString& name, const QIcon& glyph, int width);
    // The same, with its caption and hint per language entered in the window's table.
    QToolButton* addButton(const QString& name, const QIcon& glyph, int width, TranslationTable& table,
                           const Texts& captions, const Texts& hints);
};

// Builds the strip as a child of window; the caller puts Panel_ToolBar in its layout.
ToolBarPanel buildToolBar(QWidget* window);

// Lays the window out as the strip over a fresh ClientArea (which it returns) that
// derived windows fill.
QWidget* stackUnderToolBar(QWidget* window, const ToolBarPanel& bar);

// Height of the toolbar buttons: the caption under a 16-pixel glyph in a bold font.
int toolButtonHeight();

} // namespace fw
