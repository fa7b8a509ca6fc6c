#pragma once
// TF_PesquisaGlobal: the lookup over a statement the caller prepares in Query, comparing
// the searched column with the text parameter WordSearch. The dialog fills that parameter
// from its search box and mode; a title click sorts, alternating ascending and descending.
#include "lookup/lookup_dialog.h"

#include <QVariantList>

class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TF_PesquisaGlobal : public lookup::LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    // Set by the caller before Open.
    int ResultField = 1;
    bool WordSearch = true;

    // The value of column ResultField of the confirmed row, null on cancel; every column of
    // that row is kept for GetResults.
    QVariant Open();
    QVariant GetResults(int column) const; // from 1; null outside the row or after a cancel
    QVariantList Results;

    QFrame* Panel1;
    QLineEdit* Word_Search;
    QRadioButton* RadioConteudo;
    QRadioButton* RadioIniciado;
    QRadioButton* RadioFinalizado;
    QPushButton* B_Pesquisa;

    virtual void B_PesquisaClick();
    void FormShow() override;
    void Pesquisar1Click() override { B_PesquisaClick(); }
    void DBGrid1TitleClick(int column) override;

    // The parameter's value for a search text in the current mode.
    QString searchValue(const QString& text) const;

private:
    QStringList callerSql_;  // the statement as the caller prepared it
    QString sortField_;
    bool sortDescending_ = false;
};
