#pragma once
// Tables of the embedded ERP database: the four Oracle schemas in one SQLite file.
struct sqlite3;

namespace db::erp {

// Creates every permanent table, index, trigger and sequence of the ERP database, plus the
// one-row DUAL. Runs on an empty file; the per-connection objects (staging tables, server
// functions) come from attachSession.
void createSchema(sqlite3* handle);

} // namespace db::erp
