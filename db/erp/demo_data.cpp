/*
 * Builds an ERP SQLite file under a temporary name beside the target and moves it into place only
 * when it is complete. createDatabase checks the target and reserves the temporary name, then
 * build creates the schema and optional demo rows in one transaction and switches the file to WAL.
 * The file's permissions are then set, its contents flushed, any journals of the target removed
 * and the file renamed into place. Any failure removes the temporary file with its journals and
 * rethrows.
 */
#include "db/erp/demo_data.h"

#include "db/connection.h"
#include "db/erp/demo_registers.h"
#include "db/erp/schema.h"
#include "db/erp/session.h"
#include "db/sqlite_statement.h"
#include "db/error.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <unistd.h>

namespace db::erp {

namespace {

void removeWithJournals(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// The bytes of a file (or the entries of a folder) on the disk before going on.
void syncToDisk(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    // A file that cannot be opened is not synced, and no error is reported.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void build(const QString& file, bool withDemoData, const QDate& today) {
    sqlite3* handle = nullptr;
    const QByteArray name = QFile::encodeName(file);
    // A handle can exist even when opening fails, so its message is read before it is closed.
    if (sqlite3_open_v2(name.constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_close(handle);
        throw db::Error(message + QStringLiteral(": ") + file);
    }
    // From here on, the connection is closed on every way out.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(handle, sqlite3_close);
    // Nobody else sees the file until it is complete: no journal on the disk while building.
    execSql(handle, "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; PRAGMA foreign_keys = ON");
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
        // The result of the rollback is ignored, so the original exception is the one that
        // propagates.
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Closing the last WAL connection checkpoints the log and removes the -wal file, so a -wal
    // file left behind means the contents did not all reach the main file.
    execSql(handle, "PRAGMA journal_mode = WAL");
    guard.reset();
    if (QFile::exists(file + QLatin1String("-wal")))
        throw db::Error(QStringLiteral("O arquivo %1 não pôde ser concluído.").arg(file));
}

} // namespace

void createDatabase(const QString& path, bool withDemoData, const QDate& today, bool replaceExisting) {
    const QFileInfo info(path);
    // An existing but empty file is not refused.
    if (!replaceExisting && info.exists() && info.size() > 0)
        throw db::Error(QStringLiteral("O arquivo %1 já existe.").arg(path));
    db::Connection::CheckWritable(path);

    // The temporary file is in the same folder, so the rename stays on one filesystem; it is
    // closed at once because only its name is needed.
    QTemporaryFile building(path + QStringLiteral(".criando-XXXXXX"));
    if (!building.open())
        throw db::Error(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(building.fileTemplate(),
                                                                                      building.errorString()));
    building.close();
    const QString temporary = building.fileName();
    try {
        build(temporary, withDemoData, today);
        // As SQLite creates its files: the temporary file was only for its creator.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(QFile::encodeName(temporary).constData(), 0666 & ~mask);
        syncToDisk(temporary);
        // The old file's journals would be taken for the new file's.
        for (const char* suffix : {"-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0)
            throw db::Error(QStringLiteral("Não foi possível renomear %1 para %2: %3")
                                .arg(temporary, path, QString::fromLocal8Bit(std::strerror(errno))));
        // After the rename the temporary name no longer exists, so QTemporaryFile must not try to
        // remove it.
        building.setAutoRemove(false);
        // Syncing the folder makes the rename itself durable.
        syncToDisk(info.absolutePath());
    } catch (...) {
        removeWithJournals(temporary);
        throw;
    }
}

} // namespace db::erp
