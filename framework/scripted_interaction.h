#pragma once
// The interaction of a test: records everything a window says or does through the seam and
// answers from what the test scripted beforehand. It installs itself while it lives.
//
//     fw::ScriptedInteraction ui;
//     ui.answer(fw::Button::Yes);                       // the next question gets "Yes"
//     ui.onModal([](QDialog& d) { ...; return 1; });   // the next modal window
//     window.B_ExcluiClick();
//     EXPECT_EQ(ui.messages().at(0).text, "...");
//
// A question (a message with more than one button), a file dialog or a modal showing with
// nothing scripted for it is a fault of the test or of the window: it is reported through
// the problem reporter, kept in problems() and thrown as ScriptError. Plain messages with one
// button need no answer and never take one from the queue. Answers left unused when the script ends are reported too.
#include "framework/interaction.h"

#include <QQueue>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace fw {

class ScriptError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class ScriptedInteraction : public Interaction {
public:
    struct Message {
        MessageKind kind;
        QString text;
        QList<Button> buttons;
        QString caption;
    };
    using ModalHandler = std::function<int(QDialog&)>;

    ScriptedInteraction();
    ~ScriptedInteraction() override;
    ScriptedInteraction(const ScriptedInteraction&) = delete;
    ScriptedInteraction& operator=(const ScriptedInteraction&) = delete;

    // Scripting, consumed in order.
    void answer(Button button);
    void answerFile(const QString& path);  // empty = the person cancelled
    // The handler sees the window shown (offscreen) and returns its modal result; it may
    // press keys, click buttons and read controls. The window is hidden afterwards.
    void onModal(ModalHandler handler);
    void setShellOpenResult(bool result) { shellOpenResult_ = result; }
    // The next print dialog prints to this PDF file (empty = the person cancelled), pages
    // from..to when given (0 = all).
    void answerPrinter(const QString& pdfPath, int fromPage = 0, int toPage = 0);

    // What happened.
    const QList<Message>& messages() const { return messages_; }
    QStringList messageTexts() const;
    const QStringList& clipboard() const { return clipboard_; }  // every text written
    const QStringList& shellOpened() const { return shellOpened_; }
    const QStringList& fileDialogs() const { return fileDialogs_; }  // captions
    const QList<FileDialogRequest>& fileRequests() const { return fileRequests_; }
    const QStringList& modals() const { return modals_; }  // objectName of each window shown
    const QStringList& printDialogs() const { return printDialogs_; }  // document name of each
    int beeps() const { return beeps_; }
    const QStringList& problems() const { return problems_; }
    void clear();  // forgets what happened (not what is scripted)

    // Where problems go besides problems(); a test main sets it to its framework's failure
    // report (e.g. ADD_FAILURE). The default prints a warning.
    static void setProblemReporter(std::function<void(const QString&)> reporter);

    Button message(MessageKind kind, const QString& text, const QList<Button>& buttons,
                   const QString& caption = QString()) override;
    QString openFileName(const QString& caption, const QString& filter,
                         const QString& startDir) override;
    QString openFile(const FileDialogRequest& request) override;
    void setClipboardText(const QString& text) override;
    bool shellOpen(const QString& path) override;
    int showModal(QDialog& dialog) override;
    bool choosePrinter(QPrinter& printer, bool allowPrintToFile) override;
    void beep() override;

private:
    struct PrinterAnswer {
        QString path;
        int fromPage = 0, toPage = 0;
    };

    [[noreturn]] void fail(const QString& problem);

    Interaction* previous_ = nullptr;
    QQueue<Button> answers_;
    QQueue<QString> files_;
    QQueue<ModalHandler> modalHandlers_;
    QQueue<PrinterAnswer> printers_;
    int beeps_ = 0;
    bool shellOpenResult_ = true;

    QList<Message> messages_;
    QStringList clipboard_, shellOpened_, fileDialogs_, modals_, printDialogs_, problems_;
    QList<FileDialogRequest> fileRequests_;
};

} // namespace fw
