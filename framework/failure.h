#pragma once
// Where failures of window handlers end up. Qt has no application-wide exception hook and
// a plug-in does not own QApplication, so every handler bound to a button, menu entry or
// key runs through guarded(): a silent abort ends the action quietly, any other failure goes
// to the installed FailureHandler (the error window once the plug-in is synchronised).
#include "framework/interaction.h"

#include <QAbstractButton>
#include <QAction>
#include <QObject>
#include <exception>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace fw {

using FailureHandlerFn = std::function<void(const std::exception&)>;

// The handler in force; empty means the default one, which shows the raw text as an error
// message through the interaction seam. Constructed on first use, so that the plug-in's
// load-time block may set it whatever the order in which the library's files initialise.
FailureHandlerFn& FailureHandler();

// Sends a failure to the handler in force. Never throws: should the handler itself fail,
// the raw texts of both failures are shown instead.
void handleFailure(const std::exception& failure) noexcept;

// Runs an action at the event-dispatch boundary.
template <class F>
void guarded(F&& action) noexcept {
    try {
        std::forward<F>(action)();
    } catch (const SilentAbort&) {
    } catch (const std::exception& failure) {
        handleFailure(failure);
    } catch (...) {
        handleFailure(std::runtime_error("Falha desconhecida."));
    }
}

// Binds a click / trigger to a window handler through guarded(). A virtual handler is
// called virtually, so a derived window's handler of the same name runs.
template <class Window, class Owner>
    requires std::is_base_of_v<Owner, Window>
QMetaObject::Connection onClicked(QAbstractButton* button, Window* window,
                                  void (Owner::*handler)()) {
    return QObject::connect(button, &QAbstractButton::clicked, window,
                            [window, handler] { guarded([&] { (window->*handler)(); }); });
}

template <class Window, class Owner>
    requires std::is_base_of_v<Owner, Window>
QMetaObject::Connection onTriggered(QAction* action, Window* window, void (Owner::*handler)()) {
    return QObject::connect(action, &QAction::triggered, window,
                            [window, handler] { guarded([&] { (window->*handler)(); }); });
}

} // namespace fw
