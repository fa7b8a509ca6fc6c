// Rows of a query kept in a temporary table of the connection, so that a second pass over
// them (a commit after its validation) need not run the query again while nothing it reads
// has changed.
#include "db/connection.h"

#include "db/params.h"
#include "db/sqlite_statement.h"
#include "db/sqlite_values.h"

#include <sqlite3.h>

#include <atomic>
#include <memory>

namespace db {

namespace {

std::atomic<quint64> nextTable{1};

QByteArray tempName(const QString& table) { return "temp.\"" + table.toUtf8() + '"'; }

QVariantList valuesOf(const Params& params)
{
    QVariantList values;
    for (int i = 0; i < params.Count(); ++i)
        values << (params[i].IsNull() ? QVariant() : params[i].Value());
    return values;
}

} // namespace

// What the row loop of executeText needs while it keeps a query's rows.
class Connection::Keeping {
public:
    QString table; // empty when the text was not a single query
    std::unique_ptr<SqliteStatement> insert;
    int columns = 0;
};

qint64 Connection::dataVersion()
{
    SqliteStatement pragma(handle_, "PRAGMA data_version");
    pragma.step();
    return pragma.int64(0);
}

void Connection::keepingStart(Keeping& keeping, sqlite3_stmt* query)
{
    ForgetKept();
    keeping.table = QStringLiteral("extrato_kept_") + QString::number(nextTable++);
    keeping.columns = sqlite3_column_count(query);
    // Columns without a type: every value is stored as the query gave it.
    QByteArray columns, marks;
    for (int i = 0; i < keeping.columns; ++i) {
        columns += (i ? ", c" : "c") + QByteArray::number(i);
        marks += i ? ", ?" : "?";
    }
    const QByteArray name = tempName(keeping.table);
    const QByteArray create = "CREATE TABLE " + name + " (" + columns + ")";
    execSql(handle_, create.constData());
    keptTable_ = keeping.table;
    const QByteArray insert = "INSERT INTO " + name + " VALUES (" + marks + ")";
    keeping.insert = std::make_unique<SqliteStatement>(handle_, insert.constData());
}

void Connection::keepingRow(Keeping& keeping, sqlite3_stmt* query)
{
    for (int i = 0; i < keeping.columns; ++i)
        keeping.insert->bindValue(i + 1, sqlite3_column_value(query, i));
    keeping.insert->run();
}

std::shared_ptr<const KeptRows> Connection::ExecuteEachKeeping(const QString& oracleText, const Params& params,
                                                               const RowSink& sink)
{
    // Another connection's commit between the two readings may or may not be in the rows.
    const qint64 versionBefore = dataVersion();
    Keeping keeping;
    qint64 rows = 0;
    bool stopped = false;
    const RowSink counting = [&](const std::vector<Column>& columns, const std::vector<QVariant>& row) {
        ++rows;
        stopped = !sink(columns, row);
        return !stopped;
    };
    Result result;
    try {
        result = executeText(oracleText, params, &counting, &keeping);
    } catch (...) {
        ForgetKept();
        throw;
    }
    if (keeping.table.isEmpty() || stopped || dataVersion() != versionBefore) {
        ForgetKept();
        return nullptr;
    }
    auto kept = std::make_shared<KeptRows>();
    kept->connection = this;
    kept->table = keeping.table;
    kept->text = oracleText;
    kept->values = valuesOf(params);
    kept->columns = result.columns;
    kept->rows = rows;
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
    // A rollback since takes the table or some of its rows back.
    SqliteStatement exists(handle_, "SELECT count(*) FROM sqlite_temp_master WHERE type = 'table' AND name = ?1");
    exists.bind(1, kept.table).step();
    if (exists.int64(0) == 0)
        return false;
    const QByteArray name = tempName(kept.table);
    const QByteArray countText = "SELECT count(*) FROM " + name;
    SqliteStatement count(handle_, countText.constData());
    count.step();
    if (count.int64(0) != kept.rows)
        return false;

    const QByteArray rowsText = "SELECT * FROM " + name + " ORDER BY rowid";
    SqliteStatement rows(handle_, rowsText.constData());
    Result result;
    ResultReader reader(rows.get(), result, kept.columns);
    while (rows.step()) {
        reader.readRow();
        const bool more = sink(result.columns, result.rows.back());
        result.rows.clear();
        if (!more)
            break;
    }
    return true;
}

void Connection::ForgetKept() noexcept
{
    if (keptTable_.isEmpty())
        return;
    const QByteArray drop = "DROP TABLE IF EXISTS " + tempName(keptTable_);
    sqlite3_exec(handle_, drop.constData(), nullptr, nullptr, nullptr);
    keptTable_.clear();
}

} // namespace db
