#pragma once
// TF_PesquisaGlobal5Report: the lookup that chooses values to restrict a report. The caller
// fills parametrosPesquisa and calls Open, which returns the chosen values as texts: the
// current row's, or with multiple selection every marked row's (the statement's first
// column SEL holds the marks, 0 or 1). When the statement has an active column (1 active,
// 0 inactive) the rows can be narrowed with "Ativos" and "Inativos". The search panel,
// predicate, keys and grid are those of TF_PesquisaGlobal5.
#include "db/update_sql.h"
#include "lookup/pesquisa_global5.h"

#include <QColor>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class QCheckBox;
class QFrame;
class QStyledItemDelegate;

// The call's parameters; they go back to these values after every opening.
struct TParametrosPesquisa {
    QString Sql;
    QVariant ResultField = 1;     // from 1; with multiple selection counted over the data columns
    QVariant DefaultField = 2;    // from 1, over the columns offered for searching
    QVariant DefaultOperator = 3; // "Contendo"
    QString nomeCampoAtivo;       // upper case; empty: "ATIVO" when the statement mentions it
    pgStyle Style = pgWordSearch; // kept for the caller: the search panel is always shown
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public TF_PesquisaGlobal5 {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    TParametrosPesquisa parametrosPesquisa;

    // The chosen values, owned by the caller; nothing when the person cancels or when the
    // opening fails (a refused statement, no SEL column first for multiple selection, a
    // result column the statement does not have).
    std::optional<QStringList> Open();

    QFrame* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;
    QFrame* pnlMultiplasSelecao;
    QToolButton* b_SelecionarTodos;
    QToolButton* b_DesmarcarTodos;
    QToolButton* b_InverterSelecao;
    fw::DataGrid* cxGrid1; // the grid of the lookup base

    void B_LocalizaClick() override;
    void FormShow() override;
    void DBGrid1DblClick() override;
    void DBGrid1TitleClick(int column) override;
    virtual void b_SelecionarTodosClick();
    virtual void b_DesmarcarTodosClick();
    virtual void b_InverterSelecaoClick();
    // Text colour of a cell: white when selected, red for an inactive row, black otherwise.
    std::optional<QColor> cxGrid1DBTableView1CustomDrawCell(int row, bool selected) const;

    // The mark of a row (from 0) of the grid; marking changes only the query's cache.
    bool isMarked(int row);
    void setMarked(int row, bool marked);

private:
    bool activeShown() const { return !activeColumn_.isEmpty(); }
    bool markedHere();
    void markHere(bool marked);
    // Walks the rows in the grid's order, then goes back to the row that was current.
    void remark(const std::function<bool(bool)>& mark);
    void showColumns();
    QStringList chosenValues();

    db::UpdateSql noUpdates_;
    QStyledItemDelegate* markDelegate_;
    bool multiple_ = false;
    QString activeColumn_;
    int activeIndex_ = -1;
    int resultIndex_ = 0;
    bool showing_ = false;
};
