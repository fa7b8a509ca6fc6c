#pragma once
// A read-only table model over an open query: one row per record, the columns chosen by
// field name with their titles. Enough for the error window's inconsistency list; the
// framework's editable dataset model takes its place once it exists.
#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace db { class Query; }

class QueryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
    };

    QueryTableModel(db::Query& query, QList<Column> columns, QObject* parent = nullptr);

    // Re-reads the query after it was opened or closed.
    void reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    db::Query& query_;
    QList<Column> columns_;
    QList<QStringList> rows_; // texts as the fields show them
};
