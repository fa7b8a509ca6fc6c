#pragma once
// Which table a column name belongs to in the SELECT blocks being translated, and its
// declared type: the FROM lists of the enclosing blocks (outer ones too, for correlated
// subqueries), with derived tables typed from their select lists.
#include "db/sql/catalog.h"
#include "db/sql/node.h"

#include <functional>
#include <vector>

namespace db::sql::detail {

class Scopes {
public:
    // typeOf gives the type of a select-list expression of a derived table, in the scopes
    // as they stand when it is called.
    Scopes(Catalog& catalog, std::function<ColumnInfo(const Nodes&)> typeOf)
        : catalog_(catalog), typeOf_(std::move(typeOf)) {}

    // Enters a query block (SELECT ... up to its end) or an UPDATE / DELETE statement.
    void push(const Nodes& block);
    void pop() { stack_.pop_back(); }

    // "alias.column" or "column"; Unknown when the name cannot be placed for sure.
    ColumnInfo resolve(const QString& path);

private:
    struct Item {
        QString alias;          // upper case
        QString table;          // SQLite table name; empty for a derived table
        Catalog::Columns derived;
        bool derivedComplete = true; // every column of the derived table is listed
    };
    using Scope = std::vector<Item>;

    Scope fromItems(const Nodes& block);
    Item derivedItem(const Nodes& query);
    const Catalog::Columns* columnsOf(const Item& item);
    static QString nameText(const Node& n);

    Catalog& catalog_;
    std::function<ColumnInfo(const Nodes&)> typeOf_;
    std::vector<Scope> stack_;
};

} // namespace db::sql::detail
