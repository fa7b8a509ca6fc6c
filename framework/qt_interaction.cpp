/*
 * Implements Interaction with Qt widgets, giving each dialog the application's active window as
 * parent. message builds a QMessageBox from a MessageKind and a list of Button values: the local
 * helpers map each kind to an icon and title and each button to a caption and role, and all of
 * these texts come from messageCaptions. It maps the clicked Qt button back to its Button value.
 * The remaining methods wrap the Qt file dialog, clipboard, desktop services, print dialog and
 * QDialog::exec.
 */
#include "framework/qt_interaction.h"

#include "framework/language.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>

namespace fw {

namespace {

// A value outside the four listed kinds falls through to NoIcon.
QMessageBox::Icon iconOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QString titleOf(MessageKind kind, const MessageCaptions& c) {
    switch (kind) {
    case MessageKind::Information: return c.information;
    case MessageKind::Warning: return c.warning;
    case MessageKind::Error: return c.error;
    case MessageKind::Confirmation: return c.confirmation;
    }
    return QString();
}

// Every button other than Yes, No and Cancel is captioned and given a role as Ok.
QString captionOf(Button button, const MessageCaptions& c) {
    switch (button) {
    case Button::Yes: return c.yes;
    case Button::No: return c.no;
    case Button::Cancel: return c.cancel;
    default: return c.ok;
    }
}

QMessageBox::ButtonRole roleOf(Button button) {
    switch (button) {
    case Button::Yes: return QMessageBox::YesRole;
    case Button::No: return QMessageBox::NoRole;
    case Button::Cancel: return QMessageBox::RejectRole;
    default: return QMessageBox::AcceptRole;
    }
}

} // namespace

Button QtInteraction::message(MessageKind kind, const QString& text, const QList<Button>& buttons,
                              const QString& caption) {
    // Captions are fetched on each call, so the texts follow whatever language is active at that
    // moment.
    const MessageCaptions captions = messageCaptions();
    // Messages break their lines with a carriage return alone, as the old screens did.
    QString shown = text;
    // The order matters: "\r\n" is replaced first so it yields one break, not two.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(iconOf(kind), caption.isEmpty() ? titleOf(kind, captions) : caption, shown,
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);  // database messages may hold '<' and '&'
    // An empty list offers a single Ok, so offered and made are never empty and first() below is
    // valid.
    const QList<Button> offered = buttons.isEmpty() ? QList<Button>{Button::Ok} : buttons;
    QList<QPair<QAbstractButton*, Button>> made;
    for (Button b : offered) {
        QPushButton* pushed = box.addButton(captionOf(b, captions), roleOf(b));
        made.append({pushed, b});
    }
    box.setDefaultButton(static_cast<QPushButton*>(made.first().first));
    // Cancel becomes the Escape button; if Cancel is listed more than once, the last one wins.
    for (const auto& [pushed, b] : made)
        if (b == Button::Cancel)
            box.setEscapeButton(pushed);
    box.exec();
    for (const auto& [pushed, b] : made)
        if (box.clickedButton() == pushed)
            return b;
    // When no button was clicked, the result is Cancel if it was offered and otherwise the last
    // button; for example, {Yes, No} closed this way returns No.
    return offered.contains(Button::Cancel) ? Button::Cancel : offered.last();
}

QString QtInteraction::openFileName(const QString& caption, const QString& filter,
                                    const QString& startDir) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, startDir, filter);
}

QString QtInteraction::openFile(const FileDialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), request.caption, request.startDir, request.filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!request.selectedFilter.isEmpty())
        dialog.selectNameFilter(request.selectedFilter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // A rejected dialog or an empty selection yields an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void QtInteraction::setClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

bool QtInteraction::shellOpen(const QString& path) {
    const QUrl url(path);
    const bool hasScheme = url.isValid() && url.scheme().size() > 1;  // "C:" is a drive
    return QDesktopServices::openUrl(hasScheme ? url : QUrl::fromLocalFile(path));
}

int QtInteraction::showModal(QDialog& dialog) {
    return dialog.exec();
}

bool QtInteraction::choosePrinter(QPrinter& printer, bool allowPrintToFile) {
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("QPrintDialog"));
    // Lets the person choose a page range, which is stored on printer.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // Without an installed printer Qt offers only its PDF file, which is then the way out.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, allowPrintToFile);
    // True only when accepted; the dialog writes the person's choices into printer.
    return dialog.exec() == QDialog::Accepted;
}

void QtInteraction::beep() {
    QApplication::beep();
}

} // namespace fw
