#pragma once
// The demo database's registers and statements (used by createDatabase).
struct sqlite3;
class QDate;

namespace db::erp {

// Companies, banks, agencies, accounts, kinds, histories, mappings, ledger, customers,
// rights and configuration.
void insertDemoRegisters(sqlite3* handle);

// Statements from 02/01/2026 to 30/11/2026 on the active accounts, with a valid today
// also those of the last days before it (never on the sample files' days), and the
// sequences moved past the keys used.
void insertDemoStatements(sqlite3* handle, const QDate& today);

} // namespace db::erp
