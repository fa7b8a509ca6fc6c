/*
 * Moves values between Qt and SQLite prepared statements. On the way in, bindParam picks a binding
 * from the parameter's declared type, falling back to the QVariant's own type. ASCII text and ISO
 * date text are written into a BindArena and bound in place with SQLITE_STATIC, so those bytes
 * must stay untouched while the statement uses the bindings. On the way out, ResultReader types
 * each column from its declared type or, for expressions, from its first non-null value, converts
 * every cell with readValue and appends rows to a Result; finish gives still-untyped columns the
 * string type.
 */
#include "db/sqlite_values.h"

#include "db/decimal.h"
#include "db/error.h"
#include "db/params.h"
#include "db/values.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace db {

namespace {

struct Binder {
    sqlite3_stmt* stmt;
    int index;
    BindArena& arena;

    // Bytes written into the arena are bound in place; others are copied by SQLite.
    void text(const char* data, size_t n, char* inArena) const {
        if (inArena) sqlite3_bind_text(stmt, index, inArena, int(n), SQLITE_STATIC);
        else sqlite3_bind_text(stmt, index, data, int(n), SQLITE_TRANSIENT);
    }
};

// An invalid date binds NULL and an invalid time counts as midnight. The 19 characters go into the
// arena when it has room, otherwise into a local buffer that SQLite copies.
void bindIsoText(const Binder& b, const QDate& date, const QTime& time) {
    if (!date.isValid()) {
        sqlite3_bind_null(b.stmt, b.index);
        return;
    }
    char local[19];
    char* out = b.arena.take(19);
    values::writeIsoDateTime(date, time.isValid() ? time : QTime(0, 0), out ? out : local);
    b.text(local, 19, out);
}

// Dates travel as QDate or QDateTime; text is parsed on the slow path.
void bindDate(const Binder& b, const QVariant& v, bool withTime) {
    switch (v.typeId()) {
    case QMetaType::QDate: bindIsoText(b, v.toDate(), QTime(0, 0)); return;
    case QMetaType::QDateTime: {
        const QDateTime& d = *static_cast<const QDateTime*>(v.constData());
        bindIsoText(b, d.date(), withTime ? d.time() : QTime(0, 0));
        return;
    }
    // Any other type goes through values::toDateTime; with withTime false the time is always
    // dropped to midnight.
    default: {
        const QDateTime d = values::toDateTime(v);
        bindIsoText(b, d.date(), withTime ? d.time() : QTime(0, 0));
    }
    }
}

// UTF-8, because SQLite would convert bound UTF-16 again at every step. ASCII text, the
// usual case, is narrowed straight into the arena.
void bindText(const Binder& b, const QString& s) {
    if (s.isEmpty()) { // Oracle: empty text is NULL
        sqlite3_bind_null(b.stmt, b.index);
        return;
    }
    const size_t n = size_t(s.size());
    // The arena slot is sized in UTF-16 units, which equals the byte count only for ASCII. At the
    // first non-ASCII unit the slot is abandoned and the UTF-8 copy below is bound instead, as it
    // also is when the arena cannot supply that many bytes.
    if (char* out = b.arena.take(n)) {
        const ushort* u = s.utf16();
        size_t i = 0;
        for (; i < n && u[i] < 0x80; ++i) out[i] = char(u[i]);
        if (i == n) {
            b.text(out, n, out);
            return;
        }
    }
    const QByteArray utf8 = s.toUtf8();
    b.text(utf8.constData(), size_t(utf8.size()), nullptr);
}

// An Oracle NUMBER. A whole number goes in as an integer: compared with a text column
// (account numbers are stored as typed) SQLite turns a double 123456.0 into '123456.0',
// while Oracle compares the two as numbers and finds '123456' equal to 123456. A fraction
// goes in as the decimal it stands for: what the caller summed in binary (0.1 + 0.2) is
// stored and compared as the amount it means (0.3).
void bindNumber(sqlite3_stmt* stmt, int index, double d) {
    constexpr double kExact = 9007199254740992.0; // 2^53: every integer below is exact
    // Negative zero stays a double so its sign survives. For example, 3.0 binds as integer 3,
    // while 2.5 and 2^53 go through decimal::clean as doubles.
    if (d == std::trunc(d) && std::fabs(d) < kExact && !(d == 0 && std::signbit(d)))
        sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(d));
    else
        sqlite3_bind_double(stmt, index, decimal::clean(d));
}

// Binds by the value's own type.
void bindVariant(const Binder& b, const QVariant& v) {
    sqlite3_stmt* stmt = b.stmt;
    const int index = b.index;
    switch (v.typeId()) {
    case QMetaType::QString:
        bindText(b, *static_cast<const QString*>(v.constData()));
        return;
    case QMetaType::Double:
    case QMetaType::Float: bindNumber(stmt, index, v.toDouble()); return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    // Booleans bind as 0 or 1.
    case QMetaType::Bool: sqlite3_bind_int64(stmt, index, v.toLongLong()); return;
    case QMetaType::QDateTime:
    case QMetaType::QDate: bindDate(b, v, true); return;
    case QMetaType::QByteArray: {
        const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
        // An empty array binds a zero-length blob, not NULL, unlike empty text.
        if (b.isEmpty())
            sqlite3_bind_zeroblob(stmt, index, 0);
        else
            sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_STATIC);
        return;
    }
    default:
        if (v.metaType() == QMetaType::fromType<ZeroBlob>()) {
            // A negative size is clamped to zero.
            const int rc = sqlite3_bind_zeroblob64(stmt, index, sqlite3_uint64(std::max<qint64>(0, v.value<ZeroBlob>().size)));
            if (rc != SQLITE_OK) // too big for the database: never stored as NULL instead
                throw Error(QString::fromUtf8(sqlite3_errstr(rc)));
            return;
        }
        // Any other type is bound as its string form, so one that converts to empty text binds
        // NULL.
        bindText(b, v.toString());
    }
}

// The first number in parentheses becomes the width: VARCHAR2(40) gives ftString with width 40,
// and NUMBER(10,2) gives ftFloat with width 10. Checks run in order and the first match wins, so a
// type containing DATE is a date even if it also contains CHAR. No declared type, as for an
// expression, gives ftUnknown with width 0.
db::DataType typeOfDeclared(const char* declared, int* width) {
    *width = 0;
    if (!declared) return ftUnknown;
    const QByteArray d = QByteArray(declared).toUpper();
    const int open = d.indexOf('(');
    if (open >= 0) *width = d.mid(open + 1).split(',').value(0).split(')').value(0).trimmed().toInt();
    if (d.contains("DATE") || d.contains("TIMESTAMP")) return ftDateTime;
    if (d.startsWith("INT")) return ftInteger;
    if (d.contains("CHAR") || d.contains("TEXT") || d.contains("CLOB")) return ftString;
    if (d.contains("BLOB")) return ftBlob;
    if (d.contains("NUMBER") || d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB")
        || d.contains("NUMERIC") || d.contains("DECIMAL"))
        return ftFloat;
    return ftUnknown;
}

QString columnText(sqlite3_stmt* stmt, int i) {
    const void* text = sqlite3_column_text16(stmt, i);
    const int bytes = sqlite3_column_bytes16(stmt, i);
    // The UTF-16 byte count is halved to give the QChar count.
    return QString(static_cast<const QChar*>(text), bytes / 2);
}

template <typename LastDate>
QVariant readDate(sqlite3_stmt* stmt, int i, LastDate& last) {
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    const int n = sqlite3_column_bytes(stmt, i);
    // A 19-byte value equal to the last parsed text returns the cached QDateTime without parsing
    // again; text that does not parse comes back as a string and is not cached.
    if (n == 19 && !last.value.isNull() && std::memcmp(t, last.text, 19) == 0) return last.value;
    const QDateTime d = values::parseIsoDateTime(t, n);
    if (!d.isValid()) return columnText(stmt, i);
    std::memcpy(last.text, t, 19);
    last.value = d;
    return last.value;
}

template <typename LastDate>
QVariant readValue(sqlite3_stmt* stmt, int i, Column& column, LastDate& lastDate) {
    const int storage = sqlite3_column_type(stmt, i);
    if (storage == SQLITE_NULL) return QVariant();
    // The type chosen here is stored in the column and holds for every later row: ISO date-time
    // text makes a date, other text a string, a blob a blob, and any number a float.
    if (column.type == ftUnknown) { // an expression: typed by its first value
        switch (storage) {
        case SQLITE_TEXT: {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            column.type = values::isIsoDateTime(t, sqlite3_column_bytes(stmt, i)) ? ftDateTime : ftString;
            break;
        }
        case SQLITE_BLOB: column.type = ftBlob; break;
        default: column.type = ftFloat;
        }
    }
    switch (column.type) {
    case ftDateTime:
        if (storage == SQLITE_TEXT) return readDate(stmt, i, lastDate);
        break;
    case ftInteger:
        if (storage == SQLITE_INTEGER) return qint64(sqlite3_column_int64(stmt, i));
        break;
    case ftFloat:
        if (storage == SQLITE_INTEGER) return double(sqlite3_column_int64(stmt, i));
        if (storage == SQLITE_FLOAT) return decimal::clean(sqlite3_column_double(stmt, i));
        // Numeric text is returned as a double; text that does not parse stays a string.
        if (storage == SQLITE_TEXT) {
            double d = 0;
            const QString t = columnText(stmt, i);
            if (values::parseNumber(t, &d)) return d;
            return t;
        }
        break;
    case ftString:
        // Numbers in a string column come back as text, with floats cleaned before formatting.
        if (storage == SQLITE_INTEGER) return QString::number(sqlite3_column_int64(stmt, i));
        if (storage == SQLITE_FLOAT) return values::formatNumber(decimal::clean(sqlite3_column_double(stmt, i)));
        return columnText(stmt, i);
    case ftBlob:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
    default: break;
    }
    switch (storage) { // a value that does not fit its column's type comes back as it is
    case SQLITE_INTEGER: return qint64(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT: return decimal::clean(sqlite3_column_double(stmt, i));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
    default: return columnText(stmt, i);
    }
}

} // namespace

char* BindArena::take(size_t n) {
    // Requests larger than one chunk get nullptr, so the caller binds a copy instead. When the
    // current chunk lacks room the next one is used, allocated only when first reached; chunks are
    // never moved or freed here, so earlier pointers stay valid.
    if (n > kChunk) return nullptr;
    if (used_ + n > kChunk) {
        ++chunk_;
        used_ = 0;
    }
    if (chunk_ == chunks_.size()) chunks_.push_back(std::make_unique<char[]>(kChunk));
    char* out = chunks_[chunk_].get() + used_;
    used_ += n;
    return out;
}

char paramTypeLetter(const Param& p) {
    db::DataType type = p.DataType();
    // An untyped parameter is typed from its value: every integer type counts as a number, and a
    // Bool or any unlisted type ends as 'U'.
    if (type == ftUnknown) {
        switch (p.Value().typeId()) {
        case QMetaType::QString: type = ftString; break;
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: type = ftFloat; break;
        case QMetaType::QDate:
        case QMetaType::QDateTime: type = ftDateTime; break;
        case QMetaType::QByteArray: type = ftBlob; break;
        default: break;
        }
    }
    switch (type) {
    case ftString: return 'T';
    case ftInteger:
    case ftFloat: return 'N';
    case ftDate:
    case ftDateTime: return 'D';
    case ftBlob: return 'B';
    default: return 'U';
    }
}

void bindParam(sqlite3_stmt* stmt, int index, const Param* p, BindArena& arena) {
    const Binder b{stmt, index, arena};
    if (!p || p->IsNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    const QVariant& v = p->Value();
    // A declared type converts the value first, and a string parameter holding a non-string value
    // is converted to text. Everything else is bound by the value's own type.
    switch (p->DataType()) {
    case ftFloat: bindNumber(stmt, index, values::toDouble(v)); return;
    case ftInteger: sqlite3_bind_int64(stmt, index, values::toInteger(v)); return;
    case ftDate: bindDate(b, v, false); return;
    case ftDateTime: bindDate(b, v, true); return;
    case ftString:
        if (v.typeId() != QMetaType::QString) {
            bindText(b, values::toText(v));
            return;
        }
        break;
    default: break;
    }
    bindVariant(b, v);
}

// Names and types come from the statement, so only columns without a declared type, such as
// expressions, are typed later by their first value.
ResultReader::ResultReader(sqlite3_stmt* stmt, Result& into) : stmt_(stmt), result_(into) {
    const int count = sqlite3_column_count(stmt);
    result_.columns.resize(size_t(count));
    lastDates_.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        Column& c = result_.columns[size_t(i)];
        c.name = QString(static_cast<const QChar*>(sqlite3_column_name16(stmt, i)));
        c.type = typeOfDeclared(sqlite3_column_decltype(stmt, i), &c.displayWidth);
    }
}

// Uses the given columns as they are, types included, instead of reading them from the statement.
ResultReader::ResultReader(sqlite3_stmt* stmt, Result& into, const std::vector<Column>& columns)
    : stmt_(stmt), result_(into) {
    result_.columns = columns;
    lastDates_.resize(columns.size());
}

void ResultReader::readRow() {
    const int count = int(result_.columns.size());
    std::vector<QVariant> row(static_cast<size_t>(count));
    // readValue may set a column's type on this row, and that type then governs every later row.
    for (int i = 0; i < count; ++i)
        row[size_t(i)] = readValue(stmt_, i, result_.columns[size_t(i)], lastDates_[size_t(i)]);
    result_.rows.push_back(std::move(row));
}

void ResultReader::finish() {
    // A column whose values were all NULL never got a type, so it is reported as a string.
    for (Column& c : result_.columns)
        if (c.type == ftUnknown) c.type = ftString;
}

} // namespace db
