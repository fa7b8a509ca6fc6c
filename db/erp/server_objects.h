#pragma once
// The ERP's server packages and functions, registered per connection as SQLite functions
// named schema__pkg__name (see attachSession).
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace db::erp {

// What the accounting package has gathered during the session, until it is written.
struct PendingInconsistency {
    QVariant codigoEmpresa;
    QString data; // 'YYYY-MM-DD HH:MM:SS'
    QString chave;
    QString especie;
    QString documento;
    QString descricaoErro;
};

// Package state of one database session (Oracle keeps it per session, outside transactions).
struct SessionState {
    std::function<QString()> userName;      // the database user, as USER reports it
    std::function<qint64()> clockOffset;    // seconds added to the machine clock (SYSDATE)
    std::optional<qint64> empresa;          // TAVRO.PKG_TAVRO current company
    std::vector<PendingInconsistency> inconsistencias;

    QString user() const { return userName ? userName().toUpper() : QStringLiteral("TAVRO"); }
    QDateTime now() const;
};

// Registers every server function on the handle; each one shares the given state.
void registerServerObjects(sqlite3* handle, std::shared_ptr<SessionState> state);

// The SQLite names of the server functions that write the shared tables.
QStringList writingServerFunctions();

} // namespace db::erp
