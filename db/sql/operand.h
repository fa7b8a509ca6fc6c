#pragma once
// A translated operand with what is known of its value, and Oracle's implicit conversions
// between operands: a text meeting a number is read as a number, a text meeting a date is
// read with the session's date format (dd/mm/yyyy), a value written into a column takes the
// column's type.
#include "db/sql/catalog.h"
#include "db/sql/lexer.h"

#include <QString>
#include <vector>

namespace db::sql::detail {

struct Operand {
    QString sql;
    bool isDate = false;
    bool isParam = false;
    bool isNull = false;
    bool isNumber = false; // numeric literal
    bool isString = false; // text literal
    bool isColumn = false; // a table's column: SQLite compares it by its declared affinity
    ValueType type = ValueType::Unknown; // known from the catalog, a literal, a bind or a function
    bool notNull = false;  // never NULL (NOT NULL column, non-empty literal)
    Position at;
};

// The operand's type for conversions; Unknown for NULL.
ValueType typeOf(const Operand& o);

// A literal converted as Oracle converts it for NVL or DECODE with a value of `type`; other
// operands get the conversion function.
Operand convertedTo(Operand o, ValueType type);
// A value written into a column of `column` type (INSERT, UPDATE ... SET) or given to GREATEST
// and LEAST after a first argument of that type. Throws ORA-00932 for a number meeting a date.
Operand assigned(Operand value, ValueType column);
// Both sides of a comparison (= <> < > <= >=, BETWEEN).
void compared(Operand& left, Operand& right);
// The left side and the items of IN (list).
void comparedWithList(Operand& left, std::vector<Operand>& items);

// The conversions themselves.
Operand asNumber(Operand o); // ORA-01722 at run time for a text that is no number
Operand asDate(Operand o);   // the session's date format; ISO text passes
Operand asText(Operand o);   // numbers and dates as Oracle prints them

} // namespace db::sql::detail
