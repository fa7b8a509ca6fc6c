#pragma once
// What every connection to an ERP database file gets: the connection-private staging
// tables and the ERP's server objects (packages, functions) with their session state.
#include <QString>
#include <functional>
#include <memory>

struct sqlite3;

namespace db {
class Connection;
}

namespace db::erp {

struct SessionEnvironment {
    std::function<QString()> userName;   // the database user (what USER reports)
    std::function<qint64()> clockOffset; // seconds the server clock runs ahead of this machine
};

// Creates the TEMP staging tables and registers the server objects on the handle.
void attachSession(sqlite3* handle, SessionEnvironment environment);

// The same on a data-access connection: user and clock follow the connection's own settings.
void attachSession(db::Connection& connection);

// Opens (or creates, empty of tables) an ERP database file as the given database user.
std::unique_ptr<db::Connection> openErpDatabase(const QString& path, const QString& user = QStringLiteral("TAVRO"));

} // namespace db::erp
