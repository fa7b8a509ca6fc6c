/*
 * Builds the older word-search lookup: the shared search panel with "Contendo" first, its own
 * search button on that panel, and a Localizar action on the search box. Open wraps and opens the
 * statement, then lists every column (ROWID included) in the field combo. It shows the dialog
 * modally and returns column ResultField of the current row on a confirmation. A search applies
 * the panel's filter and moves to the first row, and it never closes the dialog.
 */
#include "lookup/pesquisa_global2.h"

#include "framework/data_grid.h"
#include "framework/failure.h"
#include "framework/interaction.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : LookupDialog(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    hideRowid_ = false;
    Pesquisar1->setText(QStringLiteral("&Pesquisar"));

    panel_ = lookup::buildSearchPanel(ClientArea, lookup::operatorsContainsFirst());
    Panel1 = panel_.Panel1;
    ComboBox1 = panel_.ComboBox1;
    ComboBox2 = panel_.ComboBox2;
    Word_Search = panel_.Word_Search;
    RadioMaiuscula = panel_.RadioMaiuscula;
    RadioMinuscula = panel_.RadioMinuscula;
    RadioIdentico = panel_.RadioIdentico;
    B_Pesquisa = new QPushButton(QStringLiteral("&Pesquisar"), Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    // The button goes into row 1, column 3 of the panel's grid layout.
    panel_.layout->addWidget(B_Pesquisa, 1, 3);
    fw::onClicked(B_Pesquisa, this, &TF_PesquisaGlobal2::B_PesquisaClick);

    auto* layout = static_cast<QVBoxLayout*>(ClientArea->layout());
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    PopupMenu2 = new QMenu(this);
    Localizar1 = lookup::addSearchAction(Word_Search, PopupMenu2);
    // Localizar runs the same search and then moves focus to the grid.
    fw::onTriggered(Localizar1, this, &TF_PesquisaGlobal2::Localizar1Click);
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style) {
    // Declared before the opening, so Query is closed even when reopen throws and the exception
    // reaches the caller.
    lookup::CloseAfter closeAfter{Query};
    Query.Close();
    Query.SQL() = lookup::wrapStatement(SQL);
    reopen();

    const bool searchPanel = Style == pgWordSearch;
    Panel1->setVisible(searchPanel);
    Pesquisar1->setEnabled(searchPanel);
    if (searchPanel) {
        ComboBox1->clear();
        for (int i = 0; i < Query.FieldCount(); ++i)
            ComboBox1->addItem(Query.Fields(i)->FieldName());
        // DefaultField and DefaultOperator count from 1. A value of 0 gives index -1, which leaves
        // the combo with no selection.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }
    const int result = fw::Interaction::current().showModal(*this);
    // valueOfColumn gives null when there is no current row.
    return result == lookup::kModalOk ? valueOfColumn(ResultField) : QVariant();
}

void TF_PesquisaGlobal2::B_PesquisaClick() {
    search(panel_.filter());
    if (!Query.IsEmpty())
        Query.First();
}

void TF_PesquisaGlobal2::Localizar1Click() {
    B_PesquisaClick();
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal2::FormShow() {
    // isVisibleTo checks the box against the dialog itself, so the hidden panel of the pgSingle
    // style keeps focus away from the box.
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled())
        Word_Search->setFocus();
}
