// erp-db: creates, summarises and queries an ERP database file from the command line.
#include "db/connection.h"
#include "db/erp/demo_data.h"
#include "db/erp/session.h"
#include "db/sqlite_statement.h"
#include "db/error.h"
#include "db/database.h"
#include "db/field.h"
#include "db/params.h"
#include "db/query.h"
#include "db/sql/engine.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextStream>


namespace {

// Function-local statics, built on first use and shared by every command; main flushes both before
// exiting.
QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}
QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

// Status 2 is the exit code for wrong usage, kept apart from the 1 of failures.
int usage() {
    err() << "usage:\n"
             "  erp-db create FILE --demo|--empty [--force] [--today dd/mm/yyyy]\n"
             "      the demo also holds statements of the days just before today (default: the current date)\n"
             "  erp-db summary FILE\n"
             "  erp-db sql FILE \"TEXT\" [NAME=VALUE ...]\n"
             "      a value dd/mm/yyyy binds as a date, a number as a float, anything else as text\n";
    err().flush();
    return 2;
}

int create(const QStringList& args) {
    const QString file = args.value(0);
    const bool demo = args.contains(QStringLiteral("--demo"));
    const bool empty = args.contains(QStringLiteral("--empty"));
    // Exactly one of --demo and --empty is required, so demo == empty rejects both and neither. A
    // file starting with '-' means a flag landed where the file belongs, as in "create --demo
    // x.db".
    if (file.isEmpty() || file.startsWith(QLatin1Char('-')) || demo == empty)
        return usage();
    const bool replace = args.contains(QStringLiteral("--force"));
    if (QFile::exists(file) && !replace) {
        err() << "erp-db: " << file << " already exists (use --force to replace it)\n";
        return 1;
    }
    QDate today = QDate::currentDate();
    // A missing value after --today makes args.value return an empty string, which parses to an
    // invalid date and ends in usage.
    if (const qsizetype at = args.indexOf(QStringLiteral("--today")); at >= 0) {
        today = QDate::fromString(args.value(at + 1), QStringLiteral("dd/MM/yyyy"));
        if (!today.isValid())
            return usage();
    }
    db::erp::createDatabase(file, demo, today, replace); // the old file stays until the new one is complete
    out() << "created " << file << (demo ? " with demo data\n" : " (empty)\n");
    return 0;
}

int summary(const QStringList& args) {
    if (args.size() != 1)
        return usage();
    auto connection = db::erp::openErpDatabase(args[0]);
    sqlite3* h = connection->handle();

    out() << "Companies\n";
    // The LEFT JOINs keep companies with no branch link or no parameters. Column 2 is the company
    // this one is a branch of, so in the test fixture company 2 prints "(branch of 1)  [imported
    // lines locked]".
    db::SqliteStatement companies(
        h, "SELECT e.codigo_empresa, e.razao_social, f.codigo_empresa, p.bloquear_alteracao_extrato_imp"
           "  FROM tavro_fis__empresa e"
           "  LEFT JOIN tavro_fis__filial f ON f.codigo_empresa_filial = e.codigo_empresa"
           "  LEFT JOIN tavro_fin__parametros p ON p.codigo_empresa = e.codigo_empresa"
           " ORDER BY e.codigo_empresa");
    while (companies.step()) {
        out() << "  " << companies.int64(0) << "  " << companies.text(1);
        if (!companies.isNull(2))
            out() << "  (branch of " << companies.int64(2) << ")";
        if (companies.int64(3) == 1)
            out() << "  [imported lines locked]";
        out() << "\n";
    }

    out() << "Accounts (seq  company  bank  agency  account  active)\n";
    // Agency and account take "-digit" only when a digit is stored, so '1234' with '5' prints
    // "1234-5" and '0710' without one prints "0710". The bank code is padded to three digits, 1
    // printing as "001". The inner join leaves out accounts without an agency row.
    db::SqliteStatement accounts(
        h, "SELECT c.sequencial_conta_corrente, c.codigo_empresa, a.codigo_banco,"
           "       a.codigo_agencia || CASE WHEN a.digito IS NULL THEN '' ELSE '-' || a.digito END,"
           "       c.numero_conta || CASE WHEN c.digito IS NULL THEN '' ELSE '-' || c.digito END,"
           "       c.ativa, c.nome"
           "  FROM tavro_fin__conta_corrente c JOIN tavro_fin__agencia a ON a.sequencial_agencia = c.sequencial_agencia"
           " ORDER BY c.sequencial_conta_corrente");
    while (accounts.step()) {
        out() << "  " << accounts.int64(0) << "  " << accounts.int64(1) << "  "
              << QStringLiteral("%1").arg(accounts.int64(2), 3, 10, QLatin1Char('0')) << "  " << accounts.text(3)
              << "  " << accounts.text(4) << "  " << accounts.text(5) << "  " << accounts.text(6) << "\n";
    }

    out() << "Statements by state and origin\n";
    // A NULL origin is counted as 'M'.
    db::SqliteStatement states(
        h, "SELECT situacao, coalesce(origem, 'M'), count(*) FROM tavro_fin__extrato_bancario"
           " GROUP BY 1, 2 ORDER BY 1, 2");
    while (states.step())
        out() << "  " << states.text(0) << " " << states.text(1) << "  " << states.int64(2) << "\n";

    // Aggregates always return one row, so the single step is enough. With no statements the min
    // is NULL and the date range is left out. The stored text with time is cut to its first ten
    // characters and reprinted as dd/MM/yyyy.
    db::SqliteStatement totals(
        h, "SELECT (SELECT count(*) FROM tavro_fin__extrato_bancario),"
           "       (SELECT count(*) FROM tavro_fin__extrato_bancario_item),"
           "       min(data_movimento), max(data_movimento) FROM tavro_fin__extrato_bancario");
    totals.step();
    out() << "Statements: " << totals.int64(0) << "  lines: " << totals.int64(1);
    if (!totals.isNull(2)) {
        const auto day = [](const QString& iso) {
            return QDate::fromString(iso.left(10), QStringLiteral("yyyy-MM-dd")).toString(QStringLiteral("dd/MM/yyyy"));
        };
        out() << "  from " << day(totals.text(2)) << " to " << day(totals.text(3));
    }
    out() << "\n";
    return 0;
}

// A command-line value typed as the database would receive it from a window.
void bindArgument(db::Param& p, const QString& value) {
    static const QRegularExpression date(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    if (date.match(value).hasMatch()) {
        const QDate d = QDate::fromString(value, QStringLiteral("dd/MM/yyyy"));
        if (d.isValid()) {
            p.AsDate(d);
            return;
        }
    }
    bool isNumber = false;
    const double n = value.toDouble(&isNumber);
    if (isNumber)
        p.AsFloat(n);
    else
        p.AsString(value);
}

// Dates always with their time, so that a reader of the output sees what is stored.
QString cellText(const db::Field& f) {
    // NULL and empty text both print as an empty cell.
    if (f.IsNull())
        return QString();
    switch (f.DataType()) {
    case db::ftDateTime:
    case db::ftDate:
        return f.AsDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case db::ftBlob:
        return QStringLiteral("(blob %1 bytes)").arg(f.AsVariant().toByteArray().size());
    default:
        return f.AsString();
    }
}

// Locals are destroyed in reverse order, so on every return or throw the query goes first, then
// the guard releases the borrowed handle, and only then are the Database and the connection
// destroyed.
int runSql(const QStringList& args) {
    if (args.size() < 2)
        return usage();
    auto connection = db::erp::openErpDatabase(args[0]);
    db::Database database;
    database.AdoptHandle(connection.get());
    const auto release = qScopeGuard([&] { database.ReleaseHandle(); });

    db::Query query(&database);
    query.SQL() = args[1].split(QLatin1Char('\n'));
    for (int i = 2; i < args.size(); ++i) {
        const int eq = args[i].indexOf(QLatin1Char('='));
        // eq below 0 means no '=' and eq of 0 an empty name. "X=" passes and binds an empty value,
        // which binds as text.
        if (eq <= 0) {
            err() << "erp-db: parameter \"" << args[i] << "\" is not NAME=VALUE\n";
            return 2;
        }
        bindArgument(query.ParamByName(args[i].left(eq)), args[i].mid(eq + 1));
    }
    // Text that returns no rows runs with ExecSQL, and its row count goes to standard error, so
    // standard output carries only tab-separated tables.
    if (!db::sql::translate(query.Text()).returnsRows) {
        query.ExecSQL();
        err() << query.RowsAffected() << " row(s)\n";
        return 0;
    }
    query.Open();
    QStringList header;
    for (int i = 0; i < query.FieldCount(); ++i)
        header << query.Fields(i)->FieldName();
    out() << header.join(QLatin1Char('\t')) << "\n";
    for (query.First(); !query.Eof(); query.Next()) {
        QStringList cells;
        for (int i = 0; i < query.FieldCount(); ++i)
            cells << cellText(*query.Fields(i));
        out() << cells.join(QLatin1Char('\t')) << "\n";
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The program name is dropped; the first remaining argument picks the command.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    int status = 2;
    // db::Error is caught before other exceptions to print its own message. Standard output is
    // flushed first so that partial results come before the error text, and any failure exits with
    // 1.
    try {
        if (command == QLatin1String("create"))
            status = create(args);
        else if (command == QLatin1String("summary"))
            status = summary(args);
        else if (command == QLatin1String("sql"))
            status = runSql(args);
        else
            status = usage();
    } catch (const db::Error& e) {
        out().flush();
        err() << e.message() << "\n";
        status = 1;
    } catch (const std::exception& e) {
        out().flush();
        err() << e.what() << "\n";
        status = 1;
    }
    out().flush();
    err().flush();
    return status;
}
