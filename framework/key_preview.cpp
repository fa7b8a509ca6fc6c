#include "framework/key_preview.h"

#include "framework/failure.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace fw {

KeyPreview::KeyPreview(QWidget* window, std::function<bool(QKeyEvent&)> handler)
    : QObject(window), window_(window), handler_(std::move(handler)) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // A key that a control ignores travels on to its parents through the application's
    // filters again; only its first stop, the focused control (or the window itself when
    // nothing has the focus), counts.
    auto* target = static_cast<QWidget*>(watched);
    QWidget* focused = window_->focusWidget();
    if (target->window() != window_ || target != (focused ? focused : window_))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    bool swallow = true;  // a handler that failed has dealt with the key
    guarded([&] { swallow = handler_(*key); });
    return swallow || isLeftoverAccelerator(*key);
}

bool isLeftoverAccelerator(const QKeyEvent& key) {
    // Accelerators that matched were taken as shortcuts before the key press was sent.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return modifiers == Qt::AltModifier && !key.text().isEmpty() && key.text().at(0).isPrint();
}

} // namespace fw
