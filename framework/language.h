#pragma once
// The user-interface language: one dispatcher for the whole plug-in (1 Portuguese,
// 2 Spanish, 3 English) and a translation table per window that follows it.
// Tables are plain C++ in each window's constructor:
//
//     siLang.caption("B_Imprime", {"&Imprime", "&Imprime", "&Print"});
//     siLang.hint("B_Imprime", {"Imprimir o relatório", "Imprimir el informe", "Print the report"});
//     siLang.string("IDS_0", {"Listagem ", "Listado", "Report"});
//     ... siLang.GetTextOrDefault("IDS_0")
//
// Database names, SQL, field names, display formats and file names are never translated.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace fw {

enum Language { Portuguese = 1, Spanish = 2, English = 3 };

// One text in the three languages; an empty translation falls back to Portuguese.
struct Texts {
    QString portuguese;
    QString spanish;
    QString english;

    QString in(int language) const;
};

class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    // The plug-in's one dispatcher (the data module's siLangDispatcher_Main).
    static LanguageDispatcher& main();

    int ActiveLanguage() const { return active_; }
    // Anything outside 1..3 selects Portuguese. Every registered table re-applies itself.
    void setActiveLanguage(int language);

signals:
    void languageChanged(int language);

private:
    int active_ = Portuguese;
};

// Captions of the standard message boxes in the active language.
struct MessageCaptions {
    QString ok, yes, no, cancel;
    QString warning, error, information, confirmation;
};
MessageCaptions messageCaptions(int language);
inline MessageCaptions messageCaptions() {
    return messageCaptions(LanguageDispatcher::main().ActiveLanguage());
}

// A window's translation table. Captions and hints are keyed by the control's objectName
// (the window's own objectName, or an empty name, for its title). Adding an entry applies
// it at once, so a derived window's entry replaces the base's one for the same control.
class TranslationTable : public QObject {
    Q_OBJECT
public:
    explicit TranslationTable(QWidget* window);

    void caption(const QString& control, const Texts& texts);
    void hint(const QString& control, const Texts& texts);
    void string(const QString& name, const Texts& texts);

    // A named string in the active language (Portuguese when it has no such translation;
    // the name itself when the table has no such string).
    QString GetTextOrDefault(const QString& name) const;
    // A control's caption in the active language; empty when the table has none.
    QString CaptionOf(const QString& control) const;

    // Applies every entry in the active language (also run on each language change).
    void apply();

private:
    QObject* find(const QString& control) const;
    void applyCaption(const QString& control, const QString& text);
    void applyHint(const QString& control, const QString& text);

    QPointer<QWidget> window_;
    QHash<QString, Texts> captions_;
    QHash<QString, Texts> hints_;
    QHash<QString, Texts> strings_;
};

} // namespace fw
