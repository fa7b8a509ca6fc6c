// Oracle's implicit conversions, decided at translation from the operands' types.
#include "db/decimal.h"
#include "db/sql/node.h"
#include "db/sql/operand.h"

namespace db::sql::detail {

namespace {

// Raised only where a DATE meets a NUMBER, so the name lambda spells any type other than Date as
// NUMBER; fail() does not return.
[[noreturn]] void inconsistent(ValueType expected, ValueType got, Position at) {
    auto name = [](ValueType t) { return t == ValueType::Date ? QStringLiteral("DATE") : QStringLiteral("NUMBER"); };
    fail(QStringLiteral("ORA-00932: inconsistent datatypes: expected %1 got %2").arg(name(expected), name(got)), at);
}

// Turns an operand into a computed expression of the given type. The literal, bind and column
// flags are cleared because the new SQL is none of them, while at, isNull and notNull carry over.
Operand becomes(Operand o, const QString& sql, ValueType type) {
    o.sql = sql;
    o.type = type;
    o.isDate = type == ValueType::Date;
    o.isNumber = o.isString = o.isParam = o.isColumn = false;
    return o;
}

} // namespace

// A NULL literal counts as Unknown so it never forces a conversion, and isDate outranks type,
// since some operands carry only that flag.
ValueType typeOf(const Operand& o) {
    if (o.isNull) return ValueType::Unknown;
    if (o.isDate) return ValueType::Date;
    return o.type;
}

// A text literal that parses as a decimal is folded now and stays flagged as a number literal; for
// '-3' the parentheses keep parseFactor's leading minus from producing two dashes, which SQLite
// would read as a comment. Anything else is wrapped in ora_num() and checked when the statement
// runs.
Operand asNumber(Operand o) {
    if (o.isString) {
        decimal::Decimal d;
        // The token rebuilt around o.sql lets stringValue strip the literal's quotes before
        // parsing.
        if (decimal::parse(stringValue(Token{Token::Kind::String, o.sql, {}}).toStdString(), d)) {
            Operand n = becomes(o, QLatin1Char('(') + QString::fromStdString(decimal::text(d)) + QLatin1Char(')'),
                                ValueType::Number);
            n.isNumber = true;
            return n;
        }
    }
    return becomes(o, QStringLiteral("ora_num(%1)").arg(o.sql), ValueType::Number);
}

Operand asDate(Operand o) { return becomes(o, QStringLiteral("to_date(%1)").arg(o.sql), ValueType::Date); }

// Dates go through to_char(). A number literal that parses becomes a quoted text literal now, so
// no conversion runs per row; anything else is wrapped in ora_text().
Operand asText(Operand o) {
    if (typeOf(o) == ValueType::Date) return becomes(o, QStringLiteral("to_char(%1)").arg(o.sql), ValueType::Text);
    if (o.isNumber) {
        decimal::Decimal d;
        if (decimal::parse(o.sql.toStdString(), d)) {
            Operand t = becomes(o, quoteString(QString::fromStdString(decimal::text(d))), ValueType::Text);
            t.isString = true;
            return t;
        }
    }
    return becomes(o, QStringLiteral("ora_text(%1)").arg(o.sql), ValueType::Text);
}

// Converts only between Text and Number. NULL, an untyped bind, an Unknown target or a matching
// type pass unchanged, as does any pair involving Date or Blob. A text literal asked for as a
// number goes straight to ora_num() instead of being folded by asNumber.
Operand convertedTo(Operand o, ValueType type) {
    if (o.isNull || (o.isParam && o.type == ValueType::Unknown) || type == ValueType::Unknown || type == o.type) return o;
    if (type == ValueType::Text && (o.isNumber || o.type == ValueType::Number)) return asText(std::move(o));
    if (type == ValueType::Number && (o.isString || o.type == ValueType::Text)) {
        if (o.isString) return becomes(o, QStringLiteral("ora_num(%1)").arg(o.sql), ValueType::Number);
        return asNumber(std::move(o));
    }
    return o;
}

// For a DATE column a NUMBER value fails with ORA-00932 (expected DATE got NUMBER), while text or
// an untyped value goes through asDate. A TEXT column leaves an untyped value alone.
Operand assigned(Operand value, ValueType column) {
    const ValueType have = typeOf(value);
    if (value.isNull || column == have || column == ValueType::Unknown || column == ValueType::Blob ||
        have == ValueType::Blob)
        return value;
    switch (column) {
    case ValueType::Date:
        if (have == ValueType::Number) inconsistent(ValueType::Date, ValueType::Number, value.at);
        return asDate(std::move(value)); // text, or what cannot be told: ISO text passes unchanged
    case ValueType::Number:
        if (have == ValueType::Date) inconsistent(ValueType::Number, ValueType::Date, value.at);
        return have == ValueType::Text ? asNumber(std::move(value)) : value;
    case ValueType::Text:
        return have == ValueType::Unknown ? value : asText(std::move(value));
    default: return value;
    }
}

// A text column meeting a number keeps its index-free numeric comparison by SQLite's own
// affinity rules (CAST gives the number side NUMERIC affinity); other texts are read as
// numbers strictly, so a text that is no number fails with ORA-01722 as in Oracle.
void compared(Operand& left, Operand& right) {
    const ValueType l = typeOf(left), r = typeOf(right);
    if (l == r || l == ValueType::Unknown || r == ValueType::Unknown || l == ValueType::Blob || r == ValueType::Blob)
        return;
    // When only the text side is a stored column, the number side is cast so SQLite applies the
    // column's affinity: code = 5 on a text column code becomes code = CAST(5 AS NUMERIC).
    auto numberMeetsText = [](Operand& number, Operand& text) {
        if (text.isColumn && number.isColumn) return; // compared as numbers by affinity already
        if (text.isColumn) {
            number.sql = QStringLiteral("CAST(%1 AS NUMERIC)").arg(number.sql);
            // The cast is no longer a bare literal or ?N, so later steps must not fold it or treat
            // it as a bind.
            number.isNumber = number.isParam = false;
            return;
        }
        text = asNumber(std::move(text));
    };
    if (l == ValueType::Number && r == ValueType::Text) numberMeetsText(left, right);
    else if (l == ValueType::Text && r == ValueType::Number) numberMeetsText(right, left);
    else if (l == ValueType::Date && r == ValueType::Text) right = asDate(std::move(right));
    else if (l == ValueType::Text && r == ValueType::Date) left = asDate(std::move(left));
    else if (l == ValueType::Date && r == ValueType::Number) inconsistent(ValueType::Date, ValueType::Number, right.at);
    else if (l == ValueType::Number && r == ValueType::Date) inconsistent(ValueType::Number, ValueType::Date, right.at);
}

// IN compares by the left side's affinity, so a text column meeting numbers is read as a
// number itself.
void comparedWithList(Operand& left, std::vector<Operand>& items) {
    const ValueType l = typeOf(left);
    if (l == ValueType::Unknown || l == ValueType::Blob) return;
    // Set when a list item forces the text left side into another type; one such item is enough.
    bool leftAsNumber = false, leftAsDate = false;
    for (Operand& item : items) {
        const ValueType t = typeOf(item);
        if (t == l || t == ValueType::Unknown || t == ValueType::Blob) continue;
        if (l == ValueType::Number && t == ValueType::Text) item = asNumber(std::move(item));
        else if (l == ValueType::Date && t == ValueType::Text) item = asDate(std::move(item));
        else if (l == ValueType::Text && t == ValueType::Number) leftAsNumber = true;
        else if (l == ValueType::Text && t == ValueType::Date) leftAsDate = true;
        else inconsistent(l == ValueType::Date ? ValueType::Date : ValueType::Number, t, item.at);
    }
    if (!leftAsNumber && !leftAsDate) return;
    // Number wins when both flags are set. For a text column IN (1, '2'), both the column and '2'
    // are read as numbers.
    left = leftAsNumber ? asNumber(std::move(left)) : asDate(std::move(left));
    for (Operand& item : items) { // the other texts of the list follow the left side
        if (typeOf(item) != ValueType::Text) continue;
        item = leftAsNumber ? asNumber(std::move(item)) : asDate(std::move(item));
    }
}

} // namespace db::sql::detail
