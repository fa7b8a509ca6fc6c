#pragma once
// Translations of Qt's own built-in texts (context menus of edit boxes, file dialog and
// message box buttons, calendar pop-ups ...) read from "traducaodevexpress.ini" beside the
// host's executable.
//
// File format (UTF-8 text):
//
//     ; comment lines start with ';' or '#'
//     [Portuguese]                  one section per language, in any order; the name is
//     &Copy=&Copiar                 free text. The section in force is the SECOND one of the
//     [Spanish]                     file (the first when there is only one).
//     &Copy=&Copiar
//     QLineEdit|&Undo=&Desfazer     "Context|Source" limits an entry to one Qt class;
//     Select All=Selecionar tudo    a plain "Source" applies in every class.
//
// The key is Qt's source text exactly as Qt spells it (with its '&'), everything up to the
// first '='; the value is the rest of the line. Blanks around both are trimmed. "\n", "\t"
// and "\\" in a key or a value stand for a line break, a tab and a backslash.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTranslator>

namespace fw {

class ComponentTextTranslator : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;

    // Reads the file; false when it cannot be read.
    bool loadFile(const QString& path);
    // Same from text (the file's contents).
    void loadText(const QString& text);

    const QStringList& sections() const { return sections_; }
    QString selectedSection() const;

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return selected_.isEmpty(); }

private:
    QStringList sections_;
    QList<QHash<QString, QString>> entries_;  // per section
    QHash<QString, QString> selected_;
};

// Loads the file and installs its translator in the application; a missing or unreadable
// file is ignored (returns nullptr). The translator belongs to owner and leaves the
// application when it is destroyed.
ComponentTextTranslator* installComponentTexts(const QString& path, QObject* owner);

// The file's place: the folder of the running executable, then "traducaodevexpress.ini".
QString componentTextsPath();

} // namespace fw
