#pragma once
// Creating an ERP database file: the schema, and optionally the demo company's registers
// and about a year of bank statements.
#include <QString>

namespace db::erp {

// Creates the file (it must not exist yet, or be empty) with the whole schema; with
// withDemoData also the demo registers and statements. One transaction; deterministic.
// Throws db::Error.
void createDatabase(const QString& path, bool withDemoData);

} // namespace db::erp
