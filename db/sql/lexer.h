#pragma once
// Tokens of an Oracle SQL or PL/SQL text. Comments are dropped; blanks are not kept, the
// emitter puts them back.
#include <QString>
#include <vector>

namespace db::sql {

// Where a token starts in the Oracle text: 1-based line and column; 0 when made up.
struct Position {
    int line = 0;
    int column = 0;
};

// " at line L, column C" for an error message; empty for a made-up position.
QString describe(Position at);

struct Token {
    enum class Kind {
        Identifier,    // plain name or keyword, may hold $ and #
        QuotedIdent,   // "Name", text holds the quotes
        String,        // 'text', text holds the quotes with '' escapes as written
        Number,
        Parameter,     // :name or :1, text is the name without the colon
        OuterMark,     // (+)
        Operator,      // || <> != ^= <= >= = < > + - * / %
        Punct,         // ( ) , ; .
    };
    Kind kind = Kind::Identifier;
    QString text;
    Position at;

    bool is(Kind k) const { return kind == k; }
    bool isPunct(char c) const { return kind == Kind::Punct && text.size() == 1 && text[0] == QLatin1Char(c); }
    bool isOp(const char* op) const { return kind == Kind::Operator && text == QLatin1String(op); }
    // Case-insensitive keyword test on an unquoted identifier.
    bool isWord(const char* word) const {
        return kind == Kind::Identifier && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
};

// Throws db::Error naming the line and column of an unterminated literal or an unknown
// character.
std::vector<Token> lex(const QString& text);

// Value of a string literal token ('it''s' -> it's).
QString stringValue(const Token& t);
// A string literal token for a value.
QString quoteString(const QString& value);

} // namespace db::sql
