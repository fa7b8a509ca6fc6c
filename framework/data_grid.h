#pragma once
// The plain data grid: a table view over a dataset where Enter walks the columns of the
// current row. Other table views count as ordinary controls for the Enter key. Typing never
// searches: a printable key on a cell that takes no input does nothing.
#include <QTableView>

namespace fw {

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    // Moves the current cell one visible column to the right in the same row, wrapping from
    // the last column to the first.
    void selectNextColumn();

    void keyboardSearch(const QString& search) override;
};

// The plain data grid that widget is, or lies in (an open cell editor); nullptr otherwise.
DataGrid* dataGridOf(QWidget* widget);

} // namespace fw
