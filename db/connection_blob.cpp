// Large values written into their row a piece at a time, so that storing a file of any size
// takes the same memory.
#include "db/connection.h"

#include "db/error.h"
#include "db/sql/engine.h"

#include <QIODevice>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace db {

namespace {

// Each read and blob write moves at most 65536 bytes, so memory stays the same whatever the blob's
// size.
constexpr int kPiece = 1 << 16;

// SQLite identifiers quoted.
QByteArray quoted(const QString& name) { return '"' + name.toUtf8().replace('"', "\"\"") + '"'; }

} // namespace

void Connection::WriteBlob(const QString& table, const QString& column, const QString& keyColumn, double key,
                           QIODevice& source) {
    const QString line = table + QLatin1Char('.') + column;
    // The zeros must have been stored by this transaction while it holds the write lock on the
    // main schema; otherwise nothing is written.
    if (sqlite3_txn_state(handle_, "main") != SQLITE_TXN_WRITE)
        throw Error(QStringLiteral("WriteBlob outside a transaction that writes"), line);
    const QString sqliteTable = sql::sqliteName(table);

    // The row's own key, which incremental writing addresses it by.
    const QByteArray find = "SELECT rowid FROM main." + quoted(sqliteTable) + " WHERE " + quoted(keyColumn.toLower()) + " = ?1";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle_, find.constData(), int(find.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(line);
    }
    // A whole key below 2^53 converts exactly to an integer and is bound as one: 42.0 binds as 42,
    // while 42.5 binds as a double.
    if (key == std::trunc(key) && std::fabs(key) < 9007199254740992.0)
        sqlite3_bind_int64(stmt, 1, sqlite3_int64(key));
    else
        sqlite3_bind_double(stmt, 1, key);
    // Exactly one row must match: the second step has to end the rows, so a missing key or a
    // duplicated one both throw.
    int rc = sqlite3_step(stmt);
    const sqlite3_int64 rowid = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
    const bool one = rc == SQLITE_ROW && sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    if (!one)
        throw Error(QStringLiteral("WriteBlob: no single row of %1 with %2 = %3")
                        .arg(table, keyColumn, QString::number(key, 'g', 17)),
                    line);

    sqlite3_blob* blob = nullptr;
    // The blob is opened for writing (flag 1). An incremental blob cannot change size, so the loop
    // only overwrites the stored zeros.
    if (sqlite3_blob_open(handle_, "main", sqliteTable.toUtf8().constData(), column.toLower().toUtf8().constData(),
                          rowid, 1, &blob) != SQLITE_OK) {
        sqlite3_blob_close(blob);
        fail(line);
    }
    struct Closer {
        sqlite3_blob*& blob;
        ~Closer() { sqlite3_blob_close(blob); }
    } closer{blob};

    const int size = sqlite3_blob_bytes(blob);
    // Keeps the buffer at least one byte for an empty blob. For example, a blob of 100000 bytes is
    // read as 65536 bytes and then 34464.
    QByteArray piece(std::min(kPiece, std::max(size, 1)), Qt::Uninitialized);
    for (int offset = 0; offset < size;) {
        const qint64 got = source.read(piece.data(), std::min<qint64>(piece.size(), size - offset));
        if (got <= 0)
            throw Error(QStringLiteral("WriteBlob: the source ended at byte %1 of %2 (%3)")
                            .arg(offset)
                            .arg(size)
                            .arg(source.errorString()),
                        line);
        if (sqlite3_blob_write(blob, piece.constData(), int(got), offset) != SQLITE_OK)
            fail(line);
        offset += int(got);
    }
    char more = 0;
    // A byte left after the blob is full means the source's size and the blob's size differ.
    if (source.read(&more, 1) > 0)
        throw Error(QStringLiteral("WriteBlob: the source holds more than the blob's %1 bytes").arg(size), line);
    // The close is checked because it can report a write that failed.
    rc = sqlite3_blob_close(blob);
    blob = nullptr;
    if (rc != SQLITE_OK) fail(line);
}

} // namespace db
