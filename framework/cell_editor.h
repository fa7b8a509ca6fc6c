#pragma once
// The editors of editable grid cells: a line edit in every column (no spin boxes), numbers
// read and written the Brazilian way whatever the operating system's locale ("1234,56"; the
// "." key types a ","), codes as whole numbers. Enter, Up and Down leave the editor with its
// value written, and the grid then takes the key as it does when no editor is open.
#include <QHash>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <functional>

namespace fw {

enum class CellKind { Text, Number, WholeNumber };

class CellLineEdit : public QLineEdit {
    Q_OBJECT
public:
    // decimals: those a Number shows while edited; -1 shows as many as the value has.
    CellLineEdit(CellKind kind, int decimals, QWidget* parent = nullptr);

    CellKind kind() const { return kind_; }
    void setValue(const QVariant& value);
    // A double for number cells, the text otherwise; null when nothing is typed.
    QVariant value() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CellKind kind_;
    int decimals_;
};

// The kind of editor a column of a grid model takes, and the decimals a Number shows.
struct CellFormat {
    CellKind kind = CellKind::Text;
    int decimals = -1;
};
CellFormat cellFormatOf(const QModelIndex& index);

class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CellDelegate(QObject* parent = nullptr);

    // A lookup button at the end of a column's editor: a click on it, or F3 in the editor,
    // writes the cell, closes the editor and then runs the action with the column.
    void setLookupButton(int column, std::function<void(int column)> action);
    bool hasLookupButton(int column) const { return lookups_.contains(column); }

    // Enter in an editor, after the cell is written and the editor closed. Without it a plain
    // data grid moves to its next column.
    std::function<void()> onEnter;
    // Told the column of every editor that opens.
    std::function<void(int column)> onEditorOpened;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // Writes an open editor's value and closes it (nothing when none is open).
    void finishEditing(QWidget* editor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runLookup(QWidget* editor, int column);
    QHash<int, std::function<void(int)>> lookups_;
};

} // namespace fw
