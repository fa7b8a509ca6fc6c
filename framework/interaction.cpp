/*
 * Routes every dialog through one Interaction: an installed one when set, otherwise a Qt one built
 * on first use and kept for the program's life. The shorthands only choose the message kind and
 * buttons.
 */
#include "framework/interaction.h"

#include "framework/qt_interaction.h"

namespace fw {

namespace {
Interaction* installed = nullptr;
}

void Abort() {
    throw SilentAbort();
}

Interaction& Interaction::current() {
    if (installed)
        return *installed;
    // A function-local static, so it is built only the first time no interaction is installed.
    static QtInteraction qt;
    return qt;
}

void Interaction::install(Interaction* interaction) {
    installed = interaction;
}

void showInformation(const QString& text) {
    Interaction::current().message(MessageKind::Information, text, {Button::Ok});
}

void showWarning(const QString& text) {
    Interaction::current().message(MessageKind::Warning, text, {Button::Ok});
}

void showError(const QString& text) {
    Interaction::current().message(MessageKind::Error, text, {Button::Ok});
}

bool askYesNo(const QString& text) {
    // Any result other than Yes, such as No or a closed box, gives false.
    return Interaction::current().message(MessageKind::Confirmation, text,
                                          {Button::Yes, Button::No}) == Button::Yes;
}

Button askYesNoCancel(const QString& text) {
    return Interaction::current().message(MessageKind::Confirmation, text,
                                          {Button::Yes, Button::No, Button::Cancel});
}

} // namespace fw
