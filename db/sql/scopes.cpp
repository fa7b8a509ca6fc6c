/*
 * Tracks, for the query blocks being translated, which FROM item a column name belongs to and what
 * ColumnInfo it has. Each push turns a block's FROM list, or its UPDATE or DELETE target, into a
 * scope of items, and a pop must follow when that block is left. Each item is either a catalog
 * table or a derived table whose columns are typed by the typeOf callback. resolve searches the
 * scopes from the innermost outward, so correlated subqueries see outer tables. While typing a
 * derived table's select list, derivedItem pushes that subquery's own scope so typeOf can resolve
 * against it, then pops it.
 */
#include "db/sql/scopes.h"

namespace db::sql::detail {

namespace {

bool isSetOperator(const Node& n) {
    return n.isWord("UNION") || n.isWord("EXCEPT") || n.isWord("INTERSECT") || n.isWord("MINUS");
}

bool endsFrom(const Node& n) {
    return n.isWord("WHERE") || n.isWord("GROUP") || n.isWord("HAVING") || n.isWord("ORDER") || n.isWord("LIMIT") ||
           n.isWord("WINDOW") || n.isWord("SET") || isSetOperator(n);
}

bool isJoinWord(const Node& n) {
    return n.isWord("JOIN") || n.isWord("LEFT") || n.isWord("RIGHT") || n.isWord("FULL") || n.isWord("INNER") ||
           n.isWord("CROSS") || n.isWord("NATURAL") || n.isWord("OUTER");
}

size_t findWord(const Nodes& v, const char* w, size_t from = 0) {
    for (size_t i = from; i < v.size(); ++i) {
        if (v[i].isWord(w)) return i;
    }
    return v.size();
}

} // namespace

// Quoted names lose their quotes and every name is uppercased to match the upper-case aliases; "e"
// and e both give E.
QString Scopes::nameText(const Node& n) {
    QString s = n.tok.text;
    if (n.tok.is(Token::Kind::QuotedIdent)) s = s.mid(1, s.size() - 2);
    return s.toUpper();
}

void Scopes::push(const Nodes& block) { stack_.push_back(fromItems(block)); }

// FROM a [alias], b JOIN c [alias] ON ..., (subquery) alias; UPDATE t [alias]; DELETE [FROM] t [alias].
Scopes::Scope Scopes::fromItems(const Nodes& block) {
    // The FROM items start after FROM in a SELECT (no FROM gives an empty scope), after UPDATE, or
    // after DELETE or DELETE FROM; any other block gets an empty scope.
    size_t i = 0;
    if (!block.empty() && block[0].isWord("SELECT")) {
        i = findWord(block, "FROM");
        if (i == block.size()) return {};
        ++i;
    } else if (!block.empty() && block[0].isWord("UPDATE")) {
        i = 1;
    } else if (!block.empty() && block[0].isWord("DELETE")) {
        i = block.size() > 1 && block[1].isWord("FROM") ? 2 : 1;
    } else {
        return {};
    }
    Scope scope;
    // expectItem is cleared after each item, so ON and USING conditions and later words are
    // skipped until a comma or JOIN opens the next item.
    bool expectItem = true;
    for (; i < block.size() && !endsFrom(block[i]); ++i) {
        const Node& n = block[i];
        if (n.isPunct(',') || n.isWord("JOIN")) { expectItem = true; continue; }
        if (!expectItem) continue; // ON / USING conditions and join words
        if (isJoinWord(n)) continue;
        Item item;
        if (n.isSubquery()) item = derivedItem(n.kids);
        else if (n.isName()) item.table = n.tok.text.toLower();
        else item.derivedComplete = false; // something unknown: nothing can be placed in it
        // An optional AS followed by a name that is neither reserved nor a join word is the alias;
        // without one, a table is found by its upper-cased name and a derived table gets no alias.
        // FROM emp e, dept gives the aliases E and DEPT.
        size_t k = i + 1;
        if (k < block.size() && block[k].isWord("AS")) ++k;
        if (k < block.size() && block[k].isName() && !isReservedWord(block[k]) && !isJoinWord(block[k])) {
            item.alias = nameText(block[k]);
            i = k;
        } else if (!item.table.isEmpty()) {
            item.alias = item.table.toUpper();
        }
        scope.push_back(std::move(item));
        expectItem = false;
    }
    return scope;
}

// Columns of a derived table: the select list of its first block, typed in its own scope.
Scopes::Item Scopes::derivedItem(const Nodes& query) {
    Item item;
    size_t end = 0;
    while (end < query.size() && !isSetOperator(query[end])) ++end;
    // Only the first block of a compound query is typed, since its select list names the result
    // columns.
    const Nodes block(query.begin(), query.begin() + qsizetype(end));
    if (block.empty() || !block[0].isWord("SELECT")) { item.derivedComplete = false; return item; }
    const size_t fromAt = findWord(block, "FROM");
    size_t at = 1;
    if (at < fromAt && (block[at].isWord("DISTINCT") || block[at].isWord("ALL"))) ++at;
    // compound is set when a set operator follows, which weakens the column facts recorded below.
    const bool compound = end < query.size();
    stack_.push_back(fromItems(block));
    std::vector<Nodes> parts(1);
    // Splits the select list at commas; commas inside parentheses sit in group nodes and are not
    // seen here.
    for (size_t k = at; k < fromAt; ++k) {
        if (block[k].isPunct(',')) parts.emplace_back();
        else parts.back().push_back(block[k]);
    }
    for (Nodes& p : parts) {
        if (p.empty()) continue;
        // For alias.* (three nodes) only the matching inner items are copied, and for * all of
        // them; an inner item whose columns are unknown or incomplete marks this item incomplete.
        if (p.back().isOp("*")) { // * or alias.*
            const QString alias = p.size() == 3 ? nameText(p[0]) : QString();
            for (const Item& inner : stack_.back()) {
                if (!alias.isEmpty() && inner.alias != alias) continue;
                const Catalog::Columns* cols = columnsOf(inner);
                if (!cols || !inner.derivedComplete) item.derivedComplete = false;
                if (cols) for (auto it = cols->begin(); it != cols->end(); ++it) item.derived.insert(it.key(), it.value());
            }
            continue;
        }
        QString name;
        Nodes expr = p;
        // A trailing name not preceded by a dot is an alias: e.sal * 12 AS yearly is named yearly,
        // with e.sal * 12 as its expression; a bare e.sal keeps the whole expression and is named
        // sal.
        if (p.size() > 1 && p.back().isName() && !isReservedWord(p.back()) && !p[p.size() - 2].isPunct('.')) {
            name = nameText(p.back());
            expr.pop_back();
            if (!expr.empty() && expr.back().isWord("AS")) expr.pop_back();
        } else if (p.back().isName() && !isReservedWord(p.back())) {
            name = nameText(p.back());
        }
        // An unnamed expression, such as a function call without an alias, cannot be looked up, so
        // the item is marked incomplete.
        if (name.isEmpty()) { item.derivedComplete = false; continue; }
        ColumnInfo info = typeOf_(expr);
        if (compound) {
            info.notNull = false; // another branch may give NULL
            info.stored = false;  // nor need its branches agree on an affinity
        }
        item.derived.insert(name.toLower(), info);
    }
    stack_.pop_back();
    return item;
}

const Catalog::Columns* Scopes::columnsOf(const Item& item) {
    // A derived item with no known columns gives nullptr, which resolve treats as unknown; one
    // with some columns still answers for those.
    if (!item.table.isEmpty()) return catalog_.table(item.table);
    return item.derivedComplete || !item.derived.isEmpty() ? &item.derived : nullptr;
}

ColumnInfo Scopes::resolve(const QString& path) {
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        // A name with more than one dot gives Unknown.
        if (path.indexOf(QLatin1Char('.'), dot + 1) >= 0) return {};
        QString alias = path.left(dot).toUpper();
        if (alias.startsWith(QLatin1Char('"'))) alias = alias.mid(1, alias.size() - 2);
        const QString column = path.mid(dot + 1).toLower();
        // The innermost item carrying the alias decides; if its columns lack the name, the result
        // is Unknown, and no outer scope is searched.
        for (auto s = stack_.rbegin(); s != stack_.rend(); ++s) {
            for (const Item& item : *s) {
                if (item.alias != alias) continue;
                const Catalog::Columns* cols = columnsOf(item);
                return cols ? cols->value(column) : ColumnInfo{};
            }
        }
        return {};
    }
    const QString column = path.toLower();
    // An unqualified name is looked up in every item of a scope. An item whose columns cannot all
    // be listed ends the search with Unknown, and a name found in two items is ambiguous, also
    // Unknown. A scope without the name passes the search outward.
    for (auto s = stack_.rbegin(); s != stack_.rend(); ++s) {
        const ColumnInfo* found = nullptr;
        int hits = 0;
        for (const Item& item : *s) {
            const Catalog::Columns* cols = columnsOf(item);
            if (!cols || !item.derivedComplete) return {}; // might be there: cannot tell
            auto it = cols->constFind(column);
            if (it != cols->constEnd()) { found = &it.value(); ++hits; }
        }
        if (hits > 1) return {};
        if (hits == 1) return *found;
    }
    return {};
}

} // namespace db::sql::detail
