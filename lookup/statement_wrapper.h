#pragma once
// The lookup dialogs' statement: the caller's SELECT wrapped as a subquery, followed by two
// marker lines under which the current filter and sort live, so that either can be
// replaced without touching the caller's text. The search value never enters the text: it
// travels as the bound parameter kSearchParam.
#include <QLatin1String>
#include <QString>
#include <QStringList>

namespace lookup {

// Constants, not objects built at start-up: the lookups are built while the library loads,
// before other files' start-up objects can be counted on.
inline constexpr QLatin1String kWhereMarker{"/* Clausula WHERE */"};
inline constexpr QLatin1String kOrderByMarker{"/* Clausula ORDER BY */"};
inline constexpr QLatin1String kSearchParam{"PESQUISA_VALOR"};

enum class CaseMode { Upper, Lower, Identical };

// The operator captions as the operator lists show them.
inline constexpr QLatin1String kStarts{"Iniciado"};
inline constexpr QLatin1String kEnds{"Finalizado"};
inline constexpr QLatin1String kContains{"Contendo"};

// "SELECT * FROM (", the statement, ")", the WHERE marker, the ORDER BY marker, and a sort
// line when orderField is not blank.
QStringList wrapStatement(const QString& sql, const QString& orderField = QString());

// The report lookup's form: "SELECT T.*  FROM (", the statement as given, ") T ", the two markers.
QStringList wrapReportStatement(const QString& sql);

// A double-quoted identifier (inner double quotes doubled).
QString quoteIdentifier(const QString& name);

// Replaces whatever stands between the last WHERE marker and the last ORDER BY marker by
// filterLine (none when empty); the sort stays.
void replaceFilter(QStringList& lines, const QString& filterLine);
// After filterLine (put in by replaceFilter): "AND" the quoted column "= 1" for active rows
// only, "= 0" for inactive rows only.
void addStateFilter(QStringList& lines, const QString& filterLine, const QString& column, bool active);
// Replaces the last ORDER BY marker and everything after it by the marker and sortLine.
void replaceSort(QStringList& lines, const QString& sortLine);
// "ORDER BY" with the quoted column, ascending or descending.
QString sortLine(const QString& column, bool descending = false);

// One comparison of the search: the text to put after the column expression and the value
// to bind to kSearchParam.
struct Predicate {
    QString comparison; // e.g. "LIKE :PESQUISA_VALOR"
    QString value;      // e.g. "ABC%"
};
// The search text is trimmed; LIKE patterns keep the user's % and _. An unknown operator
// throws std::invalid_argument (the lists only offer known ones).
Predicate predicate(const QString& op, const QString& text);

// "WHERE <column expression> <comparison>", with the case mode applied to the column
// (UPPER/LOWER) and to the bound value.
struct Filter {
    QString line;
    QString value;
};
Filter searchFilter(const QString& column, CaseMode mode, const QString& op, const QString& text);

} // namespace lookup
