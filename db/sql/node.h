#pragma once
// The token tree the rewrites work on: parenthesised groups are nested nodes, and a rewrite
// may replace a stretch of nodes by finished SQLite text.
#include "db/sql/catalog.h"
#include "db/sql/lexer.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db::sql::detail {

struct Node {
    enum class Kind { Tok, Group, Raw };
    Kind kind = Kind::Tok;
    Token tok;               // Tok
    std::vector<Node> kids;  // Group: the nodes between the parentheses
    QString raw;             // Raw: SQLite text, emitted as it stands
    bool isDate = false;     // Raw: the value is a date (SYSDATE and friends)
    bool isParam = false;    // Raw: a bound parameter
    QString tableName;       // Tok made from SCHEMA.TABLE: the Oracle table name (alias default)

    static Node token(Token t) { Node n; n.tok = std::move(t); return n; }
    static Node word(const QString& w) { return token(Token{Token::Kind::Identifier, w}); }
    static Node punct(char c) { return token(Token{Token::Kind::Punct, QString(QLatin1Char(c))}); }
    static Node group(std::vector<Node> kids) { Node n; n.kind = Kind::Group; n.kids = std::move(kids); return n; }
    static Node text(const QString& sql) { Node n; n.kind = Kind::Raw; n.raw = sql; return n; }

    bool isTok() const { return kind == Kind::Tok; }
    bool isGroup() const { return kind == Kind::Group; }
    bool isWord(const char* w) const { return kind == Kind::Tok && tok.isWord(w); }
    bool isPunct(char c) const { return kind == Kind::Tok && tok.isPunct(c); }
    bool isOp(const char* op) const { return kind == Kind::Tok && tok.isOp(op); }
    bool isIdent() const { return kind == Kind::Tok && tok.kind == Token::Kind::Identifier; }
    bool isName() const {
        return kind == Kind::Tok && (tok.kind == Token::Kind::Identifier || tok.kind == Token::Kind::QuotedIdent);
    }
    // A group holding a query: ( SELECT ... ) or ( WITH ... ).
    bool isSubquery() const {
        return kind == Kind::Group && !kids.empty() && (kids.front().isWord("SELECT") || kids.front().isWord("WITH"));
    }
};

using Nodes = std::vector<Node>;

// Builds the tree from tokens; throws db::Error on unbalanced parentheses.
Nodes buildTree(const std::vector<Token>& tokens);
QString toSql(const Nodes& nodes);
QString toSql(const Node& node);

[[noreturn]] void unsupported(const QString& construct);

// Words that end an operand or start a clause: never a column name, alias or function.
bool isReservedWord(const Node& n);

// Shared state of one translation: parameter names in first-appearance order.
struct Context {
    QStringList paramNames;
    Catalog* catalog = nullptr; // declared column types, when translating for a database
    int paramIndex(const QString& name);
};

// Rewrites, in order.
void rewriteNames(Nodes& nodes, Context& ctx);      // schemas, sequences, parameters, '' -> NULL, SYSDATE, USER
void rewriteSelectBlocks(Nodes& nodes);              // (+) outer joins and ROWNUM, every query level
// functions, DECODE, ||, date arithmetic; with a catalog, conversions follow the columns' types
Nodes rewriteExpressions(const Nodes& nodes, Catalog* catalog = nullptr);

} // namespace db::sql::detail
