/*
 * Builds the WHERE part of a list's statement from the dialog's condition rows. filterStatement
 * cuts the old ordering and filter parts off the statement at their markers and appends a marker,
 * "WHERE " and one line per condition from filterConditionLine. That function looks up the field
 * and operator, picks the literal kind from the field's type, and writes each value anew through
 * textLiteral, dateLiteral, numberLiteral or listLiteral. Date errors leave at once; other
 * condition errors are gathered and the first one is thrown after all rows were tried.
 */
#include "framework/filter_statement.h"

#include "framework/number_text.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace fw {

namespace {

enum class Kind { Text, Date, Number, Untyped };

// Every type other than string, date-time and unknown is treated as a number.
Kind kindOf(db::DataType type)
{
    switch (type) {
    case db::ftString: return Kind::Text;
    case db::ftDateTime: return Kind::Date;
    case db::ftUnknown: return Kind::Untyped;
    default: return Kind::Number;
    }
}

[[noreturn]] void invalid(const char* why) { throw FilterConditionError(why); }

// A control character could end the statement text early (NUL) or hide what it holds.
void refuseControls(const QString& value)
{
    for (const QChar c : value)
        if (c.category() == QChar::Other_Control)
            invalid("control character in a filter value");
}

// Inner quotes are doubled, so O'Brien becomes 'O''Brien'.
QString textLiteral(const QString& value)
{
    refuseControls(value);
    QString inner = value;
    inner.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

std::optional<QDate> readDate(const QString& text)
{
    // "d/M/yyyy" also takes a one-digit day or month; dateLiteral writes both back with two
    // digits.
    const QDate date = QDate::fromString(text, QStringLiteral("d/M/yyyy"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString dateLiteral(const QDate& date)
{
    return QStringLiteral("TO_DATE('") + date.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("', 'DD-MM-YYYY')");
}

// Brazilian number text: optional sign, digits grouped by "." in threes (or not grouped),
// optional "," and decimals, ASCII digits only. Anything else, such as "12.5", is refused
// rather than guessed.
const QRegularExpression& numberShape(bool decimals)
{
    // The integer part may be empty here (",5" matches), and so may the whole text ("", "-").
    // Grouped text needs at least one ".ddd" group, so "1234" takes the ungrouped branch.
    static const QRegularExpression withDecimals(QStringLiteral("^[+-]?([0-9]{1,3}(\\.[0-9]{3})+|[0-9]*)(,[0-9]+)?\\z"));
    static const QRegularExpression whole(QStringLiteral("^[+-]?([0-9]{1,3}(\\.[0-9]{3})+|[0-9]+)\\z"));
    return decimals ? withDecimals : whole;
}

std::optional<QString> numberLiteral(const QString& text, bool decimalsAllowed = true)
{
    // The digit test rejects texts that only the shape would accept, such as "", "+" or ",".
    if (!text.contains(QRegularExpression(QStringLiteral("[0-9]"))) || !numberShape(decimalsAllowed).match(text).hasMatch())
        return std::nullopt;
    const qsizetype comma = text.indexOf(kDecimalSeparator);
    // decimals counts the digits after the comma, capped at 15: "1.234,50" has the comma at index
    // 5 of 8 characters, so 8 - 5 - 1 = 2 decimals are written.
    const int decimals = comma < 0 ? 0 : int(std::min<qsizetype>(text.size() - comma - 1, 15));
    // Written by the C locale: "." is the statement's decimal point.
    return QString::number(parseNumberText(text), 'f', decimals);
}

// A value as the literal of the field's kind. A field whose type is unknown (an expression
// of a list that had no rows) takes the kind the value reads as.
QString literal(const QString& value, Kind kind)
{
    switch (kind) {
    case Kind::Text: return textLiteral(value);
    case Kind::Date: {
        const auto date = readDate(value);
        if (!date)
            throw FilterDateError();
        return dateLiteral(*date);
    }
    case Kind::Number: {
        const auto number = numberLiteral(value);
        if (!number)
            invalid("not a number");
        return *number;
    }
    // Tried in order: a date, then a number, then text. So "12" becomes the number 12 and "abc"
    // becomes 'abc'.
    case Kind::Untyped:
        if (const auto date = readDate(value))
            return dateLiteral(*date);
        if (const auto number = numberLiteral(value))
            return *number;
        return textLiteral(value);
    }
    return QString();
}

// One item of a "DENTRO" list starting at pos: a quoted text (inner quotes doubled) or a
// whole number. pos ends after the item's closing quote or before its comma.
QString listItem(const QString& list, qsizetype& pos, Kind kind)
{
    // A quoted item is read up to its closing quote, and each pair of quotes inside it stands for
    // one quote. "'a''b'" yields a'b, which textLiteral writes again as 'a''b'.
    if (list[pos] == u'\'') {
        QString text;
        for (++pos;; ++pos) {
            if (pos >= list.size())
                invalid("unterminated text in list");
            if (list[pos] == u'\'') {
                if (pos + 1 < list.size() && list[pos + 1] == u'\'') {
                    text += u'\'';
                    ++pos;
                    continue;
                }
                ++pos;
                break;
            }
            text += list[pos];
        }
        // On a date field, a list item must be a quoted date.
        if (kind == Kind::Date) {
            const auto date = readDate(text.trimmed());
            if (!date)
                throw FilterDateError();
            return dateLiteral(*date);
        }
        return textLiteral(text);
    }
    qsizetype end = list.indexOf(u',', pos);
    if (end < 0)
        end = list.size();
    // An unquoted item runs up to the next comma; it must be a whole number, so "1,5" is read as
    // the two items 1 and 5.
    const QString text = list.mid(pos, end - pos).trimmed();
    pos = end;
    const auto number = numberLiteral(text, false);
    // A date field accepts no unquoted item, even a valid number.
    if (!number || kind == Kind::Date)
        invalid("list item is neither a number nor a quoted text");
    return *number;
}

QString listLiteral(const QString& list, Kind kind)
{
    QStringList items;
    qsizetype pos = 0;
    // Blanks around items and commas are skipped, so " 1 , 'x' " gives (1, 'x').
    auto skipBlanks = [&] {
        while (pos < list.size() && list[pos].isSpace())
            ++pos;
    };
    for (;;) {
        skipBlanks();
        // Catches a leading comma, a doubled comma and a trailing comma. Both "1,,2" and "1," fail
        // here, because after the last comma nothing is left.
        if (pos >= list.size() || list[pos] == u',')
            invalid("empty list item");
        items << listItem(list, pos, kind);
        skipBlanks();
        if (pos >= list.size())
            break;
        // Something else after an item, such as "'a' 'b'", is refused.
        if (list[pos] != u',')
            invalid("list items must be separated by commas");
        ++pos;
    }
    return u'(' + items.join(QStringLiteral(", ")) + u')';
}

// name is the word shown in the dialog, sql is the operator written into the statement, and value
// tells how the value part is built.
struct Operator {
    QStringView name;
    QStringView sql;
    enum Value { One, Starts, Ends, Contains, Between, List, None } value;
};

// Sorted as the dialog lists them.
constexpr Operator kOperators[] = {
    {u"CONTENDO", u"LIKE", Operator::Contains}, {u"DENTRO", u"IN", Operator::List},
    {u"DIFERENTE", u"<>", Operator::One},       {u"ENTRE", u"BETWEEN", Operator::Between},
    {u"FINALIZADO", u"LIKE", Operator::Ends},   {u"IGUAL", u"=", Operator::One},
    {u"INICIADO", u"LIKE", Operator::Starts},   {u"MAIOR", u">", Operator::One},
    {u"MAIOR IGUAL", u">=", Operator::One},     {u"MENOR", u"<", Operator::One},
    {u"MENOR IGUAL", u"<=", Operator::One},     {u"NULO", u"IS NULL", Operator::None},
};

// Field names are written in double quotes with inner double quotes doubled, so the name is
// matched exactly as the dataset gives it.
QString quotedField(const QString& name)
{
    QString inner = name;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

// Returns -1 when no line holds the marker.
qsizetype lastLineContaining(const QStringList& lines, QStringView marker)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines[i].contains(marker))
            return i;
    return -1;
}

} // namespace

QStringList filterOperators()
{
    QStringList names;
    for (const Operator& o : kOperators)
        names << o.name.toString();
    return names;
}

QString filterConditionLine(const FilterCondition& c, bool first, const std::vector<FilterField>& fields)
{
    const QString fieldName = c.field.trimmed();
    // The field must match a dataset field exactly, after the typed text is trimmed.
    const auto field = std::find_if(fields.begin(), fields.end(), [&](const FilterField& f) { return f.name == fieldName; });
    if (fieldName.isEmpty() || field == fields.end())
        invalid("not a field of the statement");
    const QString opName = c.op.trimmed();
    const auto op = std::find_if(std::begin(kOperators), std::end(kOperators), [&](const Operator& o) { return o.name == opName; });
    if (op == std::end(kOperators))
        invalid("unknown operator");

    QString connector;
    // The connector of the first condition is ignored, whatever it holds.
    if (!first) {
        const QString word = c.connector.trimmed();
        if (word == u"E")
            connector = QStringLiteral("AND");
        else if (word == u"OU")
            connector = QStringLiteral("OR");
        else
            invalid("unknown connector");
    }

    const Kind kind = kindOf(field->type);
    const QString v1 = c.value1.trimmed();
    QString value;
    switch (op->value) {
    case Operator::One: value = literal(v1, kind); break;
    // The % wildcard is added before the literal is built, so on a text field INICIADO "ab"
    // becomes LIKE 'ab%'.
    case Operator::Starts: value = literal(v1 + u'%', kind); break;
    case Operator::Ends: value = literal(u'%' + v1, kind); break;
    case Operator::Contains: value = literal(u'%' + v1 + u'%', kind); break;
    // Both bounds are written in the field's kind, joined by the SQL AND that BETWEEN needs.
    case Operator::Between: value = literal(v1, kind) + QStringLiteral(" AND ") + literal(c.value2.trimmed(), kind); break;
    case Operator::List: value = listLiteral(v1, kind); break;
    // NULO leaves value empty, so the line ends with "IS NULL" and the typed values are ignored.
    case Operator::None: break;
    }

    // The first line starts with just the two blanks, for example `  "NOME" = 'x'`; later lines
    // start with AND or OR.
    QString line = connector + QStringLiteral("  ") + quotedField(fieldName) + u' ' + op->sql.toString();
    if (!value.isEmpty())
        line += u' ' + value;
    return line;
}

FilteredStatement filterStatement(const QStringList& sql, const std::vector<FilterCondition>& conditions,
                                  const std::vector<FilterField>& fields)
{
    QStringList working = sql;
    QStringList ordering;
    // The ordering part is cut off first, so the WHERE marker is searched only in the lines before
    // it.
    const qsizetype orderBy = lastLineContaining(working, kFilterOrderByMarker);
    if (orderBy >= 0) {
        ordering = working.mid(orderBy);
        working.erase(working.begin() + orderBy, working.end());
    }
    const qsizetype where = lastLineContaining(working, kFilterWhereMarker);
    if (where >= 0)
        working.erase(working.begin() + where, working.end());

    std::optional<FilterConditionError> invalidCondition;
    for (size_t i = 0; i < conditions.size(); ++i) {
        // Marker and "WHERE " come only with the first condition, so with no conditions the
        // statement keeps no filter at all.
        if (i == 0)
            working << kFilterWhereMarker.toString() << QStringLiteral("WHERE ");
        // Only FilterConditionError is caught here. FilterDateError leaves the loop at once, so a
        // date error in a later row wins over a condition error in an earlier one.
        try {
            working << filterConditionLine(conditions[i], i == 0, fields);
        } catch (const FilterConditionError& e) {
            if (!invalidCondition)
                invalidCondition = e;
        }
    }
    if (invalidCondition)
        throw *invalidCondition;

    FilteredStatement out;
    out.check = working;
    // With no conditions there is no WHERE to extend, so the check adds its own. Either way the
    // check opens with no rows.
    out.check << (conditions.empty() ? QStringLiteral("WHERE 1 = 0") : QStringLiteral("AND 1 = 0"));
    out.statement = working + ordering;
    return out;
}

} // namespace fw
