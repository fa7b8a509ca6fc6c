/*
 * Implements the prepared-statement wrapper: the constructor compiles the text, the destructor
 * finalizes it, bind calls return the wrapper so they can be chained, and step or run drive
 * execution. Every SQLite failure becomes a db::Error carrying SQLite's message and the first line
 * of the trimmed SQL text.
 */
#include "db/sqlite_statement.h"

#include "db/error.h"

namespace db {

namespace {
[[noreturn]] void fail(sqlite3* handle, const char* sql) {
    const QString firstLine = QString::fromUtf8(sql).trimmed().section(QLatin1Char('\n'), 0, 0);
    throw db::Error(QString::fromUtf8(sqlite3_errmsg(handle)), firstLine);
}
} // namespace

SqliteStatement::SqliteStatement(sqlite3* handle, const char* sql) : handle_(handle) {
    // A constructor that throws never runs the destructor, so the statement is finalized here
    // before the error is raised.
    if (sqlite3_prepare_v2(handle_, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        fail(handle_, sql);
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

SqliteStatement& SqliteStatement::bindNull(int i) {
    sqlite3_bind_null(stmt_, i);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int i, qint64 v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int i, double v) {
    sqlite3_bind_double(stmt_, i, v);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int i, const QString& v) {
    if (v.isEmpty())
        return bindNull(i);
    const QByteArray utf8 = v.toUtf8();
    sqlite3_bind_text(stmt_, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int i, const QByteArray& v) {
    // Only a null array binds as NULL; an empty but non-null one binds a zero-length blob.
    if (v.isNull())
        return bindNull(i);
    sqlite3_bind_blob(stmt_, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::bindValue(int i, sqlite3_value* v) {
    sqlite3_bind_value(stmt_, i, v);
    return *this;
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message and SQL are read first, then the statement is reset so it can be stepped again
    // once the error is handled.
    const QString message = QString::fromUtf8(sqlite3_errmsg(handle_));
    const QString firstLine = QString::fromUtf8(sqlite3_sql(stmt_)).trimmed().section(QLatin1Char('\n'), 0, 0);
    sqlite3_reset(stmt_);
    throw db::Error(message, firstLine);
}

void SqliteStatement::run() {
    while (step()) {
    }
    reset();
}

void SqliteStatement::reset() { sqlite3_reset(stmt_); }

QString SqliteStatement::text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    // A NULL column gives a null QString; the byte count fetched after the text sizes the UTF-8
    // read.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, col)) : QString();
}

void execSql(sqlite3* handle, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(handle, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // sqlite3_exec's own message is preferred and freed with sqlite3_free; without one, the
        // handle's last error is used.
        const QString message = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_free(err);
        throw db::Error(message, QString::fromUtf8(sql).trimmed().section(QLatin1Char('\n'), 0, 0));
    }
}

} // namespace db
