// Expression rewrites: Oracle functions, DECODE, ||, arithmetic and date arithmetic, and the
// implicit conversions of comparisons and assignments. Works level by level on the token
// tree; logic passes through, operand chains (+ - * / ||), comparisons and calls are parsed.
#include "db/sql/node.h"

#include "db/error.h"
#include "db/sql/operand.h"
#include "db/sql/scopes.h"

#include <algorithm>

namespace db::sql::detail {

namespace {

// Columns of the SELECT blocks being translated, innermost last; empty without a catalog.
thread_local Scopes* scopes = nullptr;
// Set only inside rewriteExpressions with a catalog. insertedValues reads it for the target
// table's column types.
thread_local Catalog* catalog = nullptr;

// Declared ahead because parsing operands and translating whole levels call each other
// recursively.
QString translateLevel(const Nodes& v);

// Includes * and /, which parseChain filters out because they bind tighter and belong to
// parseTerm.
bool isArithmetic(const Node& n) {
    return n.isOp("+") || n.isOp("-") || n.isOp("*") || n.isOp("/") || n.isOp("||");
}

// A reserved word starts no operand except CASE. A sign starts one only when an operand follows
// it, checked recursively so "- -1" counts.
bool startsOperand(const Nodes& v, size_t i) {
    if (i >= v.size()) return false;
    const Node& n = v[i];
    switch (n.kind) {
    case Node::Kind::Group:
    case Node::Kind::Raw: return true;
    case Node::Kind::Tok: break;
    }
    switch (n.tok.kind) {
    case Token::Kind::String:
    case Token::Kind::Number:
    case Token::Kind::QuotedIdent: return true;
    case Token::Kind::Identifier: return n.isWord("CASE") || !isReservedWord(n);
    case Token::Kind::Operator: return (n.isOp("-") || n.isOp("+")) && startsOperand(v, i + 1);
    // An outer-join mark met while scanning for operands is rejected at once with its position.
    case Token::Kind::OuterMark: unsupported(QStringLiteral("(+) outside a join condition of a WHERE clause"), n.at());
    default: return false;
    }
}

// Commas inside nested parentheses belong to child groups, so only this level's commas split. An
// empty list gives no arguments, and a trailing comma gives an empty last one.
std::vector<Nodes> splitArgs(const Nodes& v) {
    std::vector<Nodes> args;
    if (v.empty()) return args;
    args.emplace_back();
    for (const Node& n : v) {
        if (n.isPunct(',')) args.emplace_back();
        else args.back().push_back(n);
    }
    return args;
}

Operand parseChain(const Nodes& v, size_t& i);

// When the argument is not one complete chain (for instance "x DESC" or a condition), the whole of
// it is translated as a level and the operand carries no type.
Operand translateArg(const Nodes& arg) {
    size_t i = 0;
    if (startsOperand(arg, 0)) {
        Operand o = parseChain(arg, i);
        if (i == arg.size()) return o;
    }
    Operand o;
    o.sql = translateLevel(arg);
    o.at = firstPosition(arg);
    return o;
}

QString joinSql(const std::vector<Operand>& args, qsizetype from = 0) {
    QStringList parts;
    for (qsizetype k = from; k < qsizetype(args.size()); ++k) parts << args[size_t(k)].sql;
    return parts.join(QStringLiteral(", "));
}

// DECODE(e, s1, r1, ..., [default]): NULL matches NULL; the search values decide the
// comparison type, as Oracle converts e to the type of the first one.
Operand decode(std::vector<Operand> a, Position at) {
    if (a.size() < 3) fail(QStringLiteral("DECODE needs at least three arguments"), at);
    QString e = a[0].sql;
    // The first search value fixes the comparison type; literals decide it by their flags, other
    // expressions by their type.
    const ValueType searchType = a[1].isNumber ? ValueType::Number : a[1].isString ? ValueType::Text : a[1].type;
    // Only a literal, a bind or an expression of known type is converted. In DECODE(code, 1, 'A',
    // 'B') on a text column code, the comparison is made with ora_num(code).
    if (a[0].isParam || a[0].isString || a[0].isNumber || a[0].type != ValueType::Unknown) {
        if (searchType == ValueType::Number && a[0].type != ValueType::Number && !a[0].isNumber) {
            e = QStringLiteral("ora_num(%1)").arg(e);
        } else if (searchType == ValueType::Text && a[0].type != ValueType::Text && !a[0].isString) {
            e = QStringLiteral("ora_text(%1)").arg(e);
        }
    }
    // Indices 3, 5, ... are the later search values, and k + 1 < size stops before the default.
    // With six arguments only a[3] is converted, and a[5] stays the ELSE value.
    for (size_t k = 3; k + 1 < a.size(); k += 2) a[k] = convertedTo(std::move(a[k]), searchType);
    bool nullSearch = false;
    // A NULL search value needs the searched CASE form with IS, since CASE e WHEN NULL never
    // matches while DECODE matches NULL to NULL.
    for (size_t k = 1; k + 1 < a.size(); k += 2) nullSearch = nullSearch || a[k].isNull;
    QString sql = nullSearch ? QStringLiteral("CASE") : QStringLiteral("CASE ") + e;
    Operand out;
    // The result is a date only when every result and the default are dates or NULL and at least
    // one is a date; for example, DECODE(x, 1, NULL, d) with d a date.
    out.isDate = true;
    bool anyDate = false;
    size_t k = 1;
    for (; k + 1 < a.size(); k += 2) {
        if (nullSearch) {
            sql += a[k].isNull ? QStringLiteral(" WHEN %1 IS NULL").arg(e)
                               : QStringLiteral(" WHEN %1 IS %2").arg(e, a[k].sql);
        } else {
            sql += QStringLiteral(" WHEN ") + a[k].sql;
        }
        sql += QStringLiteral(" THEN ") + a[k + 1].sql;
        out.isDate = out.isDate && (a[k + 1].isDate || a[k + 1].isNull);
        anyDate = anyDate || a[k + 1].isDate;
    }
    if (k < a.size()) {
        sql += QStringLiteral(" ELSE ") + a[k].sql;
        out.isDate = out.isDate && (a[k].isDate || a[k].isNull);
        anyDate = anyDate || a[k].isDate;
    }
    out.isDate = out.isDate && anyDate;
    // Oracle's result takes the type of the first result
    if (!a[2].isNull) out.type = out.isDate ? ValueType::Date : a[2].type;
    out.sql = sql + QStringLiteral(" END");
    return out;
}

Operand call(const QString& oracleName, std::vector<Operand> a, Position at) {
    // Names compare lower-cased. Unlisted functions are emitted lower-cased with their translated
    // arguments and Unknown type.
    const QString name = oracleName.toLower();
    Operand out;
    out.at = at;
    auto need = [&](size_t lo, size_t hi) {
        if (a.size() < lo || a.size() > hi) fail(QStringLiteral("wrong number of arguments to %1").arg(oracleName.toUpper()), at);
    };
    if (name == QLatin1String("decode")) {
        Operand d = decode(std::move(a), at);
        d.at = at;
        return d;
    }
    if (name == QLatin1String("nvl")) {
        need(2, 2);
        // the default takes the type of the first argument, as in Oracle
        const Operand fallback = a[0].type == ValueType::Text || a[0].type == ValueType::Number
                                     ? convertedTo(a[1], a[0].type)
                                 : typeOf(a[0]) == ValueType::Date ? assigned(a[1], ValueType::Date)
                                                                   : a[1];
        out.sql = QStringLiteral("coalesce(%1, %2)").arg(a[0].sql, fallback.sql);
        out.isDate = a[0].isDate || a[1].isDate;
        out.type = a[0].type != ValueType::Unknown ? a[0].type : fallback.type;
        // A text or number literal default also makes the result never NULL.
        out.notNull = a[0].notNull || fallback.notNull || (fallback.isString || fallback.isNumber);
        return out;
    }
    if (name == QLatin1String("nvl2")) {
        need(3, 3);
        out.sql = QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END").arg(a[0].sql, a[1].sql, a[2].sql);
        return out;
    }
    if (name == QLatin1String("greatest") || name == QLatin1String("least")) {
        need(2, 255);
        // every argument is compared as the first one's type
        const ValueType first = typeOf(a[0]);
        // May raise ORA-00932 when the first argument is a DATE and a later one a NUMBER, or the
        // reverse. SQLite's multi-argument max() and min() give NULL when any argument is NULL, as
        // GREATEST and LEAST do.
        for (size_t k = 1; k < a.size(); ++k) a[k] = assigned(std::move(a[k]), first);
        out.sql = (name == QLatin1String("greatest") ? QStringLiteral("max(") : QStringLiteral("min(")) + joinSql(a) +
                  QLatin1Char(')');
        out.isDate = a[0].isDate;
        out.type = first;
        return out;
    }
    if (name == QLatin1String("sum")) {
        need(1, 1);
        out.sql = QStringLiteral("ora_sum(") + a[0].sql + QLatin1Char(')'); // exact at the cent
        out.type = ValueType::Number;
        return out;
    }
    // Only the names listed here get a result type. TRUNC and ROUND are dates only when their
    // first argument is.
    if (name == QLatin1String("to_date") || name == QLatin1String("add_months") || name == QLatin1String("last_day")) {
        out.isDate = true;
        out.type = ValueType::Date;
    } else if (name == QLatin1String("trunc") || name == QLatin1String("round")) {
        out.isDate = !a.empty() && a[0].isDate;
    }
    for (const char* f : {"upper", "lower", "trim", "ltrim", "rtrim", "substr", "replace", "lpad", "rpad", "to_char"}) {
        if (name == QLatin1String(f)) out.type = ValueType::Text;
    }
    for (const char* f : {"length", "instr", "to_number", "mod", "abs", "floor", "ceil", "sign", "count"}) {
        if (name == QLatin1String(f)) out.type = ValueType::Number;
    }
    out.sql = name + QLatin1Char('(') + joinSql(a) + QLatin1Char(')');
    return out;
}

// LISTAGG(value [, separator] [ON OVERFLOW ERROR | TRUNCATE ['indicator'] [WITH|WITHOUT COUNT]])
//   WITHIN GROUP (ORDER BY key [ASC|DESC]), `i` on the argument group. Becomes the engine's
// ora_listagg(value, separator, key, descending, truncate, indicator, with count).
Operand listagg(const Nodes& v, size_t& i, Position at) {
    const Nodes& kids = v[i].kids;
    size_t on = 0;
    while (on < kids.size() && !kids[on].isWord("ON")) ++on;
    const std::vector<Nodes> args = splitArgs(Nodes(kids.begin(), kids.begin() + qsizetype(on)));
    if (args.empty() || args.size() > 2) fail(QStringLiteral("wrong number of arguments to LISTAGG"), at);
    const QString value = translateArg(args[0]).sql;
    const QString separator = args.size() > 1 ? translateArg(args[1]).sql : QStringLiteral("NULL");
    bool truncate = false, withCount = true;
    // Defaults are no truncation, the '...' indicator and WITH COUNT; they reach ora_listagg even
    // without an overflow clause.
    QString indicator = QStringLiteral("'...'");
    if (on < kids.size()) {
        size_t k = on + 1;
        if (k >= kids.size() || !kids[k].isWord("OVERFLOW")) unsupported(QStringLiteral("LISTAGG ON without OVERFLOW"), at);
        ++k;
        if (k < kids.size() && kids[k].isWord("ERROR")) {
            ++k;
        } else if (k < kids.size() && kids[k].isWord("TRUNCATE")) {
            truncate = true;
            ++k;
            // The string token's text keeps its quotes, so it goes into the call as an SQL
            // literal.
            if (k < kids.size() && kids[k].isTok() && kids[k].tok.kind == Token::Kind::String) indicator = kids[k++].tok.text;
            if (k + 1 < kids.size() && (kids[k].isWord("WITH") || kids[k].isWord("WITHOUT")) && kids[k + 1].isWord("COUNT")) {
                withCount = kids[k].isWord("WITH");
                k += 2;
            }
        }
        // A token left after the recognised clause is reported at its own position, or at the last
        // token when k ran past the end.
        if (k != kids.size()) unsupported(QStringLiteral("this LISTAGG overflow clause"), kids[std::min(k, kids.size() - 1)].at());
    }
    // Steps past the argument group; WITHIN GROUP (...) must follow directly.
    ++i;
    if (!(i + 2 < v.size() && v[i].isWord("WITHIN") && v[i + 1].isWord("GROUP") && v[i + 2].isGroup()))
        unsupported(QStringLiteral("LISTAGG without WITHIN GROUP (ORDER BY ...)"), at);
    Nodes order = v[i + 2].kids;
    i += 3;
    if (order.size() < 3 || !order[0].isWord("ORDER") || !order[1].isWord("BY"))
        unsupported(QStringLiteral("LISTAGG without WITHIN GROUP (ORDER BY ...)"), at);
    order.erase(order.begin(), order.begin() + 2);
    bool descending = false;
    // A trailing ASC or DESC is stripped, and the rest is translated as the ordering key.
    if (order.back().isWord("DESC") || order.back().isWord("ASC")) {
        descending = order.back().isWord("DESC");
        order.pop_back();
    }
    if (order.empty()) unsupported(QStringLiteral("LISTAGG without an ordering key"), at);
    if (i < v.size() && v[i].isWord("OVER")) unsupported(QStringLiteral("LISTAGG as an analytic function"), v[i].at());
    Operand out;
    out.at = at;
    out.type = ValueType::Text;
    out.sql = QStringLiteral("ora_listagg(%1, %2, %3, %4, %5, %6, %7)")
                  .arg(value, separator, translateArg(order).sql, QString::number(int(descending)),
                       QString::number(int(truncate)), indicator, QString::number(int(withCount)));
    return out;
}

// Name, dotted path, call (with OVER), group, CASE, literal or finished text.
Operand parsePrimary(const Nodes& v, size_t& i) {
    const Node& n = v[i];
    Operand o;
    o.at = n.at();
    // Raw nodes hold text translated earlier, with its type and bind flag carried along.
    if (n.kind == Node::Kind::Raw) {
        o.sql = n.raw;
        o.isDate = n.isDate;
        o.isParam = n.isParam;
        o.type = n.isDate ? ValueType::Date : n.valueType;
        ++i;
        return o;
    }
    if (n.isGroup()) {
        ++i;
        if (n.isSubquery()) { o.sql = QLatin1Char('(') + translateLevel(n.kids) + QLatin1Char(')'); return o; }
        size_t k = 0;
        // A group holding one full chain keeps the inner operand's type. It is no longer a bare
        // ?N, so isParam is cleared.
        if (startsOperand(n.kids, 0)) {
            Operand inner = parseChain(n.kids, k);
            if (k == n.kids.size()) {
                inner.sql = QLatin1Char('(') + inner.sql + QLatin1Char(')');
                inner.isParam = false;
                return inner;
            }
        }
        o.sql = QLatin1Char('(') + translateLevel(n.kids) + QLatin1Char(')');
        return o;
    }
    if (n.isWord("CASE")) {
        // Depth counts nested CASE ... END pairs so the matching END is found. The words between
        // them are translated as one level inside the added CASE and END.
        int depth = 0;
        size_t end = i;
        for (; end < v.size(); ++end) {
            if (v[end].isWord("CASE")) ++depth;
            else if (v[end].isWord("END") && --depth == 0) break;
        }
        if (end == v.size()) fail(QStringLiteral("CASE without END"), n.at());
        o.sql = QStringLiteral("CASE ") + translateLevel(Nodes(v.begin() + qsizetype(i + 1), v.begin() + qsizetype(end))) +
                QStringLiteral(" END");
        i = end + 1;
        return o;
    }
    switch (n.tok.kind) {
    case Token::Kind::String: o.sql = n.tok.text; o.isString = true; o.type = ValueType::Text; o.notNull = true; ++i; return o;
    case Token::Kind::Number: o.sql = n.tok.text; o.isNumber = true; o.type = ValueType::Number; o.notNull = true; ++i; return o;
    default: break;
    }
    if (n.isWord("NULL")) { o.sql = QStringLiteral("NULL"); o.isNull = true; ++i; return o; }
    // dotted path
    QString path = n.tok.text;
    ++i;
    // Collects dotted names such as a.b.c and alias.* into one path.
    while (i + 1 < v.size() && v[i].isPunct('.') &&
           (v[i + 1].isName() || v[i + 1].isOp("*"))) {
        path += QLatin1Char('.') + v[i + 1].tok.text;
        i += 2;
    }
    // Only a bare, undotted identifier before a group is a call. A dotted name keeps its group for
    // translateLevel to emit.
    if (i < v.size() && v[i].isGroup() && n.isIdent() && !path.contains(QLatin1Char('.'))) {
        if (path.compare(QLatin1String("listagg"), Qt::CaseInsensitive) == 0) return listagg(v, i, n.at());
        std::vector<Operand> args;
        for (const Nodes& a : splitArgs(v[i].kids)) args.push_back(translateArg(a));
        ++i;
        o = call(path, std::move(args), n.at());
        // An analytic OVER (...) is appended with its window translated as a level.
        if (i + 1 < v.size() && v[i].isWord("OVER") && v[i + 1].isGroup()) {
            o.sql += QStringLiteral(" OVER (") + translateLevel(v[i + 1].kids) + QLatin1Char(')');
            i += 2;
        }
        return o;
    }
    o.sql = path;
    // ROWNUM is skipped; other names are resolved through the scopes for type and nullability.
    // isColumn marks only stored columns of known type, which compared() needs for SQLite
    // affinity.
    if (scopes && !n.isWord("ROWNUM")) {
        const ColumnInfo c = scopes->resolve(path);
        o.type = c.type;
        o.notNull = c.notNull;
        o.isColumn = c.stored && c.type != ValueType::Unknown;
        o.isDate = o.isDate || c.type == ValueType::Date;
    }
    return o;
}

Operand parseFactor(const Nodes& v, size_t& i) {
    // For a unary sign, a text operand is read as a number first, so -'5' is numeric. The signed
    // result is a computed value, no longer a literal, bind, column or NULL.
    if (v[i].isOp("-") || v[i].isOp("+")) {
        const QString sign = v[i].tok.text;
        const Position at = v[i].at();
        ++i;
        Operand f = parseFactor(v, i);
        if (typeOf(f) == ValueType::Text) f = asNumber(std::move(f));
        if (sign == QLatin1String("-")) f.sql = QStringLiteral("-") + f.sql;
        f.isParam = f.isString = f.isNull = f.isColumn = false;
        if (!f.isDate) f.type = ValueType::Number;
        f.at = at;
        return f;
    }
    return parsePrimary(v, i);
}

// Arithmetic on numbers goes through the engine's functions: exact decimals for amounts,
// ORA-01722 for a text that is no number, ORA-01476 for a division by zero.
Operand arithmetic(const char* function, const Operand& a, const Operand& b) {
    // Both operands go in as they are, and the result is always typed Number.
    Operand out;
    out.sql = QStringLiteral("%1(%2, %3)").arg(QLatin1String(function), a.sql, b.sql);
    out.type = ValueType::Number;
    out.at = a.at;
    return out;
}

Operand parseTerm(const Nodes& v, size_t& i) {
    Operand acc = parseFactor(v, i);
    // A * or / not followed by an operand, as in COUNT(*) or SELECT *, ends the term and is left
    // to the caller.
    while (i + 1 < v.size() && (v[i].isOp("*") || v[i].isOp("/")) && startsOperand(v, i + 1)) {
        const bool divide = v[i].isOp("/");
        ++i;
        const Operand f = parseFactor(v, i);
        acc = arithmetic(divide ? "ora_div" : "ora_mul", acc, f);
    }
    return acc;
}

// Oracle's || skips NULL and gives NULL for an empty result. Text operands of known type use
// SQLite's own || with NULL made empty; numbers and the unknown need ora_concat to print
// numbers as Oracle does. Dates print in the session's format.
Operand concatenation(std::vector<Operand> parts) {
    Operand out;
    out.type = ValueType::Text;
    out.at = parts.front().at;
    for (Operand& p : parts) {
        // Dates are made text first, in the session's format.
        if (typeOf(p) == ValueType::Date) p = asText(std::move(p));
    }
    const bool allText = std::all_of(parts.begin(), parts.end(), [](const Operand& p) {
        return p.isNull || p.type == ValueType::Text;
    });
    QStringList sql;
    if (!allText) {
        for (const Operand& p : parts) sql << p.sql;
        out.sql = QStringLiteral("ora_concat(") + sql.join(QStringLiteral(", ")) + QLatin1Char(')');
        return out;
    }
    // For 'A' || name with name nullable, the result is ('A' || coalesce(name, '')): one non-NULL
    // part makes the whole non-NULL, so no nullif is needed. With only nullable parts, the join is
    // wrapped in nullif(..., '') so an empty result becomes NULL.
    for (const Operand& p : parts) {
        if (p.isNull) continue;
        out.notNull = out.notNull || p.notNull;
        sql << (p.notNull ? p.sql : QStringLiteral("coalesce(%1, '')").arg(p.sql));
    }
    // Every part was a NULL literal, so the result is NULL.
    if (sql.isEmpty()) {
        out.sql = QStringLiteral("NULL");
        out.isNull = true;
        out.notNull = false;
        return out;
    }
    const QString joined = sql.join(QStringLiteral(" || "));
    out.sql = out.notNull ? QLatin1Char('(') + joined + QLatin1Char(')') : QStringLiteral("nullif(%1, '')").arg(joined);
    return out;
}

// Additive chain: + - || share one precedence level, left to right, as in Oracle.
Operand parseChain(const Nodes& v, size_t& i) {
    Operand acc = parseTerm(v, i);
    // Collected || operands are flushed as one concatenation when + or - comes or the chain ends,
    // so a || b || c makes one call.
    std::vector<Operand> concat; // pending || operands
    auto flush = [&] {
        if (concat.empty()) return;
        acc = concatenation(std::move(concat));
        concat.clear();
    };
    while (i + 1 < v.size() && isArithmetic(v[i]) && !v[i].isOp("*") && !v[i].isOp("/") && startsOperand(v, i + 1)) {
        const QString op = v[i].tok.text;
        const Position opAt = v[i].at();
        ++i;
        const Operand t = parseTerm(v, i);
        if (op == QLatin1String("||")) {
            if (concat.empty()) concat.push_back(acc);
            concat.push_back(t);
            acc.isDate = false;
            continue;
        }
        flush();
        const bool minus = op == QLatin1String("-");
        const Position at = acc.at;
        const Operand before = acc;
        // Only subtraction is defined between two dates.
        if (acc.isDate && t.isDate && !minus) fail(QStringLiteral("ORA-00975: date + date not allowed"), opAt);
        // d - 3 becomes ora_add_days(d, -(3)). Date minus date gives a number of days from
        // ora_days_between, and n + d is rewritten with the date first.
        if (acc.isDate && !t.isDate) {
            acc.sql = QStringLiteral("ora_add_days(%1, %2(%3))").arg(acc.sql, minus ? QStringLiteral("-") : QString(), t.sql);
        } else if (acc.isDate && t.isDate) {
            acc.sql = QStringLiteral("ora_days_between(%1, %2)").arg(acc.sql, t.sql);
            acc.isDate = false;
        } else if (t.isDate && !minus) {
            acc.sql = QStringLiteral("ora_add_days(%1, %2)").arg(t.sql, acc.sql);
            acc.isDate = true;
        } else {
            acc = arithmetic(minus ? "ora_sub" : "ora_add", acc, t);
        }
        // The sum is a computed value, so the literal, bind, column and non-NULL flags no longer
        // hold.
        acc.isParam = acc.isNumber = acc.isString = acc.isNull = acc.isColumn = acc.notNull = false;
        // a sum with an operand of unknown type (an untyped bind) may be a date's
        const bool known = typeOf(before) != ValueType::Unknown && typeOf(t) != ValueType::Unknown;
        acc.type = acc.isDate ? ValueType::Date : known ? ValueType::Number : ValueType::Unknown;
        acc.at = at;
    }
    flush();
    return acc;
}

bool isSetOperator(const Node& n) {
    return n.isWord("UNION") || n.isWord("EXCEPT") || n.isWord("INTERSECT") || n.isWord("MINUS");
}

// Nodes of the query block or statement starting at v[i], up to its set operator or end.
Nodes blockAt(const Nodes& v, size_t i) {
    // The block runs from v[i] to the next set operator at this level. Subqueries are child groups
    // and so do not end it.
    size_t end = i + 1;
    while (end < v.size() && !isSetOperator(v[end])) ++end;
    return Nodes(v.begin() + qsizetype(i), v.begin() + qsizetype(end));
}

bool isComparison(const Node& n) {
    return n.isOp("=") || n.isOp("<>") || n.isOp("!=") || n.isOp("^=") || n.isOp("<") || n.isOp(">") || n.isOp("<=") ||
           n.isOp(">=");
}

// An operand and what compares it with others: op operand, [NOT] BETWEEN a AND b,
// [NOT] IN (list). In an UPDATE's SET list, "column = value" writes the value as the
// column's type.
QString parseCondition(const Nodes& v, size_t& i, bool assigning) {
    Operand left = parseChain(v, i);
    if (i >= v.size()) return left.sql;
    // A comparison needs an operand after the operator. Without one the left side is returned
    // alone, and translateLevel emits the operator.
    if (isComparison(v[i]) && startsOperand(v, i + 1)) {
        const QString op = toSql(v[i]);
        ++i;
        Operand right = parseChain(v, i);
        // In a SET list, only a stored column on the left gives a target type; otherwise the value
        // passes unchanged.
        if (assigning && op == QLatin1String("=")) right = assigned(std::move(right), left.isColumn ? left.type : ValueType::Unknown);
        else compared(left, right);
        return left.sql + QLatin1Char(' ') + op + QLatin1Char(' ') + right.sql;
    }
    size_t k = i;
    // NOT is consumed only for BETWEEN or IN. Otherwise i still points at NOT and the caller emits
    // it.
    const bool negated = v[k].isWord("NOT") && k + 1 < v.size();
    if (negated) ++k;
    const QString not_ = negated ? QStringLiteral(" NOT") : QString();
    if (v[k].isWord("BETWEEN") && startsOperand(v, k + 1)) {
        size_t j = k + 1;
        Operand low = parseChain(v, j);
        // Without AND and a high operand the BETWEEN is not rewritten, and only the left side is
        // returned.
        if (j + 1 < v.size() && v[j].isWord("AND") && startsOperand(v, j + 1)) {
            ++j;
            Operand high = parseChain(v, j);
            compared(left, low);
            compared(left, high);
            i = j;
            return left.sql + not_ + QStringLiteral(" BETWEEN ") + low.sql + QStringLiteral(" AND ") + high.sql;
        }
    }
    // Only a non-empty literal list is typed here; IN (subquery) is left to the caller.
    if (v[k].isWord("IN") && k + 1 < v.size() && v[k + 1].isGroup() && !v[k + 1].isSubquery() && !v[k + 1].kids.empty()) {
        std::vector<Operand> items;
        for (const Nodes& a : splitArgs(v[k + 1].kids)) items.push_back(translateArg(a));
        comparedWithList(left, items);
        i = k + 2;
        return left.sql + not_ + QStringLiteral(" IN (") + joinSql(items) + QLatin1Char(')');
    }
    return left.sql;
}

// INSERT INTO t [alias] (columns) VALUES (values): each value is written as its column's type.
QString insertedValues(const Nodes& v, size_t valuesAt) {
    std::vector<Operand> values;
    for (const Nodes& a : splitArgs(v[valuesAt + 1].kids)) values.push_back(translateArg(a));
    // v[2] is the table after INSERT INTO. catalog->table accepts any case and may return nullptr,
    // in which case the values pass unchanged.
    const Catalog::Columns* columns = catalog && v.size() > 2 && v[2].isName() ? catalog->table(v[2].tok.text) : nullptr;
    const Node& names = v[valuesAt - 1];
    if (columns && names.isGroup()) {
        // Starts with one empty name, as splitArgs does. Names are lower-cased to match the
        // catalog's keys.
        std::vector<QString> columnNames(1);
        for (const Node& n : names.kids) {
            if (n.isPunct(',')) columnNames.emplace_back();
            else if (n.isName()) columnNames.back() = n.tok.text.toLower();
        }
        // Values and names are paired by position, and extras on either side are left as they are.
        // A name not in the table gives Unknown, which assigned() leaves alone.
        for (size_t k = 0; k < values.size() && k < columnNames.size(); ++k)
            values[k] = assigned(std::move(values[k]), columns->value(columnNames[k]).type);
    }
    return QStringLiteral("VALUES (") + joinSql(values) + QLatin1Char(')');
}

QString translateLevel(const Nodes& v) {
    QString out;
    size_t i = 0;
    auto append = [&](const QString& s) {
        // No space goes before a comma or dot or after a dot, so a.b and f(x, y) keep their shape.
        if (!out.isEmpty() && s != QLatin1String(",") && !out.endsWith(QLatin1Char('.')) && s != QLatin1String("."))
            out += QLatin1Char(' ');
        out += s;
    };
    // The columns a block names are looked up in its FROM list, then in the enclosing ones.
    bool inBlock = false;
    // Pops the scope of the last open block on every exit, exceptions included.
    struct Leave {
        bool& in;
        ~Leave() { if (in && scopes) scopes->pop(); }
    } leave{inBlock};
    const bool update = !v.empty() && v[0].isWord("UPDATE");
    const bool insert = v.size() > 2 && v[0].isWord("INSERT") && v[1].isWord("INTO");
    bool assigning = false;
    while (i < v.size()) {
        // Each SELECT opens a scope for its block and closes the previous one at this level.
        // UPDATE and DELETE open one only as the first word.
        if (scopes && (v[i].isWord("SELECT") || (i == 0 && (v[i].isWord("UPDATE") || v[i].isWord("DELETE"))))) {
            if (inBlock) scopes->pop();
            scopes->push(blockAt(v, i));
            inBlock = true;
        } else if (scopes && inBlock && isSetOperator(v[i])) {
            scopes->pop();
            inBlock = false;
        }
        // Between SET and WHERE of an UPDATE, "=" assigns rather than compares.
        if (update && v[i].isWord("SET")) assigning = true;
        else if (v[i].isWord("WHERE")) assigning = false;
        // VALUES is typed only after a parenthesized column list, since the column names come from
        // it.
        if (insert && v[i].isWord("VALUES") && i + 1 < v.size() && v[i + 1].isGroup() && v[i - 1].isGroup()) {
            append(insertedValues(v, i));
            i += 2;
        } else if (startsOperand(v, i)) {
            append(parseCondition(v, i, assigning));
        } else {
            append(toSql(v[i]));
            ++i;
        }
    }
    return out;
}

} // namespace

Nodes rewriteExpressions(const Nodes& nodes, Catalog* withCatalog) {
    // Without a catalog, the thread's scopes and catalog are left as they are.
    if (!withCatalog) return Nodes{Node::text(translateLevel(nodes))};
    // The callback gives the scopes the type of an expression, such as a select-list item. A
    // translation error there yields Unknown.
    Scopes own(*withCatalog, [](const Nodes& expr) {
        try {
            const Operand o = translateArg(expr);
            return ColumnInfo{typeOf(o), o.notNull, o.isColumn};
        } catch (const Error&) {
            return ColumnInfo{}; // the main pass reports it
        }
    });
    // The outer scopes and catalog are restored on exit, even on a throw, so nested calls do not
    // leave this call's pointers behind.
    Scopes* outerScopes = scopes;
    Catalog* outerCatalog = catalog;
    scopes = &own;
    catalog = withCatalog;
    struct Restore {
        Scopes* previousScopes;
        Catalog* previousCatalog;
        ~Restore() {
            scopes = previousScopes;
            catalog = previousCatalog;
        }
    } restore{outerScopes, outerCatalog};
    return Nodes{Node::text(translateLevel(nodes))};
}

} // namespace db::sql::detail
