#pragma once
// The error window: every failure that a window does not handle itself ends here. It shows
// the database's translation of the message and keeps the technical text for support.
#include <QDialog>
#include <QString>

#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // The application's handler of unhandled failures. Never throws: when its own queries
    // fail it shows the raw message instead.
    void Translate(QObject* sender, const std::exception& failure);
    void Translate(const QString& message);

    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;
    QString sMensagemTecnica;

    // The clipboard text of "Copiar informações técnicas".
    QString TechnicalInformation() const;

public slots:
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showTranslated(const QString& message);
    void showAccountingInconsistencies();
    void showMessage(const QString& text);
};

extern TF_Erro* F_Erro;
