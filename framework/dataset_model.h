#pragma once
// Shows a dataset (db::Query) in a QTableView: one row per record, one column per
// configured field. The current row follows the view's selection and the view follows the
// dataset's current record; edits go through Edit/Post with the dataset's events.
#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QTableView;

namespace db {
class Query;
class Field;
}

namespace fw {

struct GridColumn {
    QString fieldName;
    QString caption;        // empty: the field's DisplayLabel, else its name
    int width = 0;          // pixels; 0 leaves the view's default
    bool readOnly = false;
    bool visible = true;
    QString displayFormat;  // empty: the field's DisplayFormat
    Qt::Alignment alignment = {}; // empty: numbers right, text left
    std::optional<QColor> background; // the column's own cell colour (an editable column)
};

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(db::Query* dataset, QObject* parent = nullptr);
    ~DatasetModel() override;

    db::Query* dataset() const { return dataset_; }

    // Columns shown, in order. Without any, every field of the open dataset is shown.
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return columns_; }
    int columnOf(const QString& fieldName) const; // -1 when not shown
    GridColumn& column(int i) { return columns_[size_t(i)]; }

    // Reloads everything from the dataset. The model follows the dataset's own change
    // notices, so this is needed only after changing columns' fields or formats.
    void reset();

    // A read-only model offers no cell for editing (lists); the default allows editing of
    // columns that are not read-only themselves.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    // The field shown in a column (nullptr when the dataset is closed or lacks the field).
    db::Field* fieldAt(int column) const;

    // Text colour of a cell: return nothing to keep the view's default. Windows that paint
    // their rows by state (e.g. blue/red/green) install one.
    using CellColour = std::function<std::optional<QColor>(int row, int column, bool selected)>;
    void setCellColour(CellColour hook) { colour_ = std::move(hook); }

    // Binds a view: selection <-> current record, title clicks reported to the handler.
    // An edited record is left (posted) when the view moves to another row; a failing post
    // goes to fw::handleFailure and the view stays on the record, which stays in edit.
    void attach(QTableView* view);
    QTableView* view() const;
    std::function<void(int column)> onTitleClick;
    // How an edited or inserted record is left when the view moves to another row; Post
    // when empty. A window may drop an untouched new record instead.
    std::function<void()> leaveRecord;

    // The row headers show the record indicator instead of row numbers: "\u25B6" on the
    // current record, a pencil while it is edited, "*" while it is a new one.
    void setRowIndicator(bool on);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void keepRoomForIndicator(QTableView* view) const;

    struct Impl;
    db::Query* dataset_;
    std::vector<GridColumn> columns_;
    CellColour colour_;
    Impl* impl_ = nullptr;
};

} // namespace fw
