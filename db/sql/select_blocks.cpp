// Query-level rewrites on each SELECT block: Oracle (+) outer joins become LEFT JOINs, and
// ROWNUM becomes row_number() or LIMIT.
#include "db/sql/node.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace db::sql::detail {

namespace {

bool isSetOperator(const Node& n) {
    return n.isWord("UNION") || n.isWord("EXCEPT") || n.isWord("INTERSECT") || n.isWord("MINUS");
}

bool hasWord(const Nodes& v, const char* w) {
    return std::any_of(v.begin(), v.end(), [w](const Node& n) { return n.isWord(w); });
}

// Splits a list at depth-0 commas.
std::vector<Nodes> splitCommas(const Nodes& v) {
    std::vector<Nodes> parts(1);
    for (const Node& n : v) {
        if (n.isPunct(',')) parts.emplace_back();
        else parts.back().push_back(n);
    }
    return parts;
}

// Top-level conjuncts of a condition; the whole condition when an OR sits at its top.
std::vector<Nodes> splitConjuncts(const Nodes& v) {
    int caseDepth = 0;
    for (const Node& n : v) {
        if (n.isWord("CASE")) ++caseDepth;
        else if (n.isWord("END")) --caseDepth;
        else if (caseDepth == 0 && n.isWord("OR")) return {v};
    }
    std::vector<Nodes> parts(1);
    bool between = false;
    caseDepth = 0;
    for (const Node& n : v) {
        if (n.isWord("CASE")) ++caseDepth;
        else if (n.isWord("END")) --caseDepth;
        else if (n.isWord("BETWEEN")) between = true;
        else if (caseDepth == 0 && n.isWord("AND")) {
            if (between) between = false;
            else { parts.emplace_back(); continue; }
        }
        parts.back().push_back(n);
    }
    return parts;
}

Nodes joinWith(const std::vector<Nodes>& parts, const QString& word) {
    Nodes out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.push_back(word == QLatin1String(",") ? Node::punct(',') : Node::word(word));
        out.insert(out.end(), parts[i].begin(), parts[i].end());
    }
    return out;
}

// Visits every node of a list and of its groups (subqueries included when asked).
template <typename F>
void walk(const Nodes& v, bool intoSubqueries, F&& f) {
    for (size_t i = 0; i < v.size(); ++i) {
        f(v, i);
        if (v[i].isGroup() && (intoSubqueries || !v[i].isSubquery())) walk(v[i].kids, intoSubqueries, f);
    }
}

// Where the first node that f accepts is, groups and subqueries searched too.
template <typename F>
Position firstAt(const Nodes& v, F&& accept) {
    Position at;
    walk(v, true, [&](const Nodes& w, size_t i) {
        if (at.line == 0 && accept(w[i])) at = w[i].at();
    });
    return at;
}

bool isOuterMark(const Node& n) { return n.isTok() && n.tok.is(Token::Kind::OuterMark); }

void removeOuterMarks(Nodes& v) {
    Nodes out;
    for (Node& n : v) {
        if (n.isTok() && n.tok.is(Token::Kind::OuterMark)) continue;
        if (n.isGroup() && !n.isSubquery()) removeOuterMarks(n.kids);
        out.push_back(std::move(n));
    }
    v = std::move(out);
}

struct FromItem {
    Nodes nodes;
    QString alias; // upper case
};

FromItem makeFromItem(Nodes nodes) {
    FromItem item;
    if (nodes.size() == 1 && nodes[0].isIdent() && !nodes[0].tableName.isEmpty()) {
        // SCHEMA.TABLE without alias: columns may still be qualified with the table's own name
        item.alias = nodes[0].tableName.toUpper();
        nodes.push_back(Node::word(nodes[0].tableName));
    } else if (!nodes.empty() && nodes.back().isName()) {
        item.alias = nodes.back().tok.text.toUpper();
        if (nodes.back().tok.is(Token::Kind::QuotedIdent)) item.alias = item.alias.mid(1, item.alias.size() - 2);
    }
    item.nodes = std::move(nodes);
    return item;
}

// Aliases (upper case) that a condition refers to as ALIAS.column.
QSet<QString> referencedAliases(const Nodes& cond) {
    QSet<QString> refs;
    walk(cond, true, [&](const Nodes& v, size_t i) {
        if (v[i].isName() && i + 1 < v.size() && v[i + 1].isPunct('.') && (i == 0 || !v[i - 1].isPunct('.'))) {
            refs.insert(v[i].tok.text.toUpper());
        }
    });
    return refs;
}

// The alias marked optional by (+) in a conjunct, or empty when the conjunct has no (+).
QString optionalAlias(const Nodes& cond) {
    QString alias;
    bool hasOr = false;
    walk(cond, false, [&](const Nodes& v, size_t i) {
        if (v[i].isWord("OR")) hasOr = true;
        if (!(v[i].isTok() && v[i].tok.is(Token::Kind::OuterMark))) return;
        if (i < 3 || !v[i - 1].isName() || !v[i - 2].isPunct('.') || !v[i - 3].isName()) {
            unsupported(QStringLiteral("(+) on a column without its table alias"), v[i].at());
        }
        const QString a = v[i - 3].tok.text.toUpper();
        if (!alias.isEmpty() && alias != a) unsupported(QStringLiteral("(+) on both sides of a condition"), v[i].at());
        alias = a;
    });
    if (!alias.isEmpty() && hasOr) unsupported(QStringLiteral("(+) inside OR"), firstAt(cond, isOuterMark));
    return alias;
}

// True when a WHERE conjunct can only hold for a row in which ALIAS was found: ALIAS.col IS
// NOT NULL, or ALIAS.col compared with something by = < > <> <= >= LIKE. Oracle then treats
// the (+) join as an inner join, and so may we; the planner gets a free hand with it.
bool rejectsNullRow(const Nodes& c, const QString& alias) {
    if (c.size() < 3 || !c[0].isName() || !c[1].isPunct('.') || !c[2].isName()) return false;
    if (c[0].tok.text.toUpper() != alias) return false;
    if (c.size() == 6 && c[3].isWord("IS") && c[4].isWord("NOT") && c[5].isWord("NULL")) return true;
    if (c.size() < 5) return false;
    const Node& op = c[3];
    if (!(op.isOp("=") || op.isOp("<") || op.isOp(">") || op.isOp("<>") || op.isOp("!=") || op.isOp("<=") ||
          op.isOp(">=") || op.isWord("LIKE")))
        return false;
    for (size_t i = 4; i < c.size(); ++i) {
        const Node& n = c[i];
        if (n.isWord("OR") || n.isWord("IS") || n.isWord("AND") || n.isWord("NOT") || n.isGroup() || n.isWord("NULL")) return false;
        if (n.kind == Node::Kind::Raw || (n.isTok() && n.tok.is(Token::Kind::OuterMark))) return false;
    }
    return true;
}

bool containsOuterMark(const Nodes& v) {
    bool found = false;
    walk(v, false, [&](const Nodes& w, size_t i) {
        if (w[i].isTok() && w[i].tok.is(Token::Kind::OuterMark)) found = true;
    });
    return found;
}

// FROM list and WHERE conjuncts with (+) -> FROM required tables, then LEFT JOINs.
void rewriteOuterJoins(Nodes& from, Nodes& where, bool& hasWhere) {
    std::vector<Nodes> conjuncts = splitConjuncts(where);
    std::vector<FromItem> items;
    for (Nodes& part : splitCommas(from)) items.push_back(makeFromItem(std::move(part)));
    QHash<QString, int> itemByAlias;
    for (int i = 0; i < int(items.size()); ++i) {
        if (!items[i].alias.isEmpty()) itemByAlias.insert(items[i].alias, i);
        if (hasWord(items[i].nodes, "JOIN"))
            unsupported(QStringLiteral("(+) together with ANSI JOIN"),
                        firstAt(items[i].nodes, [](const Node& n) { return n.isWord("JOIN"); }));
    }

    QHash<int, std::vector<Nodes>> onConditions; // optional item -> its (+) conjuncts
    QHash<int, QSet<int>> needs;                 // optional item -> items its conditions use
    std::vector<Nodes> kept;
    for (Nodes& c : conjuncts) {
        const QString alias = optionalAlias(c);
        if (alias.isEmpty()) { kept.push_back(std::move(c)); continue; }
        if (!itemByAlias.contains(alias))
            unsupported(QStringLiteral("(+) on %1, which is not in this FROM list").arg(alias), firstAt(c, isOuterMark));
        const int opt = itemByAlias.value(alias);
        for (const QString& ref : referencedAliases(c)) {
            if (ref != alias && itemByAlias.contains(ref)) needs[opt].insert(itemByAlias.value(ref));
        }
        removeOuterMarks(c);
        onConditions[opt].push_back(std::move(c));
    }

    // An outer join whose null row the WHERE throws away anyway is an inner join. It still
    // follows the tables its join needs (CROSS JOIN keeps that order in SQLite), as the LEFT
    // JOIN would: the author's driving table stays the outer loop, so that an index on the
    // joined table serves each of its rows.
    QSet<int> innerized;
    for (auto it = onConditions.begin(); it != onConditions.end();) {
        const QString alias = items[size_t(it.key())].alias;
        const bool inner = std::any_of(kept.begin(), kept.end(), [&](const Nodes& c) { return rejectsNullRow(c, alias); });
        if (!inner) { ++it; continue; }
        for (Nodes& c : it.value()) kept.push_back(Nodes{Node::group(std::move(c))});
        innerized.insert(it.key());
        it = onConditions.erase(it);
    }

    for (auto it = innerized.begin(); it != innerized.end();) { // after a LEFT JOIN: no order to keep
        const QSet<int> deps = needs.value(*it);
        if (std::any_of(deps.begin(), deps.end(), [&](int d) { return onConditions.contains(d); })) it = innerized.erase(it);
        else ++it;
    }

    // Required tables keep their order; joins made inner and then optional ones follow, each
    // after what it needs.
    std::vector<int> order;
    std::vector<bool> placed(items.size(), false);
    for (int i = 0; i < int(items.size()); ++i) {
        if (!onConditions.contains(i) && !innerized.contains(i)) { order.push_back(i); placed[size_t(i)] = true; }
    }
    if (order.empty() && innerized.isEmpty())
        unsupported(QStringLiteral("(+) on every table of the FROM list"), firstPosition(from));
    const size_t plainCount = order.size();
    size_t requiredCount = items.size() - size_t(onConditions.size());
    while (order.size() < items.size()) {
        bool progress = false;
        for (int i = 0; i < int(items.size()); ++i) {
            if (placed[size_t(i)] || (order.size() < requiredCount && !innerized.contains(i))) continue;
            const QSet<int> deps = needs.value(i);
            if (std::all_of(deps.begin(), deps.end(), [&](int d) { return placed[size_t(d)]; })) {
                order.push_back(i);
                placed[size_t(i)] = true;
                progress = true;
            }
        }
        if (!progress) unsupported(QStringLiteral("(+) joins that depend on each other in a cycle"), firstPosition(from));
    }

    Nodes out;
    for (size_t k = 0; k < order.size(); ++k) {
        const FromItem& item = items[size_t(order[k])];
        if (k > 0 && k < plainCount) out.push_back(Node::punct(','));
        if (k > 0 && k >= plainCount && k < requiredCount) {
            out.push_back(Node::word(QStringLiteral("CROSS")));
            out.push_back(Node::word(QStringLiteral("JOIN")));
        }
        if (k >= requiredCount) {
            out.push_back(Node::word(QStringLiteral("LEFT")));
            out.push_back(Node::word(QStringLiteral("JOIN")));
        }
        out.insert(out.end(), item.nodes.begin(), item.nodes.end());
        if (k >= requiredCount) {
            out.push_back(Node::word(QStringLiteral("ON")));
            std::vector<Nodes> conds;
            for (Nodes& c : onConditions[order[k]]) conds.push_back(Nodes{Node::group(std::move(c))});
            Nodes on = joinWith(conds, QStringLiteral("AND"));
            out.insert(out.end(), on.begin(), on.end());
        }
    }
    from = std::move(out);
    where = joinWith(kept, QStringLiteral("AND"));
    hasWhere = !kept.empty();
}

// SCHEMA.TABLE without alias: columns may still be qualified with the table's own name.
void nameSchemaTables(Nodes& from) {
    Nodes out;
    for (size_t i = 0; i < from.size(); ++i) {
        out.push_back(from[i]);
        const Node& n = from[i];
        if (!n.isIdent() || n.tableName.isEmpty()) continue;
        const bool aliased = i + 1 < from.size() && (from[i + 1].isWord("AS") || (from[i + 1].isName() && !isReservedWord(from[i + 1])));
        if (!aliased) out.push_back(Node::word(n.tableName));
    }
    from = std::move(out);
}

// Oracle sorts NULL as the greatest value: last going up, first going down; in a query's
// ORDER BY and in a window's alike.
void sortNullsAsOracle(Nodes& tail) {
    size_t at = 0;
    while (at < tail.size() && !tail[at].isWord("ORDER")) ++at;
    if (at + 1 >= tail.size() || !tail[at + 1].isWord("BY")) return;
    Nodes out(tail.begin(), tail.begin() + qsizetype(at + 2));
    Nodes item;
    auto flush = [&] {
        if (item.empty()) return;
        if (!hasWord(item, "NULLS")) {
            const bool down = item.back().isWord("DESC");
            item.push_back(Node::word(QStringLiteral("NULLS")));
            item.push_back(Node::word(down ? QStringLiteral("FIRST") : QStringLiteral("LAST")));
        }
        out.insert(out.end(), item.begin(), item.end());
        item.clear();
    };
    for (size_t i = at + 2; i < tail.size(); ++i) {
        if (tail[i].isPunct(',')) { flush(); out.push_back(tail[i]); continue; }
        if (tail[i].isWord("ROWS") || tail[i].isWord("RANGE") || tail[i].isWord("GROUPS")) { // a window's frame
            flush();
            out.insert(out.end(), tail.begin() + qsizetype(i), tail.end());
            break;
        }
        item.push_back(tail[i]);
    }
    flush();
    tail = std::move(out);
}

bool isRownum(const Node& n) { return n.isWord("ROWNUM"); }

// WHERE ROWNUM <= n and friends: the conjunct becomes a LIMIT expression.
bool rownumLimit(const Nodes& c, Nodes& limit) {
    if (c.size() != 3 || !isRownum(c[0])) return false;
    const Node& bound = c[2];
    const bool number = bound.isTok() && bound.tok.is(Token::Kind::Number);
    if (!number && !bound.isParam) return false;
    if (c[1].isOp("<=")) { limit = {bound}; return true; }
    if (c[1].isOp("<")) {
        if (number) limit = {Node::text(QString::number(std::max(0LL, bound.tok.text.toLongLong() - 1)))};
        else limit = {Node::text(QStringLiteral("(%1 - 1)").arg(bound.raw))};
        return true;
    }
    if (c[1].isOp("=") && number) {
        limit = {Node::text(bound.tok.text.toDouble() == 1.0 ? QStringLiteral("1") : QStringLiteral("0"))};
        return true;
    }
    return false;
}

bool mentionsRownum(const Nodes& v) {
    bool found = false;
    walk(v, false, [&](const Nodes& w, size_t i) { if (isRownum(w[i])) found = true; });
    return found;
}

void replaceRownum(Nodes& v) {
    for (Node& n : v) {
        if (isRownum(n)) n = Node::text(QStringLiteral("row_number() OVER ()"));
        else if (n.isGroup() && !n.isSubquery()) replaceRownum(n.kids);
    }
}

// One SELECT block: SELECT list FROM ... WHERE ... [GROUP BY / HAVING / ORDER BY ...].
Nodes rewriteBlock(Nodes block, bool inCompound) {
    auto find = [&](const char* w, size_t from) {
        for (size_t i = from; i < block.size(); ++i) if (block[i].isWord(w)) return i;
        return block.size();
    };
    const size_t fromAt = find("FROM", 0);
    const size_t whereAt = find("WHERE", fromAt);
    size_t tailAt = block.size();
    for (const char* w : {"GROUP", "HAVING", "ORDER"}) tailAt = std::min(tailAt, find(w, fromAt));
    const size_t fromEnd = std::min(whereAt, tailAt);

    Nodes head(block.begin(), block.begin() + qsizetype(std::min(fromAt, block.size())));
    Nodes from;
    if (fromAt < block.size()) from.assign(block.begin() + qsizetype(fromAt + 1), block.begin() + qsizetype(fromEnd));
    Nodes where;
    bool hasWhere = whereAt < tailAt;
    if (hasWhere) where.assign(block.begin() + qsizetype(whereAt + 1), block.begin() + qsizetype(tailAt));
    Nodes tail(block.begin() + qsizetype(tailAt), block.end());

    if (hasWhere && containsOuterMark(where)) rewriteOuterJoins(from, where, hasWhere);
    else nameSchemaTables(from);
    sortNullsAsOracle(tail);

    Nodes limit;
    if (hasWhere && mentionsRownum(where)) {
        std::vector<Nodes> kept;
        for (Nodes& c : splitConjuncts(where)) {
            Nodes l;
            if (limit.empty() && rownumLimit(c, l)) limit = l;
            else kept.push_back(std::move(c));
        }
        const Position rownumAt = firstAt(where, isRownum);
        if (limit.empty()) unsupported(QStringLiteral("ROWNUM in this condition"), rownumAt);
        if (!tail.empty() || hasWord(head, "DISTINCT"))
            unsupported(QStringLiteral("ROWNUM limit with GROUP BY, ORDER BY or DISTINCT"), rownumAt);
        where = joinWith(kept, QStringLiteral("AND"));
        hasWhere = !kept.empty();
    }
    replaceRownum(head);
    if (mentionsRownum(from) || mentionsRownum(tail)) {
        const Position inFrom = firstAt(from, isRownum);
        unsupported(QStringLiteral("ROWNUM"), inFrom.line > 0 ? inFrom : firstAt(tail, isRownum));
    }

    Nodes out = std::move(head);
    if (fromAt < block.size()) {
        out.push_back(Node::word(QStringLiteral("FROM")));
        out.insert(out.end(), from.begin(), from.end());
    }
    if (hasWhere) {
        out.push_back(Node::word(QStringLiteral("WHERE")));
        out.insert(out.end(), where.begin(), where.end());
    }
    out.insert(out.end(), tail.begin(), tail.end());
    if (!limit.empty()) {
        out.push_back(Node::word(QStringLiteral("LIMIT")));
        out.insert(out.end(), limit.begin(), limit.end());
        if (inCompound) {
            out = Nodes{Node::word(QStringLiteral("SELECT")), Node::token(Token{Token::Kind::Operator, QStringLiteral("*"), {}}),
                        Node::word(QStringLiteral("FROM")), Node::group(std::move(out))};
        }
    }
    return out;
}

} // namespace

void rewriteSelectBlocks(Nodes& v) {
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].isGroup()) continue;
        rewriteSelectBlocks(v[i].kids);
        if (i > 0 && v[i - 1].isWord("OVER")) sortNullsAsOracle(v[i].kids);
    }
    size_t selectAt = 0;
    while (selectAt < v.size() && !v[selectAt].isWord("SELECT")) ++selectAt;
    if (selectAt == v.size()) return;

    Nodes out(v.begin(), v.begin() + qsizetype(selectAt));
    std::vector<Nodes> blocks(1);
    Nodes ops; // set operators between blocks, ALL included
    for (size_t i = selectAt; i < v.size(); ++i) {
        if (isSetOperator(v[i])) {
            blocks.emplace_back();
            ops.push_back(v[i]);
            if (i + 1 < v.size() && v[i + 1].isWord("ALL")) { ops.back().tok.text += QStringLiteral(" ALL"); ++i; }
            continue;
        }
        blocks.back().push_back(v[i]);
    }
    const bool compound = blocks.size() > 1;
    for (size_t b = 0; b < blocks.size(); ++b) {
        if (b > 0) out.push_back(ops[b - 1]);
        Nodes rewritten = blocks[b].empty() || !blocks[b].front().isWord("SELECT") ? blocks[b] : rewriteBlock(blocks[b], compound);
        out.insert(out.end(), rewritten.begin(), rewritten.end());
    }
    v = std::move(out);
}

} // namespace db::sql::detail
