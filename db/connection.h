#pragma once
// An open SQLite file with its dialect engine: the one execution path of every statement.
#include "db/data_type.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

namespace sql {
class Engine;
struct CompiledUnit;
}
class Params;
class BindArena;

struct Column {
    QString name;             // as the query spells it
    db::DataType type = ftString;
    int displayWidth = 0;     // declared text size, 0 when unknown
};

// The rows of a query, already typed (see Connection::Execute).
struct Result {
    std::vector<Column> columns;
    std::vector<std::vector<QVariant>> rows;
};

class Connection {
public:
    // Creates the file when absent. Throws db::Error.
    static std::unique_ptr<Connection> Open(const QString& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return handle_; }
    sql::Engine& engine() { return *engine_; }
    const QString& path() const { return path_; }

    // Outside a transaction every statement commits at once.
    void StartTransaction();
    void Commit();   // nothing to do without a transaction
    void Rollback(); // nothing to do without a transaction
    bool InTransaction() const { return inTransaction_; }

    // Groups several executions into one all-or-nothing unit inside whatever transaction
    // is open (or none): EndUnit keeps their work, UndoUnit takes it back.
    void BeginUnit();
    void EndUnit();
    void UndoUnit() noexcept;

    // Compiles through the engine's cache, binds by name and runs every step. A PL/SQL block
    // is atomic up to its last "commit;". Throws db::Error with the database's message and
    // the statement's first line.
    Result Execute(const QString& oracleText, const Params& params);
    Result Execute(const QString& oracleText);
    // The same for a query whose rows are handed over one at a time as they are read and
    // not kept, so a query of any size runs in the same memory. The sink may run other
    // statements on this connection (not this same text).
    using RowSink = std::function<void(const std::vector<Column>& columns, const std::vector<QVariant>& row)>;
    void ExecuteEach(const QString& oracleText, const Params& params, const RowSink& sink);
    int RowsAffected() const { return rowsAffected_; }

    // Distinct parameter names of a text, first appearance first; cached with the
    // compiled text, so building Params for a known text costs no lexing.
    QStringList ParamNames(const QString& oracleText);

    void setUserName(const QString& user);
    QString userName() const;
    void setClockOffsetSeconds(qint64 seconds);

private:
    Connection(sqlite3* handle, const QString& path);

    enum Control { Begin, CommitTx, RollbackTx, Savepoint, Release, RollbackTo,
                   UnitSavepoint, UnitRelease, UnitRollbackTo, ControlCount };
    void run(Control c);
    void runQuietly(Control c) noexcept;
    void commitInsideBlock(bool savepoint);
    void rollbackInsideBlock(bool savepoint);
    static bool needsSavepoint(const sql::CompiledUnit& unit);
    Result run(const QString& oracleText, const Params& params, const RowSink* sink);

    sqlite3* handle_ = nullptr;
    QString path_;
    std::unique_ptr<sql::Engine> engine_;
    std::unique_ptr<BindArena> arena_;
    sqlite3_stmt* control_[ControlCount] = {};
    bool inTransaction_ = false;
    bool executing_ = false;
    int rowsAffected_ = 0;
};

} // namespace db
