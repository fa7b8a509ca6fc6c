// The ERP file holds only what an Oracle table could: keys, types, sizes and the statement
// tables' references are enforced by the file itself, and refusals read as Oracle's errors.
#include "db/connection.h"
#include "db/database.h"
#include "db/error.h"
#include "db/oracle_errors.h"
#include "db/params.h"
#include "db/query.h"
#include "tests/support/erp_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using testsupport::ErpFixture;

namespace {

// Via picks the road a write takes in attempt. Session sends the text through
// db::Connection::Execute, with schema-qualified Oracle names such as TAVRO_FIN.EXTRATO_BANCARIO.
// File hands it to sqlite3_exec on the raw handle, with the file's own names such as
// tavro_fin__extrato_bancario. Both roads are held to the same rules.
enum class Via {
    Session, // an Oracle text through the connection, as the windows send it
    File,    // plain SQLite on the file, as any other program could write it
};

// One row of the parameterised suite. The test compares expected with what attempt returns, and
// reads a nullptr as the empty string that attempt gives back for an accepted write.
struct Case {
    const char* name;
    Via via;
    const char* text;
    // Only the Session road reads this, and only when ParamNames finds a parameter in the text. It
    // is bound as a string through toString, so the empty QString() case checks that an empty text
    // key is refused as NULL, the way Oracle treats ''.
    QVariant bound; // :V, when the text has it
    const char* expected; // the message; nullptr when the write is accepted
};

// 81 characters, one past the maximum of 80 that the expected ORA-12899 message gives for
// DOCUMENTO.
const QString k81(81, u'x');
// Exactly 80 characters but 160 bytes in UTF-8, so its acceptance shows the limit counts
// characters rather than bytes.
const QString k80Accents = QString(40, QChar(0xE7)) + QString(40, QChar(0xE3)); // ç and ã: one character each

// Several refusals sit beside an accepted neighbour that marks the edge. -9 fits a one-digit flag
// while 10 does not, so the sign is not a digit. '12.5' is a number and 'doze' is not. 2028-02-29
// exists while 2026-02-30 does not. Deleting statement 9004 succeeds and takes its lines with it,
// while deleting account 100 is refused because statements point at it. The cases rely on rows
// 9001, 9004, 9101 and account 100 being present in the fixture.
const Case kCases[] = {
    {"header without a key", Via::Session,
     "insert into TAVRO_FIN.EXTRATO_BANCARIO (ID_EXTRATO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA_MOVIMENTO)"
     " values (NULL, 100, TRUNC(SYSDATE))",
     {}, "ORA-01400: cannot insert NULL into (\"TAVRO_FIN\".\"EXTRATO_BANCARIO\".\"ID_EXTRATO_BANCARIO\")"},
    {"a key set to NULL", Via::Session,
     "update TAVRO_FIN.EXTRATO_BANCARIO set ID_EXTRATO_BANCARIO = NULL where ID_EXTRATO_BANCARIO = 9001", {},
     "ORA-01407: cannot update (\"TAVRO_FIN\".\"EXTRATO_BANCARIO\".\"ID_EXTRATO_BANCARIO\") to NULL"},
    {"a text key left empty", Via::Session,
     "insert into TAVRO_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, TIPO) values (:V, 'D')", QString(),
     "ORA-01400: cannot insert NULL into (\"TAVRO_FIN\".\"ESPECIE_MOVIMENTO\".\"CODIGO_ESPECIE_MOVIMENTO\")"},
    {"a document longer than its column", Via::Session,
     "update TAVRO_FIN.EXTRATO_BANCARIO_ITEM set DOCUMENTO = :V where ID_EXTRATO_BANCARIO_ITEM = 9101", k81,
     "ORA-12899: value too large for column \"TAVRO_FIN\".\"EXTRATO_BANCARIO_ITEM\".\"DOCUMENTO\" (maximum: 80)"},
    {"a document of 80 accented characters fits", Via::Session,
     "update TAVRO_FIN.EXTRATO_BANCARIO_ITEM set DOCUMENTO = :V where ID_EXTRATO_BANCARIO_ITEM = 9101", k80Accents,
     nullptr},
    {"a state of two letters", Via::Session,
     "update TAVRO_FIN.EXTRATO_BANCARIO set SITUACAO = 'AB' where ID_EXTRATO_BANCARIO = 9001", {},
     "ORA-12899: value too large for column \"TAVRO_FIN\".\"EXTRATO_BANCARIO\".\"SITUACAO\" (maximum: 1)"},
    {"a staged type of two letters", Via::Session,
     "INSERT INTO tavro_fin.temp_extrato_bancario (tipo) VALUES (:V)", QStringLiteral("CD"),
     "ORA-12899: value too large for column \"TAVRO_FIN\".\"TEMP_EXTRATO_BANCARIO\".\"TIPO\" (maximum: 1)"},
    {"a one-digit flag of 10", Via::Session,
     "update TAVRO_FIN.PARAMETROS set BLOQUEAR_ALTERACAO_EXTRATO_IMP = 10 where CODIGO_EMPRESA = 1", {},
     "ORA-01438: value larger than specified precision allowed for this column "
     "(column \"TAVRO_FIN\".\"PARAMETROS\".\"BLOQUEAR_ALTERACAO_EXTRATO_IMP\")"},
    {"a one-digit flag of -9", Via::Session,
     "update TAVRO_FIN.PARAMETROS set BLOQUEAR_ALTERACAO_EXTRATO_IMP = -9 where CODIGO_EMPRESA = 1", {}, nullptr},
    {"a line of a statement that does not exist", Via::Session,
     "insert into TAVRO_FIN.EXTRATO_BANCARIO_ITEM (ID_EXTRATO_BANCARIO_ITEM, ID_EXTRATO_BANCARIO) values (1, 1)", {},
     "ORA-02291: integrity constraint violated - parent key not found"},
    {"a statement of an account that does not exist", Via::Session,
     "insert into TAVRO_FIN.EXTRATO_BANCARIO (ID_EXTRATO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA_MOVIMENTO)"
     " values (1, 999, TRUNC(SYSDATE))",
     {}, "ORA-02291: integrity constraint violated - parent key not found"},
    {"an account that has statements", Via::Session,
     "delete from TAVRO_FIN.CONTA_CORRENTE where SEQUENCIAL_CONTA_CORRENTE = 100", {},
     "ORA-02292: integrity constraint violated - child record found"},
    {"a statement goes with its lines", Via::Session,
     "delete from TAVRO_FIN.EXTRATO_BANCARIO where ID_EXTRATO_BANCARIO = 9004", {}, nullptr},
    {"an amount that is no number", Via::File,
     "UPDATE tavro_fin__extrato_bancario_item SET valor = 'doze' WHERE id_extrato_bancario_item = 9101", {},
     "ORA-01722: invalid number (column \"TAVRO_FIN\".\"EXTRATO_BANCARIO_ITEM\".\"VALOR\")"},
    {"an amount written as digits is a number", Via::File,
     "UPDATE tavro_fin__extrato_bancario_item SET valor = '12.5' WHERE id_extrato_bancario_item = 9101", {}, nullptr},
    {"a date in another format", Via::File,
     "UPDATE tavro_fin__extrato_bancario SET data_movimento = '28/02/2026' WHERE id_extrato_bancario = 9001", {},
     "ORA-01861: literal does not match format string (column \"TAVRO_FIN\".\"EXTRATO_BANCARIO\".\"DATA_MOVIMENTO\")"},
    {"a day that does not exist", Via::File,
     "UPDATE tavro_fin__extrato_bancario SET data_movimento = '2026-02-30 00:00:00' WHERE id_extrato_bancario = 9001",
     {}, "ORA-01861: literal does not match format string (column \"TAVRO_FIN\".\"EXTRATO_BANCARIO\".\"DATA_MOVIMENTO\")"},
    {"a date without its time", Via::File,
     "UPDATE tavro_fin__extrato_bancario SET data_criacao = '2026-02-28' WHERE id_extrato_bancario = 9001", {},
     "ORA-01861: literal does not match format string (column \"TAVRO_FIN\".\"EXTRATO_BANCARIO\".\"DATA_CRIACAO\")"},
    {"a number in a date", Via::File,
     "UPDATE tavro_fin__extrato_bancario SET data_conciliacao = 46000 WHERE id_extrato_bancario = 9001", {},
     "ORA-01861: literal does not match format string (column \"TAVRO_FIN\".\"EXTRATO_BANCARIO\".\"DATA_CONCILIACAO\")"},
    {"a date as the file keeps it", Via::File,
     "UPDATE tavro_fin__extrato_bancario SET data_movimento = '2028-02-29 00:00:00' WHERE id_extrato_bancario = 9001",
     {}, nullptr},
    {"bytes in a text column", Via::File,
     "UPDATE tavro_fin__extrato_bancario_item SET documento = X'00FF' WHERE id_extrato_bancario_item = 9101", {},
     "ORA-00932: inconsistent datatypes (column \"TAVRO_FIN\".\"EXTRATO_BANCARIO_ITEM\".\"DOCUMENTO\")"},
    {"text in the file column", Via::File,
     "UPDATE tavro_fin__extrato_bancario SET arquivo_importado = 'conteudo' WHERE id_extrato_bancario = 9001", {},
     "ORA-00932: inconsistent datatypes (column \"TAVRO_FIN\".\"EXTRATO_BANCARIO\".\"ARQUIVO_IMPORTADO\")"},
    {"a header key written by another program", Via::File,
     "INSERT INTO tavro_fin__extrato_bancario (sequencial_conta_corrente, data_movimento)"
     " VALUES (100, '2026-03-09 00:00:00')",
     {}, "ORA-01400: cannot insert NULL into (\"TAVRO_FIN\".\"EXTRATO_BANCARIO\".\"ID_EXTRATO_BANCARIO\")"},
};

// The failure's message, empty when the write is accepted.
QString attempt(ErpFixture& f, const Case& c) {
    // The Session road needs the text as a QString for ParamNames and Execute. The File road
    // passes the original UTF-8 bytes to SQLite unchanged.
    const QString text = QString::fromUtf8(c.text);
    if (c.via == Via::File) {
        // sqlite3_exec fills error with a message that SQLite allocates, which is why it is copied
        // into a QString before sqlite3_free releases it.
        char* error = nullptr;
        if (sqlite3_exec(f.connection().handle(), c.text, nullptr, nullptr, &error) == SQLITE_OK) return QString();
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        // SQLite's raw refusal is turned into Oracle's wording, using the kind of write that the
        // statement text is judged to be. This makes both roads comparable against one expected
        // string.
        return db::oracleMessage(message, db::writeKindOf(c.text));
    }
    try {
        // Parameters are discovered from the text itself, so texts without :V bind nothing. When
        // there is one, it is assumed to be named V.
        db::Params p(f.connection().ParamNames(text));
        if (p.Count() > 0) p.ParamByName(QStringLiteral("V")).AsString(c.bound.toString());
        f.connection().Execute(text, p);
    } catch (const db::Error& e) {
        return e.message();
    }
    return QString();
}

// Found by googletest through argument-dependent lookup, so a failing case is reported by its name
// rather than as the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Carries no state of its own; every case builds its fixture inside the test body.
class StrictStorage : public ::testing::TestWithParam<Case> {};

TEST_P(StrictStorage, RefusesWhatNoOracleTableCouldHold) {
    // A fresh ErpFixture is constructed for each case, so an accepted write such as deleting
    // statement 9004 is not meant to be seen by the next case.
    ErpFixture f;
    const Case& c = GetParam();
    // A nullptr expectation becomes the empty string, which is what attempt returns when the write
    // went through.
    EXPECT_EQ(attempt(f, c).toStdString(), c.expected ? std::string(c.expected) : std::string());
    EXPECT_EQ(f.sqliteValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_TRUE(f.sqliteValue(QStringLiteral("PRAGMA foreign_key_check")).isNull());
}

// Cases are named case0, case1 and so on by index, because googletest only accepts letters, digits
// and underscores in test names and the case names contain spaces.
INSTANTIATE_TEST_SUITE_P(Cases, StrictStorage, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

// Every way the product opens the file enforces the statement tables' references.
TEST(StrictStorageConnections, EveryConnectionEnforcesTheReferences) {
    ErpFixture f;
    // A third, independent way in: a db::Database under its own name, pointed at the fixture's
    // file only through the PATH parameter.
    db::Database own(QStringLiteral("Outra_Base"));
    own.setParams({QStringLiteral("PATH=") + f.path()});
    // Each way yields a reference to an open connection. The second way opens its session once and
    // keeps it alive in the captured shared_ptr for as long as the array lives.
    const struct {
        const char* name;
        std::function<db::Connection&()> open;
    } ways[] = {
        {"the host's connection", [&]() -> db::Connection& { return f.connection(); }},
        {"another session", [&, s = std::shared_ptr<db::Connection>(f.openAnotherSession())]() -> db::Connection& { return *s; }},
        {"a database opened from its parameters", [&]() -> db::Connection& { return own.EnsureConnected(); }},
    };
    // A line pointing at statement 5, which the ID_EXTRATO_BANCARIO reference must refuse on every
    // connection.
    const QString orphan = QStringLiteral(
        "insert into TAVRO_FIN.EXTRATO_BANCARIO_ITEM (ID_EXTRATO_BANCARIO_ITEM, ID_EXTRATO_BANCARIO) values (5, 5)");
    for (const auto& way : ways) {
        db::Connection& c = way.open();
        // First proves that the connection works and accepts Oracle text. A failure further down
        // then concerns the reference, not a dead or foreign connection.
        EXPECT_EQ(c.Execute(QStringLiteral("SELECT 1 X FROM DUAL")).rows.size(), 1u);
        try {
            // Must throw. Falling through to ADD_FAILURE means this way stored an orphan line.
            c.Execute(orphan);
            ADD_FAILURE() << way.name << ": a line without its statement was stored";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("ORA-02291: integrity constraint violated - parent key not found"))
                << way.name;
        }
    }
}

} // namespace
