// The dialect engine against an in-memory SQLite: Oracle texts in, Oracle's rows out.
#include "db/error.h"
#include "db/sql/engine.h"

#include <QVariant>
#include <clocale>
#include <string>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using Rows = std::vector<QStringList>;

class SqlEngine : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT_EQ returns early from SetUp on failure, and gtest then does not run the test
        // body. The engine is made only after the handle is open, because it takes db_.
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        engine_ = std::make_unique<db::sql::Engine>(db_);
        // case_sensitive_like makes LIKE respect case, which the 'a' like 'A%' and nome like 'b%'
        // cases rely on. The sequence row starts at 10, so the first NEXTVAL gives 11. Item 3 has
        // a NULL hist and name, item 4 points to grupo 9 with no row, and hist 200 has especie
        // 'XXX' with no match, so the outer-join tests have rows to keep.
        exec("PRAGMA case_sensitive_like=ON;"
             "CREATE TABLE dual(dummy TEXT); INSERT INTO dual VALUES('X');"
             "CREATE TABLE ora_sequence(name TEXT PRIMARY KEY, last_value INTEGER NOT NULL,"
             " increment_by INTEGER NOT NULL DEFAULT 1);"
             "INSERT INTO ora_sequence VALUES('tavro_fin__sq_item', 10, 1);"
             "CREATE TABLE tavro_fin__item(id NUMBER, grupo NUMBER, hist NUMBER, nome VARCHAR2(40));"
             "CREATE TABLE tavro_fin__hist(codigo NUMBER, especie VARCHAR2(3), ativo NUMBER);"
             "CREATE TABLE tavro_fin__especie(codigo VARCHAR2(3), tipo CHAR(1));"
             "CREATE TABLE tavro_fin__grupo(codigo NUMBER, nome VARCHAR2(20));"
             "INSERT INTO tavro_fin__item VALUES(1, 1, 100, 'ação'), (2, 1, 200, 'Boleto'),"
             " (3, 2, NULL, NULL), (4, 9, 300, 'PAG');"
             "INSERT INTO tavro_fin__hist VALUES(100, 'CRE', 1), (200, 'XXX', 1), (300, 'DEB', 0);"
             "INSERT INTO tavro_fin__especie VALUES('CRE', 'C'), ('DEB', 'D');"
             "INSERT INTO tavro_fin__grupo VALUES(1, 'um'), (2, 'dois');");
    }
    // The engine, which hands out compiled units by reference, is released first, while db_ is
    // still open for it.
    void TearDown() override {
        engine_.reset();
        sqlite3_close(db_);
    }
    // This helper runs setup SQL directly on SQLite, not through the engine. On failure the
    // assertion prints SQLite's message and leaves only this helper, not the calling test.
    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_); }

    // Runs every step; values by parameter position; returns the rows of the last query step.
    Rows run(const QString& oracle, const QVariantList& values = {}) {
        // compile returns a reference owned by the engine. One Oracle text may yield several
        // steps, with statements[s] matching translation.steps[s].
        db::sql::CompiledUnit& unit = engine_->compile(oracle);
        Rows rows;
        for (size_t s = 0; s < unit.statements.size(); ++s) {
            sqlite3_stmt* st = unit.statements[s];
            // A null statement stands for a COMMIT or ROLLBACK step of a block. It is run on the
            // connection only when a transaction is open, because COMMIT with autocommit on fails
            // and exec would assert.
            if (!st) {
                const bool commit = unit.translation.steps[s].kind == db::sql::TranslatedStep::Kind::Commit;
                if (!sqlite3_get_autocommit(db_)) exec(commit ? "COMMIT" : "ROLLBACK");
                continue;
            }
            // Resetting before binding lets a statement cached by the engine be run again from a
            // clean state.
            sqlite3_reset(st);
            // Values bind to the 1-based positions p+1, one per distinct parameter name. For
            // example, nvl(:v, :w) || :V with {"", "w"} binds ?1 and ?2, and :V reuses ?1.
            for (int p = 0; p < values.size(); ++p) {
                const QVariant& v = values[p];
                // Empty text binds as NULL, as Oracle treats '' as NULL. Doubles bind as real, Int
                // and LongLong as integer, and anything else as UTF-8 text copied by SQLite
                // (SQLITE_TRANSIENT).
                if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) sqlite3_bind_null(st, p + 1);
                else if (v.typeId() == QMetaType::Double) sqlite3_bind_double(st, p + 1, v.toDouble());
                else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) sqlite3_bind_int64(st, p + 1, v.toLongLong());
                else sqlite3_bind_text(st, p + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            }
            // Only the rows of the last statement that ran are returned. Rows from earlier steps
            // are dropped here.
            rows.clear();
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                QStringList row;
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    // Every column is read as text so results compare as strings. NULL becomes
                    // "<null>" to keep it apart from an empty string.
                    row << (sqlite3_column_type(st, c) == SQLITE_NULL
                                ? QStringLiteral("<null>")
                                : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
                }
                rows.push_back(row);
            }
            // The reset comes before the check so the statement is left reusable even when
            // stepping failed. rc still holds the step's result.
            sqlite3_reset(st);
            if (rc != SQLITE_DONE) throw db::Error(QString::fromUtf8(sqlite3_errmsg(db_)));
        }
        return rows;
    }
    QString value(const QString& oracle, const QVariantList& values = {}) {
        Rows r = run(oracle, values);
        // This returns the first column of the first row, or "<no row>" when the last step
        // returned none.
        return r.empty() ? QStringLiteral("<no row>") : r.front().front();
    }

    sqlite3* db_ = nullptr;
    std::unique_ptr<db::sql::Engine> engine_;
};

TEST_F(SqlEngine, ExpressionsGiveOraclesValues) {
    // Each expected text is Oracle's rendering. NULL and '' vanish from ||. Numbers drop a leading
    // zero (.5). With '09', to_char keeps a sign position, so 1 gives " 01" and 123 overflows to
    // "###". substr from 0 acts as from 1. mod(5, 0) returns 5. Unformatted dates come back as
    // 'YYYY-MM-DD HH24:MI:SS' text.
    const struct { const char* sql; const char* expected; } cases[] = {
        {"select 'a' || null || 'b' from dual", "ab"},
        {"select null || '' x from dual", "<null>"},
        {"select 12345.0 || '|' || 0.5 || '|' || -0.5 || '|' || 1.50 from dual", "12345|.5|-.5|1.5"},
        {"select 1 + 2 || 'x' from dual", "3x"},
        {"select to_char(1,'09') from dual", " 01"},
        {"select to_char(123,'09') from dual", "###"},
        {"select to_char(-5,'09') from dual", "-05"},
        {"select to_char(1234.5,'FM9,999.00') from dual", "1,234.50"},
        {"select to_char(to_date('05/03/2024','DD-MM-YYYY'),'dd/mm/yyyy') from dual", "05/03/2024"},
        {"select to_char(to_date('2024-03-05 13:04:09','YYYY-MM-DD HH24:MI:SS'),'DD/MM/YYYY HH24:MI:SS') from dual", "05/03/2024 13:04:09"},
        {"select to_char(to_date('05/03/2024 13:04:09','DD/MM/YYYY HH24:MI:SS')) from dual", "05/03/2024"},
        {"select to_char(to_date('05/12/2026'), 'YYYY-MM-DD HH24:MI') from dual", "2026-12-05 00:00"},
        {"select case when to_char(to_date('15','DD'),'DD/MM/YYYY') = '15/' || to_char(sysdate,'MM/YYYY')"
         " then 'current month' end from dual", "current month"},
        {"select decode(null, null, 'nulo', 'outro') from dual", "nulo"},
        {"select decode('B', 'A', 1, 'B', 2) from dual", "2"},
        {"select decode('C', 'A', 1, 'B', 2) from dual", "<null>"},
        {"select nvl('', 'vazio') from dual", "vazio"},
        {"select nvl2(null, 'a', 'b') from dual", "b"},
        {"select length('') from dual", "<null>"},
        {"select substr('abcdef', 0, 2) || substr('abcdef', -2) from dual", "abef"},
        {"select substr('ação', 2, 2) from dual", "çã"},
        {"select instr('banana', 'an', 1, 2) from dual", "4"},
        {"select upper('ação') || lower('ÉX') from dual", "AÇÃOéx"},
        {"select ltrim('000123', 0) from dual", "123"},
        {"select ltrim('000', '0') from dual", "<null>"},
        {"select trim('  a b  ') || '|' from dual", "a b|"},
        {"select rpad('ab', 4, '*') || lpad('7', 3, '0') from dual", "ab**007"},
        {"select replace('a-b-c', '-') from dual", "abc"},
        {"select round(2.675, 2) from dual", "2.68"},
        {"select round(-2.5) from dual", "-3"},
        {"select trunc(2.79, 1) from dual", "2.7"},
        {"select trunc(to_date('05/03/2024 10:11:12','DD/MM/YYYY HH24:MI:SS')) from dual", "2024-03-05 00:00:00"},
        {"select to_date('31/01/2024','DD/MM/YYYY') + 1 from dual", "2024-02-01 00:00:00"},
        {"select add_months(to_date('31/01/2024','DD/MM/YYYY'), 1) from dual", "2024-02-29 00:00:00"},
        {"select last_day(to_date('10/02/2023','DD/MM/YYYY')) from dual", "2023-02-28 00:00:00"},
        {"select mod(7, 3) || mod(5, 0) from dual", "15"},
        {"select 7 / 2 from dual", "3.5"},
        {"select greatest(1, 5, 3) || least(4, 2) from dual", "52"},
        {"select floor(-1.5) || ceil(1.2) || sign(-3) from dual", "-22-1"},
        {"select to_number('  42 ') + 1 from dual", "43"},
        {"select case when 'a' like 'A%' then 'i' else 's' end from dual", "s"},
    };
    for (const auto& c : cases) {
        // Streaming the SQL on failure makes a mismatch name its own case.
        EXPECT_EQ(value(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql;
    }
}

// Oracle converts by the declared type of the first operand: NVL's default and DECODE's
// comparison follow it, and || on text columns keeps skipping NULL.
TEST_F(SqlEngine, ConversionsFollowTheColumnsDeclaredTypes) {
    // d is VARCHAR2 and n is NUMBER, and row 2 is NULL in both. nvl(d, 0) therefore yields text
    // '0', so rows 1 and 2 match '0' while row 3's '00' does not, giving 2.
    exec("CREATE TABLE tavro_fin__digito(id NUMBER, d VARCHAR2(2), n NUMBER, nome VARCHAR2(10) NOT NULL);"
         "INSERT INTO tavro_fin__digito VALUES(1, '0', 0, 'a'), (2, NULL, NULL, 'b'), (3, '00', 5, 'c');");
    // nvl(n, '7') + 1 on row 2 gives 8. d || nome || d on row 2 gives "b", because NULL parts are
    // skipped, yet d || d alone stays NULL. decode(d, 0, ...) on '00' gives zero, a numeric match.
    const struct { const char* sql; const char* expected; } cases[] = {
        {"select count(*) from tavro_fin.digito x, tavro_fin.digito y"
         " where x.id = 1 and y.id = 2 and nvl(x.d, 0) = nvl(y.d, 0)", "1"},
        {"select count(*) from tavro_fin.digito where nvl(d, 0) = '0'", "2"},
        {"select nvl(n, '7') + 1 from tavro_fin.digito where id = 2", "8"},
        {"select count(*) from (select d dd from tavro_fin.digito) v where nvl(v.dd, 0) = '0'", "2"},
        {"select (select count(*) from tavro_fin.digito y where nvl(y.d, 0) = nvl(x.d, 0))"
         "  from tavro_fin.digito x where x.id = 2", "2"},
        {"select decode(d, 0, 'zero', 'outro') from tavro_fin.digito where id = 3", "zero"},
        {"select decode(d, 1, 'um', 0, 'zero') from tavro_fin.digito where id = 1", "zero"},
        {"select decode(n, '0', 'zero', 'outro') from tavro_fin.digito where id = 1", "zero"},
        {"select decode(d, null, 'nulo', 0, 'zero') from tavro_fin.digito where id = 2", "nulo"},
        {"select d || nome || d from tavro_fin.digito where id = 2", "b"},
        {"select d || d from tavro_fin.digito where id = 2", "<null>"},
        {"select d || '-' || nome from tavro_fin.digito where id = 1", "0-a"},
        {"select nome || n || 1.5 from tavro_fin.digito where id = 1", "a01.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(value(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql;
    }
    // a table created after the engine first looked is found too
    exec("CREATE TABLE tavro_fin__tardia(t VARCHAR2(2));"
         "INSERT INTO tavro_fin__tardia VALUES(NULL);");
    // The declared type of a table created after earlier compiles is still found. nvl(t, 0) is
    // therefore text '0', and the one NULL row counts.
    EXPECT_EQ(value("select count(*) from tavro_fin.tardia where nvl(t, 0) = '0'"), "1");
}

TEST_F(SqlEngine, ParametersShareOneValuePerNameAndEmptyTextIsNull) {
    // translate runs without a database. Names match case-insensitively and keep their first
    // spelling and order, so :a reuses A. The ':a' inside quotes and the :: of a cast are not
    // parameters.
    db::sql::Translation t = db::sql::translate(
        "select :A x, :b, :a, :OLD_ID, :1 from dual where ':a' = ':z' and x::text");
    EXPECT_EQ(t.paramNames, (QStringList{"A", "b", "OLD_ID", "1"}));
}

TEST_F(SqlEngine, ParametersBindByDistinctName) {
    // :v and :V are one parameter, bound to "" and so NULL. nvl then yields 'w', and the trailing
    // NULL part is skipped.
    Rows r = run("select nvl(:v, :w) || :V from dual", {"", "w"});
    EXPECT_EQ(r.front().front(), "w");
    // ' ' is not empty, so it binds as text, matches the ' ' search value and returns NULL. A
    // second :d reuses the same position.
    EXPECT_EQ(value("select decode(:d, ' ', null, :d) from dual", {" "}), "<null>");
    EXPECT_EQ(value("select decode(:n, 0, 'zero', 'outro') from dual", {"0"}), "zero");
}

TEST_F(SqlEngine, OuterJoinsKeepOraclesRows) {
    // item -> hist (+) -> especie (+) chained; grupo (+); a non-(+) predicate on hist stays in WHERE
    Rows r = run("select i.id, h.codigo, e.tipo, g.nome"
                 "  from tavro_fin.item i, tavro_fin.hist h, tavro_fin.especie e, tavro_fin.grupo g"
                 " where h.codigo(+) = i.hist"
                 "   and e.codigo (+) = h.especie"
                 "   and g.codigo(+) = i.grupo"
                 " order by i.id");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0], (QStringList{"1", "100", "C", "um"}));
    EXPECT_EQ(r[1], (QStringList{"2", "200", "<null>", "um"}));
    EXPECT_EQ(r[2], (QStringList{"3", "<null>", "<null>", "dois"}));
    EXPECT_EQ(r[3], (QStringList{"4", "300", "D", "<null>"}));

    // nvl(h.ativo, 1) = 1 without (+) filters after the join, as Oracle does
    r = run("select i.id from tavro_fin.item i, tavro_fin.hist h"
            " where i.hist = h.codigo (+) and h.ativo(+) = 1 and nvl(h.codigo, 0) <> 200 order by 1");
    // h.ativo(+) = 1 belongs to the join, so item 4's hist 300 (ativo 0) joins as NULL and is
    // kept. nvl(h.codigo, 0) <> 200 then drops only item 2, leaving 1, 3 and 4.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[2].front(), "4");
    // Without (+), h.ativo = 1 filters after the join. It drops item 3's NULL row and item 4's
    // inactive hist, so only 1 and 2 remain.
    r = run("select i.id from tavro_fin.item i, tavro_fin.hist h"
            " where i.hist = h.codigo (+) and h.ativo = 1 order by 1");
    EXPECT_EQ(r.size(), 2u);
}

TEST_F(SqlEngine, OuterJoinsInSubqueriesAndUnionBranches) {
    // Each branch keeps all four items. The first uses an outer join to hist; the second uses one
    // to grupo, plus a correlated scalar subquery with its own outer join. 4 + 4 gives 8.
    Rows r = run("select count(*) from ("
                 " select i.id, h.codigo from tavro_fin.item i, tavro_fin.hist h where h.codigo(+) = i.hist"
                 " union all"
                 " select i.id, (select max(e.tipo) from tavro_fin.hist x, tavro_fin.especie e"
                 "                where e.codigo(+) = x.especie and x.codigo = i.hist) from tavro_fin.item i, tavro_fin.grupo g"
                 "  where i.grupo = g.codigo (+))");
    EXPECT_EQ(r.front().front(), "8");
}

TEST_F(SqlEngine, UnsupportedConstructsFailNamingThem) {
    const struct { const char* sql; const char* name; } cases[] = {
        {"select 1 from tavro_fin.item i, tavro_fin.hist h where h.codigo(+) = i.hist or i.id = 1", "OR"},
        {"select 1 from tavro_fin.item i, tavro_fin.hist h where h.codigo(+) = i.hist(+)", "both sides"},
        {"select id from tavro_fin.item connect by prior id = grupo", "CONNECT BY"},
        {"select id from tavro_fin.item where rownum > 2", "ROWNUM"},
        {"merge into x using y on (1=1)", "MERGE"},
        {"begin if 1 = 1 then null; end if; end;", "IF"},
        {"declare x number; begin null; end;", "DECLARE"},
        {"begin x := 1; end;", ":="},
        {"set transaction read only", "SET TRANSACTION"},
        {"select listagg(id, ',') from tavro_fin.item", "WITHIN GROUP"},
        {"select listagg(id, ',') within group (order by id) over () from tavro_fin.item", "analytic"},
    };
    for (const auto& c : cases) {
        try {
            engine_->compile(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "accepted: " << c.sql;
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("unsupported Oracle construct")) &&
                        e.message().contains(QString::fromUtf8(c.name)))
                << c.sql << " -> " << e.what();
        }
    }
}

// A text of many lines names the line and column of what the engine refuses.
TEST_F(SqlEngine, TranslationErrorsSayWhereInTheText) {
    const struct { const char* sql; const char* message; } cases[] = {
        {"select id\n  from tavro_fin.item\n connect by prior id = grupo",
         "unsupported Oracle construct: CONNECT BY at line 3, column 2"},
        {"begin\n  null;\n  x := 1;\nend;", "unsupported Oracle construct: := (PL/SQL assignment) at line 3, column 5"},
        {"select 1 from tavro_fin.item i, tavro_fin.hist h\n where h.codigo(+) = i.hist\n    or i.id = 1",
         "unsupported Oracle construct: (+) inside OR at line 2, column 16"},
        {"select id from tavro_fin.item\n where rownum > 2", "unsupported Oracle construct: ROWNUM in this condition at line 2, column 8"},
        {"select 1\n  from dual\n where x = 'abc", "unterminated string literal in SQL text at line 3, column 12"},
        {"select decode(1)\n  from dual", "DECODE needs at least three arguments at line 1, column 8"},
        {"select 1 from dual;\nselect 2 from dual", "several statements in one SQL text at line 1, column 19"},
        {"select (1 from dual", "unbalanced parentheses in SQL text at line 1, column 8"},
        {"select 1 from dual\n where sysdate + sysdate > 0", "ORA-00975: date + date not allowed at line 2, column 16"},
    };
    for (const auto& c : cases) {
        try {
            engine_->compile(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "accepted: " << c.sql;
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.sql;
        }
    }
}

// The role statement runs, and its password stays out of the statement SQLite sees.
TEST_F(SqlEngine, SetRoleRunsWithoutItsPassword) {
    // The step's SQL is checked separately from compiling, so the password's absence is asserted
    // on the text SQLite would prepare.
    const db::sql::Translation t = db::sql::translate(QStringLiteral("SET ROLE TAVRO_USER IDENTIFIED BY SEGREDO123"));
    ASSERT_EQ(t.steps.size(), 1u);
    EXPECT_FALSE(t.steps[0].sql.contains(QLatin1String("SEGREDO123")));
    EXPECT_NO_THROW(engine_->compile(QStringLiteral("SET ROLE TAVRO_USER IDENTIFIED BY SEGREDO123")));
}

TEST_F(SqlEngine, PrepareFailureCarriesDatabaseMessageAndFirstLine) {
    try {
        // statementLine skips the leading newline and indentation: it is the first non-empty line,
        // trimmed, of the text SQLite refused to prepare.
        engine_->compile("\n  select nada\n from tavro_fin.nenhuma");
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains("no such table")) << e.what();
        EXPECT_EQ(e.statementLine(), "select nada");
    }
}

TEST_F(SqlEngine, RownumAndAnalytics) {
    // rownum numbers rows in the order the inline view returns them. With ids descending, id 4
    // gets 1 and id 1 gets 4.
    Rows r = run("select t.id, rownum n from (select id from tavro_fin.item order by id desc) t");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0], (QStringList{"4", "1"}));
    EXPECT_EQ(r[3], (QStringList{"1", "4"}));
    // rownum <= 2, grupo = 1 with rownum = 1, and rownum < :n with n bound as 3.0 cap the rows at
    // 2, 1 and 2. Over the single row id 1, sum and count over () give 1 and 1.
    EXPECT_EQ(run("select id from tavro_fin.item where rownum <= 2").size(), 2u);
    EXPECT_EQ(run("select id from tavro_fin.item where grupo = 1 and rownum = 1").size(), 1u);
    EXPECT_EQ(run("select id from tavro_fin.item where rownum < :n", {3.0}).size(), 2u);
    r = run("select id, sum(id) over() s, count(1) over() c from tavro_fin.item where id = 1");
    EXPECT_EQ(r.front(), (QStringList{"1", "1", "1"}));
}

// LISTAGG ... WITHIN GROUP: the group's values in the key's order, NULL values left out;
// past 4000 bytes an error, or with ON OVERFLOW TRUNCATE the values that fit, the
// indicator and the count of those left out.
TEST_F(SqlEngine, ListaggJoinsAGroupsValuesInOrder) {
    const struct { const char* sql; QStringList expected; } cases[] = {
        {"select grupo, listagg(id, ', ') within group (order by id) l from tavro_fin.item group by grupo order by grupo",
         {"1:1, 2", "2:3", "9:4"}},
        {"select grupo, listagg(nome, '/') within group (order by id desc) l from tavro_fin.item group by grupo order by grupo",
         {"1:Boleto/ação", "2:<null>", "9:PAG"}},
        {"select 0, listagg(hist) within group (order by hist) l from tavro_fin.item", {"0:100200300"}},
        {"select 0, listagg(decode(id, 2, null, id), ';') within group (order by id) l from tavro_fin.item", {"0:1;3;4"}},
        {"select 0, listagg(id, ',') within group (order by id) l from tavro_fin.item where id > 9", {"0:<null>"}},
    };
    for (const auto& c : cases) {
        QStringList got;
        for (const QStringList& row : run(QString::fromUtf8(c.sql)))
            got << row.value(0) + u':' + row.value(1);
        EXPECT_EQ(got, c.expected) << c.sql;
    }
    // 1000 values of 5 bytes each and a separator of 2: past 4000 bytes.
    exec("CREATE TABLE tavro_fin__muitos(n NUMBER);"
         "WITH RECURSIVE s(n) AS (SELECT 10000 UNION ALL SELECT n + 1 FROM s WHERE n < 10999) "
         "INSERT INTO tavro_fin__muitos SELECT n FROM s;");
    // Values 10000 to 10999 take 5 bytes each, plus 999 separators of 2 bytes, for 6998 bytes.
    // That is above 4000, so plain LISTAGG throws.
    EXPECT_THROW(run("select listagg(n, ', ') within group (order by n) from tavro_fin.muitos"), db::Error);
    const QString cut = value("select listagg(n, ', ' on overflow truncate '...' with count) within group (order by n) "
                              "from tavro_fin.muitos");
    // Each kept value is followed by exactly one comma, so counting commas gives the number kept.
    // The trailing count must then be 1000 minus that number.
    EXPECT_LE(cut.toUtf8().size(), 4000);
    EXPECT_TRUE(cut.startsWith(QStringLiteral("10000, 10001, "))) << cut.left(40).toStdString();
    const qsizetype kept = cut.count(u',');
    EXPECT_TRUE(cut.endsWith(QStringLiteral(", ...(%1)").arg(1000 - kept))) << cut.right(40).toStdString();
    // WITHOUT COUNT with no indicator given ends in ", ..." with no number. Descending order
    // starts from 10999.
    const QString plain = value("select listagg(n, ', ' on overflow truncate without count) within group (order by n desc) "
                                "from tavro_fin.muitos");
    EXPECT_TRUE(plain.startsWith(QStringLiteral("10999, 10998, ")) && plain.endsWith(QStringLiteral(", ...")))
        << plain.right(40).toStdString();
}

TEST_F(SqlEngine, NextvalNeverRepeatsAcrossRollback) {
    // NEXTVAL advances from last_value 10. The 12 taken inside the rolled-back transaction is not
    // given again, so the next value is 13. CURRVAL repeats the last NEXTVAL, and an unknown
    // sequence's error names it in upper case.
    EXPECT_EQ(value("SELECT TAVRO_FIN.SQ_ITEM.NEXTVAL SEQUENCIAL FROM DUAL"), "11");
    exec("BEGIN");
    EXPECT_EQ(value("select tavro_fin.sq_item.nextval from dual"), "12");
    exec("ROLLBACK");
    EXPECT_EQ(value("select tavro_fin.sq_item.nextval from dual"), "13");
    EXPECT_EQ(value("select tavro_fin.sq_item.currval from dual"), "13");
    try {
        value("select tavro_fin.sq_nada.nextval from dual");
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains("sequence TAVRO_FIN.SQ_NADA does not exist")) << e.what();
    }
}

TEST_F(SqlEngine, DeleteWithoutFromAndMinus) {
    // DELETE without FROM removes item 4, bound as 4.0. Items 1 to 3 minus grupo codes 1 and 2
    // then leave one row, 3. FOR UPDATE is accepted and the row comes back.
    run("DELETE tavro_fin.item WHERE id = :id", {4.0});
    EXPECT_EQ(value("select count(*) from tavro_fin.item"), "3");
    EXPECT_EQ(value("select count(*) from (select id from tavro_fin.item minus select codigo from tavro_fin.grupo)"), "1");
    EXPECT_EQ(value("select id from tavro_fin.item where id = 1 for update"), "1");
}

// This function is registered below under two names: with no arguments it returns 7, and with one
// it returns twice that argument's integer value.
void packageFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3_result_int64(ctx, argc == 0 ? 7 : sqlite3_value_int64(argv[0]) * 2);
}

TEST_F(SqlEngine, PackageFunctionsWithAndWithoutParentheses) {
    // Package calls become lower-case names with dots turned into double underscores, called with
    // or without empty parentheses. The nArg values 0 and 1 set the arity SQLite will accept for
    // each name.
    sqlite3_create_function_v2(db_, "tavro__pkg_tavro__get_empresa", 0, SQLITE_UTF8, nullptr, packageFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "tavro__dobro", 1, SQLITE_UTF8, nullptr, packageFunction, nullptr, nullptr, nullptr);
    EXPECT_EQ(value("select TAVRO.PKG_TAVRO.Get_Empresa EMPRESA from dual"), "7");
    EXPECT_EQ(value("select tavro.pkg_tavro.get_empresa() from dual"), "7");
    EXPECT_EQ(value("select Tavro.Dobro(21) from dual"), "42");
}

TEST_F(SqlEngine, BlocksRunStepByStep) {
    // The block becomes 5 steps: the DELETE, the package call with :id as ?1, the bare call given
    // (), and COMMIT and ROLLBACK steps. The null statement and the comments add no step.
    db::sql::Translation t = db::sql::translate(
        " BEGIN  /*PRG# 26216*/ \n DELETE /*PRG# 26216*/ FROM tavro_fin.item; \n null;\n"
        " tavro_fin.pkg_x.faz(:id);\n TAVRO.SET_NLS_PARAMETERS;\n   commit; \n rollback;\n END; ");
    ASSERT_TRUE(t.isBlock);
    ASSERT_EQ(t.steps.size(), 5u);
    EXPECT_EQ(t.steps[1].sql, "SELECT tavro_fin__pkg_x__faz(?1)");
    EXPECT_EQ(t.steps[2].sql, "SELECT tavro__set_nls_parameters()");
    EXPECT_EQ(t.steps[3].kind, db::sql::TranslatedStep::Kind::Commit);
    EXPECT_EQ(t.steps[4].kind, db::sql::TranslatedStep::Kind::Rollback);

    // A transaction is opened by hand. run executes the block's commit step as COMMIT, so
    // autocommit is back on and the trimmed name is stored.
    exec("BEGIN");
    run("begin insert into tavro_fin.grupo (codigo, nome) values (:c, trim(:n)); commit; end;", {3.0, "  tres "});
    EXPECT_TRUE(sqlite3_get_autocommit(db_));
    EXPECT_EQ(value("select nome from tavro_fin.grupo where codigo = 3"), "tres");
}

TEST_F(SqlEngine, SysdateUserAndCaseSensitiveLike) {
    // setUserName supplies USER. The offset moves SYSDATE back 30 years of 365 days, so its text
    // starts with 199. Subtracting truncated dates yields days, here 2.
    engine_->setUserName("ANA");
    EXPECT_EQ(value("select user \"USER\" from dual"), "ANA");
    engine_->setClockOffsetSeconds(-86400LL * 365 * 30);
    EXPECT_TRUE(value("SELECT SYSDATE \"Data\" FROM DUAL").startsWith("199"));
    EXPECT_EQ(value("select trunc(sysdate) - trunc(sysdate - 2) from dual"), "2");
    // 'b%' finds nothing because 'Boleto' starts upper case. upper('ação') matches 'AÇ%', so upper
    // folds non-ASCII letters too.
    EXPECT_EQ(value("select count(*) from tavro_fin.item where nome like 'b%'"), "0");
    EXPECT_EQ(value("select count(*) from tavro_fin.item where upper(nome) like 'AÇ%'"), "1");
}

} // namespace

// Qt applications take the C locale from the environment: on our users' machines printf and
// strtod read and write a decimal comma. Numbers in the engine must not follow them.
TEST_F(SqlEngine, NumbersIgnoreTheProcessLocalesDecimalComma) {
    // The locale name is copied before setlocale is called again, because the next call may
    // overwrite the returned string. When pt_BR.UTF-8 cannot be set, the test is skipped.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "pt_BR.UTF-8")) GTEST_SKIP() << "pt_BR.UTF-8 is not installed";
    // Restore resets LC_NUMERIC to the saved name on every exit from the test after this point,
    // including failed expectations.
    struct Restore {
        std::string locale;
        ~Restore() { std::setlocale(LC_NUMERIC, locale.c_str()); }
    } restore{previous};
    // Under a decimal-comma locale, results must still print a point: 0.1 + 0.2 is 0.3, 0.7 + 0.1
    // joins as .8, and G and D in to_char still give ',' and '.'.
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"select 0.1 + 0.2 from dual", "0.3"},
        {"select to_char(1234.5, 'FM999G990D00') from dual", "1,234.50"},
        {"select 'x' || (0.7 + 0.1) from dual", "x.8"},
    };
    for (const auto& c : cases) EXPECT_EQ(value(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
}
