/*
 * Rewrites SQLite constraint and sequence error texts as ORA- messages that name columns as quoted
 * schema, table and column. oracleTableName recovers the schema from the part of the SQLite table
 * name before the first double underscore. writeKindOf classifies the failing statement so that
 * oracleMessage can choose the insert, update or delete form of the NOT NULL and foreign key
 * messages. Text it does not recognise is returned unchanged.
 */
#include "db/oracle_errors.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

namespace db {

namespace {

// "table.column" -> "SCHEMA"."TABLE"."COLUMN"
QString oracleColumnName(const QString& tableDotColumn) {
    // Splits at the last dot, so 'tavro_fin__extrato.valor' becomes "TAVRO_FIN"."EXTRATO"."VALOR".
    // A name without a dot is only upper-cased and quoted.
    const qsizetype dot = tableDotColumn.lastIndexOf(u'.');
    if (dot < 0) return u'"' + tableDotColumn.toUpper() + u'"';
    return oracleTableName(tableDotColumn.left(dot)) + QStringLiteral(".\"") + tableDotColumn.mid(dot + 1).toUpper() +
           u'"';
}

QString afterPrefix(const QString& message, QLatin1String prefix) {
    // An absent prefix gives an empty string, which callers treat as no match. A prefix followed
    // only by spaces also gives empty.
    return message.startsWith(prefix) ? message.mid(prefix.size()).trimmed() : QString();
}

// A column check's name: "ORA-NNNNN table.column [detail]".
QString checkMessage(const QString& name) {
    const QStringList parts = name.split(u' ', Qt::SkipEmptyParts);
    // Text that lacks an ORA- code or a column part gives an empty string, and oracleMessage then
    // keeps SQLite's own text.
    if (parts.size() < 2 || !parts[0].startsWith(QLatin1String("ORA-"))) return QString();
    const QString& code = parts[0];
    const QString column = oracleColumnName(parts[1]);
    if (code == u"ORA-12899")
        return QStringLiteral("ORA-12899: value too large for column %1 (maximum: %2)").arg(column, parts.value(2));
    if (code == u"ORA-01722") return QStringLiteral("ORA-01722: invalid number (column %1)").arg(column);
    if (code == u"ORA-01438")
        return QStringLiteral("ORA-01438: value larger than specified precision allowed for this column (column %1)")
            .arg(column);
    if (code == u"ORA-01861") return QStringLiteral("ORA-01861: literal does not match format string (column %1)").arg(column);
    if (code == u"ORA-00932") return QStringLiteral("ORA-00932: inconsistent datatypes (column %1)").arg(column);
    // Unknown codes keep their own code with a generic check-constraint text.
    return code + QStringLiteral(": check constraint violated (column %1)").arg(column);
}

} // namespace

QString oracleTableName(const QString& sqliteTable) {
    // Splits at the first double underscore: 'tavro_fin__conta' gives "TAVRO_FIN"."CONTA".
    const qsizetype split = sqliteTable.indexOf(QLatin1String("__"));
    if (split < 0) return u'"' + sqliteTable.toUpper() + u'"';
    return u'"' + sqliteTable.left(split).toUpper() + QStringLiteral("\".\"") + sqliteTable.mid(split + 2).toUpper() +
           u'"';
}

QString oracleMessage(const QString& m, WriteKind kind) {
    if (const QString name = afterPrefix(m, QLatin1String("CHECK constraint failed:")); !name.isEmpty()) {
        const QString oracle = checkMessage(name);
        return oracle.isEmpty() ? m : oracle;
    }
    if (const QString column = afterPrefix(m, QLatin1String("NOT NULL constraint failed:")); !column.isEmpty()) {
        // An UPDATE gets ORA-01407; inserts and unclassified statements get ORA-01400.
        return kind == WriteKind::Update
                   ? QStringLiteral("ORA-01407: cannot update (%1) to NULL").arg(oracleColumnName(column))
                   : QStringLiteral("ORA-01400: cannot insert NULL into (%1)").arg(oracleColumnName(column));
    }
    if (const QString columns = afterPrefix(m, QLatin1String("UNIQUE constraint failed:")); !columns.isEmpty()) {
        // "t.a, t.b" -> TAVRO_FIN.T.A, B
        QStringList names;
        // Quotes are removed after conversion, so 'tavro__t.a, tavro__t.b' reads TAVRO.T.A,
        // TAVRO.T.B.
        for (const QString& c : columns.split(u',')) names << oracleColumnName(c.trimmed()).remove(u'"');
        return QStringLiteral("ORA-00001: unique constraint (%1) violated").arg(names.join(QLatin1String(", ")));
    }
    if (m.startsWith(QLatin1String("FOREIGN KEY constraint failed"))) {
        // Only a failing DELETE is reported as a child record found; every other kind gets the
        // parent-key message.
        return kind == WriteKind::Delete
                   ? QStringLiteral("ORA-02292: integrity constraint violated - child record found")
                   : QStringLiteral("ORA-02291: integrity constraint violated - parent key not found");
    }
    if (m.startsWith(QLatin1String("sequence ")) && m.endsWith(QLatin1String(" does not exist")))
        return QStringLiteral("ORA-02289: ") + m;
    return m;
}

WriteKind writeKindOf(const char* sqliteText) {
    if (!sqliteText) return WriteKind::Other;
    while (*sqliteText == ' ' || *sqliteText == '\n' || *sqliteText == '\t' || *sqliteText == '\r') ++sqliteText;
    // Skips leading whitespace and keeps at most eight characters, which is enough for REPLACE. A
    // null text, or a statement that starts with anything else such as WITH or a comment, is
    // Other.
    const QLatin1String text(sqliteText, qsizetype(std::min<size_t>(std::strlen(sqliteText), 8)));
    if (text.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive)) return WriteKind::Update;
    if (text.startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive)) return WriteKind::Delete;
    if (text.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive) ||
        text.startsWith(QLatin1String("REPLACE"), Qt::CaseInsensitive))
        return WriteKind::Insert;
    return WriteKind::Other;
}

} // namespace db
