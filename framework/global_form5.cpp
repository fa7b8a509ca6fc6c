/*
 * Builds the shared dialog frame: a toolbar strip from fw::buildToolBar with its frames copied
 * into public members, a ClientArea stacked under it, a fixed size, white window text, and a
 * translation table. Both addToolButton overloads end in bar_.addButton and pass it siLang, so
 * button captions and hints follow language changes like the rest of the window.
 */
#include "framework/global_form5.h"

#include <QFrame>
#include <QToolButton>
#include <QVBoxLayout>

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Global_Form5"));
    // bar_ must be filled before stackUnderToolBar, which receives it to place ClientArea under
    // the strip.
    bar_ = fw::buildToolBar(this);
    Panel_ToolBar = bar_.Panel_ToolBar;
    Panel_TopToolBar = bar_.Panel_TopToolBar;
    ToolBar1 = bar_.ToolBar1;
    Panel_Separator_1 = bar_.Panel_Separator_1;
    Bevel_Panel = bar_.Bevel_Panel;

    ClientArea = fw::stackUnderToolBar(this, bar_);

    // Single border; QDialog centres a window on its parent or on the screen when shown.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setSizeGripEnabled(false);
    // The height grows by however much the toolbar exceeds 37: a toolbar 45 high gives 210 + 45 -
    // 37 = 218.
    resize(398, 210 + Panel_ToolBar->height() - 37);
    QPalette text = palette();
    text.setColor(QPalette::WindowText, Qt::white);
    setPalette(text);

    siLang = new fw::TranslationTable(this);
    // An empty control name targets the window itself, so this entry sets the title at once and
    // again on each language change.
    siLang->caption(QString(), {"<Inserir um Título>", "<Insertar un Título>", "<Insert a Title>"});
}

QToolButton* TF_Global_Form5::addToolButton(const QString& name, const fw::Texts& captions,
                                            const fw::Texts& hints, const QIcon& glyph, int width) {
    return bar_.addButton(name, glyph, width, *siLang, captions, hints);
}

QToolButton* TF_Global_Form5::addToolButton(const QString& name, const fw::Texts& captions,
                                            const fw::Texts& hints,
                                            QStyle::StandardPixmap glyph, int width) {
    // The standard pixmap is resolved through this dialog's style, then handed to the QIcon
    // overload.
    return addToolButton(name, captions, hints, style()->standardIcon(glyph), width);
}
