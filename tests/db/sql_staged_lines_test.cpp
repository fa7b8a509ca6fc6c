// The staged-lines query through the engine on a real ERP file: agency and account found
// for each staged line the way Oracle finds them.
#include "db/connection.h"
#include "db/sql/engine.h"
#include "import/staging/staging_sql.h"
#include "tests/support/erp_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using testsupport::ErpFixture;

struct StagedRow {
    QString agencia, sequencialAgencia, sequencialConta, historicoBancario;
};

std::vector<StagedRow> stagedLines(ErpFixture& erp) {
    db::sql::CompiledUnit& unit =
        erp.connection().engine().compile(import::staging::stagedLinesQuery().join(QLatin1Char('\n')));
    sqlite3_stmt* st = unit.statements.front();
    auto text = [&](int c) {
        return sqlite3_column_type(st, c) == SQLITE_NULL
                   ? QStringLiteral("<null>")
                   : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
    };
    std::vector<StagedRow> rows;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) rows.push_back({text(1), text(6), text(7), text(20)});
    sqlite3_reset(st);
    EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(erp.connection().handle());
    return rows;
}

// A staged digit '0' matches an agency without digit and a staged line without digit
// matches an agency whose digit is '0' (NVL's default is text, as the digit column);
// agency codes compare as numbers ('0777' is 777).
TEST(SqlStagedLines, AgencyDigitZeroMatchesAgencyWithoutDigit) {
    ErpFixture erp(false);
    erp.sqlite("INSERT INTO tavro_fin__banco VALUES (1, 'B1');"
               "INSERT INTO tavro_fin__agencia VALUES (10, 1, '1234', NULL, 'sem digito'),"
               " (11, 1, '2345', '0', 'digito zero'), (12, 1, '0777', '5', 'zeros a esquerda');"
               "INSERT INTO tavro_fin__conta_corrente (sequencial_conta_corrente, numero_conta, digito,"
               " sequencial_agencia, codigo_empresa) VALUES (100, '500', NULL, 10, 1), (101, '600', '0', 11, 1),"
               " (102, '700', '1', 12, 1);"
               "INSERT INTO tavro_fin__historico_bancario (codigo_historico_bancario, descricao) VALUES (20, 'c'), (10, 'd');"
               "INSERT INTO tavro_fin__historico_conciliacao_extrato VALUES (1, 1, 'TARIFA', 0, NULL, 20, 10),"
               " (2, 1, 'PIX_', 1, NULL, 20, 10);"
               "INSERT INTO tavro_fin__temp_extrato_bancario (banco, agencia, digito_agencia, conta, digito_conta,"
               " data_lancamento, valor, tipo, historico, numero_documento) VALUES"
               " (1, 1234, '0', 500, '0', '2026-03-02 00:00:00', 1, 'D', 'tarifa', '1'),"
               " (1, 2345, NULL, 600, NULL, '2026-03-03 00:00:00', 2, 'C', 'PIX1 JOAO', '2'),"
               " (1, 777, '5', 700, '1', '2026-03-04 00:00:00', 3, 'C', 'pix', '3');");
    const std::vector<StagedRow> rows = stagedLines(erp);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].agencia, "1234-0");
    EXPECT_EQ(rows[0].sequencialAgencia, "10");
    EXPECT_EQ(rows[0].sequencialConta, "100");
    EXPECT_EQ(rows[0].historicoBancario, "10"); // exact mapping, debit side
    EXPECT_EQ(rows[1].agencia, "2345");
    EXPECT_EQ(rows[1].sequencialAgencia, "11");
    EXPECT_EQ(rows[1].sequencialConta, "101");
    EXPECT_EQ(rows[1].historicoBancario, "20"); // 'PIX_' is a LIKE pattern: '_' takes the '1'
    EXPECT_EQ(rows[2].sequencialAgencia, "12");
    EXPECT_EQ(rows[2].sequencialConta, "102");
    EXPECT_EQ(rows[2].historicoBancario, "<null>"); // 'PIX' has no fourth character for '_'
}

} // namespace
