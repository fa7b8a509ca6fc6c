/*
 * Builds the search panel's widgets and lays them out in a grid, reads them back as a case mode
 * and a Filter, and ties a search action to the search text. buildSearchPanel returns a struct of
 * plain widget pointers, all children of Panel1, so Qt deletes them with it. caseMode and filter
 * read the widgets at each call, so they need a built panel. The two operator lists differ only in
 * which LIKE operator leads, and the six comparisons follow in both.
 */
#include "lookup/search_panel.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

namespace lookup {

namespace {
// Built when asked for: the dialogs that list them are built while the library loads.
QStringList comparisons() {
    // The six comparisons in the same order as predicate tests them, so every entry here is one
    // predicate accepts.
    return {QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
            QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
}
} // namespace

QStringList operatorsStartsFirst() {
    // A freshly filled combo selects its first item, so this list starts on "Iniciado" and the
    // other list on "Contendo".
    return QStringList{kStarts, kEnds, kContains} + comparisons();
}

QStringList operatorsContainsFirst() {
    return QStringList{kContains, kStarts, kEnds} + comparisons();
}

// Upper is the fallback: it is returned when RadioMaiuscula is checked and also when none of the
// three is.
CaseMode SearchPanel::caseMode() const {
    if (RadioMinuscula->isChecked())
        return CaseMode::Lower;
    if (RadioIdentico->isChecked())
        return CaseMode::Identical;
    return CaseMode::Upper;
}

// Reads the widgets at each call; an operator text outside the known lists makes predicate throw
// std::invalid_argument.
Filter SearchPanel::filter() const {
    return searchFilter(ComboBox1->currentText(), caseMode(), ComboBox2->currentText(),
                        Word_Search->text());
}

SearchPanel buildSearchPanel(QWidget* parent, const QStringList& operators) {
    SearchPanel p;
    p.Panel1 = new QFrame(parent);
    p.Panel1->setObjectName(QStringLiteral("Panel1"));
    // Left empty here: the columns to search are added by the dialog that owns the panel.
    p.ComboBox1 = new QComboBox(p.Panel1);
    p.ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    p.ComboBox1->setMinimumWidth(140);
    p.ComboBox2 = new QComboBox(p.Panel1);
    p.ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    p.ComboBox2->addItems(operators);
    p.Word_Search = new QLineEdit(p.Panel1);
    p.Word_Search->setObjectName(QStringLiteral("Word_Search"));
    p.RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), p.Panel1);
    p.RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    // Upper case starts checked, matching caseMode's fallback.
    p.RadioMaiuscula->setChecked(true);
    p.RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), p.Panel1);
    p.RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    p.RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), p.Panel1);
    p.RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));

    // Row 0 holds the captions, row 1 the inputs, row 2 the case buttons spanning three columns;
    // column 2 stretches so the search text takes the spare width.
    p.layout = new QGridLayout(p.Panel1);
    p.layout->setContentsMargins(0, 0, 0, 0);
    p.layout->addWidget(new QLabel(QStringLiteral("Campo:"), p.Panel1), 0, 0);
    p.layout->addWidget(new QLabel(QStringLiteral("Operador:"), p.Panel1), 0, 1);
    p.layout->addWidget(new QLabel(QStringLiteral("Pesquisar por:"), p.Panel1), 0, 2);
    p.layout->addWidget(p.ComboBox1, 1, 0);
    p.layout->addWidget(p.ComboBox2, 1, 1);
    p.layout->addWidget(p.Word_Search, 1, 2);
    auto* modes = new QHBoxLayout;
    modes->addWidget(p.RadioMaiuscula);
    modes->addWidget(p.RadioMinuscula);
    modes->addWidget(p.RadioIdentico);
    modes->addStretch();
    p.layout->addLayout(modes, 2, 0, 1, 3);
    p.layout->setColumnStretch(2, 1);
    return p;
}

QAction* addSearchAction(QLineEdit* searchText, QMenu* menu) {
    auto* action = new QAction(QStringLiteral("Localizar"), menu);
    action->setObjectName(QStringLiteral("Localizar1"));
    // Both keys count as Enter; WidgetShortcut makes them fire only while searchText has the
    // focus, so Enter elsewhere in the dialog is not taken.
    action->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    action->setShortcutContext(Qt::WidgetShortcut);
    menu->addAction(action);
    searchText->addAction(action);
    return action;
}

} // namespace lookup
