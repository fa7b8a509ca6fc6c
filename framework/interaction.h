#pragma once
// The one door through which windows talk to the person: message boxes, questions,
// file-open dialogs, the clipboard, the shell's "open", and every modal showing.
// Production uses Qt widgets; tests install a scripted version that records and answers.
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class QWidget;
class QDialog;
class QPrinter;

namespace fw {

enum class MessageKind { Information, Warning, Error, Confirmation };

// Values follow the platform's dialog results (6 = yes), which callers compare against.
enum class Button { None = 0, Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// Ends the current action quietly after the window has shown its own message; the
// application's failure handler ignores it.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "silent abort"; }
};
[[noreturn]] void Abort();

// A file-open dialog as a window sets it up: its filters in Qt's form, the one shown first,
// and the extension given to a name typed without one.
struct FileDialogRequest {
    QString caption;
    QString filter;         // "Arquivos Texto (*.ret);;Todos (*.*)"
    QString selectedFilter; // one of the filters
    QString defaultSuffix;  // without the dot
    QString startDir;
};

class Interaction {
public:
    virtual ~Interaction() = default;

    // A message box; returns the button pressed (the only button for a plain message).
    virtual Button message(MessageKind kind, const QString& text, const QList<Button>& buttons,
                           const QString& caption = QString()) = 0;
    // A file-open dialog; empty when cancelled. filter in Qt's form: "Extrato (*.ret);;Todos (*)".
    virtual QString openFileName(const QString& caption, const QString& filter,
                                 const QString& startDir) = 0;
    // The same with a preselected filter and a default extension.
    virtual QString openFile(const FileDialogRequest& request) {
        return openFileName(request.caption, request.filter, request.startDir);
    }
    virtual void setClipboardText(const QString& text) = 0;
    virtual bool shellOpen(const QString& path) = 0;
    // Shows a dialog modally and returns its result code (QDialog::Accepted/Rejected or a
    // window's own modal result).
    virtual int showModal(QDialog& dialog) = 0;
    // The print dialog: the person picks a printer, or a file where printing to a file is
    // allowed, and the pages. Settles the printer; false when cancelled.
    virtual bool choosePrinter(QPrinter& printer, bool allowPrintToFile) = 0;
    // The warning sound of a refused key or value.
    virtual void beep() = 0;

    // The interaction in force (the Qt one unless a test installed another).
    static Interaction& current();
    // Installs an interaction; nullptr restores the Qt one. Not owned.
    static void install(Interaction* interaction);
};

// Shorthands used by the windows.
void showInformation(const QString& text);
void showWarning(const QString& text);
void showError(const QString& text);
bool askYesNo(const QString& text);                 // confirmation with Yes and No
Button askYesNoCancel(const QString& text);         // confirmation with Yes, No and Cancel

} // namespace fw
