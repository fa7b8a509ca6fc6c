#include "db/connection.h"
#include "db/erp/schema.h"
#include "db/erp/server_objects.h"
#include "db/erp/session.h"
#include "db/error.h"
#include "db/sql/engine.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace db::erp {

namespace {

qint64 pragmaValue(sqlite3* handle, const char* sql) {
    sqlite3_stmt* s = nullptr;
    qint64 value = -1;
    if (sqlite3_prepare_v2(handle, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        value = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return value;
}

// An ERP database is what createDatabase completed: its version stamp is the last thing
// written, and a file without it holds a part of the schema at most.
void checkIsErpDatabase(db::Connection& connection) {
    const qint64 version = pragmaValue(connection.handle(), "PRAGMA user_version");
    if (version == kSchemaVersion) return;
    const qint64 tables = pragmaValue(connection.handle(), "SELECT count(*) FROM sqlite_master WHERE type = 'table'");
    if (version == 0 && tables <= 0)
        throw NotAnErpDatabase(QStringLiteral("O arquivo %1 não contém um banco de dados do ERP: está vazio.").arg(connection.path()));
    if (version == 0)
        throw NotAnErpDatabase(QStringLiteral("O arquivo %1 não é um banco de dados do ERP completo: foi criado pela metade "
                                       "ou por outro programa.")
                            .arg(connection.path()));
    throw NotAnErpDatabase(QStringLiteral("O banco de dados %1 é da versão %2 e este programa usa a versão %3.")
                        .arg(connection.path())
                        .arg(version)
                        .arg(kSchemaVersion));
}

} // namespace

void attachSession(db::Connection& connection) {
    // Read at each call, so that a later setUserName / clock move is what the server sees.
    sql::Engine* engine = &connection.engine();
    attachSession(connection.handle(),
                  SessionEnvironment{[engine] { return engine->userName(); },
                                     [engine] { return engine->clockOffsetSeconds(); }});
    for (const QString& name : writingServerFunctions())
        connection.DeclareWritingFunction(name);
}

std::unique_ptr<db::Connection> openErpDatabase(const QString& path, const QString& user) {
    if (!QFileInfo::exists(path))
        throw db::Error(QStringLiteral("O banco de dados %1 não existe.").arg(path));
    auto connection = db::Connection::Open(path);
    checkIsErpDatabase(*connection);
    connection->setUserName(user);
    attachSession(*connection);
    return connection;
}

} // namespace db::erp
