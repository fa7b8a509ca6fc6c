/*
 * Builds and edits the lookup statement as a list of lines. Both wrap functions put the caller's
 * SQL inside a subquery and end with the WHERE and ORDER BY marker lines; replaceFilter,
 * addStateFilter and replaceSort then change only the lines after those markers. Markers are found
 * from the end, so the appended ones win over the same text inside the caller's SQL. searchFilter
 * and predicate build the filter line with a placeholder and return the value to bind separately.
 */
#include "lookup/statement_wrapper.h"

#include <stdexcept>

namespace lookup {

namespace {

// Searching backwards finds the appended marker first; -1 when the marker is absent.
int lastLineContaining(const QStringList& lines, const QString& marker) {
    for (int i = int(lines.size()) - 1; i >= 0; --i)
        if (lines[i].contains(marker))
            return i;
    return -1;
}

} // namespace

QStringList wrapReportStatement(const QString& sql) {
    // Unlike wrapStatement, the caller's line breaks are kept, the subquery gets the alias T and
    // no sort line is added.
    return {QStringLiteral("SELECT T.*  FROM ("), sql, QStringLiteral(") T "), kWhereMarker, kOrderByMarker};
}

QStringList wrapStatement(const QString& sql, const QString& orderField) {
    // The caller's statement as one line, whatever line breaks it came with.
    QString oneLine = sql;
    // "\r\n" goes first so a two-character break becomes one space rather than two.
    oneLine.replace(QLatin1String("\r\n"), QLatin1String(" "));
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '));
    QStringList lines{QStringLiteral("SELECT * FROM ("), oneLine, QStringLiteral(")"),
                      kWhereMarker, kOrderByMarker};
    // For example, orderField " NOME " adds the line ORDER BY "NOME".
    if (!orderField.trimmed().isEmpty())
        lines.append(sortLine(orderField.trimmed()));
    return lines;
}

QString quoteIdentifier(const QString& name) {
    QString inner = name;
    // For example, a"b becomes "a""b".
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

void replaceFilter(QStringList& lines, const QString& filterLine) {
    int where = lastLineContaining(lines, kWhereMarker);
    int orderBy = lastLineContaining(lines, kOrderByMarker);
    // Trace: lines [SELECT, sql, ), WHERE marker, old filter, ORDER marker] give where 3 and
    // orderBy 5; erasing 3 to 5 and inserting leaves WHERE marker, new filter, ORDER marker, with
    // the sort lines after them untouched.
    if (orderBy < 0) { // a text without markers gets them at the end
        lines.append(kOrderByMarker);
        orderBy = int(lines.size()) - 1;
    }
    // With no WHERE marker, or one after the ORDER BY marker, the new marker goes just before the
    // ORDER BY marker.
    if (where < 0 || where > orderBy)
        where = orderBy;
    lines.erase(lines.begin() + where, lines.begin() + orderBy);
    lines.insert(where, kWhereMarker);
    if (!filterLine.isEmpty())
        lines.insert(where + 1, filterLine);
}

void addStateFilter(QStringList& lines, const QString& filterLine, const QString& column, bool active) {
    // The filter line is matched by its exact text from the end, so the AND line goes directly
    // under the latest copy of it.
    const qsizetype at = lines.lastIndexOf(filterLine);
    lines.insert(at + 1, QStringLiteral("AND ") + quoteIdentifier(column) +
                             (active ? QStringLiteral(" = 1") : QStringLiteral(" = 0")));
}

void replaceSort(QStringList& lines, const QString& line) {
    // The marker and everything after it go, so the old sort line is dropped; the marker is then
    // appended whether or not it was found.
    const int orderBy = lastLineContaining(lines, kOrderByMarker);
    if (orderBy >= 0)
        lines.erase(lines.begin() + orderBy, lines.end());
    lines.append(kOrderByMarker);
    if (!line.isEmpty())
        lines.append(line);
}

QString sortLine(const QString& column, bool descending) {
    return QStringLiteral("ORDER BY ") + quoteIdentifier(column) +
           (descending ? QStringLiteral(" DESC") : QString());
}

Predicate predicate(const QString& op, const QString& text) {
    // The placeholder is ":" followed by kSearchParam, the same in every comparison.
    const QString value = text.trimmed();
    const QString param = QStringLiteral(":") + kSearchParam;
    const QString like = QStringLiteral("LIKE ") + param;
    if (op == kContains)
        return {like, QLatin1Char('%') + value + QLatin1Char('%')};
    if (op == kStarts)
        return {like, value + QLatin1Char('%')};
    if (op == kEnds)
        return {like, QLatin1Char('%') + value};
    // Comparisons bind the trimmed text as is: op ">=" with text " 10 " gives ">= :PESQUISA_VALOR"
    // and value "10".
    for (const char* comparison : {"=", "<", "<=", ">", ">=", "<>"})
        if (op == QLatin1String(comparison))
            return {op + QLatin1Char(' ') + param, value};
    throw std::invalid_argument(QStringLiteral("Operador de pesquisa desconhecido: \"%1\"").arg(op).toStdString());
}

Filter searchFilter(const QString& column, CaseMode mode, const QString& op, const QString& text) {
    QString expression = quoteIdentifier(column);
    QString value = text;
    // Upper and Lower change the column and the value the same way, so the match ignores case;
    // Identical leaves both as typed.
    switch (mode) {
    case CaseMode::Upper:
        expression = QStringLiteral("UPPER(") + expression + QLatin1Char(')');
        value = value.toUpper();
        break;
    case CaseMode::Lower:
        expression = QStringLiteral("LOWER(") + expression + QLatin1Char(')');
        value = value.toLower();
        break;
    case CaseMode::Identical:
        break;
    }
    // Trace: column NOME, Upper, "Contendo", text "ab" gives WHERE UPPER("NOME") LIKE
    // :PESQUISA_VALOR with the value %AB%.
    const Predicate p = predicate(op, value);
    return {QStringLiteral("WHERE ") + expression + QLatin1Char(' ') + p.comparison, p.value};
}

} // namespace lookup
