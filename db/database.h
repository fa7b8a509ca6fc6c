#pragma once
// The named connection the windows' queries reach by database name: either the host's open
// connection adopted without owning it, or a connection it opens by itself from its
// parameters when a query needs one.
#include "db/connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class Query;

class Database {
public:
    using Callback = std::function<void(Database&)>;
    using Opener = std::function<std::unique_ptr<Connection>(const QString& path)>;

    explicit Database(const QString& name = QString());
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Registered under its name while it has one; lookups ignore case.
    const QString& DatabaseName() const { return name_; }
    void setDatabaseName(const QString& name); // throws db::Error when the name is taken
    static Database* Find(const QString& name);
    // Changes whenever a name is registered or dropped, so lookups can be remembered.
    static quint64 RegistryGeneration();

    // "NAME=VALUE" lines; changing them needs a closed database (throws otherwise).
    QStringList& Params();
    const QStringList& Params() const { return params_; }
    void setParams(const QStringList& params);
    QString ParamValue(const QString& name) const; // the first line of that name

    void AdoptHandle(Connection* connection); // the caller keeps owning it
    void ReleaseHandle();                     // the adopted connection stays open
    Connection* Handle() const { return adopted_ ? adopted_ : own_.get(); }
    bool Connected() const { return Handle() != nullptr; }

    // The connection, opened from parameter "PATH" and AfterConnect when there is none.
    Connection& EnsureConnected();
    void Open() { EnsureConnected(); }
    void Close(); // closes its datasets, then its own connection or the adopted link
    Callback AfterConnect;
    Opener OpenConnection; // Connection::Open when empty

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return Connected() && Handle()->InTransaction(); }

    void CloseDataSets();
    int DataSetCount() const { return int(dataSets_.size()); }

    // Queries open on this database (kept by Query).
    void attach(Query* q);
    void detach(Query* q);

private:
    void checkClosed() const;

    QString name_;
    QStringList params_;
    Connection* adopted_ = nullptr;
    std::unique_ptr<Connection> own_;
    std::vector<Query*> dataSets_;
};

} // namespace db
