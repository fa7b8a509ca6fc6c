/*
 * Splits Oracle SQL or PL/SQL text into tokens in one left-to-right pass, skipping blanks and both
 * comment styles. At each position it tries the token shapes in a fixed order: string literals,
 * quoted names, colon forms, numbers, identifiers, the (+) mark, punctuation, then two-character
 * and one-character operators. Each token takes the line and column of its first character from a
 * LineCounter, which only moves forward, so all positions together cost one scan of the text.
 * stringValue and quoteString undo each other's '' escaping.
 */
#include "db/sql/lexer.h"

#include "db/error.h"

namespace db::sql {

namespace {

bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isIdentPart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// Line and column of text positions met in increasing order, counted once.
class LineCounter {
public:
    explicit LineCounter(const QString& text) : text_(text) {}
    Position at(qsizetype index) {
        for (; scanned_ < index; ++scanned_) {
            if (text_[scanned_] == QLatin1Char('\n')) {
                ++line_;
                lineStart_ = scanned_ + 1;
            }
        }
        return Position{line_, int(index - lineStart_) + 1};
    }

private:
    // Only a reference is kept, so the text must outlive the counter; in lex it is the argument
    // itself.
    const QString& text_;
    qsizetype scanned_ = 0;
    qsizetype lineStart_ = 0;
    int line_ = 1;
};

} // namespace

QString describe(Position at) {
    if (at.line <= 0) return QString();
    return QStringLiteral(" at line %1, column %2").arg(at.line).arg(at.column);
}

std::vector<Token> lex(const QString& s) {
    std::vector<Token> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    LineCounter lines(s);
    // Both lambdas read i before it moves past the token, so tokens and errors carry the position
    // where the construct starts, such as the opening quote of an unterminated literal.
    auto push = [&](Token::Kind k, QString text) { out.push_back(Token{k, std::move(text), lines.at(i)}); };
    auto fail = [&](const QString& message) { throw Error(message + describe(lines.at(i))); };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) { ++i; continue; }
        // The newline that ends a -- comment is left in place for the blank skip.
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n')) ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0) fail(QStringLiteral("unterminated comment in SQL text"));
            i = end + 2;
            continue;
        }
        // A doubled quote stays inside the literal and only a lone quote ends it, so 'it''s' is
        // one token with its escape kept as written.
        if (c == QLatin1Char('\'')) {
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n) fail(QStringLiteral("unterminated string literal in SQL text"));
                if (s[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && s[j + 1] == QLatin1Char('\'')) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            push(Token::Kind::String, s.mid(i, j - i + 1));
            i = j + 1;
            continue;
        }
        // Quoted identifiers have no escape form, so the next double quote ends them.
        if (c == QLatin1Char('"')) {
            const qsizetype end = s.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0) fail(QStringLiteral("unterminated quoted identifier in SQL text"));
            push(Token::Kind::QuotedIdent, s.mid(i, end - i + 1));
            i = end + 1;
            continue;
        }
        // := is taken before the parameter branch so it is not read as a parameter with an empty
        // name.
        if (c == QLatin1Char(':') && i + 1 < n && s[i + 1] == QLatin1Char('=')) {
            push(Token::Kind::Operator, QStringLiteral(":="));
            i += 2;
            continue;
        }
        if (c == QLatin1Char(':')) {
            if (i + 1 < n && s[i + 1] == QLatin1Char(':')) { // not a parameter
                push(Token::Kind::Operator, QStringLiteral("::"));
                i += 2;
                continue;
            }
            // Parameter names use identifier-part characters, which include digits, so :1 and
            // :name both work; a colon followed by none of them throws.
            qsizetype j = i + 1;
            while (j < n && isIdentPart(s[j])) ++j;
            if (j == i + 1) fail(QStringLiteral("unsupported Oracle construct: :"));
            push(Token::Kind::Parameter, s.mid(i + 1, j - i - 1));
            i = j;
            continue;
        }
        // A dot is taken as a decimal point only when no second dot follows it. An exponent is
        // taken only if a digit follows the e and its optional sign. So 1.5e-3 is one number,
        // while 2e gives Number 2 and then identifier e.
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            qsizetype j = i;
            while (j < n && s[j].isDigit()) ++j;
            if (j < n && s[j] == QLatin1Char('.') && !(j + 1 < n && s[j + 1] == QLatin1Char('.'))) {
                ++j;
                while (j < n && s[j].isDigit()) ++j;
            }
            if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
                qsizetype k = j + 1;
                if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-'))) ++k;
                if (k < n && s[k].isDigit()) {
                    while (k < n && s[k].isDigit()) ++k;
                    j = k;
                }
            }
            push(Token::Kind::Number, s.mid(i, j - i));
            i = j;
            continue;
        }
        // $ and # may appear inside a name but cannot start one.
        if (isIdentStart(c)) {
            qsizetype j = i + 1;
            while (j < n && isIdentPart(s[j])) ++j;
            push(Token::Kind::Identifier, s.mid(i, j - i));
            i = j;
            continue;
        }
        // When the blanks and + are not followed by ), nothing is consumed and the ( falls through
        // to plain punctuation.
        if (c == QLatin1Char('(')) {
            // (+) with optional blanks inside
            qsizetype j = i + 1;
            while (j < n && s[j].isSpace()) ++j;
            if (j < n && s[j] == QLatin1Char('+')) {
                qsizetype k = j + 1;
                while (k < n && s[k].isSpace()) ++k;
                if (k < n && s[k] == QLatin1Char(')')) {
                    push(Token::Kind::OuterMark, QStringLiteral("(+)"));
                    i = k + 1;
                    continue;
                }
            }
        }
        if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',') ||
            c == QLatin1Char(';') || c == QLatin1Char('.')) {
            push(Token::Kind::Punct, QString(c));
            ++i;
            continue;
        }
        // Two-character operators are tried before single ones so that <= is not split into < and
        // =. At the end of the text, mid gives one character, which matches none of them.
        const QString two = s.mid(i, 2);
        if (two == QLatin1String("||") || two == QLatin1String("<>") || two == QLatin1String("!=") ||
            two == QLatin1String("^=") || two == QLatin1String("<=") || two == QLatin1String(">=") ||
            two == QLatin1String(":=") || two == QLatin1String("=>")) {
            push(Token::Kind::Operator, two);
            i += 2;
            continue;
        }
        if (QStringLiteral("=<>+-*/%").contains(c)) {
            push(Token::Kind::Operator, QString(c));
            ++i;
            continue;
        }
        // Anything left over, such as a lone !, ends lexing with an error.
        fail(QStringLiteral("unsupported character '%1' in SQL text").arg(c));
    }
    return out;
}

QString stringValue(const Token& t) {
    // The first and last characters are dropped whatever they are, so t must be a String token.
    QString v = t.text.mid(1, t.text.size() - 2);
    v.replace(QLatin1String("''"), QLatin1String("'"));
    return v;
}

QString quoteString(const QString& value) {
    QString v = value;
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

} // namespace db::sql
