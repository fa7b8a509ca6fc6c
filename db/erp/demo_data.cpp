#include "db/erp/demo_data.h"

#include "db/erp/demo_registers.h"
#include "db/erp/schema.h"
#include "db/erp/session.h"
#include "db/erp/sqlite_statement.h"
#include "db/error.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace db::erp {

void createDatabase(const QString& path, bool withDemoData, const QDate& today) {
    const QFileInfo info(path);
    if (info.exists() && info.size() > 0)
        throw db::Error(QStringLiteral("O arquivo %1 já existe.").arg(path));

    sqlite3* handle = nullptr;
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_close(handle);
        throw db::Error(message);
    }
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(handle, sqlite3_close_v2);
    execSql(handle, "PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON");
    attachSession(handle, SessionEnvironment{[] { return QStringLiteral("TAVRO"); }, [] { return qint64(0); }});

    execSql(handle, "BEGIN");
    try {
        createSchema(handle);
        if (withDemoData) {
            insertDemoRegisters(handle);
            insertDemoStatements(handle, today);
        }
        execSql(handle, "COMMIT");
    } catch (...) {
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace db::erp
