// Names and single words: schema-qualified objects, sequences, parameters, SYSDATE, USER,
// the empty literal, MINUS and FOR UPDATE.
#include "db/sql/node.h"

namespace db::sql::detail {

namespace {

bool isSchema(const Node& n) {
    if (!n.isIdent()) return false;
    const QString u = n.tok.text.toUpper();
    return u == QLatin1String("TAVRO") || u == QLatin1String("TAVRO_FIN") || u == QLatin1String("TAVRO_FIS") ||
           u == QLatin1String("TAVRO_GER");
}

bool afterDot(const Nodes& v, size_t i) { return i > 0 && v[i - 1].isPunct('.'); }

// Dotted identifier path starting at i: the parts and the index after it.
QStringList dottedPath(const Nodes& v, size_t i, size_t& end) {
    QStringList parts{v[i].tok.text};
    end = i + 1;
    while (end + 1 < v.size() && v[end].isPunct('.') && v[end + 1].isIdent()) {
        parts << v[end + 1].tok.text;
        end += 2;
    }
    return parts;
}

QString sqliteName(const QStringList& parts) { return parts.join(QStringLiteral("__")).toLower(); }

Node sequenceCall(const QStringList& parts, size_t valueIndex) {
    const bool next = parts[valueIndex].compare(QLatin1String("NEXTVAL"), Qt::CaseInsensitive) == 0;
    const QString seq = sqliteName(parts.mid(0, valueIndex));
    return Node::text((next ? QStringLiteral("ora_nextval('") : QStringLiteral("ora_currval('")) + seq +
                      QStringLiteral("')"));
}

bool isSequenceWord(const QString& w) {
    return w.compare(QLatin1String("NEXTVAL"), Qt::CaseInsensitive) == 0 ||
           w.compare(QLatin1String("CURRVAL"), Qt::CaseInsensitive) == 0;
}

} // namespace

void rewriteNames(Nodes& v, Context& ctx) {
    Nodes out;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        Node& n = v[i];
        if (n.isGroup()) {
            rewriteNames(n.kids, ctx);
            out.push_back(std::move(n));
            continue;
        }
        if (n.kind != Node::Kind::Tok) { out.push_back(std::move(n)); continue; }
        const Token& t = n.tok;
        switch (t.kind) {
        case Token::Kind::Parameter: {
            Node p = Node::text(QStringLiteral("?%1").arg(ctx.paramIndex(t.text)));
            p.isParam = true;
            out.push_back(std::move(p));
            continue;
        }
        case Token::Kind::String:
            if (t.text == QLatin1String("''")) { out.push_back(Node::word(QStringLiteral("NULL"))); continue; }
            break;
        case Token::Kind::Operator:
            if (t.text == QLatin1String(":=")) unsupported(QStringLiteral(":= (PL/SQL assignment)"));
            break;
        case Token::Kind::Identifier: {
            if (afterDot(v, i)) break;
            if (t.isWord("PRIOR")) unsupported(QStringLiteral("PRIOR"));
            if (t.isWord("CONNECT")) unsupported(QStringLiteral("CONNECT BY"));
            if (t.isWord("MERGE")) unsupported(QStringLiteral("MERGE"));
            if (t.isWord("MINUS")) { out.push_back(Node::word(QStringLiteral("EXCEPT"))); continue; }
            if (t.isWord("FOR") && i + 1 < v.size() && v[i + 1].isWord("UPDATE")) {
                i = v.size(); // FOR UPDATE [OF ...] [NOWAIT]: row locks mean nothing here
                continue;
            }
            size_t end = i + 1;
            const QStringList parts = dottedPath(v, i, end);
            const bool call = end < v.size() && v[end].isGroup();
            if (parts.size() == 1) {
                if (t.isWord("SYSDATE")) {
                    Node d = Node::text(QStringLiteral("ora_sysdate()"));
                    d.isDate = true;
                    out.push_back(std::move(d));
                    continue;
                }
                if (t.isWord("USER") && !call) { out.push_back(Node::text(QStringLiteral("ora_user()"))); continue; }
                break;
            }
            if (isSequenceWord(parts.back())) {
                out.push_back(sequenceCall(parts, size_t(parts.size() - 1)));
                i = end - 1;
                continue;
            }
            if (!isSchema(n)) break; // alias.column stays as written
            if (parts.size() > 3) unsupported(QStringLiteral("name with more than three parts: ") + parts.join(QLatin1Char('.')));
            const QString name = sqliteName(parts);
            if (parts.size() == 3 && !call) {
                out.push_back(Node::text(name + QStringLiteral("()"))); // package function without parentheses
            } else {
                Node id = Node::word(name);
                if (parts.size() == 2 && !call) id.tableName = parts[1].toLower();
                out.push_back(std::move(id));
            }
            i = end - 1;
            continue;
        }
        default: break;
        }
        out.push_back(std::move(n));
    }
    v = std::move(out);
}

} // namespace db::sql::detail
