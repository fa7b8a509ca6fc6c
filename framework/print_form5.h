#pragma once
// TF_Print_Form5: base of print dialogs. A small window whose toolbar offers "&Visualiza"
// (show on screen), "&Imprime" (print) and "&Sair"; a report action of the window never
// runs twice at once (a second click while its preview is open or its printing runs does
// nothing).
//
// Derived dialogs override B_VisualizaClick / B_ImprimeClick (calling the base first) or,
// where one handler serves both buttons, point EventoImprimeFilho at it; the handler tells
// the buttons apart by the sender.
#include "framework/global_form5.h"

#include <functional>

class QKeyEvent;

class TF_Print_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget* parent = nullptr);

    QToolButton* B_Visualiza;
    QToolButton* B_Imprime;
    QToolButton* B_Exportar;  // hidden, no action
    QToolButton* B_Envia;     // hidden, no action
    QToolButton* B_Sair;

    // A report action of this window is running.
    bool BotaoClicado = false;
    // The handlers the buttons run, inside the guard, with the clicked button as sender.
    using Handler = std::function<void(QObject* sender)>;
    Handler EventoVisualizaFilho;
    Handler EventoImprimeFilho;

    virtual void FormCreate();
    virtual void FormShow();
    virtual void B_VisualizaClick(QObject* sender);
    virtual void B_ImprimeClick(QObject* sender);
    virtual void B_SairClick();
    // The Enter rule of single windows; true when the key is swallowed.
    virtual bool FormKeyPress(QKeyEvent& key);

    // What a click on "Visualiza" or "Imprime" runs: finish the pending edit, ignore the
    // click while another report action runs, else run the button's handler.
    void ReportAction(QToolButton* button);

protected:
    void showEvent(QShowEvent* event) override;
};
