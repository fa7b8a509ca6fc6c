// Query: fields, parameters from the text, navigation, states and their events.
#include "db/database.h"
#include "db/error.h"
#include "db/query.h"
#include "db/update_sql.h"
#include "db/values.h"
#include "tests/support/temp_database.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Each test gets a fresh TempDatabase holding three item rows, with database adopting its
// connection. Row 3 is NULL in every column except id and kind. q names the database in lower case
// and starts with a three-line select ordered by id.
class QueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp.exec(QStringLiteral(
            "CREATE TABLE item (id NUMBER PRIMARY KEY, name VARCHAR2(40), amount NUMBER, moved DATE, kind CHAR(1));"
            "INSERT INTO item VALUES (1, 'one', 10.5, '2024-03-05 00:00:00', 'D');"
            "INSERT INTO item VALUES (2, 'two', 20, '2024-03-06 08:30:00', 'C');"
            "INSERT INTO item VALUES (3, NULL, NULL, NULL, 'C');"));
        database.AdoptHandle(&tmp.connection());
        // The SQL is built in three lines so that a test can replace the last one, the ordering,
        // through SQL().last().
        q.SQL() << QStringLiteral("select id, name, amount, moved, kind") << QStringLiteral("  from item")
                << QStringLiteral(" order by id");
    }
    // log collects hook names in firing order. take() returns the log and empties it, so each
    // check sees only the events since the previous check.
    std::vector<std::string> log;
    void record(db::Query& query) {
        // hook returns a callback that appends the given name. The outer lambda captures this so
        // that the inner one can reach log.
        auto hook = [this](const char* name) { return [this, name](db::Query&) { log.push_back(name); }; };
        query.BeforeOpen = hook("BeforeOpen");
        query.AfterOpen = hook("AfterOpen");
        query.AfterClose = hook("AfterClose");
        query.AfterScroll = hook("AfterScroll");
        query.BeforeInsert = hook("BeforeInsert");
        query.OnNewRecord = hook("OnNewRecord");
        query.AfterInsert = hook("AfterInsert");
        query.BeforeEdit = hook("BeforeEdit");
        query.AfterEdit = hook("AfterEdit");
        query.BeforePost = hook("BeforePost");
        query.AfterPost = hook("AfterPost");
        query.BeforeCancel = hook("BeforeCancel");
        query.AfterCancel = hook("AfterCancel");
        query.BeforeDelete = hook("BeforeDelete");
        query.AfterDelete = hook("AfterDelete");
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }

    // Members are built in declaration order, tmp then database then q, and destroyed in reverse,
    // so q goes first and tmp last.
    test::TempDatabase tmp;
    db::Database database{QStringLiteral("Data_Base")};
    db::Query q{QStringLiteral("data_base")};
};

using Log = std::vector<std::string>;

// NUMBER columns come back as ftFloat and DATE as ftDateTime. AsString prints a datetime as
// day/month/year and drops the time when it is midnight (row 1) but keeps it otherwise (row 2).
TEST_F(QueryTest, FieldsReadTypedValuesAsTextNumbersAndDates) {
    q.Open();
    ASSERT_EQ(q.FieldCount(), 5);
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID"))->DataType(), db::ftFloat);
    EXPECT_EQ(q.FieldByName(QStringLiteral("moved"))->DataType(), db::ftDateTime);
    // A whole float prints with no decimals ("1"), while 10.5 keeps its fraction.
    EXPECT_EQ(q.FieldByName(QStringLiteral("id"))->AsString(), QStringLiteral("1"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("amount"))->AsString(), QStringLiteral("10.5"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("moved"))->AsString(), QStringLiteral("05/03/2024"));
    q.Next();
    EXPECT_EQ(q.FieldByName(QStringLiteral("moved"))->AsString(), QStringLiteral("06/03/2024 08:30:00"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("amount"))->AsInteger(), 20);
    q.Next();
    // On row 3 every NULL field reports IsNull and an empty AsString. Below, AsFloat gives 0.0 and
    // AsDateTime an invalid value instead of throwing.
    for (const char* name : {"name", "amount", "moved"}) {
        db::Field* f = q.FieldByName(QLatin1String(name));
        EXPECT_TRUE(f->IsNull()) << name;
        EXPECT_EQ(f->AsString(), QString()) << name;
    }
    EXPECT_EQ(q.FieldByName(QStringLiteral("amount"))->AsFloat(), 0.0);
    EXPECT_FALSE(q.FieldByName(QStringLiteral("moved"))->AsDateTime().isValid());
    // FindField returns nullptr for an unknown name, while FieldByName throws with the exact
    // message checked below.
    EXPECT_EQ(q.FindField(QStringLiteral("missing")), nullptr);
    try {
        q.FieldByName(QStringLiteral("missing"));
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field 'missing' not found"));
    }
}

TEST_F(QueryTest, ParametersFollowTheTextAndKeepValuesOfNamesThatStay) {
    q.SQL().clear();
    // The parameters are parsed again from each new text, and ParamByName ignores case ("KIND"
    // finds :kind).
    q.SQL() << QStringLiteral("select id from item where id >= :low and kind = :kind");
    EXPECT_EQ(q.Params().Count(), 2);
    q.ParamByName(QStringLiteral("low")).AsFloat(2);
    q.ParamByName(QStringLiteral("KIND")).AsString(QStringLiteral("C"));
    q.Open();
    // With low = 2 and kind 'C', rows 2 and 3 match.
    EXPECT_EQ(q.RecordCount(), 2);

    // Changing the text closes the active query. The new text keeps :kind with its value "C", adds
    // :skip as null and drops :low.
    q.SQL().clear(); // a new text closes the query
    q.SQL() << QStringLiteral("select id from item where kind = :kind and id <> :skip");
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.Params().Count(), 2);
    EXPECT_EQ(q.ParamByName(QStringLiteral("kind")).AsString(), QStringLiteral("C"));
    EXPECT_TRUE(q.ParamByName(QStringLiteral("skip")).IsNull());
    EXPECT_EQ(q.Params().FindParam(QStringLiteral("low")), nullptr);
    q.ParamByName(QStringLiteral("skip")).AsInteger(3);
    q.Open();
    // kind 'C' with id <> 3 leaves only row 2.
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("id"))->AsInteger(), 2);
}

TEST_F(QueryTest, NavigationVisitsEveryRowAndLocateFindsByValues) {
    q.Open();
    std::vector<qint64> seen;
    // When the loop ends, Eof is set but RecNo stays on the last record, 3, so Prior from there
    // moves to 2.
    for (q.First(); !q.Eof(); q.Next()) seen.push_back(q.FieldByName(QStringLiteral("id"))->AsInteger());
    EXPECT_EQ(seen, (std::vector<qint64>{1, 2, 3}));
    EXPECT_EQ(q.RecNo(), 3);
    q.Prior();
    EXPECT_EQ(q.RecNo(), 2);
    q.First();
    EXPECT_TRUE(q.Bof());
    // Prior on the first row keeps Bof set and stays on record 1.
    q.Prior();
    EXPECT_TRUE(q.Bof());
    EXPECT_EQ(q.RecNo(), 1);

    // Locate takes field names separated by ';' (a space after it is allowed) and one value per
    // field. It moves to the first row where all of them match. QVariant() matches a NULL field,
    // which is how row 3 is found next.
    EXPECT_TRUE(q.Locate(QStringLiteral("kind;amount"), {QStringLiteral("C"), 20}));
    EXPECT_EQ(q.RecNo(), 2);
    EXPECT_TRUE(q.Locate(QStringLiteral("kind; name"), {QStringLiteral("C"), QVariant()}));
    EXPECT_EQ(q.RecNo(), 3);
    // "ONE" does not match the stored "one", and a failed Locate leaves the current record where
    // it was.
    EXPECT_FALSE(q.Locate(QStringLiteral("name"), {QStringLiteral("ONE")}));
    EXPECT_EQ(q.RecNo(), 3);
    // A QDateTime at midnight matches the date stored in row 1.
    EXPECT_TRUE(q.Locate(QStringLiteral("moved"), {QDateTime(QDate(2024, 3, 5), QTime(0, 0))}));
    EXPECT_EQ(q.RecNo(), 1);
    q.setRecNo(3);
    EXPECT_EQ(q.FieldByName(QStringLiteral("id"))->AsInteger(), 3);

    // Replacing the last line (the ordering) with a false condition gives an empty result: IsEmpty
    // and Eof are both true, and fields read as null instead of throwing.
    q.SQL().last() = QStringLiteral(" where 1 = 0");
    q.Open();
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_TRUE(q.Eof());
    EXPECT_TRUE(q.FieldByName(QStringLiteral("id"))->IsNull());
}

TEST_F(QueryTest, StatesFireTheirEventsInOrder) {
    db::UpdateSql upd; // applies nothing: the changes stay in the dataset
    upd.InsertSQL() << QStringLiteral("/* insert */");
    upd.ModifySQL() << QStringLiteral("/* modify */");
    upd.DeleteSQL() << QStringLiteral("/* delete */");
    // Cached updates together with an update object are what let Post succeed here; without them
    // Post throws, as a later test shows.
    q.setCachedUpdates(true);
    q.setUpdateObject(&upd);
    record(q);

    q.Open();
    // Open fires BeforeOpen and AfterOpen, then AfterScroll for landing on row 1.
    EXPECT_EQ(take(), (Log{"BeforeOpen", "AfterOpen", "AfterScroll"}));
    q.Next();
    EXPECT_EQ(take(), (Log{"AfterScroll"}));
    q.Edit();
    EXPECT_EQ(q.State(), db::Query::State::Edit);
    q.FieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("TWO"));
    q.Post();
    // Edit contributes BeforeEdit and AfterEdit, and Post contributes BeforePost and AfterPost,
    // with no scroll in between.
    EXPECT_EQ(take(), (Log{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"}));
    q.Insert();
    EXPECT_EQ(q.State(), db::Query::State::Insert);
    q.Cancel();
    // Insert fires BeforeInsert, OnNewRecord and AfterInsert, then AfterScroll for moving to the
    // new row. Cancel fires only its two events, with no scroll.
    EXPECT_EQ(take(), (Log{"BeforeInsert", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforeCancel", "AfterCancel"}));
    q.Delete();
    EXPECT_EQ(take(), (Log{"BeforeDelete", "AfterDelete", "AfterScroll"}));
    // Delete removed the current row and scrolled to a neighbour, leaving 2 of the 3 rows.
    EXPECT_EQ(q.RecordCount(), 2);
    q.Edit();
    q.First(); // scrolling posts the edit first
    // The implicit post's events come between AfterEdit and the AfterScroll of the move.
    EXPECT_EQ(take(), (Log{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "AfterScroll"}));
    q.Close();
    EXPECT_EQ(take(), (Log{"AfterClose"}));
    EXPECT_EQ(q.State(), db::Query::State::Inactive);
}

TEST_F(QueryTest, AThrowingBeforePostKeepsTheEdit) {
    db::UpdateSql upd;
    q.setCachedUpdates(true);
    q.setUpdateObject(&upd);
    // When name is null, BeforePost throws. The throw aborts Post, so the state stays Edit, the
    // cleared value stays in place, and OldValue still holds the stored "one".
    q.BeforePost = [](db::Query& self) {
        if (self.FieldByName(QStringLiteral("name"))->IsNull()) throw db::Error(QStringLiteral("name required"));
    };
    q.Open();
    q.Edit();
    q.FieldByName(QStringLiteral("name"))->Clear();
    EXPECT_THROW(q.Post(), db::Error);
    EXPECT_EQ(q.State(), db::Query::State::Edit);
    EXPECT_TRUE(q.FieldByName(QStringLiteral("name"))->IsNull());
    EXPECT_EQ(q.FieldByName(QStringLiteral("name"))->OldValue().toString(), QStringLiteral("one"));
    q.FieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("uno"));
    // Once the field has a value, the same Post passes BeforePost and returns to Browse.
    q.Post();
    EXPECT_EQ(q.State(), db::Query::State::Browse);
    EXPECT_EQ(q.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("uno"));

    // When OnNewRecord throws, Append fails and q is back in Browse rather than left in Insert.
    q.OnNewRecord = [](db::Query&) { throw db::Error(QStringLiteral("no new records")); };
    EXPECT_THROW(q.Append(), db::Error);
    EXPECT_EQ(q.State(), db::Query::State::Browse);
}

TEST_F(QueryTest, FieldsTakeValuesOnlyWhileEditingAndConvertThem) {
    db::UpdateSql upd;
    q.setCachedUpdates(true);
    q.setUpdateObject(&upd);
    q.Open();
    db::Field* amount = q.FieldByName(QStringLiteral("amount"));
    // In Browse any setter throws; values are accepted only in Edit or Insert.
    EXPECT_THROW(amount->setAsFloat(1), db::Error);
    q.Append();
    q.FieldByName(QStringLiteral("id"))->setAsString(QStringLiteral("9"));
    // The text is parsed with '.' as the thousands separator and ',' as the decimal separator, so
    // "1.234,56" becomes 1234.56.
    amount->setAsString(QStringLiteral("1.234,56"));
    // Date text is read as day/month/year and stored as the value calendarDateTime gives for that
    // date.
    q.FieldByName(QStringLiteral("moved"))->setAsString(QStringLiteral("07/03/2024"));
    // An empty string sets the field to NULL.
    q.FieldByName(QStringLiteral("name"))->setAsString(QString());
    // On an appended row Modified is set after a change, and OldValue is null because no stored
    // row exists.
    EXPECT_TRUE(amount->Modified);
    EXPECT_TRUE(amount->OldValue().isNull());
    // Text that does not parse throws, and the 1234.56 set before stays, as the check after Post
    // shows.
    EXPECT_THROW(amount->setAsString(QStringLiteral("abc")), db::Error);
    q.Post();
    // Post clears Modified, and the appended row becomes record 4 after the three stored ones.
    EXPECT_FALSE(amount->Modified);
    EXPECT_EQ(q.RecNo(), 4);
    EXPECT_EQ(amount->AsFloat(), 1234.56);
    // The text "9" written to a NUMBER field is stored as a double.
    EXPECT_EQ(q.FieldByName(QStringLiteral("id"))->AsVariant().typeId(), QMetaType::Double);
    EXPECT_EQ(q.FieldByName(QStringLiteral("moved"))->AsDateTime(), db::values::calendarDateTime(QDate(2024, 3, 7)));
    EXPECT_TRUE(q.FieldByName(QStringLiteral("name"))->IsNull());
    // ReadOnly is checked when a value is set, so writing to kind throws even though q is in Edit.
    q.FieldByName(QStringLiteral("kind"))->ReadOnly = true;
    q.Edit();
    EXPECT_THROW(q.FieldByName(QStringLiteral("kind"))->setAsString(QStringLiteral("X")), db::Error);
}

// ExecSQL runs a statement that returns no rows, and RowsAffected counts the two rows whose kind
// was 'C'. Open on the same text throws because there are no rows to return.
TEST_F(QueryTest, ExecSqlReportsRowsAffectedAndOpenNeedsRows) {
    db::Query upd(QStringLiteral("DATA_BASE"));
    upd.SQL() << QStringLiteral("update item set kind = :kind where kind = 'C'");
    upd.ParamByName(QStringLiteral("kind")).AsString(QStringLiteral("X"));
    upd.ExecSQL();
    EXPECT_EQ(upd.RowsAffected(), 2);
    EXPECT_THROW(upd.Open(), db::Error);
    EXPECT_EQ(tmp.scalar(QStringLiteral("SELECT count(*) FROM item WHERE kind = 'X'")), QStringLiteral("2"));
}

// With neither cached updates nor an update object set, Post throws and q stays in Edit.
TEST_F(QueryTest, WithoutCachedUpdatesOrAnUpdateObjectPostIsRefused) {
    q.Open();
    q.Edit();
    q.FieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("x"));
    EXPECT_THROW(q.Post(), db::Error);
    EXPECT_EQ(q.State(), db::Query::State::Edit);
}

// No Database is registered as "Nowhere", so Open throws.
TEST_F(QueryTest, AQueryOnAnUnknownDatabaseFails) {
    db::Query lost(QStringLiteral("Nowhere"));
    lost.SQL() << QStringLiteral("select id from item");
    EXPECT_THROW(lost.Open(), db::Error);
}

} // namespace
