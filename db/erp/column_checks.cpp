/*
 * Rewrites DDL text so that each CREATE TABLE body carries a CHECK constraint per column and NOT
 * NULL on its key columns. A small scanner steps over quoted strings, quoted names and comments;
 * tokens, closingParen and elements build on it, so commas and parentheses inside those never
 * split anything. withColumnChecks finds each CREATE TABLE and passes its parenthesized body to
 * checkedBody, which splits it into elements, collects the PRIMARY KEY columns and appends the
 * rules that checksFor picks for each column's declared type. Text outside these bodies is copied
 * unchanged.
 */
#include "db/erp/column_checks.h"

#include <QSet>
#include <QStringList>
#include <cmath>

namespace db::erp {

namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// The index just past a string, quoted name or comment that starts at i; i when none does.
qsizetype pastQuotedOrComment(const QString& s, qsizetype i) {
    const qsizetype n = s.size();
    const QChar c = s[i];
    // A doubled quote stays inside the text; an unterminated quote runs to the end.
    if (c == u'\'' || c == u'"') {
        for (qsizetype j = i + 1; j < n; ++j) {
            if (s[j] != c) continue;
            if (j + 1 < n && s[j + 1] == c) { ++j; continue; } // doubled quote
            return j + 1;
        }
        return n;
    }
    if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
        // A line comment ends before its newline, which is left to be scanned as space.
        const qsizetype end = s.indexOf(u'\n', i);
        return end < 0 ? n : end;
    }
    if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
        // An unterminated block comment runs to the end of the text.
        const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? n : end + 2;
    }
    return i;
}

// Words, quoted texts and single symbols of a text, comments left out.
struct Token {
    QString text; // words upper-cased
    qsizetype begin = 0;
    qsizetype end = 0;
};

// Every other non-word character becomes a token of its own, so "NUMBER(10,2)" yields NUMBER ( 10
// , 2 ). Quoted tokens keep their quotes and case; comments are dropped.
std::vector<Token> tokens(const QString& s, qsizetype from, qsizetype to) {
    std::vector<Token> out;
    for (qsizetype i = from; i < to;) {
        if (const qsizetype skip = pastQuotedOrComment(s, i); skip != i) {
            if (s[i] == u'\'' || s[i] == u'"') out.push_back(Token{s.mid(i, skip - i), i, skip});
            i = skip;
            continue;
        }
        if (s[i].isSpace()) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        if (isWordChar(s[i]))
            while (j < to && isWordChar(s[j])) ++j;
        out.push_back(Token{s.mid(i, j - i).toUpper(), i, j});
        i = j;
    }
    return out;
}

// The index of the parenthesis that closes the one at open.
qsizetype closingParen(const QString& s, qsizetype open) {
    // depth starts at the opening parenthesis; -1 means it is never closed.
    int depth = 0;
    for (qsizetype i = open; i < s.size();) {
        if (const qsizetype skip = pastQuotedOrComment(s, i); skip != i) {
            i = skip;
            continue;
        }
        if (s[i] == u'(') ++depth;
        if (s[i] == u')' && --depth == 0) return i;
        ++i;
    }
    return -1;
}

// [begin, end) ranges of the comma-separated elements between two parentheses.
std::vector<std::pair<qsizetype, qsizetype>> elements(const QString& s, qsizetype open, qsizetype close) {
    std::vector<std::pair<qsizetype, qsizetype>> out;
    int depth = 0;
    qsizetype start = open + 1;
    for (qsizetype i = open + 1; i < close;) {
        if (const qsizetype skip = pastQuotedOrComment(s, i); skip != i) {
            i = skip;
            continue;
        }
        if (s[i] == u'(') ++depth;
        if (s[i] == u')') --depth;
        // Only commas at depth 0 split, so "NUMBER(10,2)" stays inside one element. There is
        // always at least one element, even for an empty body.
        if (s[i] == u',' && depth == 0) {
            out.emplace_back(start, i);
            start = i + 1;
        }
        ++i;
    }
    out.emplace_back(start, close);
    return out;
}

QString constraint(const QString& code, const QString& table, const QString& column, const QString& check,
                   const QString& detail = QString()) {
    // For table T, column NAME and size 30, the name is "ORA-12899 T.NAME 30", giving CONSTRAINT
    // "ORA-12899 T.NAME 30" CHECK (length(NAME) <= 30).
    QString name = code + u' ' + table + u'.' + column;
    if (!detail.isEmpty()) name += u' ' + detail;
    return QStringLiteral(" CONSTRAINT \"%1\" CHECK (%2)").arg(name, check);
}

// The checks of one column by its declared type and size (empty for types without rules).
QString checksFor(const QString& table, const QString& column, const QString& type, const QStringList& size) {
    const QString& c = column;
    if (type == u"VARCHAR2" || type == u"VARCHAR" || type == u"CHAR" || type == u"NCHAR" || type == u"NVARCHAR2") {
        QString out = constraint(QStringLiteral("ORA-00932"), table, c,
                                 QStringLiteral("typeof(%1) IN ('text', 'null')").arg(c));
        if (!size.isEmpty())
            out += constraint(QStringLiteral("ORA-12899"), table, c,
                              QStringLiteral("length(%1) <= %2").arg(c, size[0]), size[0]);
        return out;
    }
    if (type == u"NUMBER" || type == u"INTEGER" || type == u"NUMERIC" || type == u"FLOAT") {
        QString out = constraint(QStringLiteral("ORA-01722"), table, c,
                                 QStringLiteral("typeof(%1) IN ('integer', 'real', 'null')").arg(c));
        if (!size.isEmpty()) {
            // Oracle rounds to the scale first: NUMBER(1) takes 9.4 (as 9), not 9.5 (as 10).
            const int precision = size[0].toInt();
            const int scale = size.size() > 1 ? size[1].toInt() : 0;
            // NUMBER(1) gives 10 - 0.5 = 9.5, so 9.4 passes and 9.5 fails; NUMBER(5,2) gives 1000
            // - 0.005 = 999.995. Seventeen significant digits print the bound so that it reads
            // back as the same double.
            const double limit = std::pow(10.0, precision - scale) - 0.5 * std::pow(10.0, -scale);
            out += constraint(QStringLiteral("ORA-01438"), table, c,
                              QStringLiteral("abs(%1) < %2").arg(c, QString::number(limit, 'g', 17)));
        }
        return out;
    }
    if (type == u"DATE")
        return constraint(QStringLiteral("ORA-01861"), table, c,
                          QStringLiteral("typeof(%1) = 'null' OR datetime(julianday(%1)) IS %1").arg(c));
    if (type == u"BLOB")
        return constraint(QStringLiteral("ORA-00932"), table, c, QStringLiteral("typeof(%1) IN ('blob', 'null')").arg(c));
    // Any other type gets no rule.
    return QString();
}

bool isTableConstraint(const QString& firstWord) {
    return firstWord == u"PRIMARY" || firstWord == u"FOREIGN" || firstWord == u"UNIQUE" || firstWord == u"CHECK" ||
           firstWord == u"CONSTRAINT";
}

// True when the words appear as consecutive tokens anywhere in the element.
bool hasWords(const std::vector<Token>& t, std::initializer_list<const char*> words) {
    const size_t n = words.size();
    for (size_t i = 0; i + n <= t.size(); ++i) {
        size_t k = 0;
        for (const char* w : words) {
            if (t[i + k].text != QLatin1String(w)) break;
            ++k;
        }
        if (k == n) return true;
    }
    return false;
}

// The body of one CREATE TABLE (between its parentheses) with the column rules added.
QString checkedBody(const QString& s, qsizetype open, qsizetype close, const QString& table) {
    const auto parts = elements(s, open, close);
    // A first pass collects the columns of a table-level PRIMARY KEY (a, b); isWordChar on the
    // first character skips parentheses, commas and quoted names.
    QSet<QString> keyColumns;
    for (const auto& [b, e] : parts) {
        const auto t = tokens(s, b, e);
        if (t.size() > 2 && t[0].text == u"PRIMARY" && t[1].text == u"KEY")
            for (size_t i = 2; i < t.size(); ++i)
                if (isWordChar(t[i].text[0])) keyColumns.insert(t[i].text);
    }
    QStringList out;
    for (const auto& [b, e] : parts) {
        QString part = s.mid(b, e - b);
        const auto t = tokens(s, b, e);
        // Elements of fewer than two tokens, and table constraints, are copied as they are.
        if (t.size() < 2 || isTableConstraint(t[0].text)) {
            out << part;
            continue;
        }
        // The column name keeps its spelling from the source, not the upper-cased token.
        const QString column = s.mid(t[0].begin, t[0].end - t[0].begin);
        QStringList size;
        // The size is read from the parenthesized tokens after the type: "NUMBER(10,2)" gives
        // ["10", "2"].
        if (t.size() > 2 && t[2].text == u"(")
            for (size_t i = 3; i < t.size() && t[i].text != u")"; ++i)
                if (t[i].text != u",") size << t[i].text;
        QString rules = checksFor(table, column, t[1].text, size);
        const bool key = hasWords(t, {"PRIMARY", "KEY"}) || keyColumns.contains(t[0].text);
        // NOT NULL is added only where the element does not say it already, and goes before the
        // CHECK clauses.
        if (key && !hasWords(t, {"NOT", "NULL"})) rules.prepend(QStringLiteral(" NOT NULL"));
        // After the last token, so that a comment closing the line stays a comment.
        const qsizetype at = t.back().end - b;
        part.insert(at, rules);
        out << part;
    }
    return out.join(u',');
}

} // namespace

// Only CREATE [TEMP|TEMPORARY] TABLE [IF NOT EXISTS] name ( is matched; a name not followed by '('
// is skipped, and so is every other CREATE.
QString withColumnChecks(const QString& ddl) {
    QString out;
    qsizetype copied = 0;
    const auto all = tokens(ddl, 0, ddl.size());
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].text != u"CREATE") continue;
        size_t k = i + 1;
        if (k < all.size() && (all[k].text == u"TEMP" || all[k].text == u"TEMPORARY")) ++k;
        if (k >= all.size() || all[k].text != u"TABLE") continue;
        ++k;
        if (k + 2 < all.size() && all[k].text == u"IF" && all[k + 1].text == u"NOT" && all[k + 2].text == u"EXISTS")
            k += 3;
        if (k + 1 >= all.size() || all[k + 1].text != u"(") continue;
        const QString table = ddl.mid(all[k].begin, all[k].end - all[k].begin);
        const qsizetype open = all[k + 1].begin;
        const qsizetype close = closingParen(ddl, open);
        if (close < 0) break; // not valid DDL: SQLite will say so
        // Everything up to and including '(' is copied, then the rewritten body; the ')' is copied
        // with the next chunk.
        out += QStringView(ddl).mid(copied, open + 1 - copied);
        out += checkedBody(ddl, open, close, table);
        // Tokens inside the body are skipped, so the scan resumes after its closing parenthesis.
        copied = close;
        while (i + 1 < all.size() && all[i + 1].begin < close) ++i;
    }
    out += QStringView(ddl).mid(copied);
    return out;
}

} // namespace db::erp
