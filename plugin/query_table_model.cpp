/*
 * Copies the query's records into a list of string rows on reload, so the view reads only that
 * copy and never moves the query's cursor while painting. Columns are fixed at construction as
 * field name and title pairs; each row holds one text per column, in the same order.
 */
#include "plugin/query_table_model.h"

#include "db/query.h"

QueryTableModel::QueryTableModel(db::Query& query, QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), query_(query), columns_(std::move(columns))
{
}

void QueryTableModel::reload()
{
    beginResetModel();
    rows_.clear();
    if (query_.Active()) {
        // The walk moves the cursor; the record number is put back afterwards, but only when there
        // are records to return to.
        const int keep = query_.RecNo();
        for (query_.First(); !query_.Eof(); query_.Next()) {
            QStringList row;
            for (const Column& column : columns_)
                row << query_.FieldByName(column.field)->AsString();
            rows_ << row;
        }
        if (!query_.IsEmpty())
            query_.setRecNo(keep);
    }
    endResetModel();
}

int QueryTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows or columns.
    return parent.isValid() ? 0 : int(rows_.size());
}

int QueryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    // Only the display role is answered; every other role gives an empty QVariant.
    return rows_.at(index.row()).at(index.column());
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns_.at(section).title;
    // Column titles are centred; vertical headers fall back to the base class.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}
