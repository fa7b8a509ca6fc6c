/*
 * Holds the process-wide failure handler and routes failures to it. With no handler installed, or
 * when the handler fails, the raw what() texts go to showError. A failure of showError itself is
 * swallowed, so handleFailure never throws.
 */
#include "framework/failure.h"

namespace fw {

FailureHandlerFn& FailureHandler() {
    static FailureHandlerFn handler;
    return handler;
}

namespace {
QString textOf(const std::exception& failure) {
    return QString::fromUtf8(failure.what());
}

void showRaw(const QString& text) noexcept {
    try {
        showError(text);
    } catch (...) {
        // Nothing left to show it with; the action has already been unwound.
    }
}
} // namespace

void handleFailure(const std::exception& failure) noexcept {
    if (!FailureHandler()) {
        showRaw(textOf(failure));
        return;
    }
    try {
        FailureHandler()(failure);
    } catch (const SilentAbort&) {
    } catch (const std::exception& second) {
        showRaw(textOf(failure) + QStringLiteral("\n\n") + textOf(second));
    } catch (...) {
        showRaw(textOf(failure));
    }
}

} // namespace fw
