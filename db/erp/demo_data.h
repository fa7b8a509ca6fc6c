#pragma once
// Creating an ERP database file: the schema, and optionally the demo company's registers
// and about a year of bank statements.
#include <QDate>
#include <QString>

namespace db::erp {

// Creates the file with the whole schema; with withDemoData also the demo registers and
// statements, and given a today, statements on the last days before it too (so a fresh demo
// shows work near the current date). Deterministic for the same today. The file is built
// beside its place under a temporary name and renamed into place only when complete, so a
// failed creation (a full disk, a stopped process) never leaves a file that looks like a
// database and holds no tables. An existing file is refused (an empty one is taken over),
// unless replaceExisting, when it is replaced only once the new one is complete.
// Throws db::Error.
void createDatabase(const QString& path, bool withDemoData, const QDate& today = QDate(),
                    bool replaceExisting = false);

} // namespace db::erp
