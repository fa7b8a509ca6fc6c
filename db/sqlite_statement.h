#pragma once
// A small RAII wrapper over one prepared SQLite statement, for plain SQLite text (not Oracle
// text): the ERP database's own DDL, demo data and server functions, the connection's own
// bookkeeping.
#include <QByteArray>
#include <QString>
#include <sqlite3.h>

namespace db {

class SqliteStatement {
public:
    // Throws db::Error with SQLite's message when the text does not compile.
    SqliteStatement(sqlite3* handle, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters are 1-based. Empty text binds as NULL, as the ERP treats it.
    SqliteStatement& bindNull(int i);
    SqliteStatement& bind(int i, qint64 v);
    SqliteStatement& bind(int i, int v) { return bind(i, qint64(v)); }
    SqliteStatement& bind(int i, double v);
    SqliteStatement& bind(int i, const QString& v);
    SqliteStatement& bind(int i, const char* v) { return bind(i, QString::fromUtf8(v)); }
    SqliteStatement& bindBlob(int i, const QByteArray& v);
    SqliteStatement& bindValue(int i, sqlite3_value* v);

    // One step; true while a row is available. Throws db::Error on failure.
    bool step();
    // Runs to completion and resets, keeping the bindings for the next run.
    void run();
    void reset();

    qint64 int64(int col) const { return sqlite3_column_int64(stmt_, col); }
    double real(int col) const { return sqlite3_column_double(stmt_, col); }
    bool isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    QString text(int col) const;
    // For readers that take the statement itself (ResultReader).
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3* handle_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs one or more statements without parameters. Throws db::Error.
void execSql(sqlite3* handle, const char* sql);

} // namespace db
