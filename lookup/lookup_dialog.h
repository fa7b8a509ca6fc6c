#pragma once
// What the lookup dialogs share: the toolbar with "&OK" and "&Cancela", the grid over the
// dialog's Query, the popup menu with its keys (F3 search, Enter in the grid confirms, Esc
// cancels), double click confirms, and the chosen row's values after a confirmation.
// Modal results follow the platform: 1 OK, 2 Cancel.
#include "framework/global_form5.h"

#include "db/query.h"

#include <QVariant>

class QAction;
class QMenu;
class QToolButton;

namespace fw {
class DataGrid;
class DatasetModel;
}

enum pgStyle { pgSingle, pgWordSearch };

namespace lookup {

struct Filter;

constexpr int kModalOk = 1;
constexpr int kModalCancel = 2;

class LookupDialog : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit LookupDialog(QWidget* parent = nullptr);
    ~LookupDialog() override;

    QToolButton* B_OK;
    QToolButton* B_Cancela;
    fw::DataGrid* DBGrid1;
    db::Query Query;
    QMenu* PopupMenu1;
    QAction* Pesquisar1;
    QAction* OK1;
    QAction* Cancela1;

    virtual void B_OKClick();
    virtual void B_CancelaClick();
    virtual void DBGrid1DblClick();
    // F3: the derived dialog's search.
    virtual void Pesquisar1Click() = 0;
    // Title click: sorts by that column, keeping the search (the ORDER BY marker line).
    virtual void DBGrid1TitleClick(int column);

    // Value of column (from 1) of the current row; null when there is no current row.
    QVariant valueOfColumn(int column);
    // Field name of a grid column.
    QString fieldOfGridColumn(int column) const;
    // Runs each time the dialog is shown (not on the window system's own shows).
    virtual void FormShow() {}

    // Esc, the close box: cancel, unless a drop-down list is open, which Esc closes alone.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Reopens Query with the search panel's filter line and value.
    void search(const Filter& filter);
    // Reopens Query under the hourglass and shows its rows; ROWID columns hidden when
    // hideRowid is set.
    void reopen();
    void showRows();
    bool hideRowid_ = true;
    fw::DatasetModel* model_;

private:
    // Closes the open drop-down list of a combo box, if any; true when there was one.
    bool closeOpenList();
};

// The hourglass for the life of the object, restored also on failure.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Closes the query however an opening of the dialog ends.
struct CloseAfter {
    db::Query& query;
    ~CloseAfter() { query.Close(); }
};

// A text shown the same in every language.
inline fw::Texts pt(const QString& text) { return {text, QString(), QString()}; }

// True for a field named ROWID in any case.
bool isRowid(const QString& fieldName);

} // namespace lookup
