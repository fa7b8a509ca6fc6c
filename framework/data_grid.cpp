#include "framework/data_grid.h"

#include <QHeaderView>

namespace fw {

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
