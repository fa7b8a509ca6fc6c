#pragma once
// TF_FiltroGlobal2 ("Filtro"): the filter dialog of the list windows. The person edits a list
// of conditions in memory (Q_Criterio: connector, field, operator, two values); Filtro then
// puts them into the main query's statement as a WHERE part, checks that the statement
// opens, and re-opens the main query. Nothing the dialog does writes to the database.
#include "db/query.h"
#include "db/update_sql.h"
#include "framework/global_form5.h"

#include <QString>
#include <QVariant>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

class TF_FiltroGlobal2 : public TF_Global_Form5 {
    Q_OBJECT
public:
    // Modal results as the platform has them.
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    explicit TF_FiltroGlobal2(QWidget* parent = nullptr);
    ~TF_FiltroGlobal2() override;

    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QLabel* Label_Criterio;      // "Critério de Seleção"
    QWidget* DBNavigator1;       // insert and delete only
    QToolButton* DBNavigator1Insert;
    QToolButton* DBNavigator1Delete;
    QScrollArea* DBCtrlGrid1;    // the condition rows, eight at a time

    // The conditions: CONECTOR, CAMPO, OPERADOR, VALOR1, VALOR2, all text; in memory only.
    db::Query Q_Criterio;
    db::UpdateSql Upd_Criterio;

    QString CampoDefault;          // the main query's first field
    std::vector<db::Param> ParametersValues; // the main query's parameters, by position
    bool OK = false;               // the last Filtro changed and re-opened the main query

    // Runs the dialog on a list window's main query and, on OK, re-opens it filtered.
    void Filtro(db::Query& MTable);

    virtual void B_OK1Click();
    virtual void B_Cancela1Click();
    virtual void Q_CriterioAfterInsert();
    // The operator of a row changed: "NULO" clears both values, anything but "ENTRE" the
    // second; the value boxes follow (locked with a "not allowed" cursor).
    virtual void DBComboBox2Change(int row);

    // The navigator's buttons: a new condition at the end; the current one removed (no
    // question asked).
    void insertCondition();
    void deleteCondition();

    // One condition row of the panel.
    struct ConditionRow {
        QWidget* panel;
        QComboBox* connector; // "E", "OU"
        QComboBox* field;     // the main query's fields
        QComboBox* op;        // the twelve operators, sorted
        QLineEdit* value1;
        QLineEdit* value2;
    };
    int conditionCount() const { return int(rows_.size()); }
    const ConditionRow& conditionRow(int row) const { return rows_[size_t(row)]; }
    int currentCondition() const { return current_; }

    void reject() override;

private:
    void openConditions();
    void rebuildRows();
    ConditionRow makeRow(int row);
    void showRowState(int row);
    void setCurrent(int row);
    void write(int row, int column, const QString& text);
    QString read(int row, int column);

    QStringList fieldNames_;
    QWidget* rowsWidget_;
    QVBoxLayout* rowsLayout_;
    std::vector<ConditionRow> rows_;
    int current_ = -1;
    bool filling_ = false;
};

namespace fw {
// Copies every row of from into to by column position: to is closed and opened again
// (which empties it), then each source row is appended and posted. from is opened when it
// is closed.
void copyCriteria(db::Query& from, db::Query& to);
} // namespace fw
