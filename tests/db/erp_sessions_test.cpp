// Several clerks on one ERP database file: sessions of this process and of other processes
// (erp-session-driver) writing at once, as a finance team does.
#include "db/connection.h"
#include "db/error.h"
#include "db/params.h"
#include "tests/support/erp_fixture.h"
#include "tests/support/other_session.h"

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

using testsupport::ErpFixture;
using testsupport::OtherProcessWriting;

namespace {

// Strings are bound with AsString and every other value with AsFloat, so integers such as a day or
// a key reach the statement as doubles.
db::Result run(db::Connection& c, const QString& text, const QVariantMap& values = {}) {
    db::Params params(c.ParamNames(text));
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.value().typeId() == QMetaType::QString) params.ParamByName(it.key()).AsString(it.value().toString());
        else params.ParamByName(it.key()).AsFloat(it.value().toDouble());
    }
    return c.Execute(text, params);
}

// Reads the first column of the first row as an integer. at() throws when the result has no row.
qint64 single(db::Connection& c, const QString& text, const QVariantMap& values = {}) {
    return run(c, text, values).rows.at(0).at(0).toLongLong();
}

// The message of the failure, empty when the action succeeds.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const db::Error& e) {
        return e.message().toStdString();
    }
    return std::string();
}

// NEXTVAL can wait on another writer, as the scenarios below check.
const QString kNextHeader = QStringLiteral("SELECT TAVRO_FIN.SQ_EXTRATO_BANCARIO.NEXTVAL V FROM DUAL");
const QString kHeaders = QStringLiteral("SELECT COUNT(1) N FROM TAVRO_FIN.EXTRATO_BANCARIO");
const QString kAgencies = QStringLiteral("SELECT COUNT(1) N FROM TAVRO_FIN.AGENCIA");

// A header on a day of its own, its key from the sequence inside the insert.
void insertHeader(db::Connection& c, int day) {
    // Each call uses a different day after 2030-01-01, so day 3 gives 2030-01-04. The key comes
    // from NEXTVAL inside the insert, so every call also moves the sequence on by one.
    run(c, QStringLiteral("insert into TAVRO_FIN.EXTRATO_BANCARIO (ID_EXTRATO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE,"
                          " DATA_MOVIMENTO) values (TAVRO_FIN.SQ_EXTRATO_BANCARIO.NEXTVAL, 100,"
                          " TO_DATE('01/01/2030','DD/MM/YYYY') + :DIA)"),
        {{QStringLiteral("DIA"), day}});
}

// Puts the session in an import's state: one staged line, clause row 7, and a delete of key 8,
// which matches none of the rows this function inserts.
void stage(db::Connection& c) {
    run(c, QStringLiteral(" BEGIN   \n INSERT INTO tavro_fin.temp_extrato_bancario (banco, agencia, conta, valor, tipo,"
                          " historico, numero_documento) VALUES (1, 1234, 12345, 10, 'C', trim(:historico), '77'); \n   END; "),
        {{QStringLiteral("historico"), QStringLiteral("TARIFA")}});
    run(c, QStringLiteral("INSERT INTO TAVRO.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( :CHAVE , :DADOS )"),
        {{QStringLiteral("CHAVE"), 7}, {QStringLiteral("DADOS"), QStringLiteral("02/03/2026")}});
    run(c, QStringLiteral("DELETE TAVRO.CLAUSULA_IN WHERE CHAVE = :Chave"), {{QStringLiteral("Chave"), 8}});
}

// Two sessions in this process on the fixture's file. f is declared first, so it exists before a
// and b are taken from it.
struct Clerks {
    ErpFixture f;
    db::Connection& a = f.connection();
    // Members are destroyed in reverse order, so b is closed before f goes.
    std::unique_ptr<db::Connection> b = f.openAnotherSession();
};

struct Scenario {
    const char* name;
    std::function<void(Clerks&)> run;
};

const Scenario kScenarios[] = {
    {"a write outside a transaction waits for the other process's commit",
     [](Clerks& k) {
         // Starts another process writing to the same file. finish() waits for that process and is
         // expected to return "0".
         OtherProcessWriting other(k.f.path(), 700);
         const qint64 before = single(k.a, kHeaders);
         // No error means the insert waited for the other process and did not fail as busy.
         EXPECT_EQ(errorOf([&] { insertHeader(k.a, 1); }), std::string());
         EXPECT_EQ(other.finish(), QStringLiteral("0"));
         EXPECT_EQ(single(k.a, kHeaders), before + 2) << "its header and ours";
     }},
    {"a transaction that has read waits for the writer and then writes on what it committed",
     [](Clerks& k) {
         // a reads before the other process starts writing, so its later insert comes in a
         // transaction that has already read. That insert must wait and then succeed, not fail.
         k.a.StartTransaction();
         const qint64 before = single(k.a, kHeaders);
         OtherProcessWriting other(k.f.path(), 700);
         EXPECT_EQ(errorOf([&] { insertHeader(k.a, 2); }), std::string());
         k.a.Commit();
         EXPECT_EQ(other.finish(), QStringLiteral("0"));
         EXPECT_EQ(single(k.a, kHeaders), before + 2);
     }},
    {"an import's commit succeeds after another session committed during the review",
     [](Clerks& k) {
         // Shaped like an import: a stages and reads, and b saves a header in between. a's own
         // insert and its commit must both succeed.
         k.a.StartTransaction();
         stage(k.a);
         const qint64 before = single(k.a, kHeaders); // the validation's reads
         insertHeader(*k.b, 3);                        // a colleague saves meanwhile
         EXPECT_EQ(errorOf([&] { insertHeader(k.a, 4); }), std::string()); // "Grava"
         k.a.Commit();
         // Counted through b to show that both headers were committed: before plus 2.
         EXPECT_EQ(single(*k.b, kHeaders), before + 2);
     }},
    {"staging, the clause list and corrections take no lock other sessions would wait for",
     [](Clerks& k) {
         k.b->setBusyTimeoutMs(0); // would fail at once if it had to wait
         // a's transaction holds staged and updated temporary rows, yet b, with no busy wait, can
         // still insert and take a key at once.
         k.a.StartTransaction();
         stage(k.a);
         run(k.a, QStringLiteral("update tavro_fin.temp_extrato_bancario set historico = :historico"),
             {{QStringLiteral("historico"), QStringLiteral("ESTORNO")}});
         EXPECT_EQ(errorOf([&] { insertHeader(*k.b, 5); }), std::string());
         EXPECT_EQ(errorOf([&] { single(*k.b, kNextHeader); }), std::string());
         EXPECT_EQ(single(*k.b, QStringLiteral("SELECT COUNT(1) N FROM TAVRO.CLAUSULA_IN")), 0)
             << "each session has its own clause list";
         k.a.Rollback();
         EXPECT_EQ(single(k.a, QStringLiteral("SELECT COUNT(1) N FROM TAVRO_FIN.TEMP_EXTRATO_BANCARIO")), 0)
             << "the staging went with the rollback";
     }},
    {"the re-validation after a correction sees registers another session added meanwhile",
     [](Clerks& k) {
         // a counts agencies inside its transaction, and b then adds agency 55. After a commits,
         // its next count includes the new agency: before plus 1.
         k.a.StartTransaction();
         stage(k.a);
         const qint64 before = single(k.a, kAgencies);
         run(*k.b, QStringLiteral("insert into TAVRO_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA)"
                                  " values (55, 1, '9999')"));
         // "Alterar": the correction is stored and committed, then the validation runs.
         run(k.a, QStringLiteral("update tavro_fin.temp_extrato_bancario set historico = :historico"),
             {{QStringLiteral("historico"), QStringLiteral("ESTORNO")}});
         k.a.Commit();
         EXPECT_EQ(single(k.a, kAgencies), before + 1);
     }},
    {"NEXTVAL waits for the writer outside and inside a transaction that has read",
     [](Clerks& k) {
         {
             // The first writer is in its own scope, so it is gone before the transaction below
             // starts.
             OtherProcessWriting other(k.f.path(), 500);
             EXPECT_EQ(errorOf([&] { single(k.a, kNextHeader); }), std::string());
         }
         k.a.StartTransaction();
         // A read first, so that NEXTVAL runs in a transaction that has already read.
         single(k.a, kHeaders);
         OtherProcessWriting other(k.f.path(), 500);
         EXPECT_EQ(errorOf([&] { single(k.a, kNextHeader); }), std::string());
         k.a.Commit();
     }},
    {"a writer that waits longer than its timeout is told the file is busy",
     [](Clerks& k) {
         // With a 150 ms busy timeout, the insert gives up while the other process is still
         // writing.
         k.a.setBusyTimeoutMs(150);
         OtherProcessWriting other(k.f.path(), 1500);
         const std::string error = errorOf([&] { insertHeader(k.a, 6); });
         // rfind at position 0 checks that the message starts with the busy text naming the file,
         // whatever follows it.
         EXPECT_EQ(error.rfind(QStringLiteral("O banco de dados %1 está ocupado por outra gravação").arg(k.f.path()).toStdString(), 0), 0u)
             << error;
         k.a.StartTransaction();
         // Inside a transaction, NEXTVAL fails with the very same message.
         EXPECT_EQ(errorOf([&] { single(k.a, kNextHeader); }), error);
         k.a.Rollback();
     }},
    {"a save that failed lets the file go while its user reads the message",
     [](Clerks& k) {
         // b fails at once on any lock, so each success of b below shows that a holds no write
         // lock.
         k.b->setBusyTimeoutMs(0);
         const qint64 before = single(k.a, kHeaders);
         k.a.StartTransaction();
         stage(k.a);
         // BeginUnit and UndoUnit wrap the save, so its failure is undone without ending a's
         // transaction.
         k.a.BeginUnit(); // the import's commit
         insertHeader(k.a, 8);
         EXPECT_NE(errorOf([&] {
                       run(k.a, QStringLiteral("insert into TAVRO_FIN.EXTRATO_BANCARIO_ITEM (ID_EXTRATO_BANCARIO_ITEM,"
                                               " ID_EXTRATO_BANCARIO) values (1, 999999)")); // no such statement
                   }),
                   std::string());
         k.a.UndoUnit();
         EXPECT_EQ(errorOf([&] { insertHeader(*k.b, 9); }), std::string());
         // a is still in its transaction, with the staged import intact.
         EXPECT_TRUE(k.a.InTransaction());
         EXPECT_EQ(single(k.a, QStringLiteral("SELECT COUNT(1) N FROM TAVRO_FIN.TEMP_EXTRATO_BANCARIO")), 1)
             << "the staged import stays for another try";
         k.a.Rollback();
         // Only b's header 9 remains, since header 8 went with the undone unit.
         EXPECT_EQ(single(k.a, kHeaders), before + 1);

         k.a.StartTransaction();
         single(k.a, kHeaders);
         EXPECT_NE(errorOf([&] {
                       run(k.a, QStringLiteral("insert into TAVRO_FIN.EXTRATO_BANCARIO (ID_EXTRATO_BANCARIO,"
                                               " SEQUENCIAL_CONTA_CORRENTE, DATA_MOVIMENTO) values (1, 999, SYSDATE)"));
                   }),
                   std::string());
         // The first write of this transaction failed, and b can still write at once.
         EXPECT_EQ(errorOf([&] { insertHeader(*k.b, 10); }), std::string()) << "a failed first write holds nothing";
         k.a.Commit();
     }},
    {"keys taken by a transaction that rolled back are not given again",
     [](Clerks& k) {
         k.a.StartTransaction();
         // NEXTVAL here uses taken, and the insert's NEXTVAL uses taken+1. The rollback undoes
         // both.
         const qint64 taken = single(k.a, kNextHeader);
         insertHeader(k.a, 7);
         k.a.Rollback();
         // Asked from another process, which knows nothing of what this one gave out.
         QProcess erpDb;
         erpDb.start(QStringLiteral(ERP_DB_BIN), {QStringLiteral("sql"), k.f.path(), kNextHeader});
         ASSERT_TRUE(erpDb.waitForFinished(60000));
         // The tool prints the column name V and then the value. The value must be taken+2, since
         // the rollback did not hand the two keys back.
         EXPECT_EQ(QString::fromUtf8(erpDb.readAllStandardOutput()), QStringLiteral("V\n%1\n").arg(taken + 2));
     }},
    {"a transaction that rolled back never shows another process the keys it took",
     [](Clerks& k) {
         // Another process reads the sequence the moment the rollback lets the file go.
         struct Watch {
             // A read-only connection of its own, so it sees only what has been committed to the
             // file.
             sqlite3* other = nullptr;
             qint64 seenAfterRollback = -1;
         } watch;
         ASSERT_EQ(sqlite3_open_v2(k.f.path().toUtf8().constData(), &watch.other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
         // The hook runs during a's rollback and, at that moment, reads the sequence's last_value
         // through the other connection.
         sqlite3_rollback_hook(
             k.a.handle(),
             [](void* arg) {
                 auto* w = static_cast<Watch*>(arg);
                 sqlite3_stmt* read = nullptr;
                 sqlite3_prepare_v2(w->other, "SELECT last_value FROM ora_sequence WHERE name = 'tavro_fin__sq_extrato_bancario'",
                                    -1, &read, nullptr);
                 // If the read gets no row, seenAfterRollback stays -1 and the check below is
                 // skipped.
                 if (read && sqlite3_step(read) == SQLITE_ROW) w->seenAfterRollback = sqlite3_column_int64(read, 0);
                 sqlite3_finalize(read);
             },
             &watch);
         const qint64 before = single(k.a, kHeaders);
         k.a.StartTransaction();
         insertHeader(k.a, 9);
         // CURRVAL gives the key that the insert just took.
         const qint64 taken = single(k.a, QStringLiteral("SELECT TAVRO_FIN.SQ_EXTRATO_BANCARIO.CURRVAL V FROM DUAL"));
         k.a.Rollback();
         // The hook is removed before watch goes out of scope, since until then the connection
         // keeps a pointer to it.
         sqlite3_rollback_hook(k.a.handle(), nullptr, nullptr);
         sqlite3_close(watch.other);
         if (watch.seenAfterRollback >= 0) {
             // A value below taken would mean another process could have handed out the same key
             // again.
             EXPECT_GE(watch.seenAfterRollback, taken) << "the key was free for another process";
         }
         // b's next key is taken+1, so the rolled-back key is not reused, and the header count is
         // back to before.
         EXPECT_EQ(single(*k.b, kNextHeader), taken + 1);
         EXPECT_EQ(single(k.a, kHeaders), before);
     }},
    {"a sequence that does not exist is reported as such",
     [](Clerks& k) {
         // The message follows Oracle's format and names the sequence as the statement wrote it.
         EXPECT_EQ(errorOf([&] { single(k.a, QStringLiteral("SELECT TAVRO_FIN.SQ_NAO_EXISTE.NEXTVAL V FROM DUAL")); }),
                   "ORA-02289: sequence TAVRO_FIN.SQ_NAO_EXISTE does not exist");
     }},
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class ErpSessions : public ::testing::TestWithParam<Scenario> {};

// Each scenario gets a fresh fixture with two sessions, and afterwards the file must pass SQLite's
// integrity check.
TEST_P(ErpSessions, BehaveLikeSessionsOfAServer) {
    Clerks clerks;
    GetParam().run(clerks);
    EXPECT_EQ(clerks.f.sqliteValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// Names are built in CamelCase from the description, dropping every character that is not a letter
// or a digit. For example, 're-validation' becomes 'Revalidation'.
INSTANTIATE_TEST_SUITE_P(Scenarios, ErpSessions, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             QString id;
                             for (const QString& word : name.split(u' ', Qt::SkipEmptyParts))
                                 id += word.left(1).toUpper() + word.mid(1).remove(QRegularExpression("[^A-Za-z0-9]"));
                             return id.toStdString();
                         });

// Four clerks at once, each a process of its own, doing everything clerks do: typed and
// abandoned statements, imports with a review pause, loose sequence values. Nothing fails
// that would succeed alone, no key is given twice, the file stays sound.
TEST(ErpSessionsInProcesses, FourClerksWritingAtOnce) {
    ErpFixture f;
    // 24 rounds per worker is a multiple of 4, which the counts below rely on, since they count in
    // rounds of four.
    constexpr int kWorkers = 4, kRounds = 24;
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.push_back(std::make_unique<QProcess>());
        // Each worker is the session driver, given its index and round count. All four start
        // before any is waited for, so they write at the same time.
        workers.back()->start(testsupport::sessionDriver(),
                              {QStringLiteral("work"), f.path(), QString::number(w), QString::number(kRounds)});
    }
    QMap<QString, int> keys; // "H 12" -> times given
    QList<qint64> saved;
    for (auto& p : workers) {
        // Five minutes per worker at most.
        ASSERT_TRUE(p->waitForFinished(300000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            // Lines starting with 'key ' record a key handed out. Lines starting with 'saved H '
            // give the id of a header saved with its lines.
            if (line.startsWith("key ")) ++keys[QString::fromLatin1(line.mid(4))];
            if (line.startsWith("saved H ")) saved << line.mid(8).toLongLong();
        }
    }
    // Per worker and round of four: 4 header keys (one rolled back, one loose) and 9 line keys.
    EXPECT_EQ(keys.size(), kWorkers * kRounds / 4 * 13);
    for (auto it = keys.begin(); it != keys.end(); ++it) EXPECT_EQ(it.value(), 1) << "key given twice: " << it.key().toStdString();
    // Half the rounds save: 4 × 24 / 2 = 48 headers, each with 3 lines.
    EXPECT_EQ(saved.size(), kWorkers * kRounds / 2);
    for (qint64 id : saved)
        EXPECT_EQ(f.count(QStringLiteral("tavro_fin__extrato_bancario_item"), QStringLiteral("id_extrato_bancario = %1").arg(id)), 3);
    // The workers date their headers from 2031 on, so this counts only theirs, and the count must
    // equal the number saved.
    EXPECT_EQ(f.count(QStringLiteral("tavro_fin__extrato_bancario"), QStringLiteral("data_movimento >= '2031-01-01'")),
              saved.size()) << "the abandoned statements left nothing";
    EXPECT_EQ(f.sqliteValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // No foreign key violations: the check returns no row, which is read as a null value.
    EXPECT_TRUE(f.sqliteValue(QStringLiteral("PRAGMA foreign_key_check")).isNull());
}

} // namespace
