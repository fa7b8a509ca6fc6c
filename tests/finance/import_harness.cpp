/*
 * Reads the fixture's staging and inconsistency tables back as one "|"-joined text per row, for
 * comparison in tests. It also builds the import dialog's choice for a fixture account. Both
 * readers go through the fixture's own connection, because the temp tables exist only there.
 */
#include "tests/finance/import_harness.h"

#include <sqlite3.h>

namespace importtest {

namespace {

// Uses the fixture's connection, so it sees that session's temp tables and its uncommitted work. A
// prepare error adds a failure and gives an empty list.
QStringList rowsOf(ErpFixture& f, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    QStringList rows;
    if (sqlite3_prepare_v2(f.connection().handle(), sql, -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(f.connection().handle());
        return rows;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cells;
        // A SQL NULL is written as "<null>", so it differs from an empty text in the joined row.
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            cells << (sqlite3_column_type(st, c) == SQLITE_NULL
                          ? QStringLiteral("<null>")
                          : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
        rows << cells.join(QLatin1Char('|'));
    }
    sqlite3_finalize(st);
    return rows;
}

} // namespace

QStringList stagedRows(ErpFixture& f)
{
    // substr keeps only the yyyy-mm-dd part of the date. ORDER BY rowid returns the rows in
    // insertion order.
    return rowsOf(f, "SELECT banco, agencia, digito_agencia, conta, digito_conta, substr(data_lancamento, 1, 10), "
                     "valor, tipo, historico, numero_documento, saldo_inicial, total_debito, total_credito "
                     "FROM temp.tavro_fin__temp_extrato_bancario ORDER BY rowid");
}

QStringList inconsistencyRows(ErpFixture& f)
{
    return rowsOf(f, "SELECT tipo, erro, solucao, substr(data_movimento, 1, 10), numero_documento, historico "
                     "FROM temp.tavro_fin__temp_erro_extrato_bancario ORDER BY rowid");
}

finance::ImportChoice choiceFor(const QString& file, double account, const QString& bankText, double agency)
{
    finance::ImportChoice c;
    c.fileName = file;
    c.account = account;
    c.bankText = bankText;
    c.agency = agency;
    // The period starts and ends on the current day. Tests that restrict the period set
    // onlyPeriod, start and end themselves.
    c.start = c.end = QDate::currentDate();
    return c;
}

} // namespace importtest
