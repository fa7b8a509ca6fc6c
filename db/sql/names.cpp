// Names and single words: schema-qualified objects, sequences, parameters, SYSDATE, USER,
// the empty literal, MINUS and FOR UPDATE.
#include "db/sql/node.h"

#include <QSet>

namespace db::sql::detail {

namespace {

bool isSchema(const Node& n) {
    // A quoted identifier never counts as a schema. Only unquoted words equal to one of the four
    // names, ignoring case, do.
    if (!n.isIdent()) return false;
    const QString u = n.tok.text.toUpper();
    return u == QLatin1String("TAVRO") || u == QLatin1String("TAVRO_FIN") || u == QLatin1String("TAVRO_FIS") ||
           u == QLatin1String("TAVRO_GER");
}

// A name right after a dot is a later part of a path that is handled from its first part.
bool afterDot(const Nodes& v, size_t i) { return i > 0 && v[i - 1].isPunct('.'); }

// Dotted identifier path starting at i: the parts and the index after it.
QStringList dottedPath(const Nodes& v, size_t i, size_t& end) {
    // The path stops at the first dot not followed by an identifier. For s.seq.NEXTVAL at i, the
    // parts are [s, seq, NEXTVAL] and end is i+5.
    QStringList parts{v[i].tok.text};
    end = i + 1;
    while (end + 1 < v.size() && v[end].isPunct('.') && v[end + 1].isIdent()) {
        parts << v[end + 1].tok.text;
        end += 2;
    }
    return parts;
}

// Parts are joined with a double underscore and lowercased: [A, Seq] becomes a__seq.
QString sqliteName(const QStringList& parts) { return parts.join(QStringLiteral("__")).toLower(); }

bool isNextval(const QString& w) { return w.compare(QLatin1String("NEXTVAL"), Qt::CaseInsensitive) == 0; }

bool isSequenceWord(const QString& w) {
    return isNextval(w) || w.compare(QLatin1String("CURRVAL"), Qt::CaseInsensitive) == 0;
}

// Sequences whose NEXTVAL the statement takes.
void collectNextvals(const Nodes& v, QSet<QString>& out) {
    // The search recurses into groups. After a path it jumps to the path's end so later parts are
    // not taken as path starts. A bare NEXTVAL with nothing before it is not collected.
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].isGroup()) {
            collectNextvals(v[i].kids, out);
            continue;
        }
        if (!v[i].isIdent() || afterDot(v, i)) continue;
        size_t end = i + 1;
        const QStringList parts = dottedPath(v, i, end);
        if (parts.size() > 1 && isNextval(parts.back())) out.insert(sqliteName(parts.mid(0, parts.size() - 1)));
        i = end - 1;
    }
}

// Oracle advances a sequence once per row of a statement, however often the statement
// names its NEXTVAL, and its CURRVAL in that row is the new value too. The row's values are
// computed in the order written, so the first mention advances and the others read.
Node sequenceCall(const QStringList& parts, Context& ctx, Position at) {
    // Only the first mention of a sequence whose NEXTVAL appears somewhere in the statement
    // advances it. For SELECT s.CURRVAL, s.NEXTVAL, the first becomes ora_nextval and the second
    // ora_currval. A statement that names only CURRVAL reads at every mention.
    const QString seq = sqliteName(parts.mid(0, parts.size() - 1));
    const bool advance = ctx.sequencesAdvanced.contains(seq) && !ctx.sequencesMentioned.contains(seq);
    ctx.sequencesMentioned.insert(seq);
    return Node::text((advance ? QStringLiteral("ora_nextval('") : QStringLiteral("ora_currval('")) + seq +
                          QStringLiteral("')"),
                      at);
}

void rewriteNamesIn(Nodes& v, Context& ctx);

} // namespace

void rewriteNames(Nodes& v, Context& ctx) {
    // Both sets live on the Context, so without clearing, a previous statement's mentions would
    // make this one read instead of advance.
    ctx.sequencesAdvanced.clear();
    ctx.sequencesMentioned.clear();
    collectNextvals(v, ctx.sequencesAdvanced);
    rewriteNamesIn(v, ctx);
}

namespace {

void rewriteNamesIn(Nodes& v, Context& ctx) {
    // A new vector is built because a dotted path of several nodes collapses into one node, and
    // FOR UPDATE drops the nodes that follow it.
    Nodes out;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        Node& n = v[i];
        if (n.isGroup()) {
            rewriteNamesIn(n.kids, ctx);
            out.push_back(std::move(n));
            continue;
        }
        if (n.kind != Node::Kind::Tok) { out.push_back(std::move(n)); continue; }
        const Token& t = n.tok;
        switch (t.kind) {
        case Token::Kind::Parameter: {
            const int index = ctx.paramIndex(t.text);
            Node p = Node::text(QStringLiteral("?%1").arg(index), t.at);
            p.isParam = true;
            // The value type is set only when a type was supplied for this 1-based position.
            if (size_t(index) <= ctx.paramTypes.size()) p.valueType = paramType(ctx.paramTypes[size_t(index) - 1]);
            p.isDate = p.valueType == ValueType::Date;
            out.push_back(std::move(p));
            continue;
        }
        case Token::Kind::String:
            // Oracle's empty literal becomes NULL.
            if (t.text == QLatin1String("''")) { out.push_back(Node::word(QStringLiteral("NULL"))); continue; }
            break;
        case Token::Kind::Operator:
            if (t.text == QLatin1String(":=")) unsupported(QStringLiteral(":= (PL/SQL assignment)"), t.at);
            break;
        case Token::Kind::Identifier: {
            if (afterDot(v, i)) break;
            if (t.isWord("PRIOR")) unsupported(QStringLiteral("PRIOR"), t.at);
            if (t.isWord("CONNECT")) unsupported(QStringLiteral("CONNECT BY"), t.at);
            if (t.isWord("MERGE")) unsupported(QStringLiteral("MERGE"), t.at);
            if (t.isWord("MINUS")) {
                out.push_back(Node::word(QStringLiteral("EXCEPT")));
                out.back().tok.at = t.at;
                continue;
            }
            // Setting i to the end drops every remaining node at this nesting level.
            if (t.isWord("FOR") && i + 1 < v.size() && v[i + 1].isWord("UPDATE")) {
                i = v.size(); // FOR UPDATE [OF ...] [NOWAIT]: row locks mean nothing here
                continue;
            }
            size_t end = i + 1;
            const QStringList parts = dottedPath(v, i, end);
            // call means parentheses follow. USER followed by parentheses is left as written.
            const bool call = end < v.size() && v[end].isGroup();
            if (parts.size() == 1) {
                if (t.isWord("SYSDATE")) {
                    Node d = Node::text(QStringLiteral("ora_sysdate()"), t.at);
                    d.isDate = true;
                    out.push_back(std::move(d));
                    continue;
                }
                if (t.isWord("USER") && !call) { out.push_back(Node::text(QStringLiteral("ora_user()"), t.at)); continue; }
                break;
            }
            // This is checked before the schema test, so seq.NEXTVAL and alias.seq.CURRVAL are
            // rewritten even without a schema.
            if (isSequenceWord(parts.back())) {
                out.push_back(sequenceCall(parts, ctx, t.at));
                i = end - 1;
                continue;
            }
            // Paths not headed by a schema, such as t.col, are kept node for node.
            if (!isSchema(n)) break; // alias.column stays as written
            if (parts.size() > 3) unsupported(QStringLiteral("name with more than three parts: ") + parts.join(QLatin1Char('.')), t.at);
            const QString name = sqliteName(parts);
            // A three-part name without parentheses becomes a call with (). A two-part name that
            // is not a call records its lowercased last part as tableName, so A.B gives a__b with
            // tableName b.
            if (parts.size() == 3 && !call) {
                out.push_back(Node::text(name + QStringLiteral("()"), t.at)); // package function without parentheses
            } else {
                Node id = Node::word(name);
                id.tok.at = t.at;
                if (parts.size() == 2 && !call) id.tableName = parts[1].toLower();
                out.push_back(std::move(id));
            }
            // The loop's ++i then lands on the node after the path; for a call this is the
            // argument group, which the next iteration rewrites.
            i = end - 1;
            continue;
        }
        default: break;
        }
        out.push_back(std::move(n));
    }
    v = std::move(out);
}

} // namespace

} // namespace db::sql::detail
