/*
 * Supports the Oracle-to-SQLite translator. It turns a flat token list into a tree where each
 * parenthesized run becomes a group node, and writes such trees back out as SQL text. Refused or
 * malformed input throws db::Error with the source position appended. It also checks identifiers
 * against a fixed keyword set, maps one-letter parameter type codes to value types, and numbers
 * named parameters for the translation context.
 */
#include "db/sql/node.h"

#include "db/error.h"

#include <QSet>

namespace db::sql::detail {

void unsupported(const QString& construct, Position at) {
    throw Error(QStringLiteral("unsupported Oracle construct: ") + construct + describe(at));
}

void fail(const QString& message, Position at) { throw Error(message + describe(at)); }

Position firstPosition(const Nodes& nodes) {
    for (const Node& n : nodes) {
        if (n.at().line > 0) return n.at();
        if (n.isGroup()) {
            const Position inner = firstPosition(n.kids);
            if (inner.line > 0) return inner;
        }
    }
    return {};
}

// One list per open parenthesis is kept on the stack, and ')' wraps the top list into a group
// carrying the position of its '('. For a (b c) d the result is a, group(b c), d. A ')' with
// nothing open fails at that token; an unclosed '(' fails at the last unmatched opening.
Nodes buildTree(const std::vector<Token>& tokens) {
    std::vector<Nodes> stack(1);
    std::vector<Position> opened;
    for (const Token& t : tokens) {
        if (t.isPunct('(')) {
            stack.emplace_back();
            opened.push_back(t.at);
        } else if (t.isPunct(')')) {
            if (stack.size() < 2) fail(QStringLiteral("unbalanced parentheses in SQL text"), t.at);
            Node g = Node::group(std::move(stack.back()), opened.back());
            stack.pop_back();
            opened.pop_back();
            stack.back().push_back(std::move(g));
        } else {
            stack.back().push_back(Node::token(t));
        }
    }
    if (stack.size() != 1) fail(QStringLiteral("unbalanced parentheses in SQL text"), opened.back());
    return std::move(stack.front());
}

namespace {

bool glueLeft(const Node& n) { return n.isPunct(',') || n.isPunct('.') || n.isPunct(';'); }

} // namespace

QString toSql(const Node& n) {
    switch (n.kind) {
    case Node::Kind::Raw: return n.raw;
    case Node::Kind::Group: return QLatin1Char('(') + toSql(n.kids) + QLatin1Char(')');
    case Node::Kind::Tok:
        // Oracle's ^= not-equal operator is written as <>.
        if (n.tok.isOp("^=")) return QStringLiteral("<>");
        return n.tok.text;
    }
    return QString();
}

QString toSql(const Nodes& nodes) {
    QString out;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        // No space goes before ',', '.' or ';' or after '.', so the nodes t . col , x are written
        // t.col, x.
        if (i > 0 && !glueLeft(n) && !nodes[i - 1].isPunct('.')) out += QLatin1Char(' ');
        out += toSql(n);
    }
    return out;
}

bool isReservedWord(const Node& n) {
    static const QSet<QString> words = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("AND"),
        QStringLiteral("OR"), QStringLiteral("NOT"), QStringLiteral("IS"), QStringLiteral("IN"),
        QStringLiteral("LIKE"), QStringLiteral("BETWEEN"), QStringLiteral("AS"), QStringLiteral("ON"),
        QStringLiteral("JOIN"), QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("INNER"),
        QStringLiteral("OUTER"), QStringLiteral("FULL"), QStringLiteral("CROSS"), QStringLiteral("CASE"),
        QStringLiteral("WHEN"), QStringLiteral("THEN"), QStringLiteral("ELSE"), QStringLiteral("END"),
        QStringLiteral("DISTINCT"), QStringLiteral("ALL"), QStringLiteral("UNION"), QStringLiteral("EXCEPT"),
        QStringLiteral("MINUS"), QStringLiteral("INTERSECT"), QStringLiteral("GROUP"), QStringLiteral("BY"),
        QStringLiteral("ORDER"), QStringLiteral("HAVING"), QStringLiteral("ASC"), QStringLiteral("DESC"),
        QStringLiteral("INTO"), QStringLiteral("VALUES"), QStringLiteral("SET"), QStringLiteral("INSERT"),
        QStringLiteral("UPDATE"), QStringLiteral("DELETE"), QStringLiteral("EXISTS"), QStringLiteral("ESCAPE"),
        QStringLiteral("OVER"), QStringLiteral("PARTITION"), QStringLiteral("LIMIT"), QStringLiteral("NULLS"),
        QStringLiteral("WITH"), QStringLiteral("FOR"), QStringLiteral("USING"), QStringLiteral("PRIOR"),
        QStringLiteral("CONNECT"), QStringLiteral("START"), QStringLiteral("MERGE"),
    };
    // Only identifier tokens count, compared in upper case.
    return n.isIdent() && words.contains(n.tok.text.toUpper());
}

// The letters match those paramTypeLetter produces for bound parameters; its 'U', like any other
// letter, gives Unknown.
ValueType paramType(char letter) {
    switch (letter) {
    case 'N': return ValueType::Number;
    case 'T': return ValueType::Text;
    case 'D': return ValueType::Date;
    case 'B': return ValueType::Blob;
    default: return ValueType::Unknown;
    }
}

// Numbers are 1-based, in order of first appearance, and names match case-insensitively: :a, :B,
// :A get 1, 2, 1.
int Context::paramIndex(const QString& name) {
    for (int i = 0; i < paramNames.size(); ++i) {
        if (paramNames[i].compare(name, Qt::CaseInsensitive) == 0) return i + 1;
    }
    paramNames << name;
    return int(paramNames.size());
}

} // namespace db::sql::detail
