#include "db/connection.h"

#include "db/error.h"
#include "db/params.h"
#include "db/sql/engine.h"
#include "db/sqlite_values.h"

#include <sqlite3.h>

#include <exception>

namespace db {

namespace {

const char* const kControlSql[] = {
    "BEGIN", "COMMIT", "ROLLBACK",
    "SAVEPOINT extrato_block", "RELEASE extrato_block", "ROLLBACK TO extrato_block",
    "SAVEPOINT extrato_unit", "RELEASE extrato_unit", "ROLLBACK TO extrato_unit",
};

QString firstLine(const QString& text) {
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const QStringView t = line.trimmed();
        if (!t.isEmpty()) return t.toString();
    }
    return QString();
}

} // namespace

std::unique_ptr<Connection> Connection::Open(const QString& path) {
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        sqlite3_close(handle);
        throw Error(message + QStringLiteral(": ") + path);
    }
    sqlite3_busy_timeout(handle, 5000);
    char* error = nullptr;
    if (sqlite3_exec(handle,
                     "PRAGMA foreign_keys=ON; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "PRAGMA temp_store=MEMORY; PRAGMA case_sensitive_like=ON;",
                     nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(handle));
        sqlite3_free(error);
        sqlite3_close(handle);
        throw Error(message + QStringLiteral(": ") + path);
    }
    return std::unique_ptr<Connection>(new Connection(handle, path));
}

Connection::Connection(sqlite3* handle, const QString& path) : handle_(handle), path_(path) {
    try {
        engine_ = std::make_unique<sql::Engine>(handle);
        arena_ = std::make_unique<BindArena>();
        for (int c = 0; c < ControlCount; ++c)
            if (sqlite3_prepare_v3(handle, kControlSql[c], -1, SQLITE_PREPARE_PERSISTENT, &control_[c], nullptr) != SQLITE_OK)
                throw Error(QString::fromUtf8(sqlite3_errmsg(handle)), QString::fromLatin1(kControlSql[c]));
    } catch (...) {
        for (sqlite3_stmt* s : control_) sqlite3_finalize(s);
        engine_.reset();
        sqlite3_close(handle);
        throw;
    }
}

Connection::~Connection() {
    engine_.reset(); // finalizes its statements before the handle goes
    for (sqlite3_stmt* s : control_) sqlite3_finalize(s);
    sqlite3_close_v2(handle_);
}

void Connection::run(Control c) {
    sqlite3_stmt* s = control_[c];
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE)
        throw Error(QString::fromUtf8(sqlite3_errmsg(handle_)), QString::fromLatin1(kControlSql[c]));
}

void Connection::runQuietly(Control c) noexcept {
    sqlite3_step(control_[c]);
    sqlite3_reset(control_[c]);
}

void Connection::StartTransaction() {
    if (inTransaction_) throw Error(QStringLiteral("A transaction is already active"));
    run(Begin);
    inTransaction_ = true;
}

void Connection::Commit() {
    if (!sqlite3_get_autocommit(handle_)) run(CommitTx);
    inTransaction_ = false;
}

void Connection::Rollback() {
    if (!sqlite3_get_autocommit(handle_)) run(RollbackTx);
    inTransaction_ = false;
}

void Connection::BeginUnit() { run(UnitSavepoint); }
void Connection::EndUnit() { run(UnitRelease); }

void Connection::UndoUnit() noexcept {
    runQuietly(UnitRollbackTo);
    runQuietly(UnitRelease);
    if (inTransaction_ && sqlite3_get_autocommit(handle_)) runQuietly(Begin);
}

// A "commit;" inside a block commits everything pending, the caller's transaction too;
// a caller that still holds its transaction open carries on in a fresh one.
void Connection::commitInsideBlock(bool savepoint) {
    if (savepoint) run(Release);
    if (!sqlite3_get_autocommit(handle_)) run(CommitTx);
    if (inTransaction_) run(Begin);
    if (savepoint) run(Savepoint);
}

void Connection::rollbackInsideBlock(bool savepoint) {
    if (!sqlite3_get_autocommit(handle_)) run(RollbackTx);
    if (inTransaction_) run(Begin);
    if (savepoint) run(Savepoint);
}

// A block whose only statement is one INSERT, UPDATE or DELETE is atomic without a
// savepoint (SQLite undoes a failed statement by itself); the savepoint is most of the cost
// of the one-block-per-line staging inserts. Procedure calls run as SELECT and may write
// several times, so they keep it.
bool Connection::needsSavepoint(const sql::CompiledUnit& unit) {
    int statements = 0;
    for (size_t i = 0; i < unit.translation.steps.size(); ++i) {
        if (unit.translation.steps[i].kind != sql::TranslatedStep::Kind::Sql || !unit.statements[i]) continue;
        if (++statements > 1 || sqlite3_stmt_readonly(unit.statements[i])) return true;
    }
    return false;
}

Result Connection::Execute(const QString& oracleText) { return Execute(oracleText, Params()); }

Result Connection::Execute(const QString& oracleText, const Params& params) {
    return run(oracleText, params, nullptr);
}

void Connection::ExecuteEach(const QString& oracleText, const Params& params, const RowSink& sink) {
    run(oracleText, params, &sink);
}

Result Connection::run(const QString& oracleText, const Params& params, const RowSink* sink) {
    sql::CompiledUnit& unit = engine_->compile(oracleText);
    const sql::Translation& translation = unit.translation;
    const QStringList& names = translation.paramNames;

    // Params built from this very text share the cached name list: match by position.
    const bool positional = params.Count() == names.size()
                            && (names.isEmpty() || params.SourceNames().constData() == names.constData());
    auto paramAt = [&](int i) -> const Param* {
        return positional ? &params[i] : params.FindParam(names[i]);
    };

    // A server function that runs statements from inside a step must not overwrite the
    // texts still bound to the outer statement.
    BindArena nestedArena;
    BindArena& arena = executing_ ? nestedArena : *arena_;
    struct Depth {
        bool& flag;
        bool was;
        ~Depth() { flag = was; }
    } depth{executing_, executing_};
    executing_ = true;

    Result result;
    rowsAffected_ = 0;
    const bool block = translation.isBlock && needsSavepoint(unit);
    if (block) run(Savepoint);
    try {
        for (size_t step = 0; step < translation.steps.size(); ++step) {
            switch (translation.steps[step].kind) {
            case sql::TranslatedStep::Kind::Commit: commitInsideBlock(block); continue;
            case sql::TranslatedStep::Kind::Rollback: rollbackInsideBlock(block); continue;
            case sql::TranslatedStep::Kind::Sql: break;
            }
            sqlite3_stmt* stmt = unit.statements[step];
            if (!stmt) continue; // nothing but comments
            const int bound = std::min<int>(sqlite3_bind_parameter_count(stmt), int(names.size()));
            arena.reset(); // the previous step is reset: its bound texts are free again
            for (int i = 0; i < bound; ++i) bindParam(stmt, i + 1, paramAt(i), arena);
            for (int i = bound; i < sqlite3_bind_parameter_count(stmt); ++i) sqlite3_bind_null(stmt, i + 1);

            // A sink that fails leaves the statement ready for its next use.
            struct ResetOnUnwind {
                sqlite3_stmt* stmt;
                int unwinding = std::uncaught_exceptions();
                ~ResetOnUnwind() { if (std::uncaught_exceptions() > unwinding) sqlite3_reset(stmt); }
            } resetOnUnwind{stmt};
            int rc = sqlite3_step(stmt);
            if (translation.returnsRows) {
                ResultReader reader(stmt, result);
                for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
                    reader.readRow();
                    if (sink) {
                        (*sink)(result.columns, result.rows.back());
                        result.rows.clear();
                    }
                }
                reader.finish();
            } else {
                while (rc == SQLITE_ROW) rc = sqlite3_step(stmt); // a procedure call's NULL
            }
            if (rc != SQLITE_DONE) {
                const QString message = QString::fromUtf8(sqlite3_errmsg(handle_));
                sqlite3_reset(stmt);
                throw Error(message, firstLine(oracleText));
            }
            if (!sqlite3_stmt_readonly(stmt)) rowsAffected_ += sqlite3_changes(handle_);
            sqlite3_reset(stmt);
        }
        if (block) run(Release);
    } catch (...) {
        if (block) {
            runQuietly(RollbackTo);
            runQuietly(Release);
        }
        // Some failures end SQLite's transaction; the caller's one stays marked open.
        if (inTransaction_ && sqlite3_get_autocommit(handle_)) runQuietly(Begin);
        throw;
    }
    return result;
}

QStringList Connection::ParamNames(const QString& oracleText) {
    return engine_->compile(oracleText).translation.paramNames;
}

void Connection::setUserName(const QString& user) { engine_->setUserName(user); }
QString Connection::userName() const { return engine_->userName(); }
void Connection::setClockOffsetSeconds(qint64 seconds) { engine_->setClockOffsetSeconds(seconds); }

} // namespace db
