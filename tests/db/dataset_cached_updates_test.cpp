// Cached updates: changes recorded per row and written through the update object.
#include "db/database.h"
#include "db/error.h"
#include "db/query.h"
#include "db/update_sql.h"
#include "tests/support/temp_database.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Starts every test from rows 1A and 2D. The modify and delete statements find their row by
// :OLD_ID_EXTRATO, the key as it was read, so a change of key such as 1 to 5 still reaches the
// stored row.
class CachedUpdatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp.exec(QStringLiteral(
            "CREATE TABLE extrato (id_extrato NUMBER PRIMARY KEY, situacao VARCHAR2(1) NOT NULL, data_movimento DATE);"
            "INSERT INTO extrato VALUES (1, 'A', '2024-03-01 00:00:00');"
            "INSERT INTO extrato VALUES (2, 'D', '2024-03-02 00:00:00');"));
        // The database named "Data_Base" is handed the temporary connection, so the transactions
        // the tests start on it hold the query's writes.
        database.AdoptHandle(&tmp.connection());
        upd.InsertSQL() << QStringLiteral("insert into extrato") << QStringLiteral("  (id_extrato, situacao, data_movimento)")
                        << QStringLiteral("values") << QStringLiteral("  (:ID_EXTRATO, :SITUACAO, :DATA_MOVIMENTO)");
        upd.ModifySQL() << QStringLiteral("update extrato") << QStringLiteral("set")
                        << QStringLiteral("  ID_EXTRATO = :ID_EXTRATO,") << QStringLiteral("  SITUACAO = :SITUACAO")
                        << QStringLiteral("where") << QStringLiteral("  ID_EXTRATO = :OLD_ID_EXTRATO");
        upd.DeleteSQL() << QStringLiteral("delete from extrato") << QStringLiteral("where")
                        << QStringLiteral("  ID_EXTRATO = :OLD_ID_EXTRATO");
        q.SQL() << QStringLiteral("select * from extrato order by id_extrato");
        q.setCachedUpdates(true);
        q.setUpdateObject(&upd);
        q.Open();
    }
    void set(const char* field, const QVariant& v) { q.FieldByName(QLatin1String(field))->setValue(v); }
    // Renders the table as key and situation in key order, e.g. "1A,2D"; an empty table gives an
    // empty string.
    QString table() {
        return tmp.scalar(QStringLiteral(
            "SELECT coalesce(group_concat(id_extrato || situacao, ','), '') FROM (SELECT * FROM extrato ORDER BY id_extrato)"));
    }
    // Changes 1 -> key 5 and 'C', deletes 2, appends 3.
    void makeChanges() {
        q.Edit();
        set("id_extrato", 5);
        set("situacao", QStringLiteral("C"));
        q.Post();
        // After the post, the cursor moves on to row 2, which is the one deleted.
        q.Next();
        q.Delete();
        q.Append();
        set("id_extrato", 3);
        set("situacao", QStringLiteral("A"));
        q.Post();
    }

    test::TempDatabase tmp;
    db::Database database{QStringLiteral("Data_Base")};
    db::UpdateSql upd;
    db::Query q;
};

TEST_F(CachedUpdatesTest, AppliedChangesUseOldValuesForTheKey) {
    makeChanges();
    EXPECT_TRUE(q.UpdatesPending());
    EXPECT_EQ(table(), QStringLiteral("1A,2D")); // nothing written yet
    database.StartTransaction();
    q.ApplyUpdates();
    database.Commit();
    // Called after the commit, this clears the pending changes and makes the new values the old
    // ones. That is why OldValue reads 5 below, and a later apply would find the row by 5.
    q.CommitUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(table(), QStringLiteral("3A,5C"));
    EXPECT_EQ(q.RecordCount(), 2);
    q.First();
    EXPECT_EQ(q.FieldByName(QStringLiteral("id_extrato"))->OldValue().toInt(), 5);
}

// Cancelling brings back the edited values and the deleted row without touching the table.
TEST_F(CachedUpdatesTest, CancelledChangesRestoreTheRows) {
    makeChanges();
    q.CancelUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(q.RecordCount(), 2);
    q.First();
    EXPECT_EQ(q.FieldByName(QStringLiteral("id_extrato"))->AsInteger(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("situacao"))->AsString(), QStringLiteral("A"));
    q.Next();
    EXPECT_EQ(q.FieldByName(QStringLiteral("id_extrato"))->AsInteger(), 2);
    EXPECT_EQ(table(), QStringLiteral("1A,2D"));
}

TEST_F(CachedUpdatesTest, AFailedApplyLeavesNothingWrittenAndKeepsEveryChange) {
    // Runs the same steps inside a caller's transaction and in autocommit. In both cases a failed
    // apply must leave the table as it was.
    for (bool callerTransaction : {true, false}) {
        SCOPED_TRACE(callerTransaction ? "in a transaction" : "autocommit");
        q.Close();
        q.Open();
        q.Append();
        set("id_extrato", 3);
        set("situacao", QStringLiteral("A"));
        q.Post();
        q.Append();
        set("id_extrato", 1); // the key exists: the second change fails
        set("situacao", QStringLiteral("C"));
        q.Post();

        if (callerTransaction) database.StartTransaction();
        EXPECT_THROW(q.ApplyUpdates(), db::Error);
        if (callerTransaction) database.Rollback();
        EXPECT_EQ(table(), QStringLiteral("1A,2D"));
        EXPECT_TRUE(q.UpdatesPending());
        // Two read rows plus two appended rows, all kept for a second try.
        EXPECT_EQ(q.RecordCount(), 4);

        q.Last(); // correct the failing row and try again
        q.Edit();
        set("id_extrato", 4);
        q.Post();
        if (callerTransaction) database.StartTransaction();
        q.ApplyUpdates();
        if (callerTransaction) database.Commit();
        q.CommitUpdates();
        EXPECT_EQ(table(), QStringLiteral("1A,2D,3A,4C"));
        // Removes this round's rows so the next round starts from 1A,2D again.
        tmp.exec(QStringLiteral("DELETE FROM extrato WHERE id_extrato > 2"));
    }
}

// Applying inside the caller's transaction and then rolling back keeps every change pending. The
// same changes can then be applied again and committed.
TEST_F(CachedUpdatesTest, ApplyingInsideTheCallersTransactionFollowsItsRollback) {
    makeChanges();
    database.StartTransaction();
    q.ApplyUpdates();
    database.Rollback(); // e.g. a later step of the save failed
    EXPECT_EQ(table(), QStringLiteral("1A,2D"));
    EXPECT_TRUE(q.UpdatesPending());
    database.StartTransaction();
    q.ApplyUpdates();
    database.Commit();
    q.CommitUpdates();
    EXPECT_EQ(table(), QStringLiteral("3A,5C"));
}

// An insert deleted again before applying cancels out. A post with no changed value records
// nothing either.
TEST_F(CachedUpdatesTest, AnInsertedRowThatIsDeletedAgainWritesNothing) {
    q.Append();
    set("id_extrato", 7);
    set("situacao", QStringLiteral("A"));
    q.Post();
    q.Delete();
    EXPECT_FALSE(q.UpdatesPending());
    q.First();
    q.Edit();
    q.Post(); // posted without a change
    EXPECT_FALSE(q.UpdatesPending());
}

TEST_F(CachedUpdatesTest, WithoutCachedUpdatesTheUpdateObjectWritesAtOnce) {
    q.Close();
    q.setCachedUpdates(false);
    q.Open();
    q.Edit();
    set("situacao", QStringLiteral("C"));
    q.Post();
    EXPECT_EQ(table(), QStringLiteral("1C,2D"));
    q.Append();
    set("id_extrato", 2); // duplicate: Post fails and the insert stays open
    set("situacao", QStringLiteral("A"));
    // The failed post keeps the row in Insert state, so the key can be corrected and posted again.
    EXPECT_THROW(q.Post(), db::Error);
    EXPECT_EQ(q.State(), db::Query::State::Insert);
    set("id_extrato", 9);
    q.Post();
    q.First();
    // The first row is now 1C, and deleting it writes at once, which leaves 2D and 9A.
    q.Delete();
    EXPECT_EQ(table(), QStringLiteral("2D,9A"));
    EXPECT_FALSE(q.UpdatesPending());
}

// Another session changed or deleted the row after it was read: the statement finds no
// row, and applying must fail rather than pass as if the change were stored.
TEST_F(CachedUpdatesTest, AChangeOfARowAnotherSessionChangedOrDeletedIsRefused) {
    // Each case runs another session's statement after reading, then makes the change that will
    // find no row.
    const struct {
        const char* name;
        const char* otherSession; // runs between reading and applying
        std::function<void()> change;
    } cases[] = {
        {"update of a deleted row", "DELETE FROM extrato WHERE id_extrato = 1",
         [this] { q.Edit(); set("situacao", QStringLiteral("C")); q.Post(); }},
        {"update of a row whose key changed", "UPDATE extrato SET id_extrato = 9 WHERE id_extrato = 1",
         [this] { q.Edit(); set("situacao", QStringLiteral("C")); q.Post(); }},
        {"delete of a deleted row", "DELETE FROM extrato WHERE id_extrato = 1",
         [this] { q.Delete(); }},
    };
    for (const auto& c : cases) {
        // Each case starts from rows 1 and 2 and reopens the query so that it reads them fresh.
        tmp.exec(QStringLiteral("DELETE FROM extrato; INSERT INTO extrato VALUES (1, 'A', NULL), (2, 'D', NULL);"));
        q.Close();
        q.Open();
        auto other = db::Connection::Open(tmp.path());
        other->Execute(QString::fromLatin1(c.otherSession));
        const QString before = table();
        c.change();
        // Row 2 still exists, so its change succeeds inside the same apply and must be undone with
        // the failure.
        q.Last(); // and a change that does find its row, in the same apply
        q.Edit();
        set("situacao", QStringLiteral("X"));
        q.Post();
        database.StartTransaction();
        try {
            q.ApplyUpdates();
            ADD_FAILURE() << c.name << ": applied";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("O registro foi alterado ou excluído por outro usuário")))
                << c.name << ": " << e.message().toStdString();
        }
        database.Rollback();
        EXPECT_EQ(table(), before) << c.name << ": nothing of the apply stays";
        EXPECT_TRUE(q.UpdatesPending()) << c.name;
        // Drops the refused changes so the next case starts with nothing pending.
        q.CancelUpdates();
    }
}

// A row of this session's own temporary table that the statement's condition does not find
// (an empty value compared with "="): nobody else changed it, and the change is not stored.
TEST_F(CachedUpdatesTest, AChangeOfAPrivateRowTheConditionMissesIsRefused) {
    // A TEMP table is seen only by this connection. With doc NULL, the condition "doc = :old_doc"
    // is never true under SQL comparison, so the update finds no row. The expected message says so
    // without blaming another user.
    tmp.exec(QStringLiteral("CREATE TEMP TABLE linha (doc VARCHAR2(10), historico VARCHAR2(20));"
                            "INSERT INTO linha VALUES (NULL, 'TARIFA');"));
    db::UpdateSql staged;
    staged.ModifySQL() << QStringLiteral("update linha set historico = :historico")
                       << QStringLiteral(" where doc = :old_doc and historico = :old_historico");
    db::Query lines;
    lines.SQL() << QStringLiteral("select doc, historico from linha");
    lines.setCachedUpdates(true);
    lines.setUpdateObject(&staged);
    lines.Open();
    lines.Edit();
    lines.FieldByName(QStringLiteral("historico"))->setValue(QStringLiteral("ESTORNO"));
    lines.Post();
    try {
        lines.ApplyUpdates();
        ADD_FAILURE() << "applied";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O registro não foi encontrado pela gravação e a alteração não foi gravada."));
    }
    EXPECT_TRUE(lines.UpdatesPending());
}

} // namespace
