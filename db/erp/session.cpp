/*
 * Prepares a connection as an ERP session. attachSession builds a fresh SessionState from the
 * caller's user and clock providers and registers the server functions with it. It then creates
 * the connection-private TEMP tables, whose script passes through withColumnChecks before running.
 */
#include "db/erp/session.h"

#include "db/erp/column_checks.h"
#include "db/erp/server_objects.h"
#include "db/sqlite_statement.h"

namespace db::erp {

namespace {

// TEMP tables: each connection sees only its own staged lines, inconsistencies and clause
// lists, and writing them takes no lock on the file that other sessions would wait for.
constexpr const char* kSessionTables = R"sql(
CREATE TEMP TABLE IF NOT EXISTS tavro_fin__temp_extrato_bancario (
  banco            NUMBER,
  agencia          NUMBER,
  digito_agencia   VARCHAR2(2),
  conta            NUMBER,
  digito_conta     VARCHAR2(2),
  data_lancamento  DATE,
  valor            NUMBER,
  tipo             CHAR(1),
  historico        VARCHAR2(200),
  numero_documento VARCHAR2(80),
  saldo_inicial    NUMBER,
  total_debito     NUMBER,
  total_credito    NUMBER,
  linha            NUMBER
);
CREATE INDEX IF NOT EXISTS temp.tavro_fin__temp_extrato_bancario_data
  ON tavro_fin__temp_extrato_bancario (data_lancamento, numero_documento);

CREATE TEMP TABLE IF NOT EXISTS tavro_fin__temp_erro_extrato_bancario (
  erro             VARCHAR2(4000),
  solucao          VARCHAR2(4000),
  tipo             CHAR(1),
  historico        VARCHAR2(200),
  numero_documento VARCHAR2(80),
  data_movimento   DATE,
  linha            VARCHAR2(4000)
);
CREATE INDEX IF NOT EXISTS temp.tavro_fin__temp_erro_extrato_bancario_doc
  ON tavro_fin__temp_erro_extrato_bancario (numero_documento, data_movimento);

-- Scratch lists of values handed to later SQL; rows of one key form one list.
CREATE TEMP TABLE IF NOT EXISTS tavro__clausula_in (
  chave    NUMBER NOT NULL,
  numero   NUMBER,
  data     DATE,
  caracter VARCHAR2(4000)
);
CREATE INDEX IF NOT EXISTS temp.tavro__clausula_in_chave ON tavro__clausula_in (chave);
)sql";

} // namespace

void attachSession(sqlite3* handle, SessionEnvironment environment) {
    auto state = std::make_shared<SessionState>();
    state->userName = std::move(environment.userName);
    state->clockOffset = std::move(environment.clockOffset);
    registerServerObjects(handle, std::move(state));
    // Runs after registration. Because every statement uses IF NOT EXISTS, running this on a
    // handle that already has these tables leaves them as they are.
    execSql(handle, withColumnChecks(QString::fromUtf8(kSessionTables)).toUtf8().constData());
}

} // namespace db::erp
