#pragma once
// The statement print dialog: the listing of the statements or the conference report of the
// current statement, previewed or printed. It works on the list window's queries and reports
// through F_ExtratoBancario.
#include "framework/print_form5.h"

#include <QVariant>

class QRadioButton;

class TF_ExtratoBancarioRelatorio : public TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_ExtratoBancarioRelatorio(QWidget* parent = nullptr);

    QRadioButton* RB_Listagem;
    QRadioButton* RB_Conferencia;
    // The chosen account's key, given by the list window before the dialog is shown.
    QVariant SequencialContaCorrente;

    // Both buttons run it; the sender tells preview from print.
    void B_VisualizaClick(QObject* sender) override;
};
