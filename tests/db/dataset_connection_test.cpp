// Connection: typed results, parameter binding, transactions, PL/SQL blocks, errors.
#include "db/connection.h"
#include "db/error.h"
#include "db/params.h"
#include "tests/support/temp_database.h"

#include <gtest/gtest.h>

namespace {

// The item columns have declared types; probe's single column has none, so the stored type shows
// how a parameter was bound.
class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp.exec(QStringLiteral(
            "CREATE TABLE item (id INTEGER PRIMARY KEY, amount NUMBER, name VARCHAR2(40), moved DATE, data BLOB);"
            "CREATE TABLE probe (v);"));
    }
    db::Connection& c() { return tmp.connection(); }
    // Returns the count as text, optionally narrowed by a WHERE clause passed in.
    QString count(const QString& where = QString()) {
        return tmp.scalar(QStringLiteral("SELECT count(*) FROM item ") + where);
    }
    // The parameter list is built from the statement's own names. Another statement text can be
    // passed to change where the failing line falls.
    void insert(int id, const QString& text = QStringLiteral("INSERT INTO item (id) VALUES (:id)")) {
        db::Params p(c().ParamNames(text));
        p.ParamByName(QStringLiteral("id")).AsInteger(id);
        c().Execute(text, p);
    }
    test::TempDatabase tmp;
};

// Declared types drive the column types: INTEGER, NUMBER, VARCHAR2(40), DATE and BLOB map to
// integer, float, string with a width of 40, date-time and blob.
TEST_F(ConnectionTest, ResultColumnsAreTypedByDeclarationOrByValue) {
    tmp.exec(QStringLiteral(
        "INSERT INTO item VALUES (1, 0.1, 'abc', '2024-03-05 00:00:00', x'0102');"
        "INSERT INTO item VALUES (2, 0.2, NULL, '2024-03-05 10:11:12', NULL);"
        "INSERT INTO item VALUES (3, 5, '', NULL, NULL);"));
    const db::Result r = c().Execute(QStringLiteral("SELECT id, amount, name, moved, data FROM item ORDER BY id"));
    ASSERT_EQ(r.columns.size(), 5u);
    const db::DataType expected[] = {db::ftInteger, db::ftFloat, db::ftString, db::ftDateTime, db::ftBlob};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(r.columns[i].type, expected[i]) << i;
    EXPECT_EQ(r.columns[2].displayWidth, 40);
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[0][0].typeId(), QMetaType::LongLong);
    EXPECT_EQ(r.rows[0][3].toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(r.rows[1][3].toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12)));
    EXPECT_EQ(r.rows[0][4].toByteArray(), QByteArray("\x01\x02", 2));
    EXPECT_TRUE(r.rows[1][2].isNull());
    // Row 3's amount of 5 still comes back as a double because the column is NUMBER.
    EXPECT_EQ(r.rows[2][1].typeId(), QMetaType::Double); // integral NUMBER stays a float
    EXPECT_TRUE(r.rows[2][3].isNull());
}

// Expression columns have no declaration, so their first value decides the type. A value shaped as
// date and time is typed date-time; a date-only string stays a string.
TEST_F(ConnectionTest, ExpressionColumnsAreTypedByTheirFirstValueAndSumsOfCentsAreExact) {
    tmp.exec(QStringLiteral("INSERT INTO item (id, amount) VALUES (1, 0.1), (2, 0.2), (3, NULL);"));
    const db::Result r = c().Execute(QStringLiteral(
        "SELECT SUM(amount) total, MAX(moved) latest, COUNT(1) n, MIN('2024-01-02 03:04:05') d, "
        "MIN('2024-01-02') s FROM item"));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.columns[0].type, db::ftFloat);
    // 0.1 plus 0.2 must come back as exactly 0.3.
    EXPECT_EQ(r.rows[0][0].toDouble(), 0.3); // 0.1 + 0.2 in binary is 0.30000000000000004
    EXPECT_TRUE(r.rows[0][1].isNull());
    EXPECT_EQ(r.columns[2].type, db::ftFloat);
    EXPECT_EQ(r.columns[3].type, db::ftDateTime);
    EXPECT_EQ(r.columns[4].type, db::ftString);
    EXPECT_EQ(r.columns[0].name, QStringLiteral("total"));
}

TEST_F(ConnectionTest, ParametersBindWithTheirTypes) {
    struct Case {
        const char* name;
        std::function<void(db::Param&)> set;
        const char* storedType;
        const char* storedText;
    };
    const QDateTime moment(QDate(2024, 3, 5), QTime(13, 14, 15));
    // Each case gives the stored type and text. A whole float binds as integer, empty text and a
    // cleared parameter bind as null, and AsDate drops the time (13:14:15 becomes 00:00:00). With
    // ftFloat set, "2,5" binds as 2.5.
    const Case cases[] = {
        {"float integral", [](db::Param& p) { p.AsFloat(3); }, "integer", "3"},
        {"float fraction", [](db::Param& p) { p.AsFloat(2.5); }, "real", "2.5"},
        {"integer", [](db::Param& p) { p.AsInteger(3); }, "integer", "3"},
        {"text", [](db::Param& p) { p.AsString(QStringLiteral("ação")); }, "text", "ação"},
        {"empty text", [](db::Param& p) { p.AsString(QString()); }, "null", "<null>"},
        {"date", [&](db::Param& p) { p.AsDate(moment); }, "text", "2024-03-05 00:00:00"},
        {"date-time", [&](db::Param& p) { p.AsDateTime(moment); }, "text", "2024-03-05 13:14:15"},
        {"blob", [](db::Param& p) { p.AsBlob(QByteArray("ab")); }, "blob", "ab"},
        {"float from text", [](db::Param& p) { p.setDataType(db::ftFloat); p.Value(QStringLiteral("2,5")); }, "real", "2.5"},
        {"variant double", [](db::Param& p) { p.Value(1.25); }, "real", "1.25"},
        {"cleared", [](db::Param& p) { p.AsInteger(1); p.Clear(); }, "null", "<null>"},
    };
    const QString text = QStringLiteral("INSERT INTO probe (v) VALUES (:v)");
    for (const Case& k : cases) {
        tmp.exec(QStringLiteral("DELETE FROM probe"));
        db::Params p(c().ParamNames(text));
        k.set(p.ParamByName(QStringLiteral("V")));
        c().Execute(text, p);
        EXPECT_EQ(tmp.scalar(QStringLiteral("SELECT typeof(v) FROM probe")), QLatin1String(k.storedType)) << k.name;
        EXPECT_EQ(tmp.scalar(QStringLiteral("SELECT v FROM probe")), QString::fromUtf8(k.storedText)) << k.name;
    }
}

// Account numbers are text as typed; a float key must find them as Oracle does.
TEST_F(ConnectionTest, AWholeFloatMatchesATextColumnByNumber) {
    // The account number is stored as text, and the float 123456 must still find it.
    tmp.exec(QStringLiteral("CREATE TABLE conta (numero VARCHAR2(20)); INSERT INTO conta VALUES ('123456');"));
    const QString text = QStringLiteral("SELECT numero FROM conta WHERE numero = :n");
    db::Params p(c().ParamNames(text));
    p.ParamByName(QStringLiteral("n")).AsFloat(123456);
    EXPECT_EQ(c().Execute(text, p).rows.size(), 1u);
}

TEST_F(ConnectionTest, ANameUsedTwiceTakesOneValue) {
    tmp.exec(QStringLiteral("INSERT INTO item (id, amount) VALUES (1, 7), (7, 1), (2, 2);"));
    // :k and :K are one parameter. A value of 7 matches id 7 and amount 7, which returns ids 1 and
    // 7.
    const QString text = QStringLiteral("SELECT id FROM item WHERE id = :k OR amount = :K ORDER BY id");
    db::Params p(c().ParamNames(text));
    ASSERT_EQ(p.Count(), 1);
    p.ParamByName(QStringLiteral("k")).AsFloat(7);
    const db::Result r = c().Execute(text, p);
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0][0].toLongLong(), 1);
    EXPECT_EQ(r.rows[1][0].toLongLong(), 7);
    EXPECT_THROW(p.ParamByName(QStringLiteral("other")), db::Error);
}

TEST_F(ConnectionTest, ParamsFromAnotherListAreMatchedByName) {
    const QString text = QStringLiteral("INSERT INTO item (id, name) VALUES (:id, :name)");
    // The list holds the names in another order and in upper case; binding goes by name, not by
    // position.
    db::Params p(QStringList{QStringLiteral("NAME"), QStringLiteral("ID")});
    p.ParamByName(QStringLiteral("id")).AsInteger(4);
    p.ParamByName(QStringLiteral("name")).AsString(QStringLiteral("four"));
    c().Execute(text, p);
    EXPECT_EQ(tmp.scalar(QStringLiteral("SELECT name FROM item WHERE id = 4")), QStringLiteral("four"));
    EXPECT_EQ(c().RowsAffected(), 1);
}

// The rollback discards 1 and the commit keeps 2. Insert 3 runs outside a transaction, so a second
// connection sees exactly 2 rows, ids 2 and 3.
TEST_F(ConnectionTest, TransactionsCommitAndRollBack) {
    EXPECT_FALSE(c().InTransaction());
    c().StartTransaction();
    EXPECT_TRUE(c().InTransaction());
    insert(1);
    c().Rollback();
    EXPECT_FALSE(c().InTransaction());
    EXPECT_EQ(count(), QStringLiteral("0"));

    c().StartTransaction();
    insert(2);
    c().Commit();
    EXPECT_FALSE(c().InTransaction());
    insert(3); // outside a transaction: committed at once
    auto other = db::Connection::Open(tmp.path());
    EXPECT_EQ(other->Execute(QStringLiteral("SELECT count(*) n FROM item")).rows[0][0].toInt(), 2);
}

TEST_F(ConnectionTest, AFailingStatementKeepsTheTransactionAndWhatCameBefore) {
    c().StartTransaction();
    insert(1);
    try {
        // The same duplicate key is written over two lines so that statementLine can be checked to
        // report the first line only.
        insert(1, QStringLiteral("INSERT INTO item (id)\nVALUES (:id)"));
        FAIL() << "duplicate key accepted";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-00001: unique constraint (ITEM.ID)"))) << e.message().toStdString();
        EXPECT_EQ(e.statementLine(), QStringLiteral("INSERT INTO item (id)"));
    }
    // The failed statement leaves the transaction open, and row 1 from before it is still there to
    // commit.
    EXPECT_TRUE(c().InTransaction());
    c().Commit();
    EXPECT_EQ(count(), QStringLiteral("1"));
}

TEST_F(ConnectionTest, ABlockIsAtomic) {
    c().StartTransaction();
    insert(1);
    // Inside the block, 2 is inserted before the duplicate 1 fails. Both statements of the block
    // are undone, while the earlier insert of 1 stays.
    const QString block = QStringLiteral("BEGIN\n  INSERT INTO item (id) VALUES (2);\n  INSERT INTO item (id) VALUES (1);\nEND;");
    EXPECT_THROW(c().Execute(block), db::Error);
    EXPECT_TRUE(c().InTransaction());
    c().Commit();
    EXPECT_EQ(count(), QStringLiteral("1")); // 2 went with the failed block, 1 stayed
}

TEST_F(ConnectionTest, ACommitInsideABlockSurvivesTheCallersRollback) {
    c().StartTransaction();
    insert(1);
    // The commit inside the block stores 1 and 2. The transaction is still reported open
    // afterwards, so the later rollback undoes only 3.
    c().Execute(QStringLiteral("BEGIN\n  INSERT INTO item (id) VALUES (2);\n  commit;\nEND;"));
    EXPECT_TRUE(c().InTransaction());
    insert(3);
    c().Rollback();
    EXPECT_EQ(count(), QStringLiteral("2"));
    EXPECT_EQ(count(QStringLiteral("WHERE id = 3")), QStringLiteral("0"));
}

TEST_F(ConnectionTest, AFailureAfterACommitInsideABlockUndoesOnlyWhatFollowedIt) {
    // Runs outside a transaction. The commit in the block keeps 2, the failure undoes 3, and the
    // count is 2, rows 1 and 2.
    insert(1);
    const QString block = QStringLiteral(
        "BEGIN\n  INSERT INTO item (id) VALUES (2);\n  commit;\n  INSERT INTO item (id) VALUES (3);\n"
        "  INSERT INTO item (id) VALUES (1);\nEND;");
    EXPECT_THROW(c().Execute(block), db::Error);
    EXPECT_FALSE(c().InTransaction());
    EXPECT_EQ(count(), QStringLiteral("2"));
    EXPECT_EQ(count(QStringLiteral("WHERE id = 3")), QStringLiteral("0"));
}

TEST(ConnectionOpen, AFileThatCannotBeOpenedIsAnError) {
    // A path inside a folder that does not exist cannot be opened and raises db::Error.
    EXPECT_THROW(db::Connection::Open(QStringLiteral("/nonexistent-folder/x/erp.db")), db::Error);
}

} // namespace
