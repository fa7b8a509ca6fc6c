// Database: registry by name, adopted handles, parameters and connecting by itself.
#include "db/database.h"
#include "db/error.h"
#include "db/query.h"
#include "tests/support/temp_database.h"

#include <gtest/gtest.h>

namespace {

// Find matches names without regard to case. A second Database whose name differs only in case
// throws db::Error. Renaming moves the registry entry, and destruction removes it.
TEST(DatabaseRegistry, FindsByNameIgnoringCaseWhileItExists) {
    {
        db::Database d(QStringLiteral("Data_Base"));
        for (const char* name : {"Data_Base", "data_base", "DATA_BASE", "Data_base"})
            EXPECT_EQ(db::Database::Find(QLatin1String(name)), &d) << name;
        // A temporary Database is built here only to show that the constructor throws on a
        // duplicate name; d stays registered under its own name.
        EXPECT_THROW(db::Database(QStringLiteral("DATA_base")), db::Error);
        d.setDatabaseName(QStringLiteral("Other"));
        // After setDatabaseName the old name no longer resolves, so lookup uses the current name,
        // not the one given at construction.
        EXPECT_EQ(db::Database::Find(QStringLiteral("data_base")), nullptr);
        EXPECT_EQ(db::Database::Find(QStringLiteral("other")), &d);
    }
    // d's destructor ran at the closing brace, so even its last name no longer resolves.
    EXPECT_EQ(db::Database::Find(QStringLiteral("other")), nullptr);
}

TEST(DatabaseParams, ReplaceableOnlyWhileClosedAndLookedUpByFirstName) {
    test::TempDatabase tmp;
    db::Database d(QStringLiteral("Data_Base"));
    // "LANGUAGE=3" and "language=1" share a name up to case. ParamValue("Language") yields "3", so
    // lookup ignores case and the earlier entry in the list wins. "EMPTY=" reads back as an empty
    // QString, the same as a name that is absent.
    d.setParams({QStringLiteral("LANGUAGE=3"), QStringLiteral("DEFAULT COMPANY=2"), QStringLiteral("language=1"),
                 QStringLiteral("EMPTY=")});
    EXPECT_EQ(d.ParamValue(QStringLiteral("Language")), QStringLiteral("3"));
    EXPECT_EQ(d.ParamValue(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("2"));
    EXPECT_EQ(d.ParamValue(QStringLiteral("EMPTY")), QString());
    EXPECT_EQ(d.ParamValue(QStringLiteral("MISSING")), QString());

    // AdoptHandle makes d connected on the TempDatabase's existing connection without opening
    // anything of its own.
    d.AdoptHandle(&tmp.connection());
    EXPECT_TRUE(d.Connected());
    // While d is connected, both setParams and the mutable Params() accessor throw, but ParamValue
    // can still read.
    EXPECT_THROW(d.setParams({}), db::Error);
    EXPECT_THROW(d.Params(), db::Error);
    EXPECT_EQ(d.ParamValue(QStringLiteral("LANGUAGE")), QStringLiteral("3")); // reading is fine

    // ReleaseHandle detaches d without closing the host's connection. Params() becomes writable
    // again, and assigning through its reference replaces the whole list.
    d.ReleaseHandle();
    EXPECT_FALSE(d.Connected());
    d.Params() = QStringList{QStringLiteral("LANGUAGE=2")};
    EXPECT_EQ(d.ParamValue(QStringLiteral("LANGUAGE")), QStringLiteral("2"));
    // the host's connection stays open after the release
    EXPECT_NO_THROW(tmp.connection().Execute(QStringLiteral("SELECT 1 one")));
}

TEST(DatabaseAdoption, QueriesRunOnTheAdoptedConnectionAndCloseDataSetsClosesThem) {
    test::TempDatabase tmp;
    tmp.exec(QStringLiteral("CREATE TABLE t (id NUMBER); INSERT INTO t VALUES (1);"));
    db::Database d(QStringLiteral("Data_Base"));
    d.AdoptHandle(&tmp.connection());
    // a uses the default database name and b names d in other case. Both count towards d's
    // DataSetCount below, so both run on the adopted connection.
    db::Query a, b(QStringLiteral("data_base"));
    int closed = 0;
    for (db::Query* q : {&a, &b}) {
        q->SQL() << QStringLiteral("select id from t");
        // AfterClose counts closes, which shows that CloseDataSets closes each query through its
        // normal close path and fires its event.
        q->AfterClose = [&](db::Query&) { ++closed; };
        q->Open();
        EXPECT_EQ(q->RecordCount(), 1);
    }
    // DataSetCount counts d's open queries. It drops to 0 after CloseDataSets, while the
    // connection itself stays up.
    EXPECT_EQ(d.DataSetCount(), 2);
    d.CloseDataSets();
    EXPECT_EQ(closed, 2);
    EXPECT_FALSE(a.Active());
    EXPECT_FALSE(b.Active());
    EXPECT_EQ(d.DataSetCount(), 0);
    EXPECT_TRUE(d.Connected());

    // StartTransaction goes through to the adopted connection: the host connection reports
    // InTransaction too, and Rollback clears it on d.
    d.StartTransaction();
    EXPECT_TRUE(d.InTransaction());
    EXPECT_TRUE(tmp.connection().InTransaction());
    d.Rollback();
    EXPECT_FALSE(d.InTransaction());
}

TEST(DatabaseConnect, ConnectsByItselfFromPathAndRunsAfterConnect) {
    test::TempDatabase tmp;
    tmp.exec(QStringLiteral("CREATE TABLE t (id NUMBER); INSERT INTO t VALUES (1);"));
    db::Database d(QStringLiteral("Data_Base"));
    // Only a PATH parameter is set. The first Open of a query makes d connect to that file by
    // itself.
    d.setParams({QStringLiteral("PATH=") + tmp.path()});
    int connects = 0;
    // AfterConnect runs after the connection exists and before the triggering select. That is why
    // the row it inserts with id 2 is counted: RecordCount is 2, not 1.
    d.AfterConnect = [&](db::Database&) {
        ++connects;
        db::Query q; // runs on the connection being made
        q.SQL() << QStringLiteral("insert into t (id) values (:id)");
        q.ParamByName(QStringLiteral("id")).AsFloat(2);
        q.ExecSQL();
    };
    db::Query q;
    q.SQL() << QStringLiteral("select id from t order by id");
    q.Open();
    EXPECT_TRUE(d.Connected());
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(q.RecordCount(), 2);
    q.Close();
    // Reopening while d is still connected does not connect again, so AfterConnect is not called a
    // second time.
    q.Open();
    EXPECT_EQ(connects, 1); // connected once

    // Closing d also closes its active queries.
    d.Close();
    EXPECT_FALSE(q.Active());
    // An exception from AfterConnect propagates out of Open with its message unchanged and leaves
    // d disconnected.
    d.AfterConnect = [](db::Database&) { throw db::Error(QStringLiteral("role refused")); };
    try {
        q.Open();
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("role refused"));
    }
    EXPECT_FALSE(d.Connected());
}

// There is no PATH and no adopted handle, so Open has nothing to connect to and throws.
TEST(DatabaseConnect, WithoutPathThereIsNothingToConnectTo) {
    db::Database d(QStringLiteral("Data_Base"));
    db::Query q;
    q.SQL() << QStringLiteral("select 1 one from dual");
    EXPECT_THROW(q.Open(), db::Error);
}

} // namespace
