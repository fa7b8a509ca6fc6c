#pragma once
// TF_Global_Form5: the layout every single window shares (white toolbar strip on top,
// the window's own controls below in ClientArea). No behaviour of its own.
#include "framework/language.h"
#include "framework/tool_bar.h"

#include <QDialog>
#include <QStyle>

class QFrame;
class QToolButton;

class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QFrame* Panel_ToolBar;
    QFrame* Panel_TopToolBar;
    QWidget* ToolBar1;
    QFrame* Panel_Separator_1;
    QFrame* Bevel_Panel;
    // Where a derived window puts its controls (give it a layout).
    QWidget* ClientArea;
    // The window's translation table; derived windows add their entries to it.
    fw::TranslationTable* siLang;

protected:
    // A toolbar button appended at the right, with its captions and hint per language.
    QToolButton* addToolButton(const QString& name, const fw::Texts& captions,
                               const fw::Texts& hints, const QIcon& glyph, int width);
    QToolButton* addToolButton(const QString& name, const fw::Texts& captions,
                               const fw::Texts& hints, QStyle::StandardPixmap glyph, int width);

private:
    fw::ToolBarPanel bar_;
};
