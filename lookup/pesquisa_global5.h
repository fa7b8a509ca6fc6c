#pragma once
// TF_PesquisaGlobal5: the lookup every window opens. The caller's statement is wrapped so
// that a search replaces only the filter and a title click only the sort; a search that
// finds exactly one row confirms it at once.
#include "lookup/lookup_dialog.h"
#include "lookup/search_panel.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QRadioButton;

class TF_PesquisaGlobal5 : public lookup::LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // The value of column ResultField (from 1) of the confirmed row; null on cancel or
    // when no row is current. A statement the database rejects throws before showing.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style, const QString& OrderField = QString());
    lookup::Predicate Predicado(const QString& operador, const QString& valor) const;

    QToolButton* B_Localiza;
    QToolButton* B_Tabela;
    QFrame* Panel1;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    QMenu* PopupMenu2;
    QAction* Localizar1;

    virtual void B_LocalizaClick();
    virtual void Localizar1Click();
    virtual void Word_SearchChange();
    void FormShow() override;
    void Pesquisar1Click() override { B_LocalizaClick(); }

protected:
    lookup::SearchPanel panel_;

private:
    bool searchPanel_ = false;
};
