/*
 * Builds the main lookup. It adds a Localizar toolbar button, usable only while the search box has
 * text, and a hidden Tabela button, and uses the search panel with "starts" operators first. Open
 * wraps the caller's statement with an optional order field and opens it. In word-search style it
 * fills the field combo with every column except ROWID. A search applies the panel's filter: one
 * row confirms at once, two or more move to the first row, and none leaves the grid empty.
 * searchPanel_ is set by Open and read by FormShow to choose where focus goes.
 */
#include "lookup/pesquisa_global5.h"

#include "framework/data_grid.h"
#include "framework/failure.h"
#include "framework/interaction.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : LookupDialog(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));

    B_Localiza = addToolButton(QStringLiteral("B_Localiza"), lookup::pt(QStringLiteral("&Localizar")),
                               lookup::pt(QStringLiteral("Localiza um registro")),
                               QStyle::SP_FileDialogContentsView, 65);
    // Starts disabled because setting up an empty box emits no textChanged; Word_SearchChange
    // enables the button once there is text.
    B_Localiza->setEnabled(false);
    B_Tabela = addToolButton(QStringLiteral("B_Tabela"), lookup::pt(QStringLiteral("&Tabela")), {QString(), QString(), QString()},
                             QStyle::SP_FileDialogListView, 65);
    B_Tabela->setVisible(false);
    fw::onClicked(B_Localiza, this, &TF_PesquisaGlobal5::B_LocalizaClick);

    panel_ = lookup::buildSearchPanel(ClientArea, lookup::operatorsStartsFirst());
    Panel1 = panel_.Panel1;
    ComboBox1 = panel_.ComboBox1;
    ComboBox2 = panel_.ComboBox2;
    Word_Search = panel_.Word_Search;
    RadioMaiuscula = panel_.RadioMaiuscula;
    RadioMinuscula = panel_.RadioMinuscula;
    RadioIdentico = panel_.RadioIdentico;

    auto* layout = static_cast<QVBoxLayout*>(ClientArea->layout());
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);
    // Tab goes from the search box straight to the grid.
    setTabOrder(Word_Search, DBGrid1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = lookup::addSearchAction(Word_Search, PopupMenu2);
    // With a custom menu policy, a right click shows PopupMenu2 at the clicked point instead of
    // the line edit's standard menu.
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });
    fw::onTriggered(Localizar1, this, &TF_PesquisaGlobal5::Localizar1Click);
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this] { fw::guarded([this] { Word_SearchChange(); }); });
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style, const QString& OrderField) {
    lookup::CloseAfter closeAfter{Query};
    Query.Close();
    Query.SQL() = lookup::wrapStatement(SQL, OrderField);
    reopen();

    searchPanel_ = Style == pgWordSearch;
    // The Localizar button, the panel and F3 all follow the style: shown or enabled only for
    // pgWordSearch.
    B_Localiza->setVisible(searchPanel_);
    Panel1->setVisible(searchPanel_);
    Pesquisar1->setEnabled(searchPanel_);
    if (searchPanel_) {
        ComboBox1->clear();
        for (int i = 0; i < Query.FieldCount(); ++i)
            ComboBox1->addItem(Query.Fields(i)->FieldName());
        // The index is set before the ROWID items are removed, so DefaultField counts the query's
        // columns with ROWID included. For columns ROWID, CODE, NAME and DefaultField 3, NAME is
        // chosen and stays current after ROWID is removed.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        // Walks backwards so that removing an item doesn't shift an item not yet checked.
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (lookup::isRowid(ComboBox1->itemText(i)))
                ComboBox1->removeItem(i);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }

    const int result = fw::Interaction::current().showModal(*this);
    return result == lookup::kModalOk ? valueOfColumn(ResultField) : QVariant();
}

lookup::Predicate TF_PesquisaGlobal5::Predicado(const QString& operador, const QString& valor) const {
    return lookup::predicate(operador, valor);
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    search(panel_.filter());
    // RecordCount 1 confirms the only row and closes the dialog. Two or more rows put the first
    // one current. None leaves the grid empty.
    if (Query.RecordCount() == 1)
        B_OKClick();
    else if (Query.RecordCount() >= 2)
        Query.First();
}

void TF_PesquisaGlobal5::Localizar1Click() {
    B_LocalizaClick();
    // Two or more rows leave the focus in the search box for another try.
    if (isVisible() && Query.Active() && Query.RecordCount() < 2)
        DBGrid1->setFocus();
}

void TF_PesquisaGlobal5::Word_SearchChange() {
    // Any text counts, spaces included.
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::FormShow() {
    if (searchPanel_) {
        Word_Search->setFocus();
        // Selecting all lets a new search text replace the old one as it is typed.
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}
