/*
 * Base of filter dialogs: a toolbar with OK and Cancel above ClientArea, the parameter-dialog
 * Enter rule, and closing only through the buttons. Each button clears the active control before
 * done() with mrOk or mrCancel. reject() always ends in mrCancel.
 */
#include "framework/filter5.h"

#include "framework/active_control.h"
#include "framework/enter_rule.h"
#include "framework/failure.h"
#include "framework/key_preview.h"

#include <QFrame>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kOkCancelWidth = 76;
constexpr int kButtonWidth = 67;
}

TFilter5::TFilter5(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Filter5"));
    bar_ = fw::buildToolBar(this);
    Panel_ToolBar = bar_.Panel_ToolBar;
    Panel_TopToolBar = bar_.Panel_TopToolBar;
    ToolBar1 = bar_.ToolBar1;
    Panel_Separator_1 = bar_.Panel_Separator_1;
    Bevel_Panel = bar_.Bevel_Panel;

    ClientArea = fw::stackUnderToolBar(this, bar_);
    // The 187-pixel height allows for a 37-pixel toolbar; a 45-pixel toolbar gives 195.
    resize(405, 187 + Panel_ToolBar->height() - 37);

    siLang = new fw::TranslationTable(this);
    siLang->caption(QString(), {"Filter5", "Filter5", "Filter5"});
    // OK and Cancel are 76 wide; buttons added through addToolButton are 67.
    SpeedButton2 = bar_.addButton(QStringLiteral("SpeedButton2"),
                                  style()->standardIcon(QStyle::SP_DialogOkButton), kOkCancelWidth);
    siLang->caption(QStringLiteral("SpeedButton2"), {"&OK", "&OK", "&OK"});
    SpeedButton1 = bar_.addButton(QStringLiteral("SpeedButton1"),
                                  style()->standardIcon(QStyle::SP_DialogCancelButton), kOkCancelWidth);
    siLang->caption(QStringLiteral("SpeedButton1"), {"&Cancela", "&Cancela", "&Cancel"});
    fw::onClicked(SpeedButton2, this, &TFilter5::SpeedButton2Click);
    fw::onClicked(SpeedButton1, this, &TFilter5::SpeedButton1Click);

    // Unlike TF_EntryGrid5, there is no flag here: the Enter rule is always on.
    new fw::KeyPreview(this, [this](QKeyEvent& key) { return FormKeyPress(key); });
}

QToolButton* TFilter5::addToolButton(const QString& name, const fw::Texts& captions,
                                     const fw::Texts& hints, const QIcon& glyph) {
    return bar_.addButton(name, glyph, kButtonWidth, *siLang, captions, hints);
}

void TFilter5::SpeedButton2Click() {
    fw::ClearActiveControl(*this);
    done(mrOk);
}

void TFilter5::SpeedButton1Click() {
    fw::ClearActiveControl(*this);
    done(mrCancel);
}

bool TFilter5::FormKeyPress(QKeyEvent& key) {
    // ParameterDialog: with no focus Enter does nothing, and a control that refuses to be left
    // keeps the focus without any message.
    return fw::applyEnterRule(*this, key, fw::EnterRule::ParameterDialog,
                              [this] { focusNextChild(); });
}

void TFilter5::reject() {
    // Any rejection, such as closing the window, ends with mrCancel rather than QDialog::Rejected.
    done(mrCancel);
}

void TFilter5::keyPressEvent(QKeyEvent* event) {
    // Neither Esc nor an Enter that a grid let through closes the dialog by itself:
    // only its buttons do.
    if (event->key() == Qt::Key_Escape || fw::isEnterKey(*event))
        return;
    QDialog::keyPressEvent(event);
}
