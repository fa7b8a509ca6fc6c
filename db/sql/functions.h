#pragma once
// The Oracle built-in functions, registered on an SQLite handle.
#include <QString>
#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace db::sql::detail {

// Session values the built-ins read; owned by the engine, outlives the registrations.
struct Session {
    sqlite3* db = nullptr;
    QString userName;
    std::string userUtf8;
    qint64 clockOffsetSeconds = 0;
    std::map<std::string, long long> currval; // last NEXTVAL of this session, per sequence
    // NEXTVAL's reading and writing of the sequence table, prepared once (a statement that
    // inserts many rows takes a value per row); finalized by the engine.
    sqlite3_stmt* sequenceRead = nullptr;
    sqlite3_stmt* sequenceWrite = nullptr;
    // Last UPPER / LOWER argument and result: a join evaluates upper(t.x) once per pair.
    std::string caseIn[2], caseOut[2];
};

void registerOracleFunctions(sqlite3* db, Session* session);

} // namespace db::sql::detail
