#include "db/erp/schema.h"

#include "db/erp/column_checks.h"
#include "db/sqlite_statement.h"

#include <QString>
#include <string>

namespace db::erp {

namespace {

// Oracle SCHEMA.TABLE lives as schema__table. Declared types follow Oracle (NUMBER, DATE,
// VARCHAR2, CHAR, BLOB) so that the data-access layer can type result columns; the column
// checks added on creation make SQLite keep to them (see column_checks.h).
constexpr const char* kTavro = R"sql(
CREATE TABLE dual (dummy VARCHAR2(1));
INSERT INTO dual VALUES ('X');

CREATE TABLE ora_sequence (
  name         TEXT PRIMARY KEY,
  last_value   INTEGER NOT NULL,
  increment_by INTEGER NOT NULL DEFAULT 1
);
INSERT INTO ora_sequence (name, last_value) VALUES ('tavro_fin__sq_extrato_bancario', 0);
INSERT INTO ora_sequence (name, last_value) VALUES ('tavro_fin__sq_extrato_bancario_item', 0);

-- Connection parameters the host leaves for a plug-in (names '*BDE*...').
CREATE TABLE tavro__tavro_session (
  name    VARCHAR2(100),
  c_value VARCHAR2(4000),
  n_value NUMBER
);
CREATE INDEX tavro__tavro_session_name ON tavro__tavro_session (name);

CREATE TABLE tavro__config_tavro (
  plano_contas_unificado NUMBER(1) DEFAULT 0,
  nome_sistema           VARCHAR2(60)
);

-- Rights of a database user: 1 forbids the action. No row means nothing is forbidden.
CREATE TABLE tavro__usuario_direito (
  usuario   VARCHAR2(30) PRIMARY KEY,
  no_insert NUMBER(1),
  no_update NUMBER(1),
  no_delete NUMBER(1)
);

-- Companies a user may work on. A user without any row here may work on every company.
CREATE TABLE tavro__usuario_empresa (
  usuario        VARCHAR2(30) NOT NULL,
  codigo_empresa NUMBER NOT NULL,
  PRIMARY KEY (usuario, codigo_empresa)
);

-- Friendly texts for technical messages: the first row whose trecho occurs in the message.
CREATE TABLE tavro__mensagem_erro (
  trecho   VARCHAR2(200) PRIMARY KEY,
  mensagem VARCHAR2(2000) NOT NULL
);
)sql";

// Company rows carry an optional logo BLOB. A branch row pairs a head office with one branch, and
// the primary key and the branch index let it be searched from either side. Ledger accounts point
// to their parent through codigo_conta_contabil_pai, which has its own index for walking the tree.
// The allocation table holds each cost object once per account. The inconsistency table has no
// primary key, so identical rows can repeat.
constexpr const char* kTavroFis = R"sql(
CREATE TABLE tavro_fis__empresa (
  codigo_empresa NUMBER PRIMARY KEY,
  razao_social   VARCHAR2(100) NOT NULL,
  nome_fantasia  VARCHAR2(60),
  cnpj           VARCHAR2(14),
  logotipo       BLOB
);

-- codigo_empresa is the head office, codigo_empresa_filial one of its branches.
CREATE TABLE tavro_fis__filial (
  codigo_empresa        NUMBER NOT NULL,
  codigo_empresa_filial NUMBER NOT NULL,
  PRIMARY KEY (codigo_empresa, codigo_empresa_filial)
);
CREATE INDEX tavro_fis__filial_filial ON tavro_fis__filial (codigo_empresa_filial);

-- Chart of accounts; conta is the number a statement line carries in the unified chart.
CREATE TABLE tavro_fis__conta_contabil (
  codigo_conta_contabil     NUMBER PRIMARY KEY,
  conta                     NUMBER NOT NULL,
  descricao                 VARCHAR2(100),
  codigo_empresa            NUMBER NOT NULL,
  codigo_conta_contabil_pai NUMBER,
  possui_centro_custo       NUMBER(1) DEFAULT 0
);
CREATE INDEX tavro_fis__conta_contabil_conta ON tavro_fis__conta_contabil (conta);
CREATE INDEX tavro_fis__conta_contabil_pai ON tavro_fis__conta_contabil (codigo_conta_contabil_pai);

-- Allocation table ("Tabela de Rateio"): cost objects of a ledger account.
CREATE TABLE tavro_fis__conta_contabil_objeto_custo (
  codigo_conta_contabil NUMBER NOT NULL,
  codigo_objeto_custo   NUMBER NOT NULL,
  percentual            NUMBER,
  PRIMARY KEY (codigo_conta_contabil, codigo_objeto_custo)
);

CREATE TABLE tavro_fis__inconsistencia_contabilizacao (
  codigo_empresa NUMBER,
  data           DATE,
  chave          VARCHAR2(100),
  especie        VARCHAR2(30),
  documento      VARCHAR2(60),
  descricao_erro VARCHAR2(4000)
);
)sql";

// Commitments link to a ledger account through id_conta_contabil. empenho_conta lists the cost
// objects a commitment accepts, and its primary key keeps each pair to one row.
constexpr const char* kTavroGer = R"sql(
-- Commitments; in the unified chart codigo_empenho is a ledger account's conta. No company
-- column: the ledger-account queries name codigo_empresa unqualified next to this table.
CREATE TABLE tavro_ger__empenho (
  codigo_empenho             NUMBER PRIMARY KEY,
  descricao                  VARCHAR2(100),
  ativo                      NUMBER(1) DEFAULT 1,
  tipo_empenho_financeiro    NUMBER(1) DEFAULT 1,
  permite_movimento_bancario NUMBER(1),
  id_conta_contabil          NUMBER
);
CREATE INDEX tavro_ger__empenho_conta_contabil ON tavro_ger__empenho (id_conta_contabil);

CREATE TABLE tavro_ger__objeto_custo (
  codigo_objeto_custo NUMBER PRIMARY KEY,
  descricao           VARCHAR2(100),
  ativo               NUMBER(1) DEFAULT 1
);

CREATE TABLE tavro_ger__empenho_conta (
  codigo_empenho      NUMBER NOT NULL,
  codigo_objeto_custo NUMBER NOT NULL,
  PRIMARY KEY (codigo_empenho, codigo_objeto_custo)
);
)sql";

// The three mapping indexes each serve one lookup path, and kPlannerStatistics names them, so
// renaming an index leaves its statistics row pointing at nothing. The creation trigger fires only
// when a creation column is NULL, and it then calls erp_sysdate() and erp_session_user(), so such
// an insert needs a connection that defines both. The demo statements bind both columns and never
// fire it. Lines cascade from their header only on connections with foreign keys enabled.
constexpr const char* kTavroFin = R"sql(
CREATE TABLE tavro_fin__banco (
  codigo_banco NUMBER PRIMARY KEY,
  nome         VARCHAR2(60)
);

-- Agency codes and account numbers are digits kept as typed (leading zeros included).
CREATE TABLE tavro_fin__agencia (
  sequencial_agencia NUMBER PRIMARY KEY,
  codigo_banco       NUMBER NOT NULL,
  codigo_agencia     VARCHAR2(10) NOT NULL,
  digito             VARCHAR2(2),
  nome               VARCHAR2(60)
);
CREATE INDEX tavro_fin__agencia_banco ON tavro_fin__agencia (codigo_banco, codigo_agencia);

CREATE TABLE tavro_fin__conta_corrente (
  sequencial_conta_corrente  NUMBER PRIMARY KEY,
  numero_conta               VARCHAR2(20) NOT NULL,
  digito                     VARCHAR2(2),
  nome                       VARCHAR2(60),
  sequencial_agencia         NUMBER NOT NULL,
  codigo_empresa             NUMBER NOT NULL,
  ativa                      CHAR(1) DEFAULT 'S',
  formato_conta_arquivo_ofx  VARCHAR2(30),
  posicao_final_tag_memo_ofx NUMBER
);
CREATE INDEX tavro_fin__conta_corrente_numero ON tavro_fin__conta_corrente (sequencial_agencia, numero_conta);
CREATE INDEX tavro_fin__conta_corrente_empresa ON tavro_fin__conta_corrente (codigo_empresa, numero_conta);

CREATE TABLE tavro_fin__parametros (
  codigo_empresa                 NUMBER PRIMARY KEY,
  bloquear_alteracao_extrato_imp NUMBER(1)
);

-- Movement kinds; the OFX import looks them up by the first three letters of TRNTYPE.
CREATE TABLE tavro_fin__especie_movimento (
  codigo_especie_movimento VARCHAR2(3) PRIMARY KEY,
  descricao                VARCHAR2(60),
  tipo                     CHAR(1) NOT NULL,
  compensacao              NUMBER(1) DEFAULT 0
);

CREATE TABLE tavro_fin__historico_bancario (
  codigo_historico_bancario    NUMBER PRIMARY KEY,
  descricao                    VARCHAR2(60),
  codigo_especie_movimento     VARCHAR2(3),
  gerar_movimento_bancario     NUMBER(1) DEFAULT 0,
  gera_credito_indefinido      NUMBER(1) DEFAULT 0,
  permite_alterar_especie      NUMBER(1) DEFAULT 0,
  permite_alterar_empenho      NUMBER(1) DEFAULT 0,
  codigo_empenho               NUMBER,
  permite_alterar_objeto_custo NUMBER(1) DEFAULT 0,
  codigo_objeto_custo          NUMBER
);

-- The banks' own descriptions mapped to bank histories (credit and debit side).
CREATE TABLE tavro_fin__historico_conciliacao_extrato (
  id_historico_conciliacao_extrato NUMBER PRIMARY KEY,
  codigo_banco                     NUMBER NOT NULL,
  historico_correspondente         VARCHAR2(100) NOT NULL,
  forma_busca_hist_bancario        NUMBER(1) DEFAULT 0,
  atualiza_extrato                 NUMBER(1),
  codigo_historico_bancario        NUMBER,
  codigo_historico_bancario_deb    NUMBER
);
CREATE INDEX tavro_fin__hist_conc_extrato_banco
  ON tavro_fin__historico_conciliacao_extrato (codigo_banco, historico_correspondente);
CREATE INDEX tavro_fin__hist_conc_extrato_texto
  ON tavro_fin__historico_conciliacao_extrato (historico_correspondente, forma_busca_hist_bancario);
-- The staged-lines query per line: exact texts of the bank by lookup, its prefix texts by range.
CREATE INDEX tavro_fin__hist_conc_extrato_busca
  ON tavro_fin__historico_conciliacao_extrato (codigo_banco, forma_busca_hist_bancario, historico_correspondente);

CREATE TABLE tavro_fin__cliente (
  codigo_cliente NUMBER PRIMARY KEY,
  razao_social   VARCHAR2(100) NOT NULL,
  cnpj_cpf       VARCHAR2(14)
);

CREATE TABLE tavro_fin__extrato_bancario (
  id_extrato_bancario       NUMBER PRIMARY KEY,
  sequencial_conta_corrente NUMBER NOT NULL
    REFERENCES tavro_fin__conta_corrente (sequencial_conta_corrente),
  data_movimento            DATE NOT NULL,
  situacao                  CHAR(1) DEFAULT 'A',
  origem                    CHAR(1),
  data_criacao              DATE,
  usuario_criacao           VARCHAR2(30),
  data_conciliacao          DATE,
  usuario_conciliacao       VARCHAR2(30),
  arquivo_importado         BLOB
);
CREATE INDEX tavro_fin__extrato_bancario_conta
  ON tavro_fin__extrato_bancario (sequencial_conta_corrente, data_movimento);

-- The header fills its creation columns itself; a value given on insert is kept, so that
-- data loaded from elsewhere keeps its own history.
CREATE TRIGGER tavro_fin__extrato_bancario_criacao
AFTER INSERT ON tavro_fin__extrato_bancario
WHEN new.data_criacao IS NULL OR new.usuario_criacao IS NULL
BEGIN
  UPDATE tavro_fin__extrato_bancario
     SET data_criacao    = coalesce(new.data_criacao, erp_sysdate()),
         usuario_criacao = coalesce(new.usuario_criacao, erp_session_user())
   WHERE id_extrato_bancario = new.id_extrato_bancario;
END;

-- Lines go with their statement.
CREATE TABLE tavro_fin__extrato_bancario_item (
  id_extrato_bancario_item  NUMBER PRIMARY KEY,
  id_extrato_bancario       NUMBER NOT NULL
    REFERENCES tavro_fin__extrato_bancario (id_extrato_bancario) ON DELETE CASCADE,
  codigo_historico_bancario NUMBER,
  documento                 VARCHAR2(80),
  valor                     NUMBER,
  codigo_especie_movimento  VARCHAR2(3),
  codigo_empenho            NUMBER,
  codigo_objeto_custo       NUMBER,
  codigo_cliente            NUMBER,
  origem                    CHAR(1),
  id_movimento_gerado       NUMBER
);
CREATE INDEX tavro_fin__extrato_bancario_item_extrato
  ON tavro_fin__extrato_bancario_item (id_extrato_bancario);

-- A line names a history and a movement kind that exist: the statement's lines are read
-- through both, so a line with a code that names nothing would be counted but never shown.
CREATE TRIGGER tavro_fin__extrato_bancario_item_codigos_insert
BEFORE INSERT ON tavro_fin__extrato_bancario_item
BEGIN
  SELECT RAISE(ABORT, 'Histórico Bancário inexistente !')
   WHERE new.codigo_historico_bancario IS NOT NULL
     AND NOT EXISTS (SELECT 1 FROM tavro_fin__historico_bancario h
                      WHERE h.codigo_historico_bancario = new.codigo_historico_bancario);
  SELECT RAISE(ABORT, 'Espécie de Movimento inexistente !')
   WHERE new.codigo_especie_movimento IS NOT NULL
     AND NOT EXISTS (SELECT 1 FROM tavro_fin__especie_movimento e
                      WHERE e.codigo_especie_movimento = new.codigo_especie_movimento);
END;
CREATE TRIGGER tavro_fin__extrato_bancario_item_codigos_update
BEFORE UPDATE OF codigo_historico_bancario, codigo_especie_movimento ON tavro_fin__extrato_bancario_item
BEGIN
  SELECT RAISE(ABORT, 'Histórico Bancário inexistente !')
   WHERE new.codigo_historico_bancario IS NOT NULL
     AND NOT EXISTS (SELECT 1 FROM tavro_fin__historico_bancario h
                      WHERE h.codigo_historico_bancario = new.codigo_historico_bancario);
  SELECT RAISE(ABORT, 'Espécie de Movimento inexistente !')
   WHERE new.codigo_especie_movimento IS NOT NULL
     AND NOT EXISTS (SELECT 1 FROM tavro_fin__especie_movimento e
                      WHERE e.codigo_especie_movimento = new.codigo_especie_movimento);
END;
)sql";

// Planner statistics the ERP carries for the history mapping, whatever its size at the
// moment: a bank holds few mappings per search kind and a text maps once. Without them
// SQLite pairs every staged line with every mapping of its bank; with them it looks exact
// texts up and scans only the bank's prefix mappings (the query stays under a second for
// 10,000 lines against 1,000 mappings, all of one bank).
constexpr const char* kPlannerStatistics = R"sql(
ANALYZE sqlite_schema;
DELETE FROM sqlite_stat1 WHERE tbl = 'tavro_fin__historico_conciliacao_extrato';
INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES
  ('tavro_fin__historico_conciliacao_extrato', 'tavro_fin__hist_conc_extrato_busca', '1000 10 5 1'),
  ('tavro_fin__historico_conciliacao_extrato', 'tavro_fin__hist_conc_extrato_banco', '1000 10 1'),
  ('tavro_fin__historico_conciliacao_extrato', 'tavro_fin__hist_conc_extrato_texto', '1000 1 1');
ANALYZE sqlite_schema;
)sql";

} // namespace

// Expects a database without these tables: the DDL has no IF NOT EXISTS, so a second run fails on
// the first table.
void createSchema(sqlite3* handle) {
    // Opens a savepoint, which starts a transaction when none is open, so the DDL, statistics and
    // version are kept or dropped together.
    execSql(handle, "SAVEPOINT erp_create_schema");
    try {
        // Column checks are added to the DDL text. That text holds non-ASCII trigger messages, so
        // it passes through QString as UTF-8 and back. kTavro also gives dual a single row, so a
        // query FROM dual returns exactly one row, and it seeds both statement sequences at 0.
        for (const char* ddl : {kTavro, kTavroFis, kTavroGer, kTavroFin})
            execSql(handle, withColumnChecks(QString::fromUtf8(ddl)).toUtf8().constData());
        // Each stat1 row gives an estimated row count, then the average rows per distinct prefix
        // of the index columns. For the search index that means 1000 rows, 10 per bank, 5 per bank
        // and search kind, and 1 per full key. The first ANALYZE sqlite_schema makes sure
        // sqlite_stat1 exists; the second makes the planner read the rows just written.
        execSql(handle, kPlannerStatistics);
        // The version is stamped last and inside the savepoint, so kSchemaVersion in the file
        // means every earlier step succeeded; on failure the stamp rolls back with the rest.
        execSql(handle, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    } catch (...) {
        // ROLLBACK TO leaves the savepoint open, so RELEASE follows to end it. The return value is
        // ignored, so the original exception is the one that propagates.
        sqlite3_exec(handle, "ROLLBACK TO erp_create_schema; RELEASE erp_create_schema", nullptr, nullptr, nullptr);
        throw;
    }
    // Releasing the outermost savepoint commits its transaction; inside an outer transaction the
    // work merges into that one instead.
    execSql(handle, "RELEASE erp_create_schema");
}

} // namespace db::erp
