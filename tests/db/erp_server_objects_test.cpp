// The ERP server objects as the windows' statements reach them through the engine.
#include "db/connection.h"
#include "db/error.h"
#include "db/params.h"
#include "finance/error_sql.h"
#include "finance/extrato_bancario_sql.h"
#include "finance/routines_sql.h"
#include "finance/session_sql.h"
#include "framework/grid_sql.h"
#include "tests/support/erp_fixture.h"

#include <QDateTime>
#include <gtest/gtest.h>

using testsupport::ErpFixture;
namespace fx = testsupport::fx;

namespace {

// A statement as a query sends it: its lines joined by line breaks.
QString text(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

// The connection parses the parameter list from the statement, and each given value is then set by
// name. Values keep their QVariant types here, unlike the runner in the sessions test, which binds
// strings and floats.
db::Result run(db::Connection& c, const QString& text, const QVariantMap& values = {}) {
    db::Params params(c.ParamNames(text));
    for (auto it = values.begin(); it != values.end(); ++it)
        params.ParamByName(it.key()).Value(it.value());
    return c.Execute(text, params);
}

// Returns the first column of the first row, or a null QVariant when there are no rows. The tests
// also read a null QVariant as SQL NULL.
QVariant single(db::Connection& c, const QString& text, const QVariantMap& values = {}) {
    const db::Result r = run(c, text, values);
    return r.rows.empty() ? QVariant() : r.rows.front().front();
}

// Built once, at static initialization, from the same statement lists the windows use.
const QString kRights = text(fw::userRightsSql());
const QString kCompanyList = text(statement::empresasSql());

// Sorted, so the result does not depend on the order in which the list query returns rows.
QList<int> companies(db::Connection& c) {
    QList<int> codes;
    for (const auto& row : run(c, kCompanyList).rows)
        codes << row[0].toInt();
    std::sort(codes.begin(), codes.end());
    return codes;
}

} // namespace

TEST(ErpServerObjects, UserRightsComeFromTheRightsTableAndNullCountsAsAllowed) {
    ErpFixture f;
    // No row for the fixture's user: every right.
    const db::Result free = run(f.connection(), kRights);
    // Three columns, all 0, where 0 means allowed.
    EXPECT_EQ(free.rows[0], (std::vector<QVariant>{0, 0, 0}));

    // The restricted user has a row: its first and third rights are 1, denied, and its second is
    // NULL in the table, which must come back as 0.
    auto restricted = f.openAnotherSession(QString::fromLatin1(fx::kUsuarioRestrito));
    const db::Result denied = run(*restricted, kRights);
    ASSERT_EQ(denied.rows.size(), 1u);
    EXPECT_EQ(denied.rows[0][0].toInt(), 1);
    EXPECT_EQ(denied.rows[0][1].toInt(), 0); // NULL in the table
    EXPECT_EQ(denied.rows[0][2].toInt(), 1);
    // Read directly through the package function, the value for this user stays NULL.
    EXPECT_TRUE(single(*restricted, "select tavro.pkg_tavro.get_NO_UPDATE x from dual").isNull());
}

TEST(ErpServerObjects, CompanyPermissionFiltersTheCompanyList) {
    ErpFixture f;
    // 4 lacks finance parameters, 5 is not granted to the fixture's user.
    EXPECT_EQ(companies(f.connection()), (QList<int>{1, 2, 12, 125}));
    auto restricted = f.openAnotherSession(QString::fromLatin1(fx::kUsuarioRestrito));
    // The restricted user is granted company 1 only.
    EXPECT_EQ(companies(*restricted), (QList<int>{1}));
    // A user without any grant row is not restricted.
    auto admin = f.openAnotherSession(QStringLiteral("ADMIN"));
    // ADMIN also sees 5, because it has no grant row. Company 4 still stays out, since missing
    // finance parameters filter it whatever the grants.
    EXPECT_EQ(companies(*admin), (QList<int>{1, 2, 5, 12, 125}));
    // With a null company, the permission function answers 0.
    EXPECT_EQ(single(*admin, "select tavro.permissao_empresa(null) p from dual").toInt(), 0);
}

// The current company starts as NULL, is set by setCompanySql, survives the NLS setup statement,
// and is not seen by another session on the same file.
TEST(ErpServerObjects, CurrentCompanyIsPerSession) {
    ErpFixture f;
    const QString get = text(finance::currentCompanySql());
    EXPECT_TRUE(single(f.connection(), get).isNull());
    run(f.connection(), text(finance::setCompanySql()), {{"empresa", 2.0}});
    EXPECT_EQ(single(f.connection(), get).toInt(), 2);
    run(f.connection(), text(finance::setNlsParametersSql()));
    EXPECT_EQ(single(f.connection(), get).toInt(), 2);

    auto other = f.openAnotherSession();
    EXPECT_TRUE(single(*other, get).isNull());
}

// After the undo, the statement's situacao is A again, its conciliation date and user are NULL,
// and its one line is kept.
TEST(ErpServerObjects, UndoConciliationReopensTheStatement) {
    ErpFixture f;
    f.connection().StartTransaction();
    run(f.connection(), text(statement::desfazConciliacaoSql()), {{"id_extrato_bancario", double(fx::kExtratoConciliado)}});
    f.connection().Commit();
    const QString where = QStringLiteral("id_extrato_bancario = %1").arg(fx::kExtratoConciliado);
    EXPECT_EQ(f.sqliteValue("SELECT situacao FROM tavro_fin__extrato_bancario WHERE " + where).toString(), "A");
    EXPECT_EQ(f.count("tavro_fin__extrato_bancario",
                      where + " AND data_conciliacao IS NULL AND usuario_conciliacao IS NULL"), 1);
    EXPECT_EQ(f.count("tavro_fin__extrato_bancario_item", where), 1);
}

// The block commits on its own, so no transaction is opened around it. Removing the open statement
// deletes its header and its lines and leaves the fixture's other 4 headers and 3 lines.
TEST(ErpServerObjects, UndoImportRemovesTheStatementAndItsLinesOnly) {
    ErpFixture f;
    const QString block = QStringLiteral(
        " begin \n   tavro_fin.pkg_extrato_bancario.exclui_extrato_bancario(:id_extrato_bancario);\n   commit; \n end; ");
    run(f.connection(), block, {{"id_extrato_bancario", double(fx::kExtratoAberto)}});
    EXPECT_EQ(f.count("tavro_fin__extrato_bancario", QStringLiteral("id_extrato_bancario = %1").arg(fx::kExtratoAberto)), 0);
    EXPECT_EQ(f.count("tavro_fin__extrato_bancario_item", QStringLiteral("id_extrato_bancario = %1").arg(fx::kExtratoAberto)), 0);
    EXPECT_EQ(f.count("tavro_fin__extrato_bancario"), 4);
    EXPECT_EQ(f.count("tavro_fin__extrato_bancario_item"), 3);

    // A conciliated statement is refused whole: nothing of it goes.
    EXPECT_THROW(run(f.connection(), block, {{"id_extrato_bancario", double(fx::kExtratoConciliado)}}), db::Error);
    // The conciliated statement's one line is still there.
    EXPECT_EQ(f.count("tavro_fin__extrato_bancario_item",
                      QStringLiteral("id_extrato_bancario = %1").arg(fx::kExtratoConciliado)), 1);
}

TEST(ErpServerObjects, HeaderInsertFillsCreationDateAndUser) {
    ErpFixture f;
    // Data_criacao must follow the connection's clock, so it is compared with now plus three days
    // and may differ by at most 120 seconds.
    f.connection().setClockOffsetSeconds(3 * 24 * 3600); // the server runs three days ahead
    run(f.connection(), text(statement::extratoInsertSql()),
        {{"ID_EXTRATO_BANCARIO", 777.0},
         {"SEQUENCIAL_CONTA_CORRENTE", double(fx::kContaMovimento)},
         {"DATA_MOVIMENTO", QDateTime(QDate(2026, 5, 4), QTime(15, 30))},
         {"SITUACAO", "A"},
         {"ORIGEM", "M"},
         {"DATA_CONCILIACAO", QVariant()},
         {"USUARIO_CONCILIACAO", QVariant()}});
    const QDateTime created = QDateTime::fromString(
        f.sqliteValue("SELECT data_criacao FROM tavro_fin__extrato_bancario WHERE id_extrato_bancario = 777").toString(),
        "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(created.isValid());
    EXPECT_LE(std::abs(created.secsTo(QDateTime::currentDateTime().addDays(3))), 120);
    EXPECT_EQ(f.sqliteValue("SELECT usuario_criacao FROM tavro_fin__extrato_bancario WHERE id_extrato_bancario = 777"),
              QString::fromLatin1(fx::kUsuario));
    // The movement date is stored at midnight: 15:30 on 2026-05-04 is kept as 2026-05-04 00:00:00.
    EXPECT_EQ(f.sqliteValue("SELECT data_movimento FROM tavro_fin__extrato_bancario WHERE id_extrato_bancario = 777"),
              "2026-05-04 00:00:00");
}

// Two sessions fill the same staging tables, and each sees only its own rows.
TEST(ErpServerObjects, StagingTablesArePrivateToTheSession) {
    ErpFixture f;
    auto other = f.openAnotherSession();
    const QString insert = QStringLiteral(
        " BEGIN   \n INSERT INTO tavro_fin.temp_extrato_bancario \n   (banco, historico, numero_documento) \n"
        " VALUES \n   (:banco, trim(:historico), :doc); \n   END; ");
    const QString errors = QStringLiteral(
        "BEGIN INSERT INTO tavro_fin.temp_erro_extrato_bancario (erro, tipo) VALUES (:erro, 'H'); commit; END;");
    // trim removes the spaces around ' DEPOSITO '.
    run(f.connection(), insert, {{"banco", 1.0}, {"historico", " DEPOSITO "}, {"doc", "A1"}});
    // This block commits, yet the other session still counts none of these error rows.
    run(f.connection(), errors, {{"erro", "first"}});
    run(*other, insert, {{"banco", 237.0}, {"historico", "TARIFA"}, {"doc", "B1"}});
    run(*other, insert, {{"banco", 237.0}, {"historico", "TARIFA"}, {"doc", "B2"}});

    const QString staged = QStringLiteral("SELECT COUNT(1) N, MIN(banco) B FROM tavro_fin.temp_extrato_bancario");
    // The fixture's session has 1 row with bank 1, and the other session has 2 rows with bank 237.
    EXPECT_EQ(run(f.connection(), staged).rows[0], (std::vector<QVariant>{1, 1}));
    EXPECT_EQ(run(*other, staged).rows[0], (std::vector<QVariant>{2, 237}));
    EXPECT_EQ(single(*other, "SELECT COUNT(1) FROM tavro_fin.temp_erro_extrato_bancario").toInt(), 0);

    // A session's delete leaves the other's rows alone.
    run(*other, " BEGIN  \n DELETE FROM tavro_fin.temp_extrato_bancario; \n END; ");
    EXPECT_EQ(single(f.connection(), "SELECT COUNT(1) FROM tavro_fin.temp_extrato_bancario").toInt(), 1);
}

// so_numero keeps the digits in their order and gives NULL when there are none. For example, 'ag.
// 12 cc 3' yields '123', and an empty string or NULL also yields NULL.
TEST(ErpServerObjects, SoNumeroKeepsOnlyDigits) {
    ErpFixture f(false);
    const struct {
        QVariant in;
        QVariant out;
    } cases[] = {
        {"0710-0123456-7", "071001234567"},
        {"0001/98765", "000198765"},
        {"ag. 12 cc 3", "123"},
        {"sem numero", QVariant()},
        {"", QVariant()},
        {QVariant(), QVariant()},
    };
    for (const auto& c : cases) {
        const QVariant got = single(f.connection(), "select tavro.so_numero(:t) r from dual", {{"t", c.in}});
        // Nullness is compared first, so a NULL result is not taken for an empty string.
        EXPECT_EQ(got.isNull(), c.out.isNull()) << c.in.toString().toStdString();
        if (!c.out.isNull()) {
            EXPECT_EQ(got.toString(), c.out.toString());
        }
    }
    // The NULL result also works in a WHERE clause: exactly one row of dual matches.
    EXPECT_EQ(single(f.connection(), "select count(1) from dual where tavro.so_numero('x-y') is null").toInt(), 1);
}

// Account 805 has child accounts and gives 1, and 806 has none and gives 0. An unknown key,
// 999999, also gives 0 and raises no error.
TEST(ErpServerObjects, PossuiFilhosAnswersForLeafAndParentAccounts) {
    ErpFixture f;
    const QString q = QStringLiteral("select TAVRO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(:k) f from dual");
    EXPECT_EQ(single(f.connection(), q, {{"k", 805.0}}).toInt(), 1);
    EXPECT_EQ(single(f.connection(), q, {{"k", 806.0}}).toInt(), 0);
    EXPECT_EQ(single(f.connection(), q, {{"k", 999999.0}}).toInt(), 0);
}

TEST(ErpServerObjects, ErrorMessageIsTranslatedWhenKnownAndReturnedOtherwise) {
    ErpFixture f;
    // Adds a translation for the message fragment ORA-00001.
    f.sqlite("INSERT INTO tavro__mensagem_erro (trecho, mensagem) VALUES ('ORA-00001', 'Registro já cadastrado.')");
    const QString q = text(finance::errorMessageSql());
    // The parameter named 1 carries the message. A message that contains a known fragment is
    // replaced by that fragment's translation.
    EXPECT_EQ(single(f.connection(), q, {{"1", "ORA-00001: unique constraint violated"}}).toString(),
              "Registro já cadastrado.");
    // An unknown message comes back unchanged, line break included.
    EXPECT_EQ(single(f.connection(), q, {{"1", "no such table: x\nlinha 2"}}).toString(), "no such table: x\nlinha 2");
}

TEST(ErpServerObjects, AccountingInconsistenciesAreWrittenThenCleared) {
    ErpFixture f(false);
    db::Connection& c = f.connection();
    // Gathered by the ERP's accounting; the package state outlives a rolled-back transaction.
    c.StartTransaction();
    run(c, "SELECT tavro_fis.pkg_inconsistencia_contabil.adiciona_inconsistencia(1, '2026-03-02 00:00:00', "
           "'EXT-1', 'EXT', 'D1', 'Conta sem contrapartida') x FROM dual");
    c.Rollback();
    // Recording writes the entry queued before the rollback as one row, keyed 'EXT-1' for company
    // 1.
    run(c, text(finance::recordInconsistenciesSql()));
    EXPECT_EQ(f.count("tavro_fis__inconsistencia_contabilizacao", "chave = 'EXT-1' AND codigo_empresa = 1"), 1);

    // Reset empties the table and also the queue, so recording again writes nothing.
    run(c, text(finance::resetInconsistenciesSql()));
    EXPECT_EQ(f.count("tavro_fis__inconsistencia_contabilizacao"), 0);
    run(c, text(finance::recordInconsistenciesSql()));
    EXPECT_EQ(f.count("tavro_fis__inconsistencia_contabilizacao"), 0);
}
