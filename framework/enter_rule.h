#pragma once
// Enter moves to the next control instead of closing the window (data-entry people type
// forms with it), and in a plain data grid it moves to the next column.
#include <functional>

class QAction;
class QKeyEvent;
class QWidget;

namespace fw {

enum class EnterRule {
    SingleWindow,     // multi-line text keeps its line breaks; no focus: focus the first control
    ParameterDialog,  // Enter leaves multi-line text too; no focus: nothing; failures ignored
};

bool isEnterKey(const QKeyEvent& key);

// A window's key press that its shortcuts left over: Esc still goes through the window's
// close action (never straight to reject()), and an Enter a grid let through presses no
// default button. True when the key is taken.
bool takeLeftoverKey(const QKeyEvent& key, QAction& close);

// Applies the rule to a key press seen by window; true when the key is swallowed.
// focusNext moves the focus to the next control in tab order (the window's own
// focusNextChild, which only the window may call).
bool applyEnterRule(QWidget& window, const QKeyEvent& key, EnterRule rule,
                    const std::function<void()>& focusNext);

} // namespace fw
