/*
 * Fills a freshly created schema with the demo's reference data. Five SQL batches run in order:
 * companies and users, banks and accounts, movement kinds, ledger with commitments and customers,
 * then histories. After them the head office's logo is stored and the bank-description mappings
 * are inserted row by row. Later batches and the mappings name codes that earlier batches create.
 * The statement generator draws its histories, kinds, commitments, cost objects and customers from
 * these rows, and the line triggers refuse unknown codes, so this must run before
 * insertDemoStatements.
 */
#include "db/erp/demo_registers.h"

#include "db/erp/demo_logo.h"
#include "db/sqlite_statement.h"

namespace db::erp {

namespace {

// Company 2 is entered as a branch of company 1 and sets bloquear_alteracao_extrato_imp to 1,
// where company 1 has 0. The configuration row sets the unified-chart flag to 1.
constexpr const char* kCompanies = R"sql(
INSERT INTO tavro__config_tavro (plano_contas_unificado, nome_sistema) VALUES (1, 'Tavro ERP');

INSERT INTO tavro_fis__empresa (codigo_empresa, razao_social, nome_fantasia, cnpj) VALUES
  (1, 'Comercial Aurora Ltda', 'Aurora', '11222333000181'),
  (2, 'Aurora Distribuidora Ltda - Filial Sul', 'Aurora Sul', '11222333000262');
INSERT INTO tavro_fis__filial (codigo_empresa, codigo_empresa_filial) VALUES (1, 2);
INSERT INTO tavro_fin__parametros (codigo_empresa, bloquear_alteracao_extrato_imp) VALUES (1, 0), (2, 1);

-- TAVRO works on every company with every right; CONSULTA only looks at the head office.
INSERT INTO tavro__usuario_empresa (usuario, codigo_empresa) VALUES ('TAVRO', 1), ('TAVRO', 2), ('CONSULTA', 1);
INSERT INTO tavro__usuario_direito (usuario, no_insert, no_update, no_delete) VALUES
  ('TAVRO', 0, 0, 0), ('CONSULTA', 1, 1, 1);

INSERT INTO tavro__mensagem_erro (trecho, mensagem) VALUES
  ('FOREIGN KEY constraint failed', 'O registro está ligado a outros registros e não pode ser gravado ou excluído.'),
  ('UNIQUE constraint failed', 'Registro já cadastrado.'),
  ('database is locked', 'O banco de dados está ocupado por outro usuário. Tente novamente.');
)sql";

// Agencies 4 and 6 both belong to bank 341. Account 7 repeats account 1's number and digit under
// another agency, so an account is told apart only together with its agency. Account 6 is the one
// inactive account and account 8 the only one of company 2. Account 9 alone has an OFX account
// format, with memo end position 20, while account 5 sets that position to 0.
constexpr const char* kBanks = R"sql(
INSERT INTO tavro_fin__banco (codigo_banco, nome) VALUES
  (1, 'Banco do Brasil S.A.'),
  (237, 'Banco Bradesco S.A.'),
  (341, 'Itaú Unibanco S.A.'),
  (637, 'Banco Sofisa S.A.'),
  (748, 'Banco Cooperativo Sicredi S.A.');

INSERT INTO tavro_fin__agencia (sequencial_agencia, codigo_banco, codigo_agencia, digito, nome) VALUES
  (1, 1, '1234', '5', 'Centro'),
  (2, 237, '2345', '0', 'Avenida Brasil'),
  (3, 637, '0001', NULL, 'Matriz'),
  (4, 341, '4321', '9', 'Praça da Sé'),
  (5, 748, '0710', NULL, 'Cooperativa Sul'),
  (6, 341, '0432', '1', 'Avenida Paulista');

INSERT INTO tavro_fin__conta_corrente (sequencial_conta_corrente, numero_conta, digito, nome,
    sequencial_agencia, codigo_empresa, ativa, formato_conta_arquivo_ofx, posicao_final_tag_memo_ofx) VALUES
  (1, '12345', '6', 'BB Movimento', 1, 1, 'S', NULL, NULL),
  (2, '67890', '1', 'Bradesco Movimento', 2, 1, 'S', NULL, NULL),
  (3, '98765', NULL, 'Sofisa Cobrança', 3, 1, 'S', NULL, NULL),
  (4, '55555', '5', 'Itaú Movimento', 6, 1, 'S', NULL, NULL),
  (5, '123456', '7', 'Sicredi Movimento', 5, 1, 'S', NULL, 0),
  (6, '22222', '2', 'BB Antiga (encerrada)', 1, 1, 'N', NULL, NULL),
  (7, '12345', '6', 'Itaú Aplicações', 4, 1, 'S', NULL, NULL),
  (8, '33333', '3', 'BB Filial Sul', 1, 2, 'S', NULL, NULL),
  (9, '77777', NULL, 'Itaú Pagamentos', 4, 1, 'S', 'XXXXCCCCCD', 20);
)sql";

// Kind codes are what the OFX import looks up: the first three letters of TRNTYPE, plus
// the codes that manual entry uses.
constexpr const char* kKinds = R"sql(
INSERT INTO tavro_fin__especie_movimento (codigo_especie_movimento, descricao, tipo, compensacao) VALUES
  ('CRE', 'Crédito em conta', 'C', 0),
  ('DEB', 'Débito em conta', 'D', 0),
  ('CHE', 'Cheque emitido', 'D', 1),
  ('CH', 'Cheque depositado', 'C', 1),
  ('DEP', 'Depósito', 'C', 0),
  ('TAR', 'Tarifa bancária', 'D', 0),
  ('PIX', 'PIX recebido', 'C', 0),
  ('TED', 'Transferência enviada', 'D', 0),
  ('INT', 'Juros e rendimentos', 'C', 0),
  ('FEE', 'Tarifa', 'D', 0),
  ('SRV', 'Taxa de serviço', 'D', 0),
  ('PAY', 'Pagamento', 'D', 0),
  ('ATM', 'Saque', 'D', 0),
  ('POS', 'Compra com cartão', 'D', 0),
  ('OTH', 'Outros', 'C', 0),
  ('XFE', 'Transferência', 'D', 0);
)sql";

// Ledger accounts of the unified chart. Commitment codes equal the account numbers, so the
// same rows serve both chart modes. Account 9 has two cost objects (head office), account
// 14 two more (branch); 7 is a synthetic (parent) account.
constexpr const char* kLedger = R"sql(
INSERT INTO tavro_ger__objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES
  (1, 'Administrativo', 1), (2, 'Comercial', 1), (3, 'Logística', 1), (4, 'Projeto encerrado', 0);

INSERT INTO tavro_fis__conta_contabil (codigo_conta_contabil, conta, descricao, codigo_empresa,
    codigo_conta_contabil_pai, possui_centro_custo) VALUES
  (1, 1, 'Ativo', 1, NULL, 0),
  (2, 11, 'Ativo circulante', 1, 1, 0),
  (3, 1101, 'Disponível', 1, 2, 0),
  (4, 110101, 'Bancos conta movimento', 1, 3, 0),
  (5, 3, 'Despesas', 1, NULL, 0),
  (6, 31, 'Despesas operacionais', 1, 5, 0),
  (7, 3101, 'Despesas financeiras', 1, 6, 0),
  (8, 310101, 'Tarifas bancárias', 1, 7, 1),
  (9, 310102, 'Juros pagos', 1, 7, 1),
  (10, 310103, 'Fornecedores diversos', 1, 7, 0),
  (11, 4, 'Receitas', 1, NULL, 0),
  (12, 4101, 'Receitas financeiras', 1, 11, 0),
  (13, 410101, 'Rendimentos de aplicação', 1, 12, 0),
  (14, 310104, 'Despesas da filial', 2, 7, 1),
  (15, 310105, 'Multas contratuais', 1, 7, 0);

INSERT INTO tavro_fis__conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo, percentual) VALUES
  (8, 1, 100), (9, 1, 50), (9, 2, 50), (14, 2, 60), (14, 3, 40);

INSERT INTO tavro_ger__empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro,
    permite_movimento_bancario, id_conta_contabil) VALUES
  (110101, 'Bancos conta movimento', 1, 1, NULL, 4),
  (3101, 'Despesas financeiras', 1, 1, 1, 7),
  (310101, 'Tarifas bancárias', 1, 1, 1, 8),
  (310102, 'Juros pagos', 1, 1, NULL, 9),
  (310103, 'Fornecedores diversos', 1, 1, 1, 10),
  (310104, 'Despesas da filial', 1, 1, 1, 14),
  (310105, 'Multas contratuais', 1, 1, 0, 15),
  (410101, 'Rendimentos de aplicação', 1, 1, 1, 13),
  (900001, 'Empenho desativado', 0, 1, 1, NULL),
  (900002, 'Empenho somente contábil', 1, 0, 1, NULL);

INSERT INTO tavro_ger__empenho_conta (codigo_empenho, codigo_objeto_custo) VALUES
  (310101, 1), (310102, 1), (310102, 2), (310103, 1), (310103, 2), (310103, 3),
  (310104, 2), (310104, 3), (310105, 1);

INSERT INTO tavro_fin__cliente (codigo_cliente, razao_social, cnpj_cpf) VALUES
  (1, 'Mercearia Bom Preço Ltda', '44555666000107'),
  (2, 'Padaria Santa Clara ME', '22333444000150'),
  (3, 'Supermercado Vale Verde S.A.', '33444555000130'),
  (4, 'José Antônio da Silva', '12345678909'),
  (5, 'Restaurante Sabor Caseiro Ltda', '55666777000140'),
  (6, 'Distribuidora Horizonte Ltda', '66777888000120');
)sql";

// Histories: 1x debits, 2x credits, 30 a free one. History 14 carries a commitment that
// forbids bank movements while generating one, so its lines are refused as they stand.
constexpr const char* kHistories = R"sql(
INSERT INTO tavro_fin__historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento,
    gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho,
    codigo_empenho, permite_alterar_objeto_custo, codigo_objeto_custo) VALUES
  (10, 'Tarifas bancárias', 'TAR', 1, 0, 0, 0, 310101, 0, 1),
  (11, 'Pagamento a fornecedor', 'DEB', 1, 0, 0, 1, 310103, 1, NULL),
  (12, 'Transferência enviada', 'TED', 1, 0, 0, 1, NULL, 1, NULL),
  (13, 'Cheque compensado', 'CHE', 1, 0, 0, 1, NULL, 1, NULL),
  (14, 'Multa contratual', 'DEB', 1, 0, 0, 1, 310105, 1, 1),
  (15, 'Juros sobre saldo devedor', 'DEB', 1, 0, 0, 0, 310102, 1, NULL),
  (20, 'Depósito', 'DEP', 1, 0, 0, 0, NULL, 0, NULL),
  (21, 'PIX recebido', 'PIX', 0, 1, 0, 0, NULL, 0, NULL),
  (22, 'Crédito não identificado', 'CRE', 0, 1, 1, 0, NULL, 0, NULL),
  (23, 'Rendimento de aplicação', 'INT', 1, 0, 0, 0, 410101, 0, NULL),
  (24, 'Cheque depositado', 'CH', 1, 0, 0, 0, NULL, 0, NULL),
  (30, 'Lançamento avulso', NULL, 0, 0, 1, 1, NULL, 1, NULL);
)sql";

} // namespace

// The mappings come last because they refer to histories 10, 11, 12, 20 and 21, which the history
// batch inserts.
void insertDemoRegisters(sqlite3* handle) {
    execSql(handle, kCompanies);
    execSql(handle, kBanks);
    execSql(handle, kKinds);
    // Ledger accounts form a tree through their parent code, for example 8 under 7 under 6 under
    // 5. Each account's allocation percentages add up to 100 (9: 50 + 50, 14: 60 + 40).
    // Commitments 900001 (inactive) and 900002 (tipo_empenho_financeiro 0) have no ledger account,
    // and 310105 sets permite_movimento_bancario to 0.
    execSql(handle, kLedger);
    // Histories 21 and 22 generate no bank movement but set gera_credito_indefinido. Histories 22
    // and 30 allow the kind to be changed, and history 30 has no kind at all.
    execSql(handle, kHistories);
    // Only the head office has a logo, so reports show both cases.
    SqliteStatement(handle, "UPDATE tavro_fis__empresa SET logotipo = ?1 WHERE codigo_empresa = 1")
        .bindBlob(1, demoLogoPng())
        .run();

    // The same description mappings for each bank; texts upper case as the import compares them.
    struct Mapping {
        const char* text;
        int formaBusca;
        int atualiza; // -1: NULL
        int credito;  // 0: none
        // Debit-side history; here too 0 means none and is stored as NULL.
        int debito;
    };
    // Six mappings for each of five banks give 30 rows. For example, 'TARIFA BANCARIA' binds
    // update flag 1, no credit history and debit history 10, while 'PIX RECEBIDO' binds NULL, 21
    // and NULL.
    const Mapping mappings[] = {
        {"DEPOSITO EM DINHEIRO", 0, -1, 20, 0},
        {"TARIFA BANCARIA", 0, 1, 0, 10},
        {"PIX RECEBIDO", 1, -1, 21, 0},
        {"PAGAMENTO", 1, -1, 0, 11},
        {"TED ENVIADA", 0, 0, 0, 12},
        {"RESGATE APLICACAO", 0, -1, 10, 0},
    };
    // One prepared insert serves every row. All seven parameters are bound again on each row,
    // either to a value or to NULL, so nothing carries over from the previous mapping.
    SqliteStatement ins(handle,
                        "INSERT INTO tavro_fin__historico_conciliacao_extrato (id_historico_conciliacao_extrato,"
                        " codigo_banco, historico_correspondente, forma_busca_hist_bancario, atualiza_extrato,"
                        " codigo_historico_bancario, codigo_historico_bancario_deb) VALUES (?1,?2,?3,?4,?5,?6,?7)");
    // Ids run on across banks: bank 1 gets 1 to 6, bank 237 gets 7 to 12, and bank 748 ends at 30.
    int id = 0;
    // Every bank from the bank batch gets its own copy of the mappings, since each mapping row
    // carries its bank code.
    for (int bank : {1, 237, 341, 637, 748}) {
        for (const auto& m : mappings) {
            ins.bind(1, ++id).bind(2, bank).bind(3, m.text).bind(4, m.formaBusca);
            // A negative atualiza stores NULL rather than a number; 0 and 1 are stored as given.
            m.atualiza < 0 ? ins.bindNull(5) : ins.bind(5, m.atualiza);
            m.credito ? ins.bind(6, m.credito) : ins.bindNull(6);
            m.debito ? ins.bind(7, m.debito) : ins.bindNull(7);
            ins.run();
        }
    }
}

} // namespace db::erp
