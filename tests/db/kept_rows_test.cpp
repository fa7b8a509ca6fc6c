// Rows a connection kept while handing them over, read back instead of running the query
// again only while they are still its answer.
#include "db/connection.h"
#include "db/params.h"
#include "db/values.h"
#include "tests/support/temp_database.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Rows = std::vector<std::vector<QVariant>>;

// The case bodies and the lambdas in NotReadBackOnceTheyMayNoLongerBeTheAnswer use tmp, params and
// kept directly.
class KeptRowsTest : public ::testing::Test {
public: // the cases below reach in
    void SetUp() override
    {
        // Three rows cover the awkward values: a fractional amount, a NULL name, a NULL date, a
        // NULL blob and the text '007', whose leading zeros must survive. scratch is a temporary
        // table, so only this connection can see writes to it.
        tmp.exec(QStringLiteral(
            "CREATE TABLE item (id INTEGER PRIMARY KEY, amount NUMBER, name VARCHAR2(40), moved DATE, data BLOB);"
            "INSERT INTO item VALUES (1, 0.1, 'abc', '2024-03-05 00:00:00', x'0102');"
            "INSERT INTO item VALUES (2, 12, NULL, '2024-03-05 10:11:12', NULL);"
            "INSERT INTO item VALUES (3, 5.25, '007', NULL, NULL);"
            "CREATE TEMP TABLE scratch (v);"));
        // The params are built once from kQuery's own names. With low at 0, every one of the three
        // rows passes id > :low.
        params.Rebuild(c().ParamNames(kQuery));
        params.ParamByName(QStringLiteral("low")).AsInteger(0);
    }
    db::Connection& c() { return tmp.connection(); }

    // Runs the query, keeping its rows; returns what it handed over.
    Rows keep(const std::function<void()>& duringPass = {})
    {
        Rows rows;
        // kept is whatever ExecuteEachKeeping returns, a null pointer when it kept nothing. The
        // callback returns true so that the whole pass runs.
        kept = c().ExecuteEachKeeping(kQuery, params, [&](const std::vector<db::Column>&, const std::vector<QVariant>& r) {
            rows.push_back(r);
            // duringPass runs once, right after the first row, while the pass is still open. This
            // lets a change land in the middle of reading.
            if (duringPass && rows.size() == 1)
                duringPass();
            return true;
        });
        return rows;
    }
    // Reads the kept rows back; nothing when they were not.
    std::optional<Rows> replay()
    {
        Rows rows;
        // Dereferences kept, so callers must have checked it first. Seven columns means the five
        // stored ones plus doubled and tagged.
        if (!c().ReplayKept(*kept, kQuery, params, [&](const std::vector<db::Column>& columns, const std::vector<QVariant>& r) {
                EXPECT_EQ(columns.size(), 7u);
                rows.push_back(r);
                return true;
            }))
            return std::nullopt;
        return rows;
    }
    void otherConnectionWrites()
    {
        // A second connection on the same file commits its change on its own, so the rows this
        // fixture's connection kept are no longer the answer.
        auto other = db::Connection::Open(tmp.path());
        other->Execute(QStringLiteral("UPDATE item SET name = 'xyz' WHERE id = 1"));
    }

    // The computed columns and the descending order mean a replay must give back the query's
    // derived values and order, not just the table's rows.
    const QString kQuery = QStringLiteral(
        "SELECT id, amount, name, moved, data, amount * 2 doubled, name || '-' tagged FROM item WHERE id > :low "
        "ORDER BY id DESC");
    test::TempDatabase tmp;
    db::Params params;
    std::shared_ptr<const db::KeptRows> kept;
};

TEST_F(KeptRowsTest, ReadBackAsTheQueryGaveThem)
{
    const Rows first = keep();
    ASSERT_TRUE(kept);
    const std::optional<Rows> again = replay();
    ASSERT_TRUE(again);
    ASSERT_EQ(first.size(), 3u);
    // Equality alone could hide a changed type, so each cell's typeId is checked too. For example,
    // '007' must come back as text and not as the number 7.
    EXPECT_EQ(*again, first);
    for (size_t r = 0; r < first.size(); ++r)
        for (size_t col = 0; col < first[r].size(); ++col)
            EXPECT_EQ((*again)[r][col].typeId(), first[r][col].typeId()) << r << "," << col;
    // The first row is id 3 because of ORDER BY id DESC. Row [2] is id 1, whose stored '2024-03-05
    // 00:00:00' must read back as that calendar date.
    EXPECT_EQ((*again)[0][0].toInt(), 3); // the query's order
    EXPECT_EQ((*again)[0][2].toString(), QStringLiteral("007"));
    EXPECT_EQ((*again)[2][3].toDateTime(), db::values::calendarDateTime(QDate(2024, 3, 5)));

    // Read back as often as asked, and a reader may stop early.
    int handed = 0;
    // The reader returns true after the first row (1 < 2) and false after the second, so it stops
    // at two. ReplayKept still reports success, and the following full replay shows that an early
    // stop spoils nothing.
    EXPECT_TRUE(c().ReplayKept(*kept, kQuery, params, [&](const auto&, const auto&) { return ++handed < 2; }));
    EXPECT_EQ(handed, 2);
    EXPECT_TRUE(replay());
}

TEST_F(KeptRowsTest, NotReadBackOnceTheyMayNoLongerBeTheAnswer)
{
    const struct {
        const char* name;
        std::function<void(KeptRowsTest&)> since;
    } cases[] = {
        {"another connection committed", [](KeptRowsTest& t) { t.otherConnectionWrites(); }},
        {"this connection changed a row, even a private one",
         [](KeptRowsTest& t) { t.tmp.exec(QStringLiteral("INSERT INTO scratch VALUES (1)")); }},
        {"the rows were kept again", [](KeptRowsTest& t) { t.c().ExecuteEachKeeping(t.kQuery, t.params, [](const auto&, const auto&) { return true; }); }},
        {"they were forgotten", [](KeptRowsTest& t) { t.c().ForgetKept(); }},
        {"other values are bound", [](KeptRowsTest& t) { t.params.ParamByName(QStringLiteral("low")).AsInteger(1); }},
    };
    for (const auto& c : cases) {
        const Rows first = keep();
        ASSERT_TRUE(kept) << c.name;
        // The kept pointer from before the change is saved and put back in kept afterwards. The
        // replay then asks with the old rows whatever the change did.
        const std::shared_ptr<const db::KeptRows> ticket = kept;
        c.since(*this);
        kept = ticket;
        EXPECT_FALSE(replay()) << c.name;
        // Restores low to 0, because the last case binds 1 and the next pass must see all three
        // rows again.
        params.ParamByName(QStringLiteral("low")).AsInteger(0);
    }
}

TEST_F(KeptRowsTest, RowsKeptInATransactionThatRolledBackAreGone)
{
    // Kept twice, so that a rollback could bring back an earlier table of the same size.
    keep();
    // Rows were already kept once outside the transaction. After the rollback, replay must refuse,
    // and must not be fooled by an earlier table of the same size coming back.
    c().StartTransaction();
    keep();
    c().Rollback();
    EXPECT_FALSE(replay());

    c().StartTransaction();
    keep();
    // The unit opens and is undone after the rows were kept, so the rows stay replayable; only the
    // transaction's rollback removes them.
    c().BeginUnit();
    c().UndoUnit(); // a unit opened after the rows were kept takes nothing of them
    EXPECT_TRUE(replay());
    c().Rollback();
    EXPECT_FALSE(replay());
}

TEST_F(KeptRowsTest, NothingIsKeptFromAPassCutShortOrOvertaken)
{
    // The reader returns false on the very first row, so the pass is incomplete and nothing is
    // kept.
    kept = c().ExecuteEachKeeping(kQuery, params, [](const auto&, const auto&) { return false; });
    EXPECT_FALSE(kept) << "a reader that stopped early";

    // The other connection commits after the first row. All three rows are still handed over, but
    // kept must stay null.
    const Rows rows = keep([this] { otherConnectionWrites(); });
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_FALSE(kept) << "another connection committed while the rows were read";

    // A PL/SQL block hands over no rows, so there is nothing to keep.
    kept = c().ExecuteEachKeeping(QStringLiteral("begin update item set amount = 1 where id = 1; end;"), params,
                                  [](const auto&, const auto&) { return true; });
    EXPECT_FALSE(kept) << "not a query";
}

} // namespace
