#pragma once
// Moving values between parameters/fields and SQLite statements, with the database's
// conventions: dates as ISO text, empty text as NULL, Oracle numbers as doubles.
#include "db/connection.h"

#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace db {

class Param;

// Holds the UTF-8 and date texts bound to a statement until it is reset, so that SQLite
// need not copy them (a copy would allocate at every bind). Chunks are kept for reuse.
class BindArena {
public:
    void reset() { chunk_ = 0; used_ = 0; }
    char* take(size_t n); // nullptr when n does not fit a chunk

private:
    static constexpr size_t kChunk = 8192;
    std::vector<std::unique_ptr<char[]>> chunks_;
    size_t chunk_ = 0;
    size_t used_ = 0;
};

// The letter of p's type for sql::Engine::compile: its declared type, else its value's.
char paramTypeLetter(const Param& p);

// Binds p (nullptr binds NULL). Blobs are bound without copying: p must stay unchanged,
// like the arena, until the statement is reset.
void bindParam(sqlite3_stmt* stmt, int index, const Param* p, BindArena& arena);

// Collects the rows of a query step by step, typing each column once.
class ResultReader {
public:
    explicit ResultReader(sqlite3_stmt* stmt, Result& into);
    // Reads with columns already named and typed (rows kept from another statement).
    ResultReader(sqlite3_stmt* stmt, Result& into, const std::vector<Column>& columns);
    void readRow(); // the statement's current row
    void finish();  // columns without any value are text

private:
    // Building a local QDateTime costs a time-zone lookup; rows often repeat a date.
    struct LastDate {
        char text[19] = {};
        QVariant value;
    };
    sqlite3_stmt* stmt_;
    Result& result_;
    std::vector<LastDate> lastDates_;
};

} // namespace db
