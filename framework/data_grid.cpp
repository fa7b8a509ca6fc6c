#include "framework/data_grid.h"

#include <QHeaderView>

namespace fw {

namespace {

// The row numbers down the left. Qt sizes a header by measuring up to two hundred of its
// sections after every reload; the widest row number is the last one, so two measures do.
class RowNumberHeader : public QHeaderView {
public:
    explicit RowNumberHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    QSize sizeHint() const override {
        QSize hint(0, 0);
        for (int i = 0; i < count(); ++i)
            if (!isSectionHidden(i)) {
                hint = hint.expandedTo(sectionSizeFromContents(i));
                break;
            }
        for (int i = count() - 1; i >= 0; --i)
            if (!isSectionHidden(i)) {
                hint = hint.expandedTo(sectionSizeFromContents(i));
                break;
            }
        return hint;
    }
};

} // namespace

DataGrid::DataGrid(QWidget* parent) : QTableView(parent) {
    setVerticalHeader(new RowNumberHeader(this));
}

void DataGrid::selectNextColumn() {
    if (!model() || model()->columnCount() == 0 || model()->rowCount() == 0)
        return;
    const QHeaderView* header = horizontalHeader();
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int count = header->count();
    int visual = current.isValid() ? header->visualIndex(current.column()) : -1;
    for (int step = 0; step < count; ++step) {
        visual = (visual + 1) % count;
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical)) {
            setCurrentIndex(model()->index(row, logical));
            return;
        }
    }
}

// Jumping to a row by its first letters would leave (and post) the row being edited.
void DataGrid::keyboardSearch(const QString&) {}

DataGrid* dataGridOf(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<DataGrid*>(w))
            return grid;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

} // namespace fw
