#pragma once
// TF_MapeamentoHistorico: teaches the bank-history mapping for a staged line that has none.
// Prefilled with the line's bank and description (the person may shorten it to a prefix);
// the histories of credit and debit come from the history lookup, the line's own side
// required. "&OK" stores the mapping (finance::insertHistoryMapping) and closes; a refusal,
// such as a mapping of the same bank, text and form already held, is said and the dialog
// stays open.
#include "finance/history_mapping.h"
#include "framework/filter5.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TF_MapeamentoHistorico : public TFilter5 {
    Q_OBJECT
public:
    // `direction` is the line's "C" or "D".
    TF_MapeamentoHistorico(double bank, const QString& description, const QString& direction,
                           QWidget* parent = nullptr);

    QLabel* Lbl_Banco;
    QLineEdit* edHistorico;
    QGroupBox* rdgFormaBusca;
    QRadioButton* rbExata;
    QRadioButton* rbPrefixo;
    QLineEdit* edCredito;
    QLineEdit* edDebito;
    QToolButton* b_Credito;
    QToolButton* b_Debito;
    QLabel* Lbl_DescCredito;
    QLabel* Lbl_DescDebito;

    void SpeedButton2Click() override;
    virtual void b_CreditoClick();
    virtual void b_DebitoClick();

    // The mapping as the controls hold it.
    finance::HistoryMapping mapping() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chooseHistory(QLineEdit* code, QLabel* description);
    void describe(QLineEdit* code, QLabel* description);

    double bank_;
    bool credit_; // the line's side is the credit one
};
