#pragma once
// Declared column types of the database's tables, so that translation can convert values the
// way Oracle does (comparisons, assignments, NVL, DECODE and || depend on the operands' types).
#include <QHash>
#include <QString>

struct sqlite3;

namespace db::sql {

enum class ValueType { Unknown, Text, Number, Date, Blob };

struct ColumnInfo {
    ValueType type = ValueType::Unknown;
    bool notNull = false;
    bool stored = false; // a table's column: SQLite compares it by its declared affinity
};

class Catalog {
public:
    using Columns = QHash<QString, ColumnInfo>; // lower-case column name -> info

    // Without a handle the catalog holds only what setTable() puts in it.
    explicit Catalog(sqlite3* handle = nullptr) : handle_(handle) {}

    void setTable(const QString& table, Columns columns);
    // Columns of a table (SQLite name, any case). An unknown name reloads the catalog once
    // per refreshIfChanged(); nullptr when the table still is not there.
    const Columns* table(const QString& name);
    // Reloads when the schema of main or temp changed since the last load.
    void refreshIfChanged();

    static ValueType typeOfDeclared(const QString& declared);

private:
    void load();
    sqlite3* handle_;
    QHash<QString, Columns> tables_;
    long long cookie_ = -1;
    bool reloadedForMiss_ = false;
};

} // namespace db::sql
