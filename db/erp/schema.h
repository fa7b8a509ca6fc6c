#pragma once
// Tables of the embedded ERP database: the four Oracle schemas in one SQLite file.
struct sqlite3;

namespace db::erp {

// Kept in the file's user_version by createSchema: a file holding another value was made
// by another version (or by something else) and is not opened as an ERP database.
// 2: column checks, primary keys NOT NULL, statement header -> account foreign key, the
// clause list per session.
constexpr int kSchemaVersion = 2;

// Creates every permanent table, index, trigger and sequence of the ERP database, plus the
// one-row DUAL. Runs on an empty file; the per-connection objects (staging tables, clause
// list, server functions) come from attachSession.
void createSchema(sqlite3* handle);

} // namespace db::erp
