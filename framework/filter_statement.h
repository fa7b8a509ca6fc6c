#pragma once
// The WHERE part that the filter dialog adds to a list's statement. User values go into the
// text as literals, so each is re-written by this code and never copied: text between single
// quotes with inner quotes doubled, numbers and dates parsed and formatted anew, "DENTRO"
// lists read item by item and written again. Field names come only from the statement's own
// fields. No value can change what the statement does.
#include "db/data_type.h"

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace fw {

inline constexpr QStringView kFilterWhereMarker = u"/* Clausula WHERE */";
inline constexpr QStringView kFilterOrderByMarker = u"/* Clausula ORDER BY */";

// One condition row as the dialog keeps it (texts as typed, blanks allowed around them).
struct FilterCondition {
    QString connector; // "E" or "OU"; ignored on the first condition
    QString field;
    QString op;        // one of filterOperators()
    QString value1;
    QString value2;    // upper bound of "ENTRE"
};

// A field of the filtered statement and the type its dataset gave it.
struct FilterField {
    QString name;
    db::DataType type = db::ftUnknown;
};

// The twelve operators in the order the dialog lists them.
QStringList filterOperators();

// A value of a date-time field (or of an "DENTRO" list on one) that is no dd/mm/yyyy date.
class FilterDateError : public std::runtime_error {
public:
    FilterDateError() : std::runtime_error("invalid filter date") {}
};

// A condition that cannot be written: unknown field, operator or connector, a value that is
// no number for a number field, a malformed "DENTRO" list, a control character in a value.
class FilterConditionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One condition as its line: the connector word ("AND", "OR"; nothing on the first), two
// blanks, the quoted field, the SQL operator and the value part. Throws the errors above.
QString filterConditionLine(const FilterCondition& condition, bool first, const std::vector<FilterField>& fields);

struct FilteredStatement {
    QStringList statement; // the filter lines, then the ordering part when there was one
    QStringList check;     // without the ordering, restricted to no rows ("AND 1 = 0")
};

// Replaces the filter of sql (from its last WHERE marker on) by the conditions and keeps the
// ordering part (from the last ORDER BY marker on) at the end. No condition removes the
// filter. A date error is thrown at once; any other invalid condition after every line was
// tried (so a later date error is still the one reported).
FilteredStatement filterStatement(const QStringList& sql, const std::vector<FilterCondition>& conditions,
                                  const std::vector<FilterField>& fields);

} // namespace fw
