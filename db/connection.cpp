#include "db/connection.h"

#include "db/error.h"
#include "db/oracle_errors.h"
#include "db/params.h"
#include "db/sql/engine.h"
#include "db/sqlite_values.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <sqlite3.h>

#include <exception>

namespace db {

namespace {

const char* const kControlSql[] = {
    "BEGIN", "BEGIN IMMEDIATE", "COMMIT", "ROLLBACK",
    "SAVEPOINT extrato_block", "RELEASE extrato_block", "ROLLBACK TO extrato_block",
    "SAVEPOINT extrato_unit", "RELEASE extrato_unit", "ROLLBACK TO extrato_unit",
    "SAVEPOINT extrato_txn", "ROLLBACK TO extrato_txn",
};

// The engine's sequence function: a query calling it writes the sequence table.
const QByteArray kNextvalFunction = QByteArrayLiteral("ora_nextval");

QString firstLine(const QString& text) {
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const QStringView t = line.trimmed();
        if (!t.isEmpty()) return t.toString();
    }
    return QString();
}

} // namespace

// SQLite needs to write the file and, for its journal, to create files beside it; without
// either it fails later with a message that names neither.
void Connection::CheckWritable(const QString& path) {
    if (path.isEmpty() || path.startsWith(u':')) return; // in memory
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        throw Error(QStringLiteral("O banco de dados %1 não pode ser aberto: a pasta %2 não existe.")
                        .arg(path, folder.absoluteFilePath()));
    if (file.exists() && !file.isWritable())
        throw Error(QStringLiteral("O banco de dados %1 não pode ser gravado: falta permissão de escrita no arquivo.")
                        .arg(path));
    if (!folder.isWritable())
        throw Error(QStringLiteral("O banco de dados %1 não pode ser gravado: falta permissão de escrita na pasta %2, "
                                   "onde ficam os arquivos de diário do banco (%3-wal e %3-shm).")
                        .arg(path, folder.absoluteFilePath(), file.fileName()));
}

namespace {

bool writesAction(int action) {
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE: return true;
    default: return false;
    }
}

// Journals of statements and of temporary files kept in memory, however large: a statement
// journal is cut back at each statement's end, which SQLite does only to one in memory (a
// commit of a hundred thousand lines inside its unit would otherwise write gigabytes of
// them to disk). Set before SQLite's first use in the process, or not at all.
bool journalsInMemory() {
    static const bool set = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, -1) == SQLITE_OK;
    return set;
}

} // namespace

std::unique_ptr<Connection> Connection::Open(const QString& path) {
    CheckWritable(path);
    // Temporary tables, sorts and intermediate results on disk, in a bounded cache, so that
    // a query over a million staged lines takes the memory of one over ten thousand; where
    // the journals could not be kept in memory, everything temporary stays in memory, as
    // journals on disk cost more than the memory saved. Deleted rows of temporary tables
    // are not overwritten: the file is private and goes with the connection.
    const char* temporaryStorage = journalsInMemory() ? "PRAGMA temp_store=FILE; PRAGMA temp.secure_delete=OFF;"
                                                      : "PRAGMA temp_store=MEMORY;";
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        sqlite3_close(handle);
        throw Error(message + QStringLiteral(": ") + path);
    }
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    char* error = nullptr;
    const QByteArray pragmas = QByteArrayLiteral("PRAGMA foreign_keys=ON; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                                                 "PRAGMA case_sensitive_like=ON;")
                               + temporaryStorage;
    if (sqlite3_exec(handle, pragmas.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const int code = sqlite3_errcode(handle);
        QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(handle));
        sqlite3_free(error);
        sqlite3_close(handle);
        if (code == SQLITE_NOTADB)
            throw Error(QStringLiteral("O arquivo %1 não é um banco de dados.").arg(path));
        throw Error(message + QStringLiteral(": ") + path);
    }
    // The ERP tables' references hold only where the pragma took (it does nothing inside a
    // transaction, nor in a library built without foreign keys).
    sqlite3_stmt* check = nullptr;
    const bool enforced = sqlite3_prepare_v2(handle, "PRAGMA foreign_keys", -1, &check, nullptr) == SQLITE_OK &&
                          sqlite3_step(check) == SQLITE_ROW && sqlite3_column_int(check, 0) == 1;
    sqlite3_finalize(check);
    if (!enforced) {
        sqlite3_close(handle);
        throw Error(QStringLiteral("O banco de dados %1 não garante as chaves estrangeiras nesta conexão.").arg(path));
    }
    return std::unique_ptr<Connection>(new Connection(handle, path));
}

Connection::Connection(sqlite3* handle, const QString& path) : handle_(handle), path_(path) {
    writingFunctions_.insert(kNextvalFunction);
    try {
        engine_ = std::make_unique<sql::Engine>(handle);
        arena_ = std::make_unique<BindArena>();
        for (int c = 0; c < ControlCount; ++c)
            if (sqlite3_prepare_v3(handle, kControlSql[c], -1, SQLITE_PREPARE_PERSISTENT, &control_[c], nullptr) != SQLITE_OK)
                throw Error(QString::fromUtf8(sqlite3_errmsg(handle)), QString::fromLatin1(kControlSql[c]));
        sqlite3_set_authorizer(handle, &Connection::authorize, this);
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
    sqlite3_finalize(lockProbe_);
    sqlite3_close_v2(handle_);
}

void Connection::setBusyTimeoutMs(int ms) {
    busyTimeoutMs_ = ms;
    sqlite3_busy_timeout(handle_, ms);
}

void Connection::DeclareWritingFunction(const QString& sqliteName) { writingFunctions_.insert(sqliteName.toLower().toUtf8()); }

// The failure of the last step, in words a user can act on.
void Connection::fail(const QString& statementLine, sqlite3_stmt* failed) {
    const int code = sqlite3_extended_errcode(handle_);
    const QString message = QString::fromUtf8(sqlite3_errmsg(handle_));
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw Error(QStringLiteral("O banco de dados %1 está ocupado por outra gravação há mais de %2 segundos. "
                                   "Tente novamente.")
                        .arg(path_)
                        .arg(busyTimeoutMs_ / 1000),
                    statementLine);
    case SQLITE_READONLY:
        CheckWritable(path_);
        throw Error(QStringLiteral("O banco de dados %1 não pode ser gravado (%2).").arg(path_, message), statementLine);
    default:
        throw Error(oracleMessage(message, writeKindOf(failed ? sqlite3_sql(failed) : nullptr)), statementLine);
    }
}

void Connection::run(Control c) {
    sqlite3_stmt* s = control_[c];
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) fail(QString::fromLatin1(kControlSql[c]));
}

void Connection::runQuietly(Control c) noexcept {
    sqlite3_step(control_[c]);
    sqlite3_reset(control_[c]);
}

// Every transaction opens with a savepoint, so that undoing it can keep the write lock
// (see rollbackKeepingSequences).
void Connection::begin(Control c) {
    run(c);
    run(TxnSavepoint);
}

void Connection::beginQuietly() noexcept {
    runQuietly(Begin);
    runQuietly(TxnSavepoint);
}

// Undoes the whole transaction of a writer that took sequence values without letting the
// file go: back to the transaction's start, the sequences moved past what it took, and only
// that committed. A plain rollback would show the sequences' old values to any session
// that writes before they are moved again, and it would give the same keys out. False when
// that is not the case here; the caller rolls back as usual.
bool Connection::rollbackKeepingSequences() noexcept {
    if (!sequencesTaken_ || sqlite3_txn_state(handle_, "main") != SQLITE_TXN_WRITE) return false;
    sqlite3_stmt* back = control_[TxnRollbackTo];
    const int rc = sqlite3_step(back);
    sqlite3_reset(back);
    if (rc != SQLITE_DONE) return false;
    keepSequencesPast();
    runQuietly(CommitTx);
    if (!sqlite3_get_autocommit(handle_)) return false;
    sequencesTaken_ = false;
    return true;
}

// ---- transactions ----

void Connection::StartTransaction() {
    if (inTransaction_) throw Error(QStringLiteral("A transaction is already active"));
    if (sqlite3_get_autocommit(handle_)) begin(Begin);
    inTransaction_ = true;
}

void Connection::Commit() {
    if (!sqlite3_get_autocommit(handle_)) run(CommitTx);
    inTransaction_ = false;
    unitDepth_ = 0;
    unitOwnsTransaction_ = false;
    sequencesTaken_ = false;
}

void Connection::Rollback() {
    if (!sqlite3_get_autocommit(handle_) && !rollbackKeepingSequences()) run(RollbackTx);
    inTransaction_ = false;
    unitDepth_ = 0;
    unitOwnsTransaction_ = false;
    keepSequencesPast();
}

void Connection::BeginWriting() {
    if (executing_) throw Error(QStringLiteral("BeginWriting inside a running statement"));
    if (sqlite3_get_autocommit(handle_)) throw Error(QStringLiteral("BeginWriting outside a transaction"));
    becomeWriter();
}

// Outside any transaction a unit is one of its own; inside one, a savepoint.
void Connection::BeginUnit() {
    if (sqlite3_get_autocommit(handle_)) {
        begin(Begin);
        unitOwnsTransaction_ = true;
        unitDepth_ = 1;
        return;
    }
    if (unitDepth_ == 0) unitStartedAsWriter_ = sqlite3_txn_state(handle_, "main") == SQLITE_TXN_WRITE;
    run(UnitSavepoint);
    ++unitDepth_;
}

void Connection::EndUnit() {
    if (unitDepth_ == 0) return; // a "commit;" inside the unit ended it already
    if (--unitDepth_ == 0 && unitOwnsTransaction_) {
        unitOwnsTransaction_ = false;
        if (!sqlite3_get_autocommit(handle_)) run(CommitTx);
        sequencesTaken_ = false;
        return;
    }
    run(UnitRelease);
}

void Connection::UndoUnit() noexcept {
    if (unitDepth_ == 0) return;
    if (--unitDepth_ == 0 && unitOwnsTransaction_) {
        unitOwnsTransaction_ = false;
        if (!sqlite3_get_autocommit(handle_) && !rollbackKeepingSequences()) runQuietly(RollbackTx);
    } else {
        runQuietly(UnitRollbackTo);
        runQuietly(UnitRelease);
        if (unitDepth_ == 0) {
            keepSequencesPast();
            stopWritingIfNothingShared(unitStartedAsWriter_);
        }
    }
    if (inTransaction_ && sqlite3_get_autocommit(handle_)) beginQuietly();
    keepSequencesPast();
}

// ---- writers ----

// What a compiled text writes, found once by preparing its steps again with the authorizer
// listening: a write to a table outside the temp schema, or a call of a writing function.
int Connection::classify(sql::CompiledUnit& unit) {
    if (unit.writeFlags >= 0) return unit.writeFlags;
    int flags = 0;
    classifying_ = &flags;
    for (const sql::TranslatedStep& step : unit.translation.steps) {
        if (step.kind != sql::TranslatedStep::Kind::Sql) continue;
        const QByteArray sql = step.sql.toUtf8();
        sqlite3_stmt* probe = nullptr;
        sqlite3_prepare_v2(handle_, sql.constData(), int(sql.size()), &probe, nullptr);
        sqlite3_finalize(probe);
    }
    classifying_ = nullptr;
    unit.writeFlags = flags;
    return flags;
}

int Connection::authorize(void* self, int action, const char* a1, const char* a2, const char* database, const char*) {
    auto* c = static_cast<Connection*>(self);
    if (!c->classifying_) return SQLITE_OK;
    int& flags = *c->classifying_;
    if (action == SQLITE_FUNCTION && a2) {
        const QByteArray name = QByteArray(a2).toLower();
        if (c->writingFunctions_.contains(name)) flags |= WritesShared;
        if (name == kNextvalFunction) flags |= TakesSequenceValues;
    } else if (action == SQLITE_ALTER_TABLE) {
        if (a1 && std::strcmp(a1, "temp") != 0) flags |= WritesShared;
    } else if (writesAction(action) && database && std::strcmp(database, "temp") != 0) {
        flags |= WritesShared;
    }
    return SQLITE_OK;
}

// Makes this connection the file's writer before a statement that writes the shared
// tables. Returns true when it began a transaction that the statement's end must close.
bool Connection::becomeWriter() {
    if (sqlite3_txn_state(handle_, "main") == SQLITE_TXN_WRITE) return false;
    if (sqlite3_get_autocommit(handle_)) {
        begin(BeginImmediate); // waits its turn
        return !inTransaction_;
    }
    if (!takeWriteLockInPlace()) restartAsWriter();
    return false;
}

// An empty delete opens a write transaction on the main schema. When the transaction has
// not read the shared tables yet, SQLite waits for the lock as for any first write; after
// a read it cannot wait (the snapshot may be overtaken) and answers busy at once.
bool Connection::takeWriteLockInPlace() {
    if (!lockProbe_) {
        sqlite3_stmt* find = nullptr;
        sqlite3_prepare_v2(handle_,
                           "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' LIMIT 1",
                           -1, &find, nullptr);
        QByteArray table;
        if (find && sqlite3_step(find) == SQLITE_ROW)
            table = reinterpret_cast<const char*>(sqlite3_column_text(find, 0));
        sqlite3_finalize(find);
        if (table.isEmpty()) return true; // nothing shared to write to: the statement fails by itself
        const QByteArray sql = "DELETE FROM main.\"" + table.replace('"', "\"\"") + "\" WHERE 0";
        if (sqlite3_prepare_v3(handle_, sql.constData(), -1, SQLITE_PREPARE_PERSISTENT, &lockProbe_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(lockProbe_);
            lockProbe_ = nullptr;
            return false;
        }
    }
    const int rc = sqlite3_step(lockProbe_);
    sqlite3_reset(lockProbe_);
    return rc == SQLITE_DONE;
}

// The transaction read the shared tables on a snapshot that another writer has overtaken.
// What it did so far wrote nothing shared (only private temporary rows), so it is committed;
// the transaction goes on as the writer, on a fresh snapshot, with its open units.
void Connection::restartAsWriter() {
    run(CommitTx);
    begin(BeginImmediate);
    const int savepoints = unitDepth_ - (unitOwnsTransaction_ ? 1 : 0);
    for (int i = 0; i < savepoints; ++i) run(UnitSavepoint);
}

// After a "commit;" or "rollback;" inside a block: the caller's transaction goes on in a
// new one, as the writer when the rest of the block writes.
void Connection::carryOn(bool asWriter) {
    if (asWriter) begin(BeginImmediate);
    else if (inTransaction_) begin(Begin);
}

// Sequence values are never given back (as on the server): when the transaction that took
// them is undone, the sequences are moved past them again, so that neither this session nor
// another one hands them out a second time.
void Connection::keepSequencesPast() noexcept {
    if (!sequencesTaken_) return;
    const auto& values = engine_->sequenceValues();
    if (values.empty()) return;
    const bool ownTransaction = sqlite3_get_autocommit(handle_);
    try {
        if (ownTransaction) run(BeginImmediate);
        else if (sqlite3_txn_state(handle_, "main") != SQLITE_TXN_WRITE && !takeWriteLockInPlace()) return;
        sqlite3_stmt* keep = nullptr;
        sqlite3_prepare_v2(handle_, "UPDATE ora_sequence SET last_value = max(last_value, ?1) WHERE name = ?2", -1, &keep,
                           nullptr);
        for (const auto& [name, value] : values) {
            if (!keep) break;
            sqlite3_bind_int64(keep, 1, value);
            sqlite3_bind_text(keep, 2, name.c_str(), int(name.size()), SQLITE_STATIC);
            sqlite3_step(keep);
            sqlite3_reset(keep);
        }
        sqlite3_finalize(keep);
        if (ownTransaction) {
            run(CommitTx);
            sequencesTaken_ = false;
        }
    } catch (const Error&) {
        if (ownTransaction && !sqlite3_get_autocommit(handle_)) runQuietly(RollbackTx);
    }
}

// Work that made the transaction the writer has been undone, and it wrote nothing shared
// before: it lets the file go (committing only its private rows and the sequences' advance)
// and carries on as a reader, so that nobody waits for it while its user reads the error.
void Connection::stopWritingIfNothingShared(bool wasWriterBefore) noexcept {
    if (wasWriterBefore || !inTransaction_ || unitDepth_ > 0 || sqlite3_get_autocommit(handle_)) return;
    if (sqlite3_txn_state(handle_, "main") != SQLITE_TXN_WRITE) return;
    runQuietly(CommitTx);
    sequencesTaken_ = false;
    beginQuietly();
}

// ---- blocks ----

// A "commit;" inside a block commits everything pending, the caller's transaction too;
// a caller that still holds its transaction open carries on in a fresh one. Open units
// end with it, as savepoints do on the server.
void Connection::commitInsideBlock(bool savepoint, bool writer) {
    if (savepoint) run(Release);
    if (!sqlite3_get_autocommit(handle_)) run(CommitTx);
    sequencesTaken_ = false;
    unitDepth_ = 0;
    unitOwnsTransaction_ = false;
    carryOn(writer);
    if (savepoint) run(Savepoint);
}

void Connection::rollbackInsideBlock(bool savepoint, bool writer) {
    if (!sqlite3_get_autocommit(handle_) && !rollbackKeepingSequences()) run(RollbackTx);
    unitDepth_ = 0;
    unitOwnsTransaction_ = false;
    keepSequencesPast();
    carryOn(writer);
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

// ---- execution ----

Result Connection::Execute(const QString& oracleText) { return Execute(oracleText, Params()); }

Result Connection::Execute(const QString& oracleText, const Params& params) {
    return executeText(oracleText, params, nullptr);
}

void Connection::ExecuteEach(const QString& oracleText, const Params& params, const RowSink& sink) {
    executeText(oracleText, params, &sink);
}

Result Connection::executeText(const QString& oracleText, const Params& params, const RowSink* sink,
                               Keeping* keeping) {
    sql::CompiledUnit& untyped = engine_->compile(oracleText);
    const QStringList& names = untyped.translation.paramNames;

    // Params built from this very text share the cached name list: match by position.
    const bool positional = params.Count() == names.size()
                            && (names.isEmpty() || params.SourceNames().constData() == names.constData());
    auto paramAt = [&](int i) -> const Param* {
        return positional ? &params[i] : params.FindParam(names[i]);
    };
    // Every name the text uses is bound, and the binds' types choose the translation.
    std::string types(size_t(names.size()), 'U');
    for (int i = 0; i < int(names.size()); ++i) {
        const Param* p = paramAt(i);
        if (!p || !p->Bound())
            throw Error(QStringLiteral("ORA-01008: not all variables bound (:%1)").arg(names[i]), firstLine(oracleText));
        types[size_t(i)] = paramTypeLetter(*p);
    }
    sql::CompiledUnit& unit = engine_->variant(untyped, oracleText, types);
    const sql::Translation& translation = unit.translation;

    // A server function that runs statements from inside a step must not overwrite the
    // texts still bound to the outer statement; its statements run inside the outer one's
    // transaction, which has already taken what it writes.
    const bool outermost = !executing_;
    BindArena nestedArena;
    BindArena& arena = outermost ? *arena_ : nestedArena;
    struct Depth {
        bool& flag;
        bool was;
        ~Depth() { flag = was; }
    } depth{executing_, executing_};
    executing_ = true;

    const int flags = classify(unit);
    const bool writer = outermost && (flags & WritesShared);
    const bool wasWriter = sqlite3_txn_state(handle_, "main") == SQLITE_TXN_WRITE;
    bool ownTransaction = false; // begun here for a writer outside any transaction

    // After a "commit;" inside the block, whether statements that write follow it.
    const auto writesLater = [&](size_t step) {
        if (!writer) return false;
        for (size_t i = step + 1; i < translation.steps.size(); ++i)
            if (translation.steps[i].kind == sql::TranslatedStep::Kind::Sql && unit.statements[i]) return true;
        return false;
    };

    Result result;
    rowsAffected_ = 0;
    countsRows_ = false;
    writesShared_ = flags & WritesShared;
    const bool block = translation.isBlock && needsSavepoint(unit);
    bool blockOpen = false;
    // Only a single query's rows are kept.
    if (keeping && (block || !translation.returnsRows || translation.steps.size() != 1)) keeping = nullptr;
    try {
        if (writer) ownTransaction = becomeWriter();
        // Inside a statement (a row sink, a server function) the lock can only be taken
        // where the statement has not read the shared tables; else it is BeginWriting's.
        else if (!outermost && (flags & WritesShared) && !wasWriter && !sqlite3_get_autocommit(handle_))
            takeWriteLockInPlace();
        if (flags & TakesSequenceValues) sequencesTaken_ = true;
        if (block) {
            run(Savepoint);
            blockOpen = true;
        }
        for (size_t step = 0; step < translation.steps.size(); ++step) {
            switch (translation.steps[step].kind) {
            case sql::TranslatedStep::Kind::Commit: commitInsideBlock(block, writesLater(step)); continue;
            case sql::TranslatedStep::Kind::Rollback: rollbackInsideBlock(block, writesLater(step)); continue;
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
            if (keeping) keepingStart(*keeping, stmt);
            int rc = sqlite3_step(stmt);
            if (translation.returnsRows) {
                ResultReader reader(stmt, result);
                for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
                    if (keeping) keepingRow(*keeping, stmt);
                    reader.readRow();
                    if (sink) {
                        const bool more = (*sink)(result.columns, result.rows.back());
                        result.rows.clear();
                        if (!more) {
                            rc = SQLITE_DONE; // the rest is not wanted
                            break;
                        }
                    }
                }
                reader.finish();
            } else {
                while (rc == SQLITE_ROW) rc = sqlite3_step(stmt); // a procedure call's NULL
            }
            if (rc != SQLITE_DONE) {
                sqlite3_reset(stmt);
                fail(firstLine(oracleText), stmt);
            }
            if (!sqlite3_stmt_readonly(stmt)) {
                rowsAffected_ += sqlite3_changes(handle_);
                countsRows_ = true;
            }
            sqlite3_reset(stmt);
        }
        if (block) run(Release);
        blockOpen = false;
        if (ownTransaction && !sqlite3_get_autocommit(handle_)) {
            run(CommitTx);
            sequencesTaken_ = false;
        }
    } catch (...) {
        if (blockOpen && !sqlite3_get_autocommit(handle_)) {
            runQuietly(RollbackTo);
            runQuietly(Release);
        }
        if (ownTransaction && !sqlite3_get_autocommit(handle_) && !rollbackKeepingSequences()) runQuietly(RollbackTx);
        // Some failures end SQLite's transaction; the caller's one stays marked open.
        if (inTransaction_ && sqlite3_get_autocommit(handle_)) {
            unitDepth_ = 0;
            unitOwnsTransaction_ = false;
        }
        if (outermost) {
            keepSequencesPast();
            stopWritingIfNothingShared(wasWriter);
        }
        if (inTransaction_ && sqlite3_get_autocommit(handle_)) beginQuietly();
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
