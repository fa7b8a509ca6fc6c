/*
 * Catalog keeps, per lower-cased table or view name, the declared columns of an SQLite connection:
 * a type class for each column and whether it is NOT NULL. load reads the temp schema and then the
 * main one. refreshIfChanged reloads when either schema version moved, and looking up an unknown
 * name reloads at most once between two refreshes.
 */
#include "db/sql/catalog.h"

#include <sqlite3.h>

namespace db::sql {

namespace {

long long pragmaValue(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    // Gives -1 when the statement fails or returns no row.
    long long v = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        v = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
    return v;
}

QString columnText(sqlite3_stmt* st, int col) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)));
}

} // namespace

ValueType Catalog::typeOfDeclared(const QString& declared) {
    const QString d = declared.toUpper();
    // The checks run in order, so "VARCHAR2(30)" is Text, "INTEGER" is Number through INT, and
    // "NUMBER(10,2)" is Number. DATE and TIMESTAMP count only as a prefix.
    if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("CLOB")) || d.contains(QLatin1String("TEXT"))) {
        return ValueType::Text;
    }
    if (d.startsWith(QLatin1String("DATE")) || d.startsWith(QLatin1String("TIMESTAMP"))) return ValueType::Date;
    if (d.contains(QLatin1String("BLOB"))) return ValueType::Blob;
    for (const char* n : {"NUMBER", "INT", "REAL", "FLOA", "DOUB", "NUMERIC", "DECIMAL"}) {
        if (d.contains(QLatin1String(n))) return ValueType::Number;
    }
    return ValueType::Unknown;
}

void Catalog::setTable(const QString& table, Columns columns) { tables_.insert(table.toLower(), std::move(columns)); }

const Catalog::Columns* Catalog::table(const QString& name) {
    const QString key = name.toLower();
    auto it = tables_.constFind(key);
    // Only one reload per refresh, so repeated lookups of a name that does not exist do not reread
    // the whole schema each time.
    if (it == tables_.constEnd() && handle_ && !reloadedForMiss_) {
        reloadedForMiss_ = true;
        load();
        it = tables_.constFind(key);
    }
    return it == tables_.constEnd() ? nullptr : &it.value();
}

void Catalog::refreshIfChanged() {
    reloadedForMiss_ = false;
    if (!handle_) return;
    // The temp schema has a cookie of its own; staging tables live there.
    const long long cookie = pragmaValue(handle_, "PRAGMA main.schema_version") * 1000003LL +
                             pragmaValue(handle_, "PRAGMA temp.schema_version");
    if (cookie != cookie_) load();
}

void Catalog::load() {
    tables_.clear();
    // The cookie is taken before the listing, so it matches the schema that refreshIfChanged
    // compares against.
    cookie_ = pragmaValue(handle_, "PRAGMA main.schema_version") * 1000003LL +
              pragmaValue(handle_, "PRAGMA temp.schema_version");
    sqlite3_stmt* names = nullptr;
    // temp first: a temp table hides a main one of the same name
    const char* listSql = "SELECT 'temp', name FROM sqlite_temp_master WHERE type IN ('table', 'view') "
                          "UNION ALL SELECT 'main', name FROM sqlite_master WHERE type IN ('table', 'view')";
    if (sqlite3_prepare_v2(handle_, listSql, -1, &names, nullptr) != SQLITE_OK) return;
    sqlite3_stmt* info = nullptr;
    if (sqlite3_prepare_v2(handle_, "SELECT name, type, \"notnull\" FROM pragma_table_info(?2, ?1)", -1, &info, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(names);
        return;
    }
    while (sqlite3_step(names) == SQLITE_ROW) {
        const QString table = columnText(names, 1).toLower();
        // Temp tables come first, so a main table with the same name is skipped.
        if (tables_.contains(table)) continue;
        sqlite3_bind_text(info, 1, reinterpret_cast<const char*>(sqlite3_column_text(names, 0)), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(info, 2, reinterpret_cast<const char*>(sqlite3_column_text(names, 1)), -1, SQLITE_TRANSIENT);
        Columns columns;
        while (sqlite3_step(info) == SQLITE_ROW) {
            columns.insert(columnText(info, 0).toLower(),
                           ColumnInfo{typeOfDeclared(columnText(info, 1)), sqlite3_column_int(info, 2) != 0, true});
        }
        // The reset lets the same statement be bound again for the next table.
        sqlite3_reset(info);
        tables_.insert(table, std::move(columns));
    }
    sqlite3_finalize(info);
    sqlite3_finalize(names);
}

} // namespace db::sql
