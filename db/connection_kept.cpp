// Rows of a query kept in a temporary table of the connection, so that a second pass over
// them (a commit after its validation) need not run the query again while nothing it reads
// has changed.
#include "db/connection.h"

#include "db/error.h"
#include "db/params.h"
#include "db/sqlite_values.h"

#include <sqlite3.h>

#include <atomic>

namespace db {

namespace {

constexpr char kPrefix[] = "extrato_kept_";

std::atomic<quint64> nextTable{1};

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
    bool prepare(sqlite3* handle, const QByteArray& sql)
    {
        return sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &stmt, nullptr) == SQLITE_OK;
    }
};

void exec(sqlite3* handle, const QByteArray& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(handle, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(handle));
        sqlite3_free(error);
        throw Error(message, QString::fromUtf8(sql.left(80)));
    }
}

QVariantList valuesOf(const Params& params)
{
    QVariantList values;
    for (int i = 0; i < params.Count(); ++i)
        values << (params[i].IsNull() ? QVariant() : params[i].Value());
    return values;
}

} // namespace

class Connection::Keeping {
public:
    ~Keeping() { sqlite3_finalize(insert); }
    QString table;
    sqlite3_stmt* insert = nullptr;
    int columns = 0;
    qint64 rows = 0;
    bool done = false;
};

qint64 Connection::dataVersion()
{
    Statement pragma;
    if (!pragma.prepare(handle_, "PRAGMA data_version") || sqlite3_step(pragma.stmt) != SQLITE_ROW)
        fail(QStringLiteral("PRAGMA data_version"));
    return sqlite3_column_int64(pragma.stmt, 0);
}

void Connection::keepingStart(Keeping& keeping, sqlite3_stmt* query)
{
    ForgetKept();
    keeping.table = QLatin1String(kPrefix) + QString::number(nextTable++);
    keeping.columns = sqlite3_column_count(query);
    // Columns without a type: every value is stored as the query gave it.
    QByteArray columns, marks;
    for (int i = 0; i < keeping.columns; ++i) {
        columns += (i ? ", c" : "c") + QByteArray::number(i);
        marks += i ? ", ?" : "?";
    }
    const QByteArray name = "temp.\"" + keeping.table.toUtf8() + '"';
    exec(handle_, "CREATE TABLE " + name + " (" + columns + ")");
    keptTable_ = keeping.table;
    const QByteArray insert = "INSERT INTO " + name + " VALUES (" + marks + ")";
    if (sqlite3_prepare_v2(handle_, insert.constData(), int(insert.size()), &keeping.insert, nullptr) != SQLITE_OK)
        fail(QString::fromUtf8(insert));
}

void Connection::keepingRow(Keeping& keeping, sqlite3_stmt* query)
{
    for (int i = 0; i < keeping.columns; ++i)
        sqlite3_bind_value(keeping.insert, i + 1, sqlite3_column_value(query, i));
    const int rc = sqlite3_step(keeping.insert);
    sqlite3_reset(keeping.insert);
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("INSERT INTO temp.") + keeping.table, keeping.insert);
    ++keeping.rows;
}

void Connection::keepingDone(Keeping& keeping) { keeping.done = true; }

std::shared_ptr<const KeptRows> Connection::ExecuteEachKeeping(const QString& oracleText, const Params& params,
                                                               const RowSink& sink)
{
    // Another connection's commit between the two readings may or may not be in the rows.
    const qint64 versionBefore = dataVersion();
    Keeping keeping;
    Result result;
    try {
        result = executeText(oracleText, params, &sink, &keeping);
    } catch (...) {
        ForgetKept();
        throw;
    }
    if (!keeping.done || dataVersion() != versionBefore) {
        ForgetKept();
        return nullptr;
    }
    auto kept = std::make_shared<KeptRows>();
    kept->connection = this;
    kept->table = keeping.table;
    kept->text = oracleText;
    kept->values = valuesOf(params);
    kept->columns = result.columns;
    kept->rows = keeping.rows;
    kept->totalChanges = sqlite3_total_changes64(handle_);
    kept->dataVersion = versionBefore;
    return kept;
}

bool Connection::ReplayKept(const KeptRows& kept, const QString& oracleText, const Params& params,
                            const RowSink& sink)
{
    if (kept.connection != this || kept.table != keptTable_ || kept.text != oracleText
        || kept.values != valuesOf(params) || kept.totalChanges != sqlite3_total_changes64(handle_)
        || kept.dataVersion != dataVersion())
        return false;
    const QByteArray name = "temp.\"" + kept.table.toUtf8() + '"';
    // A rollback since takes the table or some of its rows back.
    Statement count;
    if (!count.prepare(handle_, "SELECT count(*) FROM " + name) || sqlite3_step(count.stmt) != SQLITE_ROW
        || sqlite3_column_int64(count.stmt, 0) != kept.rows)
        return false;

    Statement rows;
    if (!rows.prepare(handle_, "SELECT * FROM " + name + " ORDER BY rowid"))
        return false;
    Result result;
    ResultReader reader(rows.stmt, result, kept.columns);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
        reader.readRow();
        const bool more = sink(result.columns, result.rows.back());
        result.rows.clear();
        if (!more)
            return true;
    }
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("SELECT * FROM temp.") + kept.table, rows.stmt);
    return true;
}

void Connection::ForgetKept() noexcept
{
    if (keptTable_.isEmpty())
        return;
    const QByteArray drop = "DROP TABLE IF EXISTS temp.\"" + keptTable_.toUtf8() + '"';
    sqlite3_exec(handle_, drop.constData(), nullptr, nullptr, nullptr);
    keptTable_.clear();
}

} // namespace db
