/*
 * Finds the registered "Data_Base" database, throws db::Error when there is none, and connects it
 * before returning it.
 */
#include "finance/session.h"

#include "db/database.h"
#include "db/error.h"

namespace finance {

db::Database& session()
{
    db::Database* d = db::Database::Find(QStringLiteral("Data_Base"));
    if (!d)
        throw db::Error(QStringLiteral("Database Data_Base not found"));
    d->EnsureConnected();
    return *d;
}

} // namespace finance
