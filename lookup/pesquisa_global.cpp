/*
 * Runs a lookup over the statement the caller has put in Query, which must take the text parameter
 * WordSearch. Open saves the caller's statement, shows the dialog modally and, on a confirmation,
 * copies every column of the current row into Results. However Open ends, it closes Query and puts
 * the caller's statement back. The search button fills WordSearch from the box and the chosen mode
 * and reopens. A title click rebuilds the statement from the saved one with a new sort line, and
 * goes back to the previous statement if the reopening fails.
 */
#include "lookup/pesquisa_global.h"

#include "lookup/statement_wrapper.h"

#include "framework/data_grid.h"
#include "framework/failure.h"
#include "framework/interaction.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Name of the parameter the caller's statement must declare; ParamByName looks it up on every
// search.
constexpr QLatin1String kWordSearchParam{"WordSearch"};
}

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : LookupDialog(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    // ROWID columns stay visible in this dialog's grid.
    hideRowid_ = false;
    Pesquisar1->setText(QStringLiteral("&Pesquisar"));

    Panel1 = new QFrame(ClientArea);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Word_Search = new QLineEdit(QStringLiteral("%"), Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    RadioConteudo = new QRadioButton(QStringLiteral("Conteúdo"), Panel1);
    // With "Conteúdo" checked by default, searchValue puts a wildcard on both sides of the text.
    RadioConteudo->setChecked(true);
    RadioIniciado = new QRadioButton(QStringLiteral("Iniciado por"), Panel1);
    RadioFinalizado = new QRadioButton(QStringLiteral("Finalizado por"), Panel1);
    B_Pesquisa = new QPushButton(QStringLiteral("&Pesquisar"), Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    fw::onClicked(B_Pesquisa, this, &TF_PesquisaGlobal::B_PesquisaClick);

    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(Word_Search, 1);
    row->addWidget(new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1));
    row->addWidget(RadioConteudo);
    row->addWidget(RadioIniciado);
    row->addWidget(RadioFinalizado);
    row->addWidget(B_Pesquisa);

    // Takes the ClientArea layout to be a QVBoxLayout; the panel goes above the grid, and the grid
    // takes all the spare height.
    auto* layout = static_cast<QVBoxLayout*>(ClientArea->layout());
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);
}

// Trims and uppercases the text. For " abc ": "Iniciado por" gives "ABC%", "Finalizado por" gives
// "%ABC", and anything else gives "%ABC%". An empty text gives "%" or "%%".
QString TF_PesquisaGlobal::searchValue(const QString& text) const {
    const QString value = text.trimmed().toUpper();
    if (RadioIniciado->isChecked())
        return value + QLatin1Char('%');
    if (RadioFinalizado->isChecked())
        return QLatin1Char('%') + value;
    return QLatin1Char('%') + value + QLatin1Char('%');
}

QVariant TF_PesquisaGlobal::Open() {
    // Sort state is reset on every opening, so the first title click sorts ascending.
    callerSql_ = Query.SQL();
    sortField_.clear();
    sortDescending_ = false;
    // The destructor runs on every exit, including an exception from showModal, so the caller gets
    // its own statement back in a closed Query.
    struct Restore {
        TF_PesquisaGlobal& d;
        ~Restore() {
            d.Query.Close();
            d.Query.SQL() = d.callerSql_;
        }
    } restore{*this};
    // Cleared first so that GetResults returns null after a cancel.
    Results.clear();
    Panel1->setVisible(WordSearch);
    Pesquisar1->setEnabled(WordSearch);

    const int result = fw::Interaction::current().showModal(*this);
    if (result != lookup::kModalOk || !Query.Active() || Query.IsEmpty())
        return {};
    // Results holds the whole row; an out-of-range ResultField then yields null through
    // GetResults.
    for (int i = 0; i < Query.FieldCount(); ++i)
        Results.append(Query.Fields(i)->AsVariant());
    return GetResults(ResultField);
}

QVariant TF_PesquisaGlobal::GetResults(int column) const {
    // Counts from 1. With three results, GetResults(3) is Results[2], while 0 and 4 give null.
    return column >= 1 && column <= Results.size() ? Results[column - 1] : QVariant();
}

void TF_PesquisaGlobal::B_PesquisaClick() {
    // The hourglass is set before Close, so it covers the reopening and is restored if reopen
    // throws.
    lookup::WaitCursor wait;
    Query.Close();
    Query.ParamByName(kWordSearchParam).AsString(searchValue(Word_Search->text()));
    reopen();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column) {
    const QString field = fieldOfGridColumn(column);
    if (field.isEmpty())
        return;
    // Clicking the sorted field again flips ascending to descending, and a third click goes back
    // to ascending. A different field always starts ascending.
    const bool descending = field == sortField_ && !sortDescending_;
    const QStringList previous = Query.SQL();
    lookup::WaitCursor wait;
    Query.Close();
    // Built from callerSql_ rather than the current SQL, so each sort starts again from the
    // caller's statement and the sorts don't pile up.
    QStringList sorted = lookup::wrapStatement(callerSql_.join(QLatin1Char('\n')));
    lookup::replaceSort(sorted, lookup::sortLine(field, descending));
    Query.SQL() = sorted;
    try {
        reopen();
    } catch (const std::exception&) {
        fw::showError(QStringLiteral("Erro no filtro!"));
        Query.Close();
        Query.SQL() = previous;
        reopen();
        return;
    }
    sortField_ = field;
    sortDescending_ = descending;
}

void TF_PesquisaGlobal::FormShow() {
    // The box is emptied, so the first search on each show uses only the wildcards of the current
    // mode.
    Word_Search->clear();
    B_PesquisaClick();
    if (WordSearch)
        Word_Search->setFocus();
    else
        DBGrid1->setFocus();
}
