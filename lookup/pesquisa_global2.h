#pragma once
// TF_PesquisaGlobal2: the earlier word-search lookup. Same statement wrapping and search as
// TF_PesquisaGlobal5, but "Contendo" comes first, ROWID is shown like any column, the
// search button sits on the panel and a search never closes the dialog.
#include "lookup/lookup_dialog.h"
#include "lookup/search_panel.h"

class QPushButton;

class TF_PesquisaGlobal2 : public lookup::LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style);

    QFrame* Panel1;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    QPushButton* B_Pesquisa;
    QMenu* PopupMenu2;
    QAction* Localizar1;

    virtual void B_PesquisaClick();
    virtual void Localizar1Click();
    void FormShow() override;
    void Pesquisar1Click() override { B_PesquisaClick(); }

private:
    lookup::SearchPanel panel_;
};
