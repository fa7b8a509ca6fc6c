#pragma once
// The interaction of a person at the screen: Qt message boxes captioned in the active
// language, the file dialog, the clipboard, the desktop's "open" and QDialog::exec.
#include "framework/interaction.h"

namespace fw {

class QtInteraction : public Interaction {
public:
    Button message(MessageKind kind, const QString& text, const QList<Button>& buttons,
                   const QString& caption = QString()) override;
    // filter in Qt's form: "Extrato (*.ret *.txt);;Todos (*)".
    QString openFileName(const QString& caption, const QString& filter,
                         const QString& startDir) override;
    QString openFile(const FileDialogRequest& request) override;
    void setClipboardText(const QString& text) override;
    // A path, or a URL with a scheme (http:, mailto:).
    bool shellOpen(const QString& path) override;
    int showModal(QDialog& dialog) override;
    bool choosePrinter(QPrinter& printer, bool allowPrintToFile) override;
    void beep() override;
};

} // namespace fw
