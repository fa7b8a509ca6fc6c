/*
 * A translator that answers only key-name lookups in the QShortcut context. It matches Qt's
 * English key name against a small table and returns that name in the active language. Any other
 * context or name gets an empty string, leaving the text to whatever else translates it.
 */
#include "framework/key_names.h"

#include "framework/language.h"

#include <QCoreApplication>
#include <cstring>
#include <iterator>

namespace fw {

namespace {

struct KeyName {
    const char* qt;
    Texts shown;
};

// Only the names that differ from Qt's; the rest (Ctrl, Alt, Ins, Del, Esc, F1 ...) read
// the same on the keyboards our users have.
const KeyName* keyNames(qsizetype& count) {
    // A function-local static array; its size goes out through count, so callers loop without
    // knowing the array.
    static const KeyName names[] = {
        {"Return", {QStringLiteral("Enter"), QStringLiteral("Intro"), QStringLiteral("Enter")}},
        {"Space", {QStringLiteral("Espaço"), QStringLiteral("Espacio"), QStringLiteral("Space")}},
        {"Shift", {QStringLiteral("Shift"), QStringLiteral("Mayús"), QStringLiteral("Shift")}},
        {"Del", {QStringLiteral("Del"), QStringLiteral("Supr"), QStringLiteral("Del")}},
    };
    count = qsizetype(std::size(names));
    return names;
}

} // namespace

QString KeyNameTranslator::translate(const char* context, const char* sourceText, const char*, int) const {
    // A null context or text is refused before strcmp, which must not receive null.
    if (!context || !sourceText || std::strcmp(context, "QShortcut") != 0)
        return QString();
    qsizetype count = 0;
    const KeyName* names = keyNames(count);
    for (qsizetype i = 0; i < count; ++i)
        if (std::strcmp(names[i].qt, sourceText) == 0)
            return names[i].shown.in(LanguageDispatcher::main().ActiveLanguage());
    return QString();
}

KeyNameTranslator* installKeyNames(QObject* owner) {
    auto* translator = new KeyNameTranslator(owner);
    QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace fw
