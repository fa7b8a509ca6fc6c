#pragma once
// The token tree the rewrites work on: parenthesised groups are nested nodes, and a rewrite
// may replace a stretch of nodes by finished SQLite text.
#include "db/sql/catalog.h"
#include "db/sql/lexer.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <string_view>
#include <vector>

namespace db::sql::detail {

struct Node {
    enum class Kind { Tok, Group, Raw };
    Kind kind = Kind::Tok;
    Token tok;               // Tok; for Group and Raw only tok.at, where they start
    std::vector<Node> kids;  // Group: the nodes between the parentheses
    QString raw;             // Raw: SQLite text, emitted as it stands
    bool isDate = false;     // Raw: the value is a date (SYSDATE and friends)
    bool isParam = false;    // Raw: a bound parameter
    ValueType valueType = ValueType::Unknown; // Raw: the bound parameter's type, when given
    QString tableName;       // Tok made from SCHEMA.TABLE: the Oracle table name (alias default)

    static Node token(Token t) { Node n; n.tok = std::move(t); return n; }
    static Node word(const QString& w) { return token(Token{Token::Kind::Identifier, w, {}}); }
    static Node punct(char c) { return token(Token{Token::Kind::Punct, QString(QLatin1Char(c)), {}}); }
    static Node group(std::vector<Node> kids, Position at = {}) {
        Node n;
        n.kind = Kind::Group;
        n.kids = std::move(kids);
        n.tok.at = at;
        return n;
    }
    static Node text(const QString& sql, Position at = {}) {
        Node n;
        n.kind = Kind::Raw;
        n.raw = sql;
        n.tok.at = at;
        return n;
    }
    Position at() const { return tok.at; }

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

// Translation errors name where in the text the construct is.
[[noreturn]] void unsupported(const QString& construct, Position at);
[[noreturn]] void fail(const QString& message, Position at);
// The first position in nodes (groups searched inside); a made-up one when there is none.
Position firstPosition(const Nodes& nodes);

// Words that end an operand or start a clause: never a column name, alias or function.
bool isReservedWord(const Node& n);

// Shared state of one translation: parameter names in first-appearance order.
struct Context {
    QStringList paramNames;
    std::string_view paramTypes; // letters by parameter index, see Engine::compile
    Catalog* catalog = nullptr; // declared column types, when translating for a database
    int paramIndex(const QString& name);
    // The statement being rewritten: sequences it advances, and those already named once.
    QSet<QString> sequencesAdvanced;
    QSet<QString> sequencesMentioned;
};

// The type a parameter letter stands for ('N', 'T', 'D', 'B'; anything else unknown).
ValueType paramType(char letter);

// Rewrites, in order.
void rewriteNames(Nodes& nodes, Context& ctx);      // schemas, sequences, parameters, '' -> NULL, SYSDATE, USER
void rewriteSelectBlocks(Nodes& nodes);              // (+) outer joins and ROWNUM, every query level
// functions, DECODE, ||, date arithmetic; with a catalog, conversions follow the columns' types
Nodes rewriteExpressions(const Nodes& nodes, Catalog* catalog = nullptr);

} // namespace db::sql::detail
