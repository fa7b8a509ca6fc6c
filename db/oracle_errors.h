#pragma once
// SQLite's messages for the rules a table enforces, in the words Oracle uses for them, so
// that a user (and the ERP's message translation) meets the errors the ERP server gives.
#include <QString>

namespace db {

enum class WriteKind { Insert, Update, Delete, Other };

// "tavro_fin__extrato_bancario" -> "TAVRO_FIN"."EXTRATO_BANCARIO".
QString oracleTableName(const QString& sqliteTable);

// The Oracle form of a constraint failure (NOT NULL, UNIQUE, FOREIGN KEY, the column checks
// of db/erp/column_checks.h); any other message as it is. kind tells an insert from an
// update or delete where Oracle words them differently.
QString oracleMessage(const QString& sqliteMessage, WriteKind kind);

// The kind of write an SQLite statement text does, by its first word.
WriteKind writeKindOf(const char* sqliteText);

} // namespace db
