#pragma once
// Creating an ERP database file: the schema, and optionally the demo company's registers
// and about a year of bank statements.
#include <QDate>
#include <QString>

namespace db::erp {

// Creates the file (it must not exist yet, or be empty) with the whole schema; with
// withDemoData also the demo registers and statements, and given a today, statements on
// the last days before it too (so a fresh demo shows work near the current date). One
// transaction; deterministic for the same today. Throws db::Error.
void createDatabase(const QString& path, bool withDemoData, const QDate& today = QDate());

} // namespace db::erp
