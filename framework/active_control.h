#pragma once
// A control's exit check (the check that runs when the person leaves the control) and the
// "clear the active control" step that finishes a pending edit before a button acts.
#include <functional>

class QWidget;

namespace fw {

// Registers the check run when focus leaves the control through the framework (Enter, OK,
// Cancela, ClearActiveControl). A check that throws keeps the person in the control.
void setExitCheck(QWidget* control, std::function<void()> check);

// Runs the exit check of the focused control of window (or of the nearest ancestor that
// has one); throws what the check throws.
void runExitCheck(QWidget& window);

// Finishes the focused control's edit: runs its exit check, then takes the focus away.
// Throws (and leaves the focus where it was) when the check fails.
void ClearActiveControl(QWidget& window);

} // namespace fw
