/*
 * Builds one ERP database per test. The constructor creates the schema in a file inside its own
 * temporary folder, opens a session on it for the given user, optionally loads the fixture rows,
 * and only then lends the connection's raw handle to a db::Database named "Data_Base". The
 * plain-SQLite helpers run straight on that same handle, so rows they write are the rows the
 * engine's queries see. Every failure surfaces as std::runtime_error carrying SQLite's message,
 * and the destructor gives the handle back before the connection goes.
 */
#include "tests/support/erp_fixture.h"

#include "db/connection.h"
#include "db/database.h"
#include "db/erp/demo_data.h"
#include "db/erp/session.h"
#include "db/error.h"

#include <sqlite3.h>

#include <stdexcept>

namespace testsupport {

namespace {

// The fixture's own rows. Dates are stored as the ERP database keeps them (ISO text with
// the time part); keys are far above what the sequences hand out.
constexpr const char* kDataSet = R"sql(
INSERT INTO tavro_fis__empresa (codigo_empresa, razao_social, logotipo) VALUES
  (1,   'Alfa Comercial Ltda', X'89504E470D0A1A0A'),
  (2,   'Alfa Comercial Ltda - Filial Sul', NULL),
  (12,  'Beta Servicos SA', NULL),
  (125, 'Gama Industria SA', NULL),
  (4,   'Delta Sem Parametros Ltda', NULL),
  (5,   'Epsilon Restrita Ltda', NULL);
INSERT INTO tavro_fis__filial (codigo_empresa, codigo_empresa_filial) VALUES (1, 2);
INSERT INTO tavro_fin__parametros (codigo_empresa, bloquear_alteracao_extrato_imp) VALUES
  (1, NULL), (2, 1), (12, 0), (125, 0), (5, 0);
INSERT INTO tavro__usuario_empresa (usuario, codigo_empresa) VALUES
  ('USUARIO_TESTE', 1), ('USUARIO_TESTE', 2), ('USUARIO_TESTE', 12), ('USUARIO_TESTE', 125),
  ('USUARIO_TESTE', 4), ('USUARIO_RESTRITO', 1);
INSERT INTO tavro__usuario_direito (usuario, no_insert, no_update, no_delete) VALUES
  ('USUARIO_RESTRITO', 1, NULL, 1);
INSERT INTO tavro__config_tavro (plano_contas_unificado, nome_sistema) VALUES (1, 'TESTE');

INSERT INTO tavro_fin__banco (codigo_banco, nome) VALUES
  (1, 'BANCO UM'), (237, 'BANCO DOIS'), (748, 'BANCO COOPERATIVO');
INSERT INTO tavro_fin__agencia (sequencial_agencia, codigo_banco, codigo_agencia, digito, nome) VALUES
  (10, 1, '1234', '5', 'AGENCIA CENTRO'),
  (11, 237, '2345', '0', 'AGENCIA NORTE'),
  (12, 748, '0710', NULL, 'AGENCIA SUL');
INSERT INTO tavro_fin__conta_corrente (sequencial_conta_corrente, numero_conta, digito, nome,
    sequencial_agencia, codigo_empresa, ativa, formato_conta_arquivo_ofx, posicao_final_tag_memo_ofx) VALUES
  (100, '12345',  '6',  'CONTA MOVIMENTO',  10, 1, 'S', NULL, NULL),
  (101, '22222',  '2',  'CONTA ANTIGA',     10, 1, 'N', NULL, NULL),
  (102, '98765',  NULL, 'CONTA SEM DIGITO', 11, 1, 'S', 'XXXXCCCCCD', 20),
  (103, '12345',  '7',  'CONTA GEMEA',      11, 1, 'S', NULL, NULL),
  (104, '33333',  '3',  'CONTA FILIAL',     10, 2, 'S', NULL, NULL),
  (105, '123456', '7',  'CONTA COOP',       12, 1, 'S', NULL, NULL);

INSERT INTO tavro_fin__especie_movimento (codigo_especie_movimento, descricao, tipo, compensacao) VALUES
  ('CRE', 'CREDITO', 'C', 0), ('DEB', 'DEBITO', 'D', 0), ('CHE', 'CHEQUE', 'D', 1), ('DEP', 'DEPOSITO', 'C', 1);
INSERT INTO tavro_fin__historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento,
    gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho,
    codigo_empenho, permite_alterar_objeto_custo, codigo_objeto_custo) VALUES
  (10, 'Tarifas bancárias',       'DEB', 1, 0, 1, 1, NULL, 1, NULL),
  (11, 'Pagamento a fornecedor',  'DEB', 1, 0, 0, 1, 5001, 1, 7001),
  (20, 'Depósito',                'CRE', 1, 0, 0, 0, NULL, 0, NULL),
  (21, 'PIX recebido',            'CRE', 0, 1, 0, 0, NULL, 0, 7002),
  (30, 'Estorno sem espécie',     NULL,  0, 0, 0, 0, NULL, 0, NULL);
INSERT INTO tavro_fin__historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco,
    historico_correspondente, forma_busca_hist_bancario, atualiza_extrato,
    codigo_historico_bancario, codigo_historico_bancario_deb) VALUES
  (1, 1, 'DEPOSITO EM DINHEIRO', 0, NULL, 20, NULL),
  (2, 1, 'TARIFA BANCARIA',      0, 1,    NULL, 10),
  (3, 1, 'PIX RECEBIDO',         1, NULL, 21, NULL),
  (4, 1, 'PIX RECEBIDO LOJA',    0, NULL, 20, NULL),
  (5, 1, 'PAGAMENTO',            1, NULL, NULL, 11),
  (6, 1, 'TED ENVIADA',          0, 0,    NULL, 11),
  (7, 1, 'RESGATE APLICACAO',    0, NULL, 10, NULL),
  (8, 1, 'ESTORNO',              0, NULL, NULL, 30),
  (9, 237, 'PAGAMENTO AGUA',     0, NULL, NULL, 11);

INSERT INTO tavro_ger__objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES
  (7001, 'CENTRO ADMINISTRATIVO', 1), (7002, 'CENTRO COMERCIAL', 1), (7003, 'CENTRO DESATIVADO', 0),
  (7004, 'CENTRO LOGISTICO', 1);
INSERT INTO tavro_fis__conta_contabil (codigo_conta_contabil, conta, descricao, codigo_empresa,
    codigo_conta_contabil_pai, possui_centro_custo) VALUES
  (801, 5001, 'FORNECEDORES',          1, NULL, 1),
  (802, 5002, 'DESPESAS BANCARIAS',    1, NULL, 0),
  (805, 5005, 'DESPESAS (SINTETICA)',  1, NULL, 1),
  (806, 5006, 'DESPESAS GERAIS',       1, 805,  1),
  (812, 5012, 'CONTA DA EMPRESA 12',  12, NULL, 1);
INSERT INTO tavro_fis__conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) VALUES
  (801, 7001), (801, 7002), (802, 7002), (806, 7003);
INSERT INTO tavro_ger__empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro,
    permite_movimento_bancario, id_conta_contabil) VALUES
  (5001, 'FORNECEDORES',           1, 1, NULL, 801),
  (5002, 'DESPESAS BANCARIAS',     1, 1, 0,    802),
  (5003, 'EMPENHO INATIVO',        0, 1, 1,    NULL),
  (5004, 'EMPENHO NAO FINANCEIRO', 1, 0, 1,    NULL),
  (5005, 'DESPESAS (SINTETICA)',   1, 1, 1,    805),
  (5006, 'DESPESAS GERAIS',        1, 1, 1,    806),
  (5012, 'CONTA DA EMPRESA 12',    1, 1, 1,    812);
INSERT INTO tavro_ger__empenho_conta (codigo_empenho, codigo_objeto_custo) VALUES
  (5001, 7001), (5001, 7003), (5002, 7002);
INSERT INTO tavro_fin__cliente (codigo_cliente, razao_social) VALUES
  (300, 'CLIENTE UM LTDA'), (301, 'CLIENTE DOIS ME');

INSERT INTO tavro_fin__extrato_bancario (id_extrato_bancario, sequencial_conta_corrente, data_movimento,
    situacao, origem, data_criacao, usuario_criacao, data_conciliacao, usuario_conciliacao) VALUES
  (9001, 100, '2026-03-02 00:00:00', 'A', 'M',  '2026-03-02 08:15:00', 'CRIADOR', NULL, NULL),
  (9002, 100, '2026-03-03 00:00:00', 'C', 'A',  '2026-03-03 09:00:00', 'CRIADOR', '2026-03-04 10:30:00', 'CONCILIADOR'),
  (9003, 100, '2026-03-04 00:00:00', 'D', NULL, '2026-03-04 11:00:00', 'CRIADOR', NULL, NULL),
  (9004, 100, '2026-02-27 00:00:00', 'A', 'M',  '2026-02-27 08:00:00', 'CRIADOR', NULL, NULL),
  (9005, 102, '2026-03-02 00:00:00', 'A', 'M',  '2026-03-02 08:00:00', 'CRIADOR', NULL, NULL);
INSERT INTO tavro_fin__extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario,
    codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho,
    codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado) VALUES
  (9101, 9001, 10, 'D1', 12.34, 'DEB', NULL, NULL, NULL, 'M',  NULL),
  (9102, 9001, 20, 'C1', 100,   'CRE', NULL, NULL, NULL, NULL, 77),
  (9103, 9001, 11, 'D2', 7.66,  'DEB', 5001, 7001, 300,  'A',  NULL),
  (9105, 9001, 10, 'X1', 1,     NULL,  NULL, NULL, NULL, 'M',  NULL),
  (9104, 9002, 21, 'C9', 50,    'CRE', NULL, NULL, NULL, 'A',  NULL),
  (9106, 9004, 20, 'C0', 3,     'CRE', NULL, NULL, NULL, 'M',  NULL),
  (9107, 9005, 20, 'C5', 5,     'CRE', NULL, NULL, NULL, 'M',  NULL);
)sql";

// sqlite3_exec runs every statement of the text in turn, so the whole data set goes in with one
// call. It stops at the first failing statement, and the statements before it stay applied, since
// nothing here wraps them in a transaction.
void execOrThrow(sqlite3* handle, const QString& sql) {
    char* message = nullptr;
    if (sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        // SQLite may leave the message null, hence the fallback. The text is copied before
        // sqlite3_free releases it, and the first 200 characters of the SQL go into the exception
        // to show which text failed.
        const QString text = QString::fromUtf8(message ? message : "unknown error");
        sqlite3_free(message);
        throw std::runtime_error(("fixture SQL failed: " + text + "\n" + sql.left(200)).toStdString());
    }
}

} // namespace

// Order matters: the connection must be open before insertDataSet uses its handle, and the rows
// are in place before the Database adopts the handle. A throw from any step leaves database_
// unset, and the members already built are destroyed without the destructor running.
ErpFixture::ErpFixture(bool withData, const QString& user) {
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    path_ = dir_.filePath(QStringLiteral("erp.db"));
    // The false sits where erp-db's create passes its --demo flag, so the file starts without demo
    // rows; the fixture's rows come only from insertDataSet.
    db::erp::createDatabase(path_, false);
    // In the data set, USUARIO_TESTE reaches five companies, while USUARIO_RESTRITO reaches only
    // company 1 and has insert and delete barred.
    connection_ = db::erp::openErpDatabase(path_, user);
    if (withData)
        insertDataSet();
    // The Database borrows the handle instead of opening its own, so queries on "Data_Base" and
    // the sqlite helpers share one connection.
    database_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    database_->AdoptHandle(connection_.get());
}

// The handle is released while the connection is still open. The explicit resets then destroy the
// Database before the Connection, the same order the members would take by themselves, but made
// visible.
ErpFixture::~ErpFixture() {
    if (database_)
        database_->ReleaseHandle();
    database_.reset();
    connection_.reset();
}

// Six companies, three banks, six accounts, five statements with seven lines, and the history,
// commitment and cost-object rows those lines refer to.
void ErpFixture::insertDataSet() const { execOrThrow(connection_->handle(), QString::fromUtf8(kDataSet)); }

void ErpFixture::sqlite(const QString& sql) const { execOrThrow(connection_->handle(), sql); }

// Only the first statement of the text is prepared and only its first row is read. The stored type
// picks the QVariant type; a NULL column or no row leaves it invalid, which reads as 0 or an empty
// string through toInt or toString.
QVariant ErpFixture::sqliteValue(const QString& sql) const {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(connection_->handle(), text.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(("fixture SQL failed: " + QString::fromUtf8(sqlite3_errmsg(connection_->handle())))
                                     .toStdString());
    QVariant result;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_INTEGER: result = qint64(sqlite3_column_int64(stmt, 0)); break;
        case SQLITE_FLOAT: result = sqlite3_column_double(stmt, 0); break;
        case SQLITE_TEXT:
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            break;
        case SQLITE_BLOB:
            // The blob pointer is taken before its byte count; an empty blob gives an empty array.
            result = QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, 0)), sqlite3_column_bytes(stmt, 0));
            break;
        default: break;
        }
    }
    // A failed prepare has already thrown, so the statement finalized here always came from a
    // successful prepare.
    sqlite3_finalize(stmt);
    return result;
}

// The where text is appended as written, not bound. With the data set,
// count("tavro_fin__extrato_bancario", "sequencial_conta_corrente = 100") returns 4 (statements
// 9001 to 9004); an empty where counts the whole table, 5 rows.
int ErpFixture::count(const QString& table, const QString& where) const {
    QString sql = QStringLiteral("SELECT count(*) FROM ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return sqliteValue(sql).toInt();
}

// A new connection on the same file rather than the fixture's handle, so it acts as a separate
// session; the caller owns it.
std::unique_ptr<db::Connection> ErpFixture::openAnotherSession(const QString& user) const {
    return db::erp::openErpDatabase(path_, user);
}

} // namespace testsupport
