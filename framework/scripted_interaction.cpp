/*
 * Stands in for the Interaction seam during tests. Building one installs it as the current
 * interaction, and destroying it reinstalls the one that was current before, so instances nest
 * like scopes. Each seam call is recorded in a list. Calls that need an answer take the next entry
 * from the queue that answer, answerFile, onModal or answerPrinter filled. A missing or wrong
 * answer goes through fail, which records the problem, reports it and throws. Answers still queued
 * are reported when the instance is destroyed.
 */
#include "framework/scripted_interaction.h"

#include <QDialog>
#include <QPointer>
#include <QPrinter>
#include <QtDebug>

namespace fw {

namespace {
std::function<void(const QString&)>& reporter() {
    // The reporter is a single function-local static shared by every instance; setProblemReporter
    // replaces it for all later problems.
    static std::function<void(const QString&)> report = [](const QString& problem) {
        qWarning("ScriptedInteraction: %s", qPrintable(problem));
    };
    return report;
}

// Each constructor saves this as previous_, so nested instances unwind in reverse order of
// construction.
Interaction* installedNow = nullptr;  // the scripted one in force, to restore nesting
} // namespace

ScriptedInteraction::ScriptedInteraction() : previous_(installedNow) {
    installedNow = this;
    Interaction::install(this);
}

ScriptedInteraction::~ScriptedInteraction() {
    installedNow = previous_;
    Interaction::install(previous_);
    // Answers left over are only reported here, not thrown, because this runs in a destructor.
    const auto unused = [](qsizetype n, const char* what) {
        if (n > 0)
            reporter()(QStringLiteral("%1 scripted %2 never used").arg(n).arg(QLatin1String(what)));
    };
    unused(answers_.size(), "answer(s)");
    unused(files_.size(), "file answer(s)");
    unused(modalHandlers_.size(), "modal handler(s)");
    unused(printers_.size(), "printer answer(s)");
}

void ScriptedInteraction::setProblemReporter(std::function<void(const QString&)> report) {
    reporter() = std::move(report);
}

void ScriptedInteraction::fail(const QString& problem) {
    problems_.append(problem);
    reporter()(problem);
    // The throw means the window's call never gets an answer back, which is why fail is marked
    // noreturn.
    throw ScriptError(problem.toStdString());
}

void ScriptedInteraction::answer(Button button) { answers_.enqueue(button); }
void ScriptedInteraction::answerFile(const QString& path) { files_.enqueue(path); }
void ScriptedInteraction::onModal(ModalHandler handler) { modalHandlers_.enqueue(std::move(handler)); }
void ScriptedInteraction::answerPrinter(const QString& pdfPath, int fromPage, int toPage) {
    printers_.enqueue({pdfPath, fromPage, toPage});
}

QStringList ScriptedInteraction::messageTexts() const {
    QStringList texts;
    for (const Message& m : messages_)
        texts.append(m.text);
    return texts;
}

void ScriptedInteraction::clear() {
    messages_.clear();
    clipboard_.clear();
    shellOpened_.clear();
    fileDialogs_.clear();
    fileRequests_.clear();
    modals_.clear();
    printDialogs_.clear();
    problems_.clear();
    beeps_ = 0;
}

Button ScriptedInteraction::message(MessageKind kind, const QString& text,
                                    const QList<Button>& buttons, const QString& caption) {
    messages_.append({kind, text, buttons, caption});
    // Zero or one button takes nothing from the queue; with no buttons the result is Ok.
    if (buttons.size() <= 1)  // a plain message: nothing to answer
        return buttons.isEmpty() ? Button::Ok : buttons.first();
    if (answers_.isEmpty())
        fail(QStringLiteral("unexpected question: ") + text);
    const Button given = answers_.dequeue();
    // The answer has already been taken from the queue when it is found not to be one of the
    // offered buttons.
    if (!buttons.isEmpty() && !buttons.contains(given))
        fail(QStringLiteral("scripted answer is not a button of: ") + text);
    return given;
}

QString ScriptedInteraction::openFileName(const QString& caption, const QString&, const QString&) {
    fileDialogs_.append(caption);
    if (files_.isEmpty())
        fail(QStringLiteral("unexpected file dialog: ") + caption);
    // An empty path is returned as is and stands for a cancelled dialog.
    return files_.dequeue();
}

QString ScriptedInteraction::openFile(const FileDialogRequest& request) {
    fileRequests_.append(request);
    // A request is recorded in fileRequests_ and, through openFileName, in fileDialogs_ as well.
    return openFileName(request.caption, request.filter, request.startDir);
}

void ScriptedInteraction::setClipboardText(const QString& text) { clipboard_.append(text); }

bool ScriptedInteraction::shellOpen(const QString& path) {
    shellOpened_.append(path);
    return shellOpenResult_;
}

int ScriptedInteraction::showModal(QDialog& dialog) {
    modals_.append(dialog.objectName());
    if (modalHandlers_.isEmpty())
        fail(QStringLiteral("unexpected modal window: ") + dialog.objectName() + QStringLiteral(" \"") +
             dialog.windowTitle() + QStringLiteral("\""));
    const ModalHandler handler = modalHandlers_.dequeue();
    // The result is reset before the handler runs, so a result from an earlier showing is not
    // visible while it runs.
    dialog.setResult(0);
    dialog.show();
    dialog.activateWindow();
    // Hidden again however the handler ends, as a closed modal window would be.
    struct HideAfter {
        QPointer<QDialog> d;
        ~HideAfter() { if (d && d->isVisible()) d->hide(); }
    } hideAfter{&dialog};
    const int result = handler(dialog);
    // The handler's return value becomes the dialog's result, as a modal window reports it when it
    // closes.
    dialog.setResult(result);
    return result;
}

bool ScriptedInteraction::choosePrinter(QPrinter& printer, bool) {
    printDialogs_.append(printer.docName());
    if (printers_.isEmpty())
        fail(QStringLiteral("unexpected print dialog: ") + printer.docName());
    const PrinterAnswer given = printers_.dequeue();
    // An empty path stands for a cancelled dialog and leaves the printer untouched.
    if (given.path.isEmpty())
        return false;
    // What a person does where no printer is installed: print to a PDF file.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(given.path);
    // A fromPage of 0 keeps the range the caller set; printDocument reads whichever range the
    // printer ends up with.
    if (given.fromPage > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(given.fromPage, given.toPage);
    }
    return true;
}

void ScriptedInteraction::beep() { ++beeps_; }

} // namespace fw
