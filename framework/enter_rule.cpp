/*
 * Decides what Enter and a leftover Esc do in a window. applyEnterRule passes Enter to a focused
 * data grid as a step to the next column, or runs the control's exit check and then the caller's
 * focusNext. takeLeftoverKey sends Esc through the close action.
 */
#include "framework/enter_rule.h"

#include "framework/active_control.h"
#include "framework/data_grid.h"

#include <QAction>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace fw {

namespace {
bool isMultiLineText(const QWidget* widget) {
    return qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

void leaveControl(QWidget& window, const std::function<void()>& focusNext) {
    runExitCheck(window);
    focusNext();
}
} // namespace

bool isEnterKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

bool applyEnterRule(QWidget& window, const QKeyEvent& key, EnterRule rule,
                    const std::function<void()>& focusNext) {
    if (!isEnterKey(key))
        return false;
    QWidget* focused = window.focusWidget();
    // With no focused control, a parameter dialog ignores Enter; a single window goes on.
    if (rule == EnterRule::ParameterDialog && !focused)
        return false;
    // The grid has already moved its column, but the key is reported as not swallowed.
    if (DataGrid* grid = dataGridOf(focused)) {
        grid->selectNextColumn();
        return false;
    }
    if (rule == EnterRule::SingleWindow) {
        if (isMultiLineText(focused))
            return false;
        leaveControl(window, focusNext);
        return true;
    }
    // Only a parameter dialog swallows a throw from the exit check or the focus move; a single
    // window lets it reach the caller.
    try {
        leaveControl(window, focusNext);
    } catch (...) {
        // The control refused to be left; the person stays in it and sees nothing more.
    }
    return true;
}

bool takeLeftoverKey(const QKeyEvent& key, QAction& close) {
    if (key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier) {
        if (close.isEnabled())
            close.trigger();
        // Esc is taken even while the close action is disabled, so it never reaches the dialog's
        // own Esc handling.
        return true;
    }
    return isEnterKey(key);
}

} // namespace fw
