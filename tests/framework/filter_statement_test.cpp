// The lines the filter puts into a list's statement, per operator and field kind, and what it
// refuses. Rows that such statements return are checked in filtro_global2_test.cpp.
#include "framework/filter_statement.h"

#include <gtest/gtest.h>

namespace {

const std::vector<fw::FilterField> kFields{{"NOME", db::ftString},
                                           {"DATA", db::ftDateTime},
                                           {"VALOR", db::ftFloat},
                                           {"CODIGO", db::ftInteger},
                                           {"SOMA", db::ftUnknown}, // an expression of a list without rows
                                           {"A\"B", db::ftString}};

QString line(const QString& field, const QString& op, const QString& v1, const QString& v2 = QString())
{
    return fw::filterConditionLine({"E", field, op, v1, v2}, true, kFields);
}

} // namespace

TEST(FilterStatement, LinePerOperatorAndFieldKind)
{
    struct Case {
        QString field, op, v1, v2, expected;
    } cases[] = {
        {"NOME", "CONTENDO", "CENTRO", "", "  \"NOME\" LIKE '%CENTRO%'"},
        {"NOME", "INICIADO", " AB ", "", "  \"NOME\" LIKE 'AB%'"},          // trimmed first
        {"NOME", "FINALIZADO", "AB", "", "  \"NOME\" LIKE '%AB'"},
        {"NOME", "IGUAL", "d'Oeste", "", "  \"NOME\" = 'd''Oeste'"},        // quote written twice
        {"NOME", "DIFERENTE", "a_b%", "", "  \"NOME\" <> 'a_b%'"},
        {"NOME", "NULO", "", "", "  \"NOME\" IS NULL"},
        {"NOME", "DENTRO", "'A', 'B''C' ,'x,y'", "", "  \"NOME\" IN ('A', 'B''C', 'x,y')"},
        {"NOME", "DENTRO", "1,2", "", "  \"NOME\" IN (1, 2)"},
        {"A\"B", "IGUAL", "x", "", "  \"A\"\"B\" = 'x'"},
        {"VALOR", "MAIOR", "1.000,00", "", "  \"VALOR\" > 1000.00"},        // Brazilian number text
        {"VALOR", "MAIOR IGUAL", "-7", "", "  \"VALOR\" >= -7"},
        {"VALOR", "MENOR", ",5", "", "  \"VALOR\" < 0.5"},
        {"VALOR", "MENOR IGUAL", "+12,340", "", "  \"VALOR\" <= 12.340"},
        {"VALOR", "ENTRE", "1", "2.500", "  \"VALOR\" BETWEEN 1 AND 2500"},
        {"CODIGO", "DENTRO", " 10 , 1.200,-3 ", "", "  \"CODIGO\" IN (10, 1200, -3)"},
        {"CODIGO", "DENTRO", "'10'", "", "  \"CODIGO\" IN ('10')"},
        {"DATA", "IGUAL", "1/3/2026", "", "  \"DATA\" = TO_DATE('01/03/2026', 'DD-MM-YYYY')"},
        {"DATA", "ENTRE", "01/03/2026", "31/03/2026",
         "  \"DATA\" BETWEEN TO_DATE('01/03/2026', 'DD-MM-YYYY') AND TO_DATE('31/03/2026', 'DD-MM-YYYY')"},
        {"DATA", "DENTRO", "'02/03/2026','4/3/2026'", "",
         "  \"DATA\" IN (TO_DATE('02/03/2026', 'DD-MM-YYYY'), TO_DATE('04/03/2026', 'DD-MM-YYYY'))"},
        {"DATA", "NULO", "", "", "  \"DATA\" IS NULL"},
        {"SOMA", "MAIOR", "1.000,5", "", "  \"SOMA\" > 1000.5"},
        {"SOMA", "IGUAL", "02/03/2026", "", "  \"SOMA\" = TO_DATE('02/03/2026', 'DD-MM-YYYY')"},
        {"SOMA", "IGUAL", "Manual", "", "  \"SOMA\" = 'Manual'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(line(c.field, c.op, c.v1, c.v2), c.expected) << c.op.toStdString() << " " << c.v1.toStdString();
}

TEST(FilterStatement, ValuesThatCannotBeWrittenAreRefused)
{
    struct Case {
        QString field, op, v1, v2;
        bool dateError; // else a condition error
    } cases[] = {
        {"VALOR", "IGUAL", "12.5", "", false},           // "." groups thousands: not guessed
        {"VALOR", "IGUAL", "abc", "", false},
        {"VALOR", "IGUAL", "", "", false},
        {"VALOR", "IGUAL", "1 OR 1=1", "", false},
        {"VALOR", "IGUAL", "1e5", "", false},
        {"VALOR", "IGUAL", "\u0661\u0662", "", false},   // digits of another script
        {"VALOR", "INICIADO", "1", "", false},           // "1%" is no number
        {"VALOR", "ENTRE", "1", "x", false},
        {"CODIGO", "DENTRO", "", "", false},
        {"CODIGO", "DENTRO", "1,,2", "", false},
        {"CODIGO", "DENTRO", "1,", "", false},
        {"CODIGO", "DENTRO", "1 2", "", false},
        {"CODIGO", "DENTRO", "1) OR (1=1", "", false},
        {"NOME", "DENTRO", "'a", "", false},             // unterminated
        {"NOME", "DENTRO", "'a' 'b'", "", false},
        {"NOME", "DENTRO", "abc", "", false},
        {"NOME", "DENTRO", "'a'); DELETE FROM X; --", "", false},
        {"NOME", "IGUAL", QString("a") + QChar(0) + "' OR 1=1", "", false},
        {"NOME", "IGUAL", "a\u0007b", "", false},
        {"DATA", "IGUAL", "31/02/2026", "", true},
        {"DATA", "IGUAL", "2026-03-01", "", true},
        {"DATA", "IGUAL", "01/03/2026 10:00", "", true},
        {"DATA", "CONTENDO", "03/2026", "", true},
        {"DATA", "ENTRE", "01/03/2026", "", true},
        {"DATA", "DENTRO", "'x'", "", true},
        {"DATA", "DENTRO", "1", "", false},
        {"NOVO", "IGUAL", "1", "", false},               // not a field of the statement
        {"nome", "IGUAL", "1", "", false},
        {"NOME", "PARECIDO", "1", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString() + " " + c.op.toStdString() + " " + c.v1.toStdString());
        if (c.dateError)
            EXPECT_THROW(line(c.field, c.op, c.v1, c.v2), fw::FilterDateError);
        else
            EXPECT_THROW(line(c.field, c.op, c.v1, c.v2), fw::FilterConditionError);
    }
}

TEST(FilterStatement, ConnectorsMarkersAndOrdering)
{
    const QStringList list{"SELECT *", "FROM (SELECT 1 X FROM DUAL)"};
    const fw::FilteredStatement once = fw::filterStatement(
        list, {{"OU", "NOME", "CONTENDO", "CENTRO", ""}, {"OU", "VALOR", "MAIOR", "1", ""}, {"E ", "NOME", "NULO", "", ""}},
        kFields);
    EXPECT_EQ(once.statement, (QStringList{"SELECT *", "FROM (SELECT 1 X FROM DUAL)", "/* Clausula WHERE */", "WHERE ",
                                           "  \"NOME\" LIKE '%CENTRO%'", "OR  \"VALOR\" > 1", "AND  \"NOME\" IS NULL"}));
    EXPECT_EQ(once.check, once.statement + QStringList{"AND 1 = 0"});

    // Sorted by a title click, then filtered again: one filter, the ordering at the end.
    QStringList sorted = once.statement;
    sorted << "/* Clausula ORDER BY */" << "ORDER BY \"NOME\"";
    const fw::FilteredStatement twice = fw::filterStatement(sorted, {{"", "VALOR", "IGUAL", "2", ""}}, kFields);
    EXPECT_EQ(twice.statement, (QStringList{"SELECT *", "FROM (SELECT 1 X FROM DUAL)", "/* Clausula WHERE */", "WHERE ",
                                            "  \"VALOR\" = 2", "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
    EXPECT_EQ(twice.check.last(), "AND 1 = 0");
    EXPECT_FALSE(twice.check.join("\n").contains("ORDER BY"));

    // No condition left: the filter goes, the ordering stays.
    const fw::FilteredStatement none = fw::filterStatement(twice.statement, {}, kFields);
    EXPECT_EQ(none.statement, (QStringList{"SELECT *", "FROM (SELECT 1 X FROM DUAL)", "/* Clausula ORDER BY */",
                                           "ORDER BY \"NOME\""}));
    EXPECT_EQ(none.check, (QStringList{"SELECT *", "FROM (SELECT 1 X FROM DUAL)", "WHERE 1 = 0"}));
}

TEST(FilterStatement, ADateErrorWinsOverAnEarlierInvalidCondition)
{
    const QStringList list{"SELECT * FROM T"};
    EXPECT_THROW(fw::filterStatement(list, {{"E", "VALOR", "IGUAL", "x", ""}, {"E", "DATA", "IGUAL", "x", ""}}, kFields),
                 fw::FilterDateError);
    EXPECT_THROW(fw::filterStatement(list, {{"E", "VALOR", "IGUAL", "1", ""}, {"X", "VALOR", "IGUAL", "1", ""}}, kFields),
                 fw::FilterConditionError); // a connector the list does not offer
}
