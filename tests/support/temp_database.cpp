/*
 * A throwaway SQLite file whose connection opens on first use. exec and scalar run raw SQLite text
 * on that handle and throw db::Error with the message and the text.
 */
#include "tests/support/temp_database.h"

#include "db/error.h"

#include <sqlite3.h>
#include <stdexcept>

namespace test {

// dir_ is declared before path_, so the folder exists when its file path is taken.
TempDatabase::TempDatabase() : path_(dir_.filePath(QStringLiteral("erp.db"))) {
    if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
}

db::Connection& TempDatabase::connection() {
    if (!connection_) connection_ = db::Connection::Open(path_);
    return *connection_;
}

void TempDatabase::exec(const QString& sqliteText) {
    char* error = nullptr;
    if (sqlite3_exec(connection().handle(), sqliteText.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        throw db::Error(message, sqliteText);
    }
}

QString TempDatabase::scalar(const QString& sqliteText) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(connection().handle(), sqliteText.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw db::Error(QString::fromUtf8(sqlite3_errmsg(connection().handle())), sqliteText);
    QString value = QStringLiteral("<none>");
    if (sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_type(stmt, 0) == SQLITE_NULL
                    ? QStringLiteral("<null>")
                    : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return value;
}

} // namespace test
