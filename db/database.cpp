/*
 * Keeps a process-wide, case-insensitive registry from names to Database objects, and manages each
 * database's connection, either adopted from the caller or opened from its PATH parameter.
 * setDatabaseName keeps the registry in step with the name and bumps a generation counter, so
 * remembered lookups can be seen to be stale; the destructor drops the entry and bumps the counter
 * too. Queries attach themselves while open, and closing or destroying the database reaches every
 * attached Query. Parameters can be changed only while no connection is in use.
 */
#include "db/database.h"

#include "db/error.h"
#include "db/query.h"

#include <QHash>
#include <algorithm>

namespace db {

namespace {

// A function-local static, so the registry exists on first use whatever the order of static
// initialisation.
QHash<QString, Database*>& registry() {
    static QHash<QString, Database*> byName;
    return byName;
}

// Blanks around the name and case are ignored, so " Main " and "main" find the same entry.
QString key(const QString& name) { return name.trimmed().toLower(); }

// The counter is only ever incremented, so a lookup remembered with an older value may be out of
// date.
quint64 generation = 0;

} // namespace

Database::Database(const QString& name) { setDatabaseName(name); }

Database::~Database() {
    // Each attached query is told before this object's registry entry goes away.
    for (Query* q : dataSets_) q->databaseGone();
    if (!name_.isEmpty()) registry().remove(key(name_));
    ++generation;
}

void Database::setDatabaseName(const QString& name) {
    // Names with the same key, such as "main" renamed to "MAIN", only change the spelling: the
    // entry and the generation stay as they are.
    if (key(name) == key(name_)) {
        name_ = name;
        return;
    }
    // The check comes before the old entry is removed, so a refused rename leaves the old
    // registration in place.
    if (!name.isEmpty() && registry().contains(key(name)))
        throw Error(QStringLiteral("Duplicate database name '%1'").arg(name));
    if (!name_.isEmpty()) registry().remove(key(name_));
    name_ = name;
    if (!name_.isEmpty()) registry().insert(key(name_), this);
    ++generation;
}

Database* Database::Find(const QString& name) { return registry().value(key(name), nullptr); }

quint64 Database::RegistryGeneration() { return generation; }

void Database::checkClosed() const {
    if (Connected()) throw Error(QStringLiteral("Cannot perform this operation on an open database"));
}

QStringList& Database::Params() {
    checkClosed();
    return params_;
}

void Database::setParams(const QStringList& params) {
    checkClosed();
    params_ = params;
}

// Only the first '=' splits a line, so for "PATH" the line "path=/a=b" yields "/a=b"; lines
// without '=' are skipped, and no match gives an empty string.
QString Database::ParamValue(const QString& name) const {
    for (const QString& line : params_) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
    }
    return QString();
}

void Database::AdoptHandle(Connection* connection) {
    checkClosed();
    adopted_ = connection;
}

void Database::ReleaseHandle() { adopted_ = nullptr; }

Connection& Database::EnsureConnected() {
    if (Connection* c = Handle()) return *c;
    const QString path = ParamValue(QStringLiteral("PATH"));
    if (path.isEmpty())
        throw Error(QStringLiteral("Database '%1' has no PATH parameter to connect with").arg(name_));
    own_ = OpenConnection ? OpenConnection(path) : Connection::Open(path);
    // If AfterConnect throws, any datasets opened so far are closed and the new connection
    // dropped, so the database is left unconnected and the error passes on.
    try {
        if (AfterConnect) AfterConnect(*this);
    } catch (...) {
        CloseDataSets();
        own_.reset();
        throw;
    }
    return *own_;
}

void Database::Close() {
    CloseDataSets();
    own_.reset();
    // An adopted connection is only forgotten here, not closed.
    adopted_ = nullptr;
}

void Database::StartTransaction() { EnsureConnected().StartTransaction(); }

// Unlike StartTransaction, Commit and Rollback do nothing without a connection and never open one.
void Database::Commit() {
    if (Connection* c = Handle()) c->Commit();
}

void Database::Rollback() {
    if (Connection* c = Handle()) c->Rollback();
}

void Database::CloseDataSets() {
    // The loop runs over a copy because each Close detaches its query from dataSets_.
    const std::vector<Query*> open = dataSets_; // Close detaches
    for (Query* q : open) q->Close();
}

void Database::attach(Query* q) {
    // Attaching a query twice keeps one entry.
    if (std::find(dataSets_.begin(), dataSets_.end(), q) == dataSets_.end()) dataSets_.push_back(q);
}

void Database::detach(Query* q) { dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), q), dataSets_.end()); }

} // namespace db
