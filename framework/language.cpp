/*
 * Keeps the interface language in one process-wide dispatcher and lets each window's
 * TranslationTable follow it. A table stores captions, hints and named strings by name. Captions
 * and hints are pushed to the matching control at once and again whenever the dispatcher emits
 * languageChanged. Named strings are only read on demand. Every lookup goes through Texts::in,
 * which falls back to Portuguese.
 */
#include "framework/language.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QWidget>

namespace fw {

QString Texts::in(int language) const {
    // Any number other than Spanish or English picks Portuguese, and an empty Spanish or English
    // text falls back too: in(3) with english empty gives portuguese.
    const QString& chosen = language == Spanish ? spanish : language == English ? english : portuguese;
    return chosen.isEmpty() ? portuguese : chosen;
}

LanguageDispatcher& LanguageDispatcher::main() {
    static LanguageDispatcher dispatcher;
    return dispatcher;
}

void LanguageDispatcher::setActiveLanguage(int language) {
    // Out-of-range values such as 0 or 4 become Portuguese; the signal is emitted even when the
    // language did not change.
    active_ = (language >= Portuguese && language <= English) ? language : Portuguese;
    emit languageChanged(active_);
}

MessageCaptions messageCaptions(int language) {
    switch (language) {
    case Spanish:
        return {"OK", "&Sí", "&No", "Cancelar", "Advertencia", "Error", "Información", "Confirmación"};
    case English:
        return {"OK", "&Yes", "&No", "Cancel", "Warning", "Error", "Information", "Confirm"};
    default:
        return {"OK", "&Sim", "&Não", "Cancelar", "Aviso", "Erro", "Informação", "Confirmação"};
    }
}

TranslationTable::TranslationTable(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QStringLiteral("siLang"));
    // Once connected, the table re-applies all its captions and hints on every language change;
    // the window is its QObject parent.
    connect(&LanguageDispatcher::main(), &LanguageDispatcher::languageChanged, this,
            &TranslationTable::apply);
}

void TranslationTable::caption(const QString& control, const Texts& texts) {
    // insert replaces an earlier entry for the same control, so the later text wins now and on
    // every later language change.
    captions_.insert(control, texts);
    applyCaption(control, texts.in(LanguageDispatcher::main().ActiveLanguage()));
}

void TranslationTable::hint(const QString& control, const Texts& texts) {
    hints_.insert(control, texts);
    applyHint(control, texts.in(LanguageDispatcher::main().ActiveLanguage()));
}

void TranslationTable::string(const QString& name, const Texts& texts) {
    // Strings are never applied to a control; they are only read back through GetTextOrDefault.
    strings_.insert(name, texts);
}

QString TranslationTable::GetTextOrDefault(const QString& name) const {
    const auto found = strings_.constFind(name);
    return found == strings_.constEnd() ? name
                                        : found->in(LanguageDispatcher::main().ActiveLanguage());
}

QString TranslationTable::CaptionOf(const QString& control) const {
    const auto found = captions_.constFind(control);
    return found == captions_.constEnd() ? QString()
                                         : found->in(LanguageDispatcher::main().ActiveLanguage());
}

void TranslationTable::apply() {
    const int language = LanguageDispatcher::main().ActiveLanguage();
    for (auto it = captions_.cbegin(); it != captions_.cend(); ++it)
        applyCaption(it.key(), it->in(language));
    for (auto it = hints_.cbegin(); it != hints_.cend(); ++it)
        applyHint(it.key(), it->in(language));
}

QObject* TranslationTable::find(const QString& control) const {
    // window_ is a QPointer, so once the window is destroyed it reads as null here.
    if (!window_)
        return nullptr;
    if (control.isEmpty() || control == window_->objectName())
        return window_;
    // findChild searches all descendants by objectName and returns the first match, or null when
    // there is none.
    return window_->findChild<QObject*>(control);
}

void TranslationTable::applyCaption(const QString& control, const QString& text) {
    QObject* target = find(control);
    if (target == window_) {
        window_->setWindowTitle(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        button->setText(text);
    } else if (auto* action = qobject_cast<QAction*>(target)) {
        action->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(target)) {
        label->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(target)) {
        group->setTitle(text);
    } else if (auto* menu = qobject_cast<QMenu*>(target)) {
        menu->setTitle(text);
    }
}

void TranslationTable::applyHint(const QString& control, const QString& text) {
    QObject* target = find(control);
    // Any widget takes the tooltip; actions are not widgets, so they need their own branch.
    if (auto* widget = qobject_cast<QWidget*>(target))
        widget->setToolTip(text);
    else if (auto* action = qobject_cast<QAction*>(target))
        action->setToolTip(text);
}

} // namespace fw
