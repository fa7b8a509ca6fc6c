/*
 * Gives the benchmarks one shared baseline: stageRawLines fills the staging table with n synthetic
 * rows, binding fixed account fields and varying the amount, direction, history and document
 * number per row. Its timing can then be set beside the application's own staging path. The rows
 * are left in place, so the caller clears the table before and after.
 */
#pragma once
// The ceiling the staging is measured against: n staging rows through one prepared INSERT
// reused inside one transaction, straight on SQLite, with nothing of ours in between.
#include <sqlite3.h>

#include <cstdio>
#include <span>

inline void stageRawLines(sqlite3* h, int n, std::span<const char* const> histories)
{
    // One transaction around every step. Without it, each INSERT would commit on its own, and the
    // figure would measure commits rather than inserts.
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
        "INSERT INTO tavro_fin__temp_extrato_bancario (banco, agencia, digito_agencia, conta, digito_conta,"
        " data_lancamento, valor, tipo, historico, numero_documento, saldo_inicial, total_debito, total_credito,"
        " linha) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    // Sixteen bytes hold any int in decimal, sign and terminator included.
    char doc[16];
    for (int i = 0; i < n; ++i) {
        sqlite3_bind_double(st, 1, 1);
        sqlite3_bind_double(st, 2, 1234);
        sqlite3_bind_text(st, 3, "5", 1, SQLITE_STATIC);
        sqlite3_bind_double(st, 4, 12345);
        sqlite3_bind_text(st, 5, "6", 1, SQLITE_STATIC);
        sqlite3_bind_text(st, 6, "2026-12-01 00:00:00", -1, SQLITE_STATIC);
        // Amounts cycle with period 99991: i=0 gives 1.00, i=99990 gives 1000.90, and i=99991 is
        // back at 1.00.
        sqlite3_bind_double(st, 7, (100 + i % 99991) / 100.0);
        sqlite3_bind_text(st, 8, i % 2 ? "D" : "C", 1, SQLITE_STATIC);
        // Histories are taken in turn by index, so the span must not be empty, or the modulo
        // divides by zero.
        sqlite3_bind_text(st, 9, histories[size_t(i) % histories.size()], -1, SQLITE_STATIC);
        const int len = std::snprintf(doc, sizeof doc, "%d", i);
        // SQLITE_TRANSIENT because doc is overwritten on the next pass; the literals above live
        // for the whole program and can stay SQLITE_STATIC.
        sqlite3_bind_text(st, 10, doc, len, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 11, 0);
        sqlite3_bind_double(st, 12, 0);
        sqlite3_bind_double(st, 13, 0);
        // The line number starts at 2 for row 0 and rises by one per row.
        sqlite3_bind_double(st, 14, i + 2);
        sqlite3_step(st);
        // Resetting lets the same prepared statement run again. Every parameter is rebound on the
        // next pass, so no value carries over.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}
