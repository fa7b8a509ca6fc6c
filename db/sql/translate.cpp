// Oracle text -> SQLite steps: a plain statement or an anonymous PL/SQL block split into
// its statements, each run through the rewrites.
#include "db/error.h"
#include "db/sql/engine.h"
#include "db/sql/node.h"

namespace db::sql {

namespace {

using detail::Node;
using detail::Nodes;
using detail::unsupported;

// The rewrites run in a fixed order: MERGE is refused before anything is touched and names are
// rewritten first. Next a FROM is added after a DELETE that lacks one, since SQLite requires it
// where Oracle does not. Then SELECT blocks and expressions are rewritten and the nodes are joined
// back into text.
QString translateStatement(Nodes stmt, detail::Context& ctx) {
    if (stmt.front().isWord("MERGE")) unsupported(QStringLiteral("MERGE"), stmt.front().at());
    detail::rewriteNames(stmt, ctx);
    if (stmt.front().isWord("DELETE") && stmt.size() > 1 && !stmt[1].isWord("FROM")) {
        stmt.insert(stmt.begin() + 1, Node::word(QStringLiteral("FROM")));
    }
    detail::rewriteSelectBlocks(stmt);
    return detail::toSql(detail::rewriteExpressions(stmt, ctx.catalog));
}

// An empty list is never a query; a leading parenthesized group counts as one.
bool isQuery(const Nodes& stmt) {
    return !stmt.empty() && (stmt.front().isWord("SELECT") || stmt.front().isWord("WITH") ||
                             (stmt.front().isSubquery()));
}

// A procedure call step: name(.name)* [ (args) ].
bool isCallShape(const Nodes& s) {
    size_t i = 0;
    if (!s[0].isIdent()) return false;
    ++i;
    while (i + 1 < s.size() && s[i].isPunct('.') && s[i + 1].isIdent()) i += 2;
    if (i < s.size() && s[i].isGroup()) ++i;
    return i == s.size();
}

TranslatedStep blockStep(Nodes s, detail::Context& ctx) {
    const Node& first = s.front();
    // COMMIT and ROLLBACK, alone or with WORK, become steps with no SQL text; any other second
    // word is refused.
    if (s.size() <= 2 && (first.isWord("COMMIT") || first.isWord("ROLLBACK"))) {
        if (s.size() == 2 && !s[1].isWord("WORK")) unsupported(first.tok.text.toUpper() + QLatin1Char(' ') + detail::toSql(s[1]), s[1].at());
        return TranslatedStep{first.isWord("COMMIT") ? TranslatedStep::Kind::Commit : TranslatedStep::Kind::Rollback, {}};
    }
    // Block-only statements are refused by their first word, and an assignment anywhere in the
    // step is refused, all before any rewriting.
    for (const char* w : {"IF", "ELSIF", "ELSE", "LOOP", "FOR", "WHILE", "DECLARE", "BEGIN", "END", "EXCEPTION",
                          "RAISE", "RETURN", "EXIT", "GOTO", "OPEN", "FETCH", "CLOSE", "EXECUTE", "SAVEPOINT",
                          "CASE", "PRAGMA", "LOCK"}) {
        if (first.isWord(w)) unsupported(QString::fromLatin1(w) + QStringLiteral(" in a PL/SQL block"), first.at());
    }
    for (const Node& n : s) {
        if (n.isOp(":=")) unsupported(QStringLiteral(":= (PL/SQL assignment)"), n.at());
    }
    if (first.isWord("INSERT") || first.isWord("UPDATE") || first.isWord("DELETE") || first.isWord("MERGE")) {
        return TranslatedStep{TranslatedStep::Kind::Sql, translateStatement(std::move(s), ctx)};
    }
    // INTO is refused because a step carries only SQL text, with nothing to receive the values.
    if (first.isWord("SELECT") || first.isWord("WITH")) {
        for (const Node& n : s) {
            if (n.isWord("INTO")) unsupported(QStringLiteral("SELECT INTO"), n.at());
        }
        return TranslatedStep{TranslatedStep::Kind::Sql, translateStatement(std::move(s), ctx)};
    }
    // Anything else must have the shape of a procedure call and is run as the only expression of a
    // SELECT; a bare name gains an empty argument group so it is written as a call.
    if (!isCallShape(s)) unsupported(QStringLiteral("PL/SQL statement ") + first.tok.text.toUpper(), first.at());
    detail::rewriteNames(s, ctx);
    if (s.size() == 1 && s[0].isIdent()) s.push_back(Node::group({})); // a call without parentheses
    return TranslatedStep{TranslatedStep::Kind::Sql,
                          QStringLiteral("SELECT ") + detail::toSql(detail::rewriteExpressions(s))};
}

} // namespace

Translation translate(const QString& oracleText, Catalog* catalog, std::string_view paramTypes) {
    Nodes top = detail::buildTree(lex(oracleText));
    Translation out;
    detail::Context ctx;
    ctx.catalog = catalog;
    ctx.paramTypes = paramTypes;
    // Every branch below reads top.front(), so empty text must be rejected first.
    if (top.empty()) throw Error(QStringLiteral("empty SQL text"));
    if (top.front().isWord("DECLARE")) unsupported(QStringLiteral("DECLARE"), top.front().at());
    if (top.front().isWord("SET")) {
        // SET ROLE name [IDENTIFIED BY password]: the password never leaves this function.
        if (top.size() < 3 || !top[1].isWord("ROLE") || !top[2].isName())
            unsupported(QStringLiteral("SET ") + (top.size() > 1 ? top[1].tok.text.toUpper() : QString()), top.front().at());
        const QString role = top[2].tok.text.toUpper();
        out.steps.push_back(TranslatedStep{TranslatedStep::Kind::Sql, QStringLiteral("SELECT ora_set_role('%1')").arg(role)});
        return out;
    }
    // For BEGIN x; NULL; END; the trailing ';' is dropped and END is found last. The nodes between
    // BEGIN and END are then split at each ';', so x becomes one step and the lone NULL is
    // skipped.
    if (top.front().isWord("BEGIN")) {
        out.isBlock = true;
        size_t end = top.size();
        while (end > 0 && top[end - 1].isPunct(';')) --end;
        // An END followed by a label, as in END my_block, is found by stepping back over the
        // label.
        if (end > 0 && top[end - 1].isIdent() && !top[end - 1].isWord("END") && end > 1 && top[end - 2].isWord("END")) --end;
        if (end < 2 || !top[end - 1].isWord("END")) detail::fail(QStringLiteral("PL/SQL block without END"), top.back().at());
        Nodes step;
        for (size_t i = 1; i < end - 1; ++i) {
            if (!top[i].isPunct(';')) { step.push_back(top[i]); continue; }
            if (!step.empty() && !(step.size() == 1 && step[0].isWord("NULL"))) {
                out.steps.push_back(blockStep(std::move(step), ctx));
            }
            step.clear();
        }
        // Nodes left after the last ';' mean a statement was not terminated before END.
        if (!step.empty()) unsupported(QStringLiteral("PL/SQL statement without ';' before END"), step.front().at());
    } else {
        while (!top.empty() && top.back().isPunct(';')) top.pop_back();
        for (const Node& n : top) {
            if (n.isPunct(';')) detail::fail(QStringLiteral("several statements in one SQL text"), n.at());
        }
        out.returnsRows = isQuery(top);
        out.steps.push_back(TranslatedStep{TranslatedStep::Kind::Sql, translateStatement(std::move(top), ctx)});
    }
    // Read only after every step is translated, so it holds the names gathered across all steps.
    out.paramNames = ctx.paramNames;
    return out;
}

} // namespace db::sql
