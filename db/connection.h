#pragma once
// An open SQLite file with its dialect engine: the one execution path of every statement.
//
// Several people work on one file at once, each through a connection of their own process.
// The connection behaves like a session of a multi-user server for them:
// - reading never waits and, outside a transaction that has written, sees what others
//   committed;
// - a transaction becomes the writer at its first statement that writes the shared tables
//   (the file's main schema): it waits its turn for the file's write lock (up to the busy
//   timeout) and keeps it until it commits or rolls back. Statements that only write the
//   connection's own temporary tables never take it, so a transaction that stages data
//   and waits for a person holds no lock on anybody;
// - a writer always starts from what others committed last: when the transaction read the
//   shared tables on a snapshot that others have overtaken since, the part before its first
//   shared write (reads and private temporary rows only) is committed and the transaction
//   carries on as the writer on a fresh snapshot;
// - work that made a transaction the writer and failed (a statement, a unit) lets the file
//   go again when nothing shared was written before it;
// - sequence values are never handed out twice, also when the transaction that took them
//   rolls back.
#include "db/data_type.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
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

// Rows of one query that a connection kept in a temporary table of its own while it handed
// them over (Connection::ExecuteEachKeeping), and what the database looked like then.
struct KeptRows {
    const void* connection = nullptr;
    QString table;         // SQLite name in the temp schema, new for every keeping
    QString text;          // the query and the values bound to it
    QVariantList values;
    std::vector<Column> columns;
    qint64 rows = 0;
    qint64 totalChanges = 0; // rows this connection had changed when the rows were kept
    qint64 dataVersion = 0;  // what other connections had committed by then
};

class Connection {
public:
    // How long a writer waits for another one to finish: long enough for the other person's
    // save to end, short enough that a hung process is reported.
    static constexpr int kBusyTimeoutMs = 60000;

    // Creates the file when absent. Throws db::Error, with a clear message when the file or
    // its folder cannot be written (SQLite needs both for its journal).
    static std::unique_ptr<Connection> Open(const QString& path);
    // Throws db::Error naming the file and what is missing when SQLite could not write the
    // file at path, or create it and its journal files in its folder.
    static void CheckWritable(const QString& path);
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

    // Makes the open transaction the file's writer now, waiting its turn, for work that
    // writes while it reads: a statement run for each row that a query hands over cannot
    // wait for the lock, as the query holds the file's state it started from.
    void BeginWriting();

    // Groups several executions into one all-or-nothing unit inside whatever transaction
    // is open (or none): EndUnit keeps their work, UndoUnit takes it back.
    void BeginUnit();
    void EndUnit();
    void UndoUnit() noexcept;

    // Compiles through the engine's cache, binds by name and runs every step. A PL/SQL block
    // is atomic up to its last "commit;". Throws db::Error with the database's message (in
    // Oracle's words for the rules a table enforces) and the statement's first line.
    Result Execute(const QString& oracleText, const Params& params);
    Result Execute(const QString& oracleText);
    // The same for a query whose rows are handed over one at a time as they are read and
    // not kept, so a query of any size runs in the same memory. The sink may run other
    // statements on this connection (not this same text); it returns false to stop reading.
    using RowSink = std::function<bool(const std::vector<Column>& columns, const std::vector<QVariant>& row)>;
    void ExecuteEach(const QString& oracleText, const Params& params, const RowSink& sink);
    // ExecuteEach that also keeps every row it hands over in a temporary table of this
    // connection (one at a time: keeping again drops the previous one). Returns nothing when
    // the sink stopped early or the text is not a single query.
    std::shared_ptr<const KeptRows> ExecuteEachKeeping(const QString& oracleText, const Params& params,
                                                       const RowSink& sink);
    // Hands the kept rows over again, read from their table, typed and in the order the
    // query gave them, when they are still the answer of the same text and values: no other
    // connection committed since, this one changed no row since, and no rollback took them
    // back. Otherwise hands nothing and returns false: the caller runs the query. Call it
    // where the rows matter for a write (after BeginWriting): others cannot commit from there.
    bool ReplayKept(const KeptRows& kept, const QString& oracleText, const Params& params, const RowSink& sink);
    // Drops the kept rows' table.
    void ForgetKept() noexcept;

    // Fills, a piece at a time from `source`, the blob that a statement of this writing
    // transaction stored as zeros (Param::AsZeroBlob) in `column` of the row of `table`
    // whose `keyColumn` is `key` (Oracle names: TAVRO_FIN.EXTRATO_BANCARIO). The source
    // must hold exactly the blob's size from where it stands.
    void WriteBlob(const QString& table, const QString& column, const QString& keyColumn, double key,
                   QIODevice& source);
    int RowsAffected() const { return rowsAffected_; }
    // Whether the last Execute ran an INSERT, UPDATE or DELETE of its own, so that
    // RowsAffected says what it touched (a procedure call writes without telling).
    bool CountsRows() const { return countsRows_; }
    // Whether the last Execute's text writes the file's shared tables (not only this
    // connection's temporary ones), which other sessions may have changed meanwhile.
    bool WritesSharedTables() const { return writesShared_; }

    // Distinct parameter names of a text, first appearance first; cached with the
    // compiled text, so building Params for a known text costs no lexing.
    QStringList ParamNames(const QString& oracleText);

    void setUserName(const QString& user);
    QString userName() const;
    void setClockOffsetSeconds(qint64 seconds);

    // A server function (SQLite name) that writes the shared tables from inside a query:
    // a statement calling it becomes a writer before it starts.
    void DeclareWritingFunction(const QString& sqliteName);
    void setBusyTimeoutMs(int ms);
    int busyTimeoutMs() const { return busyTimeoutMs_; }

private:
    Connection(sqlite3* handle, const QString& path);

    enum Control { Begin, BeginImmediate, CommitTx, RollbackTx, Savepoint, Release, RollbackTo,
                   UnitSavepoint, UnitRelease, UnitRollbackTo, TxnSavepoint, TxnRollbackTo, ControlCount };
    void run(Control c);
    void runQuietly(Control c) noexcept;
    void begin(Control c);
    void beginQuietly() noexcept;
    bool rollbackKeepingSequences() noexcept;
    [[noreturn]] void fail(const QString& statementLine, sqlite3_stmt* failed = nullptr);

    // Writers (see the top of this file).
    enum WriteFlag { WritesShared = 1, TakesSequenceValues = 2 };
    int classify(sql::CompiledUnit& unit);
    bool becomeWriter();
    bool takeWriteLockInPlace();
    void restartAsWriter();
    void carryOn(bool asWriter);
    void keepSequencesPast() noexcept;
    void stopWritingIfNothingShared(bool wasWriterBefore) noexcept;
    static int authorize(void* self, int action, const char* a1, const char* a2, const char* database, const char*);

    void commitInsideBlock(bool savepoint, bool writer);
    void rollbackInsideBlock(bool savepoint, bool writer);
    static bool needsSavepoint(const sql::CompiledUnit& unit);
    class Keeping; // connection_kept.cpp
    void keepingStart(Keeping& keeping, sqlite3_stmt* query);
    static void keepingRow(Keeping& keeping, sqlite3_stmt* query);
    Result executeText(const QString& oracleText, const Params& params, const RowSink* sink,
                       Keeping* keeping = nullptr);
    qint64 dataVersion();

    sqlite3* handle_ = nullptr;
    QString path_;
    std::unique_ptr<sql::Engine> engine_;
    std::unique_ptr<BindArena> arena_;
    sqlite3_stmt* control_[ControlCount] = {};
    bool inTransaction_ = false;
    bool executing_ = false;
    int rowsAffected_ = 0;
    bool countsRows_ = false;
    bool writesShared_ = false;

    int busyTimeoutMs_ = kBusyTimeoutMs;
    QSet<QByteArray> writingFunctions_;
    int* classifying_ = nullptr; // WriteFlags that authorize() adds to while set
    sqlite3_stmt* lockProbe_ = nullptr;
    int unitDepth_ = 0;
    bool unitOwnsTransaction_ = false; // the outermost unit began the SQLite transaction
    bool unitStartedAsWriter_ = false; // the transaction was the writer when it began
    bool sequencesTaken_ = false;      // a NEXTVAL ran since the last commit
    QString keptTable_;                // the temp table of the last kept rows, if any
};

} // namespace db
