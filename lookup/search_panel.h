#pragma once
// The search panel of the word-search lookups: column, operator, search text and case mode,
// and the filter they make together.
#include "lookup/statement_wrapper.h"

#include <QStringList>

class QAction;
class QComboBox;
class QMenu;
class QFrame;
class QGridLayout;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace lookup {

struct SearchPanel {
    QFrame* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QGridLayout* layout = nullptr; // room at column 3 for a button of the panel

    CaseMode caseMode() const;
    Filter filter() const;
};

// The operator lists of the two dialogs, in their order.
QStringList operatorsStartsFirst();   // "Iniciado", "Finalizado", "Contendo", "=", ...
QStringList operatorsContainsFirst(); // "Contendo", "Iniciado", "Finalizado", "=", ...

SearchPanel buildSearchPanel(QWidget* parent, const QStringList& operators);

// "Localizar" (Localizar1): Enter in the search text runs it; also the entry of the menu.
QAction* addSearchAction(QLineEdit* searchText, QMenu* menu);

} // namespace lookup
