/*
 * Presents a db::Query dataset as a Qt table model and keeps an attached QTableView's current row
 * in step with the dataset's current record. Notices from the dataset drive the model: a reset
 * rebuilds the columns and field indexes, a row change repaints that row, a current move moves the
 * view's current cell, and Gone detaches the dataset. In the other direction, a change of the
 * view's current row posts any pending edit or insert (or hands it to leaveRecord) and then moves
 * the record. The syncing flag, raised through FlagScope, stops each direction from echoing the
 * other. The view-side behaviour needs attach. Without a view, the model still serves data and
 * edits.
 */
#include "framework/dataset_model.h"

#include "db/field.h"
#include "db/query.h"
#include "framework/display_format.h"
#include "framework/failure.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QStyle>
#include <algorithm>
#include <QTableView>

namespace fw {

// token is the listener id returned by addListener, and it is zero once the dataset is gone.
// autoColumns means every reset rebuilds the columns from the dataset's fields.
struct DatasetModel::Impl {
    int token = 0;
    bool autoColumns = false;
    bool readOnly = false;
    bool syncing = false; // moving the view to the dataset, or the dataset to the view
    bool rowIndicator = false;
    std::vector<int> fieldIndex; // per column, -1 when the field is missing
    // QPointer turns null when the view is destroyed, which is why every use of view is checked
    // first.
    QPointer<QTableView> view;
};

namespace {

// Sets a flag for a scope and restores what it was.
class FlagScope {
public:
    // Restoring the saved value lets scopes nest: an inner scope leaves the flag true when an
    // outer scope had set it.
    explicit FlagScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = was_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool was_;
};

bool isNumber(db::DataType t) { return t == db::ftFloat || t == db::ftInteger; }

} // namespace

DatasetModel::DatasetModel(db::Query* dataset, QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset), impl_(new Impl) {
    if (dataset_) {
        impl_->autoColumns = true;
        // The listener captures this. The destructor removes it, unless Gone has already cleared
        // the token.
        impl_->token = dataset_->addListener([this](db::Query::Notice notice, int row) {
            switch (notice) {
            case db::Query::Notice::Reset: reset(); break;
            case db::Query::Notice::RowChanged:
                // Rows outside the model are ignored, as is a model with no columns, since index()
                // would give invalid indexes there.
                if (row >= 0 && row < rowCount() && columnCount() > 0)
                    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
                // Every header row is repainted because the indicator mark may have moved or
                // changed to another row.
                if (impl_->rowIndicator && rowCount() > 0) emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
                break;
            case db::Query::Notice::CurrentMoved: {
                if (impl_->rowIndicator && rowCount() > 0) emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
                // While syncing is set, the move came from this model itself (setRecNo or a
                // reset), so the view is not moved again.
                if (!impl_->view || impl_->syncing) break;
                FlagScope sync(impl_->syncing);
                const QModelIndex cur = impl_->view->currentIndex();
                // The view keeps its current column, or uses column 0 when nothing is current.
                impl_->view->setCurrentIndex(index(row, cur.isValid() ? cur.column() : 0));
                break;
            }
            // Setting every field index to -1 makes fieldAt return null, so data and flags return
            // nothing. Clearing the token stops the destructor from calling into a dataset that is
            // gone.
            case db::Query::Notice::Gone:
                beginResetModel();
                dataset_ = nullptr;
                impl_->token = 0;
                impl_->fieldIndex.assign(columns_.size(), -1);
                endResetModel();
                break;
            }
        });
        reset();
    }
}

DatasetModel::~DatasetModel() {
    if (dataset_ && impl_->token) dataset_->removeListener(impl_->token);
    delete impl_;
}

void DatasetModel::setColumns(std::vector<GridColumn> columns) {
    columns_ = std::move(columns);
    // Passing an empty list brings back automatic columns taken from the dataset's fields.
    impl_->autoColumns = columns_.empty();
    reset();
}

// The match ignores case and the first match wins; the result is -1 when no column has the field.
int DatasetModel::columnOf(const QString& fieldName) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

void DatasetModel::setReadOnly(bool readOnly) { impl_->readOnly = readOnly; }
void DatasetModel::setRowIndicator(bool on) {
    impl_->rowIndicator = on;
    if (impl_->view) keepRoomForIndicator(impl_->view);
}

// The header sizes itself to the texts it held when last laid out; after a reset in which no
// row was current it would shrink to nothing and hide the mark that follows.
void DatasetModel::keepRoomForIndicator(QTableView* view) const {
    QHeaderView* rows = view->verticalHeader();
    int widest = 0;
    for (const QString& mark : {QStringLiteral("\u25B6"), QStringLiteral("\u270E"), QStringLiteral("*")})
        widest = std::max(widest, rows->fontMetrics().horizontalAdvance(mark));
    // The minimum width is the widest of the three marks plus the header margin on each side; it
    // is zero when the indicator is off.
    rows->setMinimumWidth(impl_->rowIndicator ? widest + 2 * rows->style()->pixelMetric(QStyle::PM_HeaderMargin) : 0);
}
bool DatasetModel::isReadOnly() const { return impl_->readOnly; }
QTableView* DatasetModel::view() const { return impl_->view; }

void DatasetModel::reset() {
    beginResetModel();
    // When the dataset is inactive, the columns are kept as they are and every field index stays
    // -1.
    const bool open = dataset_ && dataset_->State() != db::Query::State::Inactive;
    if (impl_->autoColumns && open) {
        columns_.clear();
        for (int i = 0; i < dataset_->FieldCount(); ++i) {
            GridColumn c;
            c.fieldName = dataset_->Fields(i)->FieldName();
            c.visible = dataset_->Fields(i)->Visible;
            columns_.push_back(c);
        }
    }
    impl_->fieldIndex.assign(columns_.size(), -1);
    if (open)
        for (size_t i = 0; i < columns_.size(); ++i)
            if (db::Field* f = dataset_->FindField(columns_[i].fieldName)) impl_->fieldIndex[i] = f->Index();
    endResetModel();
    // Visibility and widths are applied after endResetModel, once the view's sections match the
    // new columns.
    if (impl_->view) {
        for (size_t i = 0; i < columns_.size(); ++i) {
            impl_->view->setColumnHidden(int(i), !columns_[i].visible);
            if (columns_[i].width > 0) impl_->view->setColumnWidth(int(i), columns_[i].width);
        }
        if (open && dataset_->RecordCount() > 0) {
            FlagScope sync(impl_->syncing);
            // RecNo is 1-based, so record 3 becomes row 2. In insert state, the new record's
            // position is the current row.
            const int row = dataset_->State() == db::Query::State::Insert ? dataset_->InsertPosition()
                                                                           : dataset_->RecNo() - 1;
            int col = 0;
            while (col < int(columns_.size()) - 1 && !columns_[size_t(col)].visible) ++col;
            impl_->view->setCurrentIndex(index(row, col));
        }
    }
}

db::Field* DatasetModel::fieldAt(int column) const {
    // The result is null when the dataset is gone, the column is out of range, or the field was
    // not found.
    if (!dataset_ || column < 0 || column >= int(impl_->fieldIndex.size())) return nullptr;
    const int f = impl_->fieldIndex[size_t(column)];
    if (f < 0 || f >= dataset_->FieldCount()) return nullptr;
    return dataset_->Fields(f);
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !dataset_ || dataset_->State() == db::Query::State::Inactive) return 0;
    // The record being inserted adds one row: 5 stored records in insert state give 6 rows.
    return dataset_->RecordCount() + (dataset_->State() == db::Query::State::Insert ? 1 : 0);
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const GridColumn& col = columns_[size_t(index.column())];
    db::Field* field = fieldAt(index.column());
    if (role == Qt::TextAlignmentRole) {
        // An alignment set on the column wins. Otherwise numeric fields align right and everything
        // else aligns left.
        const Qt::Alignment a = col.alignment ? col.alignment
                                : field && isNumber(field->DataType()) ? Qt::AlignRight : Qt::AlignLeft;
        return QVariant::fromValue(a | Qt::AlignVCenter);
    }
    if (role == Qt::BackgroundRole)
        return col.background ? QVariant(*col.background) : QVariant();
    if (role == Qt::ForegroundRole) {
        if (!colour_) return {};
        bool selected = false;
        if (impl_->view && impl_->view->selectionModel())
            selected = impl_->view->selectionModel()->isSelected(index);
        // colour_ gets the row, the column and the selection state. An empty result leaves the
        // view's own colour in place.
        if (auto c = colour_(index.row(), index.column(), selected)) return *c;
        return {};
    }
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !field) return {};

    // The record in edit or insert state shows its edit buffer.
    const int fi = field->Index();
    QVariant v;
    const auto state = dataset_->State();
    if (state == db::Query::State::Insert) {
        const int at = dataset_->InsertPosition();
        // The rows below the insert position are shifted by one. With the insert at 2, row 2 shows
        // the edit buffer, row 3 shows stored row 2, and row 1 shows stored row 1.
        v = index.row() == at ? dataset_->value(fi) : dataset_->rowValue(index.row() > at ? index.row() - 1 : index.row(), fi);
    } else if (state == db::Query::State::Edit && index.row() == dataset_->RecNo() - 1) {
        v = dataset_->value(fi);
    } else {
        v = dataset_->rowValue(index.row(), fi);
    }

    if (role == Qt::DisplayRole) {
        const QString& format = col.displayFormat.isEmpty() ? field->DisplayFormat : col.displayFormat;
        // Date fields are displayed without their time part.
        if (v.isValid() && field->DataType() == db::ftDate) v = v.toDateTime().date();
        return formatValue(format, v);
    }
    // A null value gives an invalid variant, so an editor opens empty instead of showing 0 or an
    // empty date.
    if (v.isNull()) return {};
    switch (field->DataType()) {
    case db::ftFloat: return v.toDouble();
    case db::ftInteger: return v.toLongLong();
    case db::ftDate: return v.toDateTime().date();
    case db::ftDateTime: return v.toDateTime();
    default: return v.toString();
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Vertical && impl_->rowIndicator) {
        if (role != Qt::DisplayRole) return role == Qt::TextAlignmentRole ? QVariant(Qt::AlignCenter) : QVariant();
        if (!dataset_ || dataset_->State() == db::Query::State::Inactive) return QString();
        const auto state = dataset_->State();
        // The current row is the insert position in insert state, otherwise RecNo minus one. Only
        // that row gets a mark.
        const int current = state == db::Query::State::Insert ? dataset_->InsertPosition() : dataset_->RecNo() - 1;
        if (section != current) return QString();
        if (state == db::Query::State::Insert) return QStringLiteral("*");
        if (state == db::Query::State::Edit) return QStringLiteral("\u270E");
        return QStringLiteral("\u25B6");
    }
    if (o != Qt::Horizontal || section < 0 || section >= int(columns_.size()))
        return QAbstractTableModel::headerData(section, o, role);
    const GridColumn& col = columns_[size_t(section)];
    if (role == Qt::DisplayRole) {
        if (!col.caption.isEmpty()) return col.caption;
        if (db::Field* f = fieldAt(section)) return f->DisplayLabel;
        return col.fieldName;
    }
    return {}; // alignment: the view's default for titles
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const db::Field* field = fieldAt(index.column());
    // A cell is editable only when the model, the field and the column all allow writing.
    if (!impl_->readOnly && field && !field->ReadOnly && !columns_[size_t(index.column())].readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    db::Field* field = fieldAt(index.column());
    bool done = false;
    // done is set only when every step before it has completed, so a failure inside guarded makes
    // setData return false.
    guarded([&] {
        const auto state = dataset_->State();
        const int current = state == db::Query::State::Insert ? dataset_->InsertPosition() : dataset_->RecNo() - 1;
        if (index.row() != current) {
            // Syncing is set so that the CurrentMoved notice from setRecNo does not move the view
            // while the edit is running.
            FlagScope sync(impl_->syncing);
            dataset_->setRecNo(index.row() + 1);
        }
        // Edit is started only from Browse. A record already in edit or insert state keeps its
        // buffer.
        if (dataset_->State() == db::Query::State::Browse) dataset_->Edit();
        field->setValue(value);
        done = true;
    });
    return done;
}

void DatasetModel::attach(QTableView* view) {
    impl_->view = view;
    view->setModel(this);
    keepRoomForIndicator(view);
    view->horizontalHeader()->setSectionsClickable(true);
    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (onTitleClick) guarded([&] { onTitleClick(section); });
    });
    // Emitted after currentChanged, so a window's own handling of the cell being left runs
    // before the record is left. The live current index counts: a handler may have moved it.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (impl_->syncing || !dataset_ || !impl_->view) return;
        if (dataset_->State() == db::Query::State::Inactive) return;
        const QModelIndex target = impl_->view->currentIndex();
        const auto state = dataset_->State();
        const int at = state == db::Query::State::Insert ? dataset_->InsertPosition() : dataset_->RecNo() - 1;
        // A move within the same row, such as a change of column, leaves the record alone.
        if (!target.isValid() || target.row() == at) return;
        bool left = false;
        {
            FlagScope sync(impl_->syncing);
            guarded([&] {
                int row = target.row();
                const int before = dataset_->RecordCount();
                if (state == db::Query::State::Edit || state == db::Query::State::Insert) {
                    // When leaveRecord is set, it replaces Post and decides what happens to the
                    // pending record.
                    if (leaveRecord) leaveRecord();
                    else dataset_->Post();
                    // A new record dropped above the target moves the target up one.
                    if (state == db::Query::State::Insert && dataset_->State() == db::Query::State::Browse
                        && dataset_->RecordCount() == before && row > at)
                        --row;
                }
                // When the record is still in edit or insert state, because it was refused without
                // a failure, the dataset does not move. left is still true, so the view goes back
                // to the record on the target column.
                if (dataset_->State() == db::Query::State::Browse) dataset_->setRecNo(row + 1);
                left = true;
            });
        }
        // The view shows the dataset's record: on the target column when it was left, else
        // where the refusal put it.
        if (!dataset_ || !impl_->view) return;
        const auto now = dataset_->State();
        // The view is realigned from the dataset's actual position, not from the row the user
        // aimed at.
        const int row = now == db::Query::State::Insert ? dataset_->InsertPosition() : dataset_->RecNo() - 1;
        if (row < 0) return;
        const QModelIndex live = impl_->view->currentIndex();
        const int column = left ? target.column() : (live.isValid() ? live.column() : target.column());
        if (!live.isValid() || live.row() != row || (left && live.column() != column)) {
            FlagScope sync(impl_->syncing);
            impl_->view->setCurrentIndex(index(row, column));
        }
    });
    // The reset applies column visibility and widths to the newly attached view and selects the
    // current record.
    reset();
}

} // namespace fw
