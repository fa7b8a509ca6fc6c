/*
 * Keeps one process-wide map from a widget to its exit check, and drops a widget's entry when the
 * widget is destroyed. runExitCheck walks up from the focused widget and runs the first check it
 * finds. ClearActiveControl runs that check before clearing focus, so a check that throws leaves
 * the focus where it was.
 */
#include "framework/active_control.h"

#include <QHash>
#include <QObject>
#include <QWidget>

namespace fw {

namespace {
QHash<const QWidget*, std::function<void()>>& checks() {
    static QHash<const QWidget*, std::function<void()>> all;
    return all;
}
} // namespace

void setExitCheck(QWidget* control, std::function<void()> check) {
    // The destroyed connection is made only on the first registration, so replacing a check adds
    // no second connection.
    if (!checks().contains(control))
        QObject::connect(control, &QObject::destroyed, [control] { checks().remove(control); });
    checks().insert(control, std::move(check));
}

void runExitCheck(QWidget& window) {
    // The walk stops before reaching the window itself, so a check registered on the window never
    // runs from here.
    for (QWidget* w = window.focusWidget(); w && w != &window; w = w->parentWidget()) {
        const auto found = checks().constFind(w);
        if (found != checks().constEnd()) {
            const std::function<void()> check = *found;  // the check may replace itself
            check();
            return;
        }
    }
}

void ClearActiveControl(QWidget& window) {
    QWidget* focused = window.focusWidget();
    if (!focused)
        return;
    runExitCheck(window);
    focused->clearFocus();
}

} // namespace fw
