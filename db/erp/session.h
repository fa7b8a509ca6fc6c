#pragma once
// What every connection to an ERP database file gets: the connection-private staging
// tables and the ERP's server objects (packages, functions) with their session state.
#include "db/error.h"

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

// Creates the TEMP staging tables and clause list and registers the server objects on the
// handle.
void attachSession(sqlite3* handle, SessionEnvironment environment);

// The same on a data-access connection: user and clock follow the connection's own
// settings, and statements that call a writing server object wait their turn as writers.
void attachSession(db::Connection& connection);

// A file that exists but does not hold a complete ERP database of this version (empty,
// half-created, made by another version or program).
class NotAnErpDatabase : public db::Error {
public:
    using db::Error::Error;
};

// Opens an ERP database file (made by createDatabase) as the given database user. Throws
// NotAnErpDatabase for a file that is not one, db::Error with a clear message when the
// file is missing or cannot be written.
std::unique_ptr<db::Connection> openErpDatabase(const QString& path, const QString& user = QStringLiteral("TAVRO"));

} // namespace db::erp
