#pragma once
// The session's database, "Data_Base", that the import road and the routines work on.
namespace db {
class Database;
}

namespace finance {

// Connected on first use; throws db::Error when the host registered no such database.
db::Database& session();

} // namespace finance
