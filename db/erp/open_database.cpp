#include "db/connection.h"
#include "db/erp/session.h"
#include "db/sql/engine.h"

namespace db::erp {

void attachSession(db::Connection& connection) {
    // Read at each call, so that a later setUserName / clock move is what the server sees.
    sql::Engine* engine = &connection.engine();
    attachSession(connection.handle(),
                  SessionEnvironment{[engine] { return engine->userName(); },
                                     [engine] { return engine->clockOffsetSeconds(); }});
}

std::unique_ptr<db::Connection> openErpDatabase(const QString& path, const QString& user) {
    auto connection = db::Connection::Open(path);
    connection->setUserName(user);
    attachSession(*connection);
    return connection;
}

} // namespace db::erp
