// Every statement text of the session, shared routines, statement windows, window bases and
// lookup dialogs, run as its window runs it against the ERP fixture; each check is the
// answer an Oracle server gives for that text on the fixture's rows.
#include "tests/db/statement_case.h"

#include "db/database.h"

using namespace Qt::StringLiterals;

namespace stmt {
namespace {

// ---- texts that several cases run ---------------------------------------------------------

const QStringList kEmpresaAtual{u"select TAVRO.PKG_TAVRO.Get_Empresa EMPRESA from dual"_s};
const QStringList kSetEmpresa{u"BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(:empresa); END;"_s};

const QStringList kMainTable{
    u"SELECT *"_s,
    u"FROM ("_s,
    u"SELECT ID_EXTRATO_BANCARIO,"_s,
    u"       SEQUENCIAL_CONTA_CORRENTE,"_s,
    u"       DATA_CRIACAO,"_s,
    u"       USUARIO_CRIACAO,"_s,
    u"       DATA_MOVIMENTO,"_s,
    u"       SITUACAO,"_s,
    u"       ORIGEM,"_s,
    u"       DATA_CONCILIACAO,"_s,
    u"       USUARIO_CONCILIACAO,"_s,
    u"       CODIGO_BANCO, NOME_BANCO,"_s,
    u"       CODIGO_AGENCIA, NOME_AGENCIA,"_s,
    u"       NUMERO_CONTA,"_s,
    u"       DIGITO,"_s,
    u"       NOME_CONTA,"_s,
    u"       DESCRICAO_SITUACAO,"_s,
    u"       SUM(LANCAMENTO) LANCAMENTO,"_s,
    u"       SUM(VALOR_DEBITO) VALOR_DEBITO,"_s,
    u"       SUM(VALOR_CREDITO) VALOR_CREDITO ,"_s,
    u"       DECODE(NVL(ORIGEM,'M'), 'M', 'Manual', 'A', 'Automático') DESC_ORIGEM"_s,
    u"  FROM ("_s,
    u"SELECT EX.ID_EXTRATO_BANCARIO,"_s,
    u"       EX.SEQUENCIAL_CONTA_CORRENTE,"_s,
    u"       EX.DATA_CRIACAO,"_s,
    u"       EX.USUARIO_CRIACAO,"_s,
    u"       EX.DATA_MOVIMENTO,"_s,
    u"       EX.SITUACAO,"_s,
    u"       EX.ORIGEM,"_s,
    u"       EX.DATA_CONCILIACAO,"_s,
    u"       EX.USUARIO_CONCILIACAO,"_s,
    u"       DECODE(EX.SITUACAO,'A','Aberto','D','Divergente','C','Conciliado') DESCRICAO_SITUACAO,"_s,
    u"       COUNT(DISTINCT IT.ID_EXTRATO_BANCARIO_ITEM) LANCAMENTO,"_s,
    u"       DECODE(ES.TIPO,'D',SUM(IT.VALOR) ,0) VALOR_DEBITO,"_s,
    u"       DECODE(ES.TIPO,'C',SUM(IT.VALOR) ,0) VALOR_CREDITO,"_s,
    u"       BA.CODIGO_BANCO, BA.NOME NOME_BANCO,"_s,
    u"       AG.CODIGO_AGENCIA, AG.NOME NOME_AGENCIA,"_s,
    u"       CC.NUMERO_CONTA,"_s,
    u"       CC.DIGITO,"_s,
    u"       CC.NOME NOME_CONTA"_s,
    u"  FROM TAVRO_FIN.BANCO BA,"_s,
    u"       TAVRO_FIN.AGENCIA AG,"_s,
    u"       TAVRO_FIN.CONTA_CORRENTE CC,"_s,
    u"       TAVRO_FIN.ESPECIE_MOVIMENTO ES,"_s,
    u"       TAVRO_FIN.EXTRATO_BANCARIO_ITEM IT,"_s,
    u"       TAVRO_FIN.EXTRATO_BANCARIO EX"_s,
    u" WHERE BA.CODIGO_BANCO              = AG.CODIGO_BANCO"_s,
    u"   AND AG.SEQUENCIAL_AGENCIA        = CC.SEQUENCIAL_AGENCIA"_s,
    u"   AND CC.SEQUENCIAL_CONTA_CORRENTE = EX.SEQUENCIAL_CONTA_CORRENTE"_s,
    u"   AND ES.CODIGO_ESPECIE_MOVIMENTO (+) = IT.CODIGO_ESPECIE_MOVIMENTO"_s,
    u"   AND EX.ID_EXTRATO_BANCARIO       = IT.ID_EXTRATO_BANCARIO (+)"_s,
    u"   AND EX.DATA_MOVIMENTO        BETWEEN :DATA_INICIAL AND :DATA_FINAL"_s,
    u"   AND EX.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"_s,
    u" GROUP BY EX.ID_EXTRATO_BANCARIO,"_s,
    u"          EX.SEQUENCIAL_CONTA_CORRENTE,"_s,
    u"          EX.DATA_CRIACAO,"_s,
    u"          EX.USUARIO_CRIACAO,"_s,
    u"          EX.DATA_MOVIMENTO,"_s,
    u"          EX.SITUACAO,"_s,
    u"          EX.ORIGEM,"_s,
    u"          EX.DATA_CONCILIACAO,"_s,
    u"          EX.USUARIO_CONCILIACAO,"_s,
    u"          ES.TIPO,"_s,
    u"          BA.CODIGO_BANCO, BA.NOME,"_s,
    u"          AG.CODIGO_AGENCIA, AG.NOME,"_s,
    u"          CC.NUMERO_CONTA,"_s,
    u"          CC.DIGITO,"_s,
    u"          CC.NOME"_s,
    u")"_s,
    u"GROUP BY ID_EXTRATO_BANCARIO,"_s,
    u"       SEQUENCIAL_CONTA_CORRENTE,"_s,
    u"       DATA_CRIACAO,"_s,
    u"       USUARIO_CRIACAO,"_s,
    u"       DATA_MOVIMENTO,"_s,
    u"       SITUACAO,"_s,
    u"       ORIGEM,"_s,
    u"       DATA_CONCILIACAO,"_s,
    u"       USUARIO_CONCILIACAO,"_s,
    u"       CODIGO_BANCO, NOME_BANCO,"_s,
    u"       CODIGO_AGENCIA, NOME_AGENCIA,"_s,
    u"       NUMERO_CONTA,"_s,
    u"       DIGITO,"_s,
    u"       NOME_CONTA,"_s,
    u"       DESCRICAO_SITUACAO"_s,
    u"ORDER BY DATA_MOVIMENTO       "_s,
    u")"_s};

const QStringList kQItem{
    u"SELECT /*PRG #6420*/ *"_s,
    u"  FROM("_s,
    u"        SELECT I.ID_EXTRATO_BANCARIO_ITEM,"_s,
    u"               I.ID_EXTRATO_BANCARIO,"_s,
    u"               I.CODIGO_HISTORICO_BANCARIO,"_s,
    u"               I.DOCUMENTO,"_s,
    u"               I.VALOR,"_s,
    u"               I.ID_MOVIMENTO_GERADO,"_s,
    u"               I.CODIGO_ESPECIE_MOVIMENTO,"_s,
    u"               I.CODIGO_OBJETO_CUSTO,"_s,
    u"               I.CODIGO_EMPENHO,"_s,
    u"               H.DESCRICAO,"_s,
    u"               EM.COMPENSACAO,"_s,
    u"               NVL(I.ORIGEM,'M') ORIGEM,"_s,
    u"               DECODE(NVL(I.ORIGEM,'M'), 'M', 'Manual', 'A', 'Automático') DESC_ORIGEM,"_s,
    u"               I.CODIGO_CLIENTE"_s,
    u"          FROM TAVRO_FIN.HISTORICO_BANCARIO H,"_s,
    u"               TAVRO_FIN.ESPECIE_MOVIMENTO EM,"_s,
    u"               TAVRO_FIN.EXTRATO_BANCARIO_ITEM I"_s,
    u"         WHERE H.CODIGO_HISTORICO_BANCARIO = I.CODIGO_HISTORICO_BANCARIO"_s,
    u"           AND EM.CODIGO_ESPECIE_MOVIMENTO = I.CODIGO_ESPECIE_MOVIMENTO"_s,
    u"           AND I.ID_EXTRATO_BANCARIO       = :ID_EXTRATO_BANCARIO"_s,
    u"           /*FILTRO*/"_s,
    u"        ORDER BY I.ID_EXTRATO_BANCARIO_ITEM"_s,
    u"      )"_s};

const QStringList kDireitos{
    u"SELECT NVL(tavro.pkg_tavro.get_NO_INSERT,0) NO_INSERT, NVL(tavro.pkg_tavro.get_NO_UPDATE,0) NO_UPDATE, NVL(tavro.pkg_tavro.get_NO_DELETE,0) NO_DELETE from DUAL"_s};

// The caller's statement as the grid lookup dialog wraps it before any search or sort.
QStringList lookup(const QString& callerStatement, const QStringList& where = {}, const QStringList& order = {}) {
    QStringList s{u"SELECT * FROM ("_s, callerStatement, u")"_s, u"/* Clausula WHERE */"_s};
    s << where << u"/* Clausula ORDER BY */"_s << order;
    return s;
}

const QString kPesquisaConta = u"SELECT NUMERO_CONTA \"Número Conta\",  c.nome \"Nome\", a.nome \"Agência\", C.SEQUENCIAL_CONTA_CORRENTE \"ID\"    FROM TAVRO_FIN.CONTA_CORRENTE c, TAVRO_FIN.AGENCIA a  WHERE c.sequencial_agencia = a.sequencial_agencia    AND c.ativa              = 'S'   AND c.codigo_empresa     = "_s;
const QString kPesquisaHistorico = u"SELECT /*PRG #6420*/ Codigo_Historico_Bancario \"Código\", Descricao \"Descrição\"   FROM TAVRO_FIN.HISTORICO_BANCARIO "_s;
const QString kPesquisaEspecie = u"SELECT /*PRG #6420*/ Codigo_Especie_Movimento \"Código\", Tipo \"D/C\"   FROM TAVRO_FIN.ESPECIE_MOVIMENTO "_s;
const QString kPesquisaEmpenho = u" SELECT X.* FROM(  Select /*PRG #6420*/ e.codigo_empenho \"Código\", e.descricao \"Descrição\"   from TAVRO_GER.EMPENHO e  where e.ativo = 1    And e.tipo_empenho_financeiro = 1 )X "_s;
const QString kPesquisaCliente = u" SELECT /*PRG # 6359*/ c.razao_social \"Razão Social\",         c.codigo_cliente \"Código\"    FROM tavro_fin.cliente c "_s;
const QString kObjetoSemEmpenho = u"Select /*PRG #6420*/ O.codigo_objeto_custo \"Código\", O.descricao \"Descrição\"   from TAVRO_GER.OBJETO_CUSTO O  where O.Ativo = 1 "_s;
const QString kObjetoUnificado = u"Select /*PRG #6420*/ O.codigo_objeto_custo \"Código\", O.descricao \"Descrição\"   from tavro_ger.Objeto_custo O   where O.Ativo = 1 "_s;
const QString kObjetoEmpenho = u"Select /*PRG #6420*/ O.codigo_objeto_custo \"Código\", O.descricao \"Descrição\"   from tavro_ger.Objeto_custo O, tavro_ger.empenho_conta E  where O.Ativo = 1    and O.codigo_objeto_custo = E.codigo_objeto_custo    and E.codigo_empenho      = "_s;

// Restriction of the ledger-account lookup in the unified chart, for one company.
QString restricaoContaContabil(const QString& empresa) {
    return u"         ,tavro_fis.conta_contabil cc "_s + u"    WHERE x.\"Código\" = cc.conta "_s +
           u"      AND ((cc.codigo_empresa = "_s + empresa + u") OR "_s +
           u"           (       codigo_empresa IN (SELECT e.codigo_empresa "_s +
           u"                                        FROM tavro_fis.filial e "_s +
           u"                                       WHERE e.codigo_empresa_filial = "_s + empresa + u"))) "_s +
           u"      AND tavro_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) = 0 "_s;
}

// Restriction of the cost-object lookup to one ledger account's allocation table.
QString restricaoObjetoConta(const QString& conta, const QString& empenho) {
    return u"   AND exists (select 1 from tavro_fis.conta_contabil_objeto_custo co, tavro_fis.conta_contabil cc,tavro_ger.empenho E "_s +
           u"                where co.codigo_objeto_custo   = O.codigo_objeto_custo "_s +
           u"                  and e.codigo_empenho         = cc.conta "_s +
           u"                  and co.codigo_conta_contabil = cc.codigo_conta_contabil "_s +
           u"                  and co.codigo_conta_contabil = "_s + conta +
           u"                  and E.Codigo_Empenho         = "_s + empenho + u") "_s;
}

std::vector<double> column(db::Query& q, const char* name) {
    std::vector<double> out;
    for (const Row& r : rowsOf(q))
        out.push_back(r.at(QString::fromUtf8(name).toUpper()).toDouble());
    return out;
}
using Nums = std::vector<double>;

void sessionRows(ErpFixture& f) {
    f.sqlite(u"INSERT INTO tavro__tavro_session (name, c_value, n_value) VALUES "
             "('*BDE*LANGUAGE', '3', 2), ('*BDE*DEFAULT COMPANY', '1', 1), ('*bde*MINUSCULO', 'x', 0), "
             "('X*BDE*Y', 'x', 3), ('*BDE*PATH*BDE*', 'p', 5), ('OUTRO', 'o', 4)"_s);
}

void setEmpresa(ErpFixture& f, double empresa) {
    db::Params p(f.connection().ParamNames(kSetEmpresa.join(u'\n')));
    p.ParamByName(u"empresa"_s).AsFloat(empresa);
    f.connection().Execute(kSetEmpresa.join(u'\n'), p);
}

// ---- the cases ------------------------------------------------------------------------------

std::vector<Case> cases() {
    std::vector<Case> c;

    // Session parameters left by the host (entry point DBSync).
    c.push_back({"ParametrosSessao_Select",
                 {u"select * from tavro.tavro_session where name like '*BDE*%' order by n_value"_s}, {}, Run::Open, sessionRows,
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 3u) << "asterisks are literal and LIKE is case-sensitive";
                     EXPECT_EQ(txt(rows[0].at(u"NAME"_s)), u"*BDE*DEFAULT COMPANY"_s);
                     EXPECT_EQ(txt(rows[1].at(u"NAME"_s)), u"*BDE*LANGUAGE"_s);
                     EXPECT_EQ(txt(rows[2].at(u"NAME"_s)), u"*BDE*PATH*BDE*"_s);
                     EXPECT_EQ(txt(rows[1].at(u"C_VALUE"_s)), u"3"_s);
                 }});
    c.push_back({"ParametrosSessao_Delete",
                 {u"delete tavro.tavro_session where name like '*BDE*%'"_s}, {}, Run::Exec, sessionRows,
                 [](ErpFixture& f, db::Query& q) {
                     EXPECT_EQ(q.RowsAffected(), 3);
                     EXPECT_EQ(f.count(u"tavro__tavro_session"_s), 3);
                     EXPECT_EQ(f.count(u"tavro__tavro_session"_s, u"substr(name, 1, 5) = '*BDE*'"_s), 0);
                 }});

    // Shared routines.
    c.push_back({"DataHoraServidor", {u"SELECT SYSDATE \"Data\" FROM DUAL"_s}, {}, Run::Open, nullptr,
                 [](ErpFixture& f, db::Query& q) {
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_EQ(q.Fields(0)->FieldName(), u"Data"_s);
                     EXPECT_EQ(q.Fields(0)->DataType(), db::ftDateTime);
                     EXPECT_LE(std::abs(q.FieldByName(u"Data"_s)->AsDateTime().secsTo(QDateTime::currentDateTime())), 5);
                     f.connection().setClockOffsetSeconds(4 * 3600);
                     q.Close();
                     q.Open();
                     EXPECT_NEAR(double(QDateTime::currentDateTime().secsTo(q.FieldByName(u"Data"_s)->AsDateTime())),
                                 4 * 3600.0, 5.0);
                 }});
    c.push_back({"SetEmpresa", kSetEmpresa, {F("empresa", 125)}, Run::Exec, nullptr,
                 [](ErpFixture&, db::Query&) {
                     const auto rows = select(kEmpresaAtual);
                     ASSERT_EQ(rows.size(), 1u);
                     expectRow(rows[0], {{"EMPRESA", 125}});
                 }});
    c.push_back({"SetNlsParameters", {u"BEGIN TAVRO.SET_NLS_PARAMETERS; END;"_s}, {}, Run::Exec, nullptr, nullptr});
    c.push_back({"EmpresaAtual", kEmpresaAtual, {}, Run::Open, [](ErpFixture& f) { setEmpresa(f, 2); },
                 [](ErpFixture&, db::Query& q) {
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_EQ(q.FieldByName(u"EMPRESA"_s)->AsInteger(), 2);
                 }});
    c.push_back({"UsuarioBanco", {u"select user \"USER\" from dual"_s}, {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_EQ(q.FieldByName(u"USER"_s)->AsString(), u"USUARIO_TESTE"_s);
                 }});
    c.push_back({"NomeRazaoEmpresa", {u"select RAZAO_SOCIAL NOME from TAVRO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"_s}, {F("empresa", 1)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_EQ(q.FieldByName(u"NOME"_s)->AsString(), u"Alfa Comercial Ltda"_s);
                     q.Close();
                     q.ParamByName(u"empresa"_s).AsFloat(999);
                     q.Open();
                     EXPECT_TRUE(q.IsEmpty());
                 }});
    c.push_back({"LogotipoEmpresa",
                 {u"SELECT LOGOTIPO FROM TAVRO_FIS.EMPRESA"_s, u" WHERE CODIGO_EMPRESA = TAVRO.PKG_TAVRO.GET_EMPRESA"_s},
                 {}, Run::Open, [](ErpFixture& f) { setEmpresa(f, 1); },
                 [](ErpFixture& f, db::Query& q) {
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_EQ(q.Fields(0)->DataType(), db::ftBlob);
                     EXPECT_EQ(q.FieldByName(u"LOGOTIPO"_s)->AsBlob(), QByteArray::fromHex("89504E470D0A1A0A"));
                     setEmpresa(f, 2);
                     q.Close();
                     q.Open();
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_TRUE(q.FieldByName(u"LOGOTIPO"_s)->IsNull());
                 }});
    c.push_back({"ProximoSequencial",
                 {u"SELECT TAVRO_FIN.SQ_EXTRATO_BANCARIO.NEXTVAL SEQUENCIAL FROM DUAL"_s}, {}, Run::Open, nullptr,
                 [](ErpFixture& f, db::Query& q) {
                     ASSERT_EQ(q.RecordCount(), 1);
                     const double first = q.FieldByName(u"SEQUENCIAL"_s)->AsFloat();
                     q.Close();
                     q.Open();
                     const double second = q.FieldByName(u"SEQUENCIAL"_s)->AsFloat();
                     EXPECT_EQ(second, first + 1);
                     f.connection().StartTransaction();
                     q.Close();
                     q.Open();
                     const double inTransaction = q.FieldByName(u"SEQUENCIAL"_s)->AsFloat();
                     f.connection().Rollback();
                     q.Close();
                     q.Open();
                     EXPECT_GT(q.FieldByName(u"SEQUENCIAL"_s)->AsFloat(), inTransaction)
                         << "a rolled back next value is never handed out again";
                 }});
    c.push_back({"ProximoSequencial_Item",
                 {u"SELECT TAVRO_FIN.SQ_EXTRATO_BANCARIO_ITEM.NEXTVAL SEQUENCIAL FROM DUAL"_s}, {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_GT(q.FieldByName(u"SEQUENCIAL"_s)->AsFloat(), 0);
                 }});
    c.push_back({"ProximoSequencial_Inexistente",
                 {u"SELECT TAVRO_FIN.SQ_NAO_EXISTE.NEXTVAL SEQUENCIAL FROM DUAL"_s}, {}, Run::Open, nullptr, nullptr,
                 fx::kUsuario, "sequence TAVRO_FIN.SQ_NAO_EXISTE does not exist"});
    c.push_back({"BuscaCampo_ContaPorNumero",
                 {u"SELECT SEQUENCIAL_CONTA_CORRENTE FROM TAVRO_FIN.CONTA_CORRENTE WHERE NUMERO_CONTA = :1"_s,
                  u"AND (codigo_empresa = '1')"_s},
                 {S("1", u"98765"_s)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "SEQUENCIAL_CONTA_CORRENTE"), Nums{102}); }});
    c.push_back({"BuscaCampo_DescricaoHistorico",
                 {u"SELECT DESCRICAO FROM TAVRO_FIN.HISTORICO_BANCARIO WHERE CODIGO_HISTORICO_BANCARIO = :1"_s},
                 {S("1", u"20"_s)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_EQ(q.Fields(0)->AsString(), u"Depósito"_s);
                 }});
    c.push_back({"BuscaCampo_PermiteMovimento",
                 {u"SELECT permite_movimento_bancario FROM tavro_ger.empenho WHERE codigo_empenho = :1"_s},
                 {S("1", u"5002"_s)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_FALSE(q.Fields(0)->IsNull());
                     EXPECT_EQ(q.Fields(0)->AsInteger(), 0);
                     q.Close();
                     q.ParamByName(u"1"_s).AsString(u"5001"_s);
                     q.Open();
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_TRUE(q.Fields(0)->IsNull());
                 }});
    c.push_back({"ValorConfig", {u"SELECT plano_contas_unificado FROM TAVRO.CONFIG_TAVRO"_s}, {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_EQ(q.Fields(0)->AsInteger(), 1);
                 }});
    c.push_back({"InsereClausulaIn_Numero",
                 {u"INSERT INTO TAVRO.CLAUSULA_IN ( CHAVE , "_s, u"NUMERO ) "_s, u"VALUES ( :CHAVE , :DADOS )"_s},
                 {I("CHAVE", 3), S("DADOS", u"42"_s)}, Run::Exec, nullptr,
                 [](ErpFixture& f, db::Query&) {
                     EXPECT_EQ(f.count(u"tavro__clausula_in"_s, u"chave = 3 AND numero = 42 AND data IS NULL"_s), 1);
                 }});
    // The date travels as text in the session's date format (dd/mm/yyyy).
    c.push_back({"InsereClausulaIn_Data",
                 {u"INSERT INTO TAVRO.CLAUSULA_IN ( CHAVE , "_s, u"DATA )"_s, u"VALUES ( :CHAVE , :DADOS )"_s},
                 {I("CHAVE", 4), S("DADOS", u"05/12/2026"_s)}, Run::Exec, nullptr,
                 [](ErpFixture& f, db::Query&) {
                     EXPECT_EQ(f.sqliteValue(u"SELECT data FROM tavro__clausula_in WHERE chave = 4"_s).toString(),
                               u"2026-12-05 00:00:00"_s);
                 }});
    c.push_back({"InsereClausulaIn_Caracter",
                 {u"INSERT INTO TAVRO.CLAUSULA_IN ( CHAVE , "_s, u"CARACTER ) "_s, u"VALUES ( :CHAVE , :DADOS )"_s},
                 {I("CHAVE", 7), S("DADOS", u"05/12/2026"_s)}, Run::Exec, nullptr,
                 [](ErpFixture& f, db::Query&) {
                     EXPECT_EQ(f.sqliteValue(u"SELECT caracter FROM tavro__clausula_in WHERE chave = 7"_s).toString(),
                               u"05/12/2026"_s);
                 }});
    c.push_back({"ExcluiClausulaIn", {u"DELETE TAVRO.CLAUSULA_IN WHERE CHAVE = :Chave"_s}, {I("Chave", 7)}, Run::Exec,
                 [](ErpFixture& f) {
                     f.sqlite(u"INSERT INTO tavro__clausula_in (chave, caracter) VALUES (7, 'a'), (7, 'b'), (8, 'c')"_s);
                 },
                 [](ErpFixture& f, db::Query&) {
                     EXPECT_EQ(f.count(u"tavro__clausula_in"_s, u"chave = 7"_s), 0);
                     EXPECT_EQ(f.count(u"tavro__clausula_in"_s, u"chave = 8"_s), 1);
                 }});

    // Error window.
    c.push_back({"F_Erro_MensagemErro", {u"select tavro.pkg_erro.mensagem_erro(:1) mensagem from dual"_s}, {S("1", u"ORA-00001: unique constraint violated"_s)},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_TRUE(q.FieldByName(u"mensagem"_s)->AsString().contains(u"ORA-00001: unique constraint violated"_s));
                 }});
    c.push_back({"F_Erro_GravaInconsistencia",
                 {u"BEGIN  TAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"_s}, {}, Run::Exec,
                 [](ErpFixture& f) {
                     f.sqlite(u"SELECT tavro_fis__pkg_inconsistencia_contabil__adiciona_inconsistencia("
                              "1, '2026-03-02 00:00:00', 'K1', 'ESP', 'DOC1', 'CTB_ONLINE: conta sem saldo')"_s);
                 },
                 [](ErpFixture& f, db::Query&) {
                     EXPECT_EQ(f.count(u"tavro_fis__inconsistencia_contabilizacao"_s, u"documento = 'DOC1'"_s), 1);
                 }});
    c.push_back({"F_Erro_ZeraInconsistencia",
                 {u"BEGIN  TAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE TAVRO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"_s},
                 {}, Run::Exec,
                 [](ErpFixture& f) {
                     f.sqlite(u"SELECT tavro_fis__pkg_inconsistencia_contabil__adiciona_inconsistencia("
                              "1, '2026-03-02 00:00:00', 'K1', 'ESP', 'DOC1', 'erro')"_s);
                     f.sqlite(u"INSERT INTO tavro_fis__inconsistencia_contabilizacao (codigo_empresa, documento) VALUES (1, 'X')"_s);
                 },
                 [](ErpFixture& f, db::Query&) {
                     EXPECT_EQ(f.count(u"tavro_fis__inconsistencia_contabilizacao"_s), 0);
                     db::Query grava;
                     grava.SQL() = QStringList{u"BEGIN  TAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"_s};
                     grava.ExecSQL();
                     EXPECT_EQ(f.count(u"tavro_fis__inconsistencia_contabilizacao"_s), 0) << "the package forgot them";
                 }});
    c.push_back({"Q_Inconsistencia", {u"select i.*,"_s,
                  u" substr(i.descricao_erro, 1, 250) descricao"_s,
                  u" from tavro_fis.inconsistencia_contabilizacao i"_s,
                  u"order by i.data,"_s,
                  u" i.especie"_s,
                  u" "_s}, {}, Run::Open,
                 [](ErpFixture& f) {
                     f.sqlite(u"INSERT INTO tavro_fis__inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, "
                              "documento, descricao_erro) VALUES "
                              "(1, '2026-03-05 00:00:00', 'K2', 'B', 'D2', printf('%.300c', 'x')), "
                              "(1, '2026-03-01 00:00:00', 'K1', 'Z', 'D1', 'curta'), "
                              "(1, '2026-03-05 00:00:00', 'K3', 'A', 'D3', 'outra')"_s);
                 },
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 3u);
                     expectRow(rows[0], {{"ESPECIE", u"Z"_s}, {"DATA", when(2026, 3, 1)}, {"DESCRICAO", u"curta"_s}});
                     expectRow(rows[1], {{"ESPECIE", u"A"_s}});
                     expectRow(rows[2], {{"ESPECIE", u"B"_s}, {"DESCRICAO", QString(250, u'x')},
                                         {"DESCRICAO_ERRO", QString(300, u'x')}});
                     EXPECT_EQ(q.FieldByName(u"DATA"_s)->DataType(), db::ftDateTime);
                 }});

    // Statement store: the list window's update object and shared queries.
    c.push_back({"UPD_MainTable_Insert", {u"insert into TAVRO_FIN.EXTRATO_BANCARIO"_s,
                  u"  (ID_EXTRATO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, "_s,
                  u"   DATA_MOVIMENTO, SITUACAO, ORIGEM, DATA_CONCILIACAO, "_s,
                  u"USUARIO_CONCILIACAO)"_s,
                  u"values"_s,
                  u"  (:ID_EXTRATO_BANCARIO, :SEQUENCIAL_CONTA_CORRENTE, "_s,
                  u"   TRUNC(:DATA_MOVIMENTO), :SITUACAO, :ORIGEM, :DATA_CONCILIACAO, "_s,
                  u":USUARIO_CONCILIACAO)"_s},
                 {F("ID_EXTRATO_BANCARIO", 5001), F("SEQUENCIAL_CONTA_CORRENTE", 100),
                  DT("DATA_MOVIMENTO", when(2026, 3, 10, 15, 45, 12)), S("SITUACAO", u"A"_s), S("ORIGEM", u"M"_s),
                  Null("DATA_CONCILIACAO", db::ftDateTime), Null("USUARIO_CONCILIACAO", db::ftString)},
                 Run::Exec, nullptr,
                 [](ErpFixture& f, db::Query&) {
                     const QString where = u"id_extrato_bancario = 5001"_s;
                     EXPECT_EQ(f.sqliteValue(u"SELECT data_movimento FROM tavro_fin__extrato_bancario WHERE "_s + where).toString(),
                               u"2026-03-10 00:00:00"_s) << "the movement date is stored truncated";
                     EXPECT_EQ(f.sqliteValue(u"SELECT usuario_criacao FROM tavro_fin__extrato_bancario WHERE "_s + where).toString(),
                               u"USUARIO_TESTE"_s);
                     EXPECT_FALSE(f.sqliteValue(u"SELECT data_criacao FROM tavro_fin__extrato_bancario WHERE "_s + where).isNull());
                     EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario"_s, where + u" AND data_conciliacao IS NULL AND situacao = 'A'"_s), 1);
                 }});
    c.push_back({"UPD_MainTable_Modify", {u"update TAVRO_FIN.EXTRATO_BANCARIO"_s,
                  u"set"_s,
                  u"  SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE,"_s,
                  u"  SITUACAO = :SITUACAO,"_s,
                  u"  ORIGEM = :ORIGEM,"_s,
                  u"  DATA_CONCILIACAO = :DATA_CONCILIACAO,"_s,
                  u"  USUARIO_CONCILIACAO = :USUARIO_CONCILIACAO"_s,
                  u"where"_s,
                  u"  ID_EXTRATO_BANCARIO = :OLD_ID_EXTRATO_BANCARIO"_s},
                 {F("SEQUENCIAL_CONTA_CORRENTE", 100), S("SITUACAO", u"D"_s), S("ORIGEM", QString()),
                  Null("DATA_CONCILIACAO", db::ftDateTime), S("USUARIO_CONCILIACAO", QString()),
                  F("OLD_ID_EXTRATO_BANCARIO", 9001)},
                 Run::Exec, nullptr,
                 [](ErpFixture& f, db::Query& q) {
                     EXPECT_EQ(q.RowsAffected(), 1);
                     EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario"_s,
                                       u"id_extrato_bancario = 9001 AND situacao = 'D' AND origem IS NULL "
                                       "AND data_movimento = '2026-03-02 00:00:00'"_s), 1)
                         << "an empty origin is stored as NULL, the date is untouched";
                 }});
    c.push_back({"UPD_MainTable_Delete", {u"delete from TAVRO_FIN.EXTRATO_BANCARIO"_s,
                  u"where"_s,
                  u"  ID_EXTRATO_BANCARIO = :OLD_ID_EXTRATO_BANCARIO"_s}, {F("OLD_ID_EXTRATO_BANCARIO", 9003)}, Run::Exec, nullptr,
                 [](ErpFixture& f, db::Query&) {
                     EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario"_s, u"id_extrato_bancario = 9003"_s), 0);
                     EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario"_s), 4);
                 }});
    c.push_back({"Q_Empresa", {u"select * from("_s,
                  u"    select empresa.codigo_empresa,"_s,
                  u"     '('||to_char(empresa.codigo_empresa,'09')||') '||empresa.razao_social razao_social,"_s,
                  u"     nvl(parametros.bloquear_alteracao_extrato_imp,0) bloquear_alteracao_extrato_imp"_s,
                  u"      from tavro_fis.empresa,"_s,
                  u"           tavro_fin.parametros"_s,
                  u"     where parametros.codigo_empresa = empresa.codigo_empresa"_s,
                  u"       and tavro.permissao_empresa(empresa.codigo_empresa) = 1"_s,
                  u")order by razao_social"_s}, {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 4u) << "only companies with finance parameters and permission";
                     expectRow(rows[0], {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", u"( 01) Alfa Comercial Ltda"_s},
                                         {"BLOQUEAR_ALTERACAO_EXTRATO_IMP", 0}}, "company 1");
                     expectRow(rows[1], {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", u"( 02) Alfa Comercial Ltda - Filial Sul"_s},
                                         {"BLOQUEAR_ALTERACAO_EXTRATO_IMP", 1}}, "company 2");
                     expectRow(rows[2], {{"CODIGO_EMPRESA", 12}, {"RAZAO_SOCIAL", u"( 12) Beta Servicos SA"_s}}, "company 12");
                     expectRow(rows[3], {{"CODIGO_EMPRESA", 125}, {"RAZAO_SOCIAL", u"(###) Gama Industria SA"_s}}, "company 125");
                 }});
    c.push_back({"Q_Empresa_UsuarioRestrito", {u"select * from("_s,
                  u"    select empresa.codigo_empresa,"_s,
                  u"     '('||to_char(empresa.codigo_empresa,'09')||') '||empresa.razao_social razao_social,"_s,
                  u"     nvl(parametros.bloquear_alteracao_extrato_imp,0) bloquear_alteracao_extrato_imp"_s,
                  u"      from tavro_fis.empresa,"_s,
                  u"           tavro_fin.parametros"_s,
                  u"     where parametros.codigo_empresa = empresa.codigo_empresa"_s,
                  u"       and tavro.permissao_empresa(empresa.codigo_empresa) = 1"_s,
                  u")order by razao_social"_s}, {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 1u);
                     expectRow(rows[0], {{"CODIGO_EMPRESA", 1}});
                 },
                 fx::kUsuarioRestrito});
    c.push_back({"Q_Conta", {u"select C.sequencial_conta_corrente,"_s,
                  u"       C.numero_conta,"_s,
                  u"       C.nome nome_conta,"_s,
                  u"       C.numero_conta||decode(c.digito,null,'','-'||c.digito)contadigito,"_s,
                  u"       B.codigo_banco,"_s,
                  u"       B.nome nome_banco,"_s,
                  u"       A.codigo_agencia,"_s,
                  u"       A.nome nome_agencia,"_s,
                  u"       A.sequencial_agencia"_s,
                  u"from tavro_fin.conta_corrente C,"_s,
                  u"     tavro_fin.agencia A,"_s,
                  u"     tavro_fin.banco B"_s,
                  u"where C.sequencial_conta_corrente = :sequencial_conta_corrente"_s,
                  u"  and A.sequencial_agencia = C.sequencial_agencia"_s,
                  u"  and B.codigo_banco       = A.codigo_banco"_s,
                  u"  and C.ativa              = 'S'"_s}, {F("sequencial_conta_corrente", 100)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 1u);
                     expectRow(rows[0], {{"sequencial_conta_corrente", 100}, {"numero_conta", u"12345"_s},
                                         {"nome_conta", u"CONTA MOVIMENTO"_s}, {"contadigito", u"12345-6"_s},
                                         {"codigo_banco", 1}, {"nome_banco", u"BANCO UM"_s}, {"codigo_agencia", u"1234"_s},
                                         {"nome_agencia", u"AGENCIA CENTRO"_s}, {"sequencial_agencia", 10}});
                 }});
    c.push_back({"Q_Conta_SemDigito", {u"select C.sequencial_conta_corrente,"_s,
                  u"       C.numero_conta,"_s,
                  u"       C.nome nome_conta,"_s,
                  u"       C.numero_conta||decode(c.digito,null,'','-'||c.digito)contadigito,"_s,
                  u"       B.codigo_banco,"_s,
                  u"       B.nome nome_banco,"_s,
                  u"       A.codigo_agencia,"_s,
                  u"       A.nome nome_agencia,"_s,
                  u"       A.sequencial_agencia"_s,
                  u"from tavro_fin.conta_corrente C,"_s,
                  u"     tavro_fin.agencia A,"_s,
                  u"     tavro_fin.banco B"_s,
                  u"where C.sequencial_conta_corrente = :sequencial_conta_corrente"_s,
                  u"  and A.sequencial_agencia = C.sequencial_agencia"_s,
                  u"  and B.codigo_banco       = A.codigo_banco"_s,
                  u"  and C.ativa              = 'S'"_s}, {F("sequencial_conta_corrente", 102)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 1u);
                     expectRow(rows[0], {{"contadigito", u"98765"_s}, {"codigo_banco", 237}});
                 }});
    c.push_back({"Q_Conta_Inativa", {u"select C.sequencial_conta_corrente,"_s,
                  u"       C.numero_conta,"_s,
                  u"       C.nome nome_conta,"_s,
                  u"       C.numero_conta||decode(c.digito,null,'','-'||c.digito)contadigito,"_s,
                  u"       B.codigo_banco,"_s,
                  u"       B.nome nome_banco,"_s,
                  u"       A.codigo_agencia,"_s,
                  u"       A.nome nome_agencia,"_s,
                  u"       A.sequencial_agencia"_s,
                  u"from tavro_fin.conta_corrente C,"_s,
                  u"     tavro_fin.agencia A,"_s,
                  u"     tavro_fin.banco B"_s,
                  u"where C.sequencial_conta_corrente = :sequencial_conta_corrente"_s,
                  u"  and A.sequencial_agencia = C.sequencial_agencia"_s,
                  u"  and B.codigo_banco       = A.codigo_banco"_s,
                  u"  and C.ativa              = 'S'"_s}, {F("sequencial_conta_corrente", 101)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_TRUE(q.IsEmpty()); }});

    // Statement list window.
    c.push_back({"MainTable_ListaExtratos", kMainTable,
                 {D("DATA_INICIAL", 2026, 3, 2), D("DATA_FINAL", 2026, 3, 4), F("SEQUENCIAL_CONTA_CORRENTE", 100)},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 3u) << "period inclusive at both ends, one account";
                     expectRow(rows[0], {{"ID_EXTRATO_BANCARIO", 9001}, {"DATA_MOVIMENTO", when(2026, 3, 2)},
                                         {"LANCAMENTO", 4}, {"VALOR_DEBITO", 20.0}, {"VALOR_CREDITO", 100.0},
                                         {"DESCRICAO_SITUACAO", u"Aberto"_s}, {"DESC_ORIGEM", u"Manual"_s},
                                         {"SITUACAO", u"A"_s}, {"ORIGEM", u"M"_s},
                                         {"CODIGO_BANCO", 1}, {"NOME_BANCO", u"BANCO UM"_s}, {"CODIGO_AGENCIA", u"1234"_s},
                                         {"NOME_AGENCIA", u"AGENCIA CENTRO"_s}, {"NUMERO_CONTA", u"12345"_s},
                                         {"DIGITO", u"6"_s}, {"NOME_CONTA", u"CONTA MOVIMENTO"_s},
                                         {"DATA_CRIACAO", when(2026, 3, 2, 8, 15)}, {"USUARIO_CRIACAO", u"CRIADOR"_s},
                                         {"DATA_CONCILIACAO", QVariant()}, {"SEQUENCIAL_CONTA_CORRENTE", 100}},
                               "lines of two kinds and one without a kind");
                     expectRow(rows[1], {{"ID_EXTRATO_BANCARIO", 9002}, {"LANCAMENTO", 1}, {"VALOR_DEBITO", 0},
                                         {"VALOR_CREDITO", 50.0}, {"DESCRICAO_SITUACAO", u"Conciliado"_s},
                                         {"DESC_ORIGEM", u"Automático"_s},
                                         {"DATA_CONCILIACAO", when(2026, 3, 4, 10, 30)},
                                         {"USUARIO_CONCILIACAO", u"CONCILIADOR"_s}}, "conciliated");
                     expectRow(rows[2], {{"ID_EXTRATO_BANCARIO", 9003}, {"LANCAMENTO", 0}, {"VALOR_DEBITO", 0},
                                         {"VALOR_CREDITO", 0}, {"DESCRICAO_SITUACAO", u"Divergente"_s},
                                         {"ORIGEM", QVariant()}, {"DESC_ORIGEM", u"Manual"_s}},
                               "header without lines, empty origin");
                     EXPECT_EQ(q.FieldByName(u"DATA_MOVIMENTO"_s)->DataType(), db::ftDateTime);
                     EXPECT_EQ(q.FieldByName(u"DATA_CRIACAO"_s)->DataType(), db::ftDateTime);
                     EXPECT_EQ(q.FieldByName(u"VALOR_DEBITO"_s)->DataType(), db::ftFloat);
                     EXPECT_EQ(q.FieldByName(u"DESCRICAO_SITUACAO"_s)->DataType(), db::ftString);
                 }});
    c.push_back({"MainTable_PeriodoInvertido", kMainTable,
                 {D("DATA_INICIAL", 2026, 3, 4), D("DATA_FINAL", 2026, 3, 2), F("SEQUENCIAL_CONTA_CORRENTE", 100)},
                 Run::Open, nullptr, [](ErpFixture&, db::Query& q) { EXPECT_TRUE(q.IsEmpty()); }});
    c.push_back({"MainTable_CliqueTitulo", kMainTable + QStringList{u"/* Clausula WHERE */"_s, u"/* Clausula ORDER BY */"_s,
                                                                       u"ORDER BY \"DESCRICAO_SITUACAO\""_s},
                 {D("DATA_INICIAL", 2026, 2, 1), D("DATA_FINAL", 2026, 3, 31), F("SEQUENCIAL_CONTA_CORRENTE", 100)},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     QStringList order;
                     for (const Row& r : rowsOf(q))
                         order << txt(r.at(u"DESCRICAO_SITUACAO"_s));
                     EXPECT_EQ(order, (QStringList{u"Aberto"_s, u"Aberto"_s, u"Conciliado"_s, u"Divergente"_s}));
                 }});
    c.push_back({"MainTable_CliqueTituloCxGrid",
                 kMainTable + QStringList{u"/* Clausula WHERE */"_s, u"/* Clausula ORDER BY */"_s,
                                          u"ORDER BY \"VALOR_CREDITO\" DESC"_s},
                 {D("DATA_INICIAL", 2026, 3, 1), D("DATA_FINAL", 2026, 3, 31), F("SEQUENCIAL_CONTA_CORRENTE", 100)},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "ID_EXTRATO_BANCARIO"), (Nums{9001, 9002, 9003})); }});
    // Filter builder: two conditions, a date range and a case-sensitive pattern.
    c.push_back({"FiltroGlobal2_EntreDatas",
                 kMainTable + QStringList{u"/* Clausula WHERE */"_s, u"WHERE "_s,
                                          u"  \"DATA_MOVIMENTO\" BETWEEN TO_DATE('03/03/2026', 'DD-MM-YYYY') AND TO_DATE('04/03/2026', 'DD-MM-YYYY')"_s,
                                          u"AND  \"DESCRICAO_SITUACAO\" LIKE '%o%'"_s},
                 {D("DATA_INICIAL", 2026, 2, 1), D("DATA_FINAL", 2026, 3, 31), F("SEQUENCIAL_CONTA_CORRENTE", 100)},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "ID_EXTRATO_BANCARIO"), (Nums{9002})); }});
    c.push_back({"FiltroGlobal2_DentroNulo",
                 kMainTable + QStringList{u"/* Clausula WHERE */"_s, u"WHERE "_s, u"  \"LANCAMENTO\" IN (0,4)"_s,
                                          u"OR  \"DATA_CONCILIACAO\" IS NULL "_s, u"/* Clausula ORDER BY */"_s,
                                          u"ORDER BY \"DATA_MOVIMENTO\""_s},
                 {D("DATA_INICIAL", 2026, 3, 1), D("DATA_FINAL", 2026, 3, 31), F("SEQUENCIAL_CONTA_CORRENTE", 100)},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "ID_EXTRATO_BANCARIO"), (Nums{9001, 9003})); }});
    c.push_back({"FiltroGlobal2_Verificacao",
                 kMainTable + QStringList{u"/* Clausula WHERE */"_s, u"WHERE "_s, u"  \"NOME_CONTA\" = 'D''AGUA'"_s,
                                          u"AND 1 = 0"_s},
                 {D("DATA_INICIAL", 2026, 3, 1), D("DATA_FINAL", 2026, 3, 31), F("SEQUENCIAL_CONTA_CORRENTE", 100)},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     EXPECT_TRUE(q.IsEmpty());
                     EXPECT_NE(q.FindField(u"VALOR_CREDITO"_s), nullptr);
                 }});
    c.push_back({"Q_ExtratoBancario_Lista", {u"select /*prg #6420*/ ext.*"_s,
                  u"  from("_s,
                  u"        select i.id_extrato_bancario_item,"_s,
                  u"               i.id_extrato_bancario,"_s,
                  u"               i.codigo_historico_bancario,"_s,
                  u"               h.descricao descricao_hist_bancario,"_s,
                  u"               i.documento,"_s,
                  u"               i.valor,"_s,
                  u"               i.id_movimento_gerado,"_s,
                  u"               i.codigo_especie_movimento,"_s,
                  u"               i.codigo_objeto_custo,"_s,
                  u"               o.descricao descricao_objetocusto,"_s,
                  u"               i.codigo_empenho,"_s,
                  u"               e.descricao descricao_empenho,"_s,
                  u"               em.compensacao"_s,
                  u"          from tavro_ger.empenho               e,"_s,
                  u"               tavro_ger.objeto_custo          o, "_s,
                  u"               tavro_fin.historico_bancario    h,"_s,
                  u"               tavro_fin.especie_movimento     em,"_s,
                  u"               tavro_fin.extrato_bancario_item i"_s,
                  u"         where e.codigo_empenho(+)            = i.codigo_empenho"_s,
                  u"           and o.codigo_objeto_custo(+)       = i.codigo_objeto_custo"_s,
                  u"           and h.codigo_historico_bancario(+) = i.codigo_historico_bancario"_s,
                  u"           and em.codigo_especie_movimento    = i.codigo_especie_movimento"_s,
                  u"           and i.id_extrato_bancario          = :id_extrato_bancario"_s,
                  u"        order by i.id_extrato_bancario,"_s,
                  u"                 i.id_extrato_bancario_item"_s,
                  u"      ) ext"_s}, {F("id_extrato_bancario", 9001)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 3u) << "a line without a movement kind is not listed";
                     expectRow(rows[0], {{"id_extrato_bancario_item", 9101}, {"codigo_historico_bancario", 10},
                                         {"descricao_hist_bancario", u"Tarifas bancárias"_s}, {"documento", u"D1"_s},
                                         {"valor", 12.34}, {"codigo_empenho", QVariant()}, {"descricao_empenho", QVariant()},
                                         {"descricao_objetocusto", QVariant()}, {"compensacao", 0}});
                     expectRow(rows[1], {{"id_extrato_bancario_item", 9102}, {"id_movimento_gerado", 77}, {"valor", 100}});
                     expectRow(rows[2], {{"id_extrato_bancario_item", 9103}, {"codigo_empenho", 5001},
                                         {"descricao_empenho", u"FORNECEDORES"_s}, {"codigo_objeto_custo", 7001},
                                         {"descricao_objetocusto", u"CENTRO ADMINISTRATIVO"_s},
                                         {"codigo_especie_movimento", u"DEB"_s}});
                 }});
    c.push_back({"Q_ExtratoBancario_Lista_SemExtrato", {u"select /*prg #6420*/ ext.*"_s,
                  u"  from("_s,
                  u"        select i.id_extrato_bancario_item,"_s,
                  u"               i.id_extrato_bancario,"_s,
                  u"               i.codigo_historico_bancario,"_s,
                  u"               h.descricao descricao_hist_bancario,"_s,
                  u"               i.documento,"_s,
                  u"               i.valor,"_s,
                  u"               i.id_movimento_gerado,"_s,
                  u"               i.codigo_especie_movimento,"_s,
                  u"               i.codigo_objeto_custo,"_s,
                  u"               o.descricao descricao_objetocusto,"_s,
                  u"               i.codigo_empenho,"_s,
                  u"               e.descricao descricao_empenho,"_s,
                  u"               em.compensacao"_s,
                  u"          from tavro_ger.empenho               e,"_s,
                  u"               tavro_ger.objeto_custo          o, "_s,
                  u"               tavro_fin.historico_bancario    h,"_s,
                  u"               tavro_fin.especie_movimento     em,"_s,
                  u"               tavro_fin.extrato_bancario_item i"_s,
                  u"         where e.codigo_empenho(+)            = i.codigo_empenho"_s,
                  u"           and o.codigo_objeto_custo(+)       = i.codigo_objeto_custo"_s,
                  u"           and h.codigo_historico_bancario(+) = i.codigo_historico_bancario"_s,
                  u"           and em.codigo_especie_movimento    = i.codigo_especie_movimento"_s,
                  u"           and i.id_extrato_bancario          = :id_extrato_bancario"_s,
                  u"        order by i.id_extrato_bancario,"_s,
                  u"                 i.id_extrato_bancario_item"_s,
                  u"      ) ext"_s}, {F("id_extrato_bancario", 0)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_TRUE(q.IsEmpty()); }});
    c.push_back({"Edit_ContaExit_ContaDuplicada", {u"SELECT COUNT(1) QTDE                "_s,
                  u"  FROM TAVRO_FIN.CONTA_CORRENTE C,                "_s,
                  u"       TAVRO_FIN.AGENCIA A                        "_s,
                  u" WHERE C.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA"_s,
                  u"   AND C.NUMERO_CONTA       IN (:CONTA)           "_s,
                  u"   AND C.CODIGO_EMPRESA = :CODIGO_EMPRESA"_s},
                 {S("CONTA", u"12345"_s), F("CODIGO_EMPRESA", 1)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     EXPECT_EQ(column(q, "QTDE"), (Nums{2}));
                     q.Close();
                     q.ParamByName(u"CONTA"_s).AsString(u"22222"_s);
                     q.Open();
                     EXPECT_EQ(column(q, "QTDE"), (Nums{1})) << "inactive accounts are counted too";
                     q.Close();
                     q.ParamByName(u"CODIGO_EMPRESA"_s).AsFloat(2);
                     q.Open();
                     EXPECT_EQ(column(q, "QTDE"), (Nums{0}));
                 }});
    c.push_back({"b_ContaClick", lookup(kPesquisaConta + u"1"_s), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     EXPECT_EQ(fieldNames(q), (QStringList{u"Número Conta"_s, u"Nome"_s, u"Agência"_s, u"ID"_s}));
                     std::vector<double> ids;
                     for (const Row& r : rowsOf(q))
                         ids.push_back(r.at(u"ID"_s).toDouble());
                     std::sort(ids.begin(), ids.end());
                     EXPECT_EQ(ids, (Nums{100, 102, 103, 105})) << "active accounts of company 1";
                 }});
    c.push_back({"b_ContaClick_ContaDuplicada",
                 lookup(kPesquisaConta + u"1 AND c.numero_conta = '12345'"_s, {}, {u"ORDER BY \"ID\""_s}), {},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "ID"), (Nums{100, 103})); }});
    // Undo import: the block commits everything pending on the connection; the transaction
    // stays marked open and a later rollback undoes only what came after the block.
    c.push_back({"B_ImportarClick_DesfazerImportacao", {u" begin "_s,
                  u"   tavro_fin.pkg_extrato_bancario.exclui_extrato_bancario(:id_extrato_bancario);"_s,
                  u"   commit; "_s,
                  u" end; "_s}, {F("id_extrato_bancario", 9001)}, Run::Exec,
                 [](ErpFixture& f) {
                     f.connection().StartTransaction();
                     f.sqlite(u"INSERT INTO tavro__clausula_in (chave, caracter) VALUES (90, 'antes')"_s);
                 },
                 [](ErpFixture& f, db::Query&) {
                     EXPECT_TRUE(f.connection().InTransaction());
                     db::Query after;
                     after.SQL() = QStringList{u"INSERT INTO TAVRO.CLAUSULA_IN ( CHAVE , "_s, u"CARACTER ) "_s,
                                               u"VALUES ( :CHAVE , :DADOS )"_s};
                     after.ParamByName(u"CHAVE"_s).AsInteger(91);
                     after.ParamByName(u"DADOS"_s).AsString(u"depois"_s);
                     after.ExecSQL();
                     f.connection().Rollback();
                     EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario"_s, u"id_extrato_bancario = 9001"_s), 0);
                     EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario_item"_s, u"id_extrato_bancario = 9001"_s), 0);
                     EXPECT_EQ(f.count(u"tavro__clausula_in"_s, u"chave = 90"_s), 1) << "committed by the block";
                     EXPECT_EQ(f.count(u"tavro__clausula_in"_s, u"chave = 91"_s), 0) << "undone by the rollback";
                 }});
    c.push_back({"B_DesfazerConciliacaoClick", {u"begin  "_s,
                  u"  tavro_fin.pkg_extrato_bancario_item.desfazer_conciliacao(:id_extrato_bancario); "_s,
                  u"end;  "_s}, {F("id_extrato_bancario", 9002)}, Run::Exec,
                 [](ErpFixture& f) { f.connection().StartTransaction(); },
                 [](ErpFixture& f, db::Query&) {
                     f.connection().Commit();
                     EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario"_s, u"id_extrato_bancario = 9002 AND situacao = 'C'"_s), 0);
                     EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario"_s, u"id_extrato_bancario = 9002"_s), 1);
                 }});

    // Statement detail editor.
    c.push_back({"Q_Item", kQItem, {F("ID_EXTRATO_BANCARIO", 9001)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 3u);
                     expectRow(rows[0], {{"ID_EXTRATO_BANCARIO_ITEM", 9101}, {"DESCRICAO", u"Tarifas bancárias"_s},
                                         {"ORIGEM", u"M"_s}, {"DESC_ORIGEM", u"Manual"_s}, {"COMPENSACAO", 0},
                                         {"VALOR", 12.34}, {"CODIGO_CLIENTE", QVariant()}});
                     expectRow(rows[1], {{"ID_EXTRATO_BANCARIO_ITEM", 9102}, {"ORIGEM", u"M"_s},
                                         {"DESC_ORIGEM", u"Manual"_s}}, "empty origin reads as manual");
                     expectRow(rows[2], {{"ID_EXTRATO_BANCARIO_ITEM", 9103}, {"ORIGEM", u"A"_s},
                                         {"DESC_ORIGEM", u"Automático"_s}, {"CODIGO_CLIENTE", 300},
                                         {"CODIGO_EMPENHO", 5001}, {"CODIGO_OBJETO_CUSTO", 7001}});
                     EXPECT_EQ(q.FieldByName(u"VALOR"_s)->DataType(), db::ftFloat);
                 }});
    c.push_back({"Upd_Item_Insert", {u"insert into /*PRG #6420*/ TAVRO_FIN.EXTRATO_BANCARIO_ITEM"_s,
                  u"  (ID_EXTRATO_BANCARIO_ITEM,"_s,
                  u"   ID_EXTRATO_BANCARIO,"_s,
                  u"   CODIGO_HISTORICO_BANCARIO,"_s,
                  u"   DOCUMENTO,"_s,
                  u"   VALOR,"_s,
                  u"   CODIGO_ESPECIE_MOVIMENTO,"_s,
                  u"   CODIGO_EMPENHO,"_s,
                  u"   CODIGO_OBJETO_CUSTO,"_s,
                  u"   CODIGO_CLIENTE)"_s,
                  u"values"_s,
                  u"  (:ID_EXTRATO_BANCARIO_ITEM,"_s,
                  u"   :ID_EXTRATO_BANCARIO,"_s,
                  u"   :CODIGO_HISTORICO_BANCARIO,"_s,
                  u"   :DOCUMENTO,"_s,
                  u"   round(:VALOR,2),"_s,
                  u"   :CODIGO_ESPECIE_MOVIMENTO,"_s,
                  u"   :CODIGO_EMPENHO,"_s,
                  u"   :CODIGO_OBJETO_CUSTO,"_s,
                  u"   :CODIGO_CLIENTE)"_s},
                 {F("ID_EXTRATO_BANCARIO_ITEM", 5101), F("ID_EXTRATO_BANCARIO", 9003), F("CODIGO_HISTORICO_BANCARIO", 10),
                  S("DOCUMENTO", u"N1"_s), F("VALOR", 1234.5678), S("CODIGO_ESPECIE_MOVIMENTO", u"DEB"_s),
                  Null("CODIGO_EMPENHO", db::ftFloat), Null("CODIGO_OBJETO_CUSTO", db::ftFloat),
                  Null("CODIGO_CLIENTE", db::ftFloat)},
                 Run::Exec, nullptr,
                 [](ErpFixture& f, db::Query&) {
                     EXPECT_DOUBLE_EQ(f.sqliteValue(u"SELECT valor FROM tavro_fin__extrato_bancario_item "
                                                    "WHERE id_extrato_bancario_item = 5101"_s).toDouble(), 1234.57);
                     const auto rows = select(kQItem, {F("ID_EXTRATO_BANCARIO", 9003)});
                     ASSERT_EQ(rows.size(), 1u);
                     expectRow(rows[0], {{"ORIGEM", u"M"_s}, {"DESC_ORIGEM", u"Manual"_s}, {"CODIGO_EMPENHO", QVariant()}});
                 }});
    c.push_back({"Upd_Item_Insert_ArredondaMetade", {u"insert into /*PRG #6420*/ TAVRO_FIN.EXTRATO_BANCARIO_ITEM"_s,
                  u"  (ID_EXTRATO_BANCARIO_ITEM,"_s,
                  u"   ID_EXTRATO_BANCARIO,"_s,
                  u"   CODIGO_HISTORICO_BANCARIO,"_s,
                  u"   DOCUMENTO,"_s,
                  u"   VALOR,"_s,
                  u"   CODIGO_ESPECIE_MOVIMENTO,"_s,
                  u"   CODIGO_EMPENHO,"_s,
                  u"   CODIGO_OBJETO_CUSTO,"_s,
                  u"   CODIGO_CLIENTE)"_s,
                  u"values"_s,
                  u"  (:ID_EXTRATO_BANCARIO_ITEM,"_s,
                  u"   :ID_EXTRATO_BANCARIO,"_s,
                  u"   :CODIGO_HISTORICO_BANCARIO,"_s,
                  u"   :DOCUMENTO,"_s,
                  u"   round(:VALOR,2),"_s,
                  u"   :CODIGO_ESPECIE_MOVIMENTO,"_s,
                  u"   :CODIGO_EMPENHO,"_s,
                  u"   :CODIGO_OBJETO_CUSTO,"_s,
                  u"   :CODIGO_CLIENTE)"_s},
                 {F("ID_EXTRATO_BANCARIO_ITEM", 5102), F("ID_EXTRATO_BANCARIO", 9003), F("CODIGO_HISTORICO_BANCARIO", 10),
                  S("DOCUMENTO", u"N2"_s), F("VALOR", 0.125), S("CODIGO_ESPECIE_MOVIMENTO", u"DEB"_s),
                  Null("CODIGO_EMPENHO", db::ftFloat), Null("CODIGO_OBJETO_CUSTO", db::ftFloat),
                  Null("CODIGO_CLIENTE", db::ftFloat)},
                 Run::Exec, nullptr,
                 [](ErpFixture& f, db::Query&) {
                     EXPECT_DOUBLE_EQ(f.sqliteValue(u"SELECT valor FROM tavro_fin__extrato_bancario_item "
                                                    "WHERE id_extrato_bancario_item = 5102"_s).toDouble(), 0.13)
                         << "ROUND takes halves away from zero";
                 }});
    c.push_back({"Upd_Item_Update", {u"update /*PRG #6420*/ TAVRO_FIN.EXTRATO_BANCARIO_ITEM"_s,
                  u"set"_s,
                  u"  CODIGO_HISTORICO_BANCARIO = :CODIGO_HISTORICO_BANCARIO,"_s,
                  u"  DOCUMENTO = :DOCUMENTO,"_s,
                  u"  VALOR = round(:VALOR,2),"_s,
                  u"  CODIGO_ESPECIE_MOVIMENTO = :CODIGO_ESPECIE_MOVIMENTO,"_s,
                  u"  CODIGO_EMPENHO = :CODIGO_EMPENHO,"_s,
                  u"  CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO ,"_s,
                  u"  CODIGO_CLIENTE = :CODIGO_CLIENTE"_s,
                  u"where"_s,
                  u"  ID_EXTRATO_BANCARIO_ITEM = :OLD_ID_EXTRATO_BANCARIO_ITEM and"_s,
                  u"  ID_EXTRATO_BANCARIO = :OLD_ID_EXTRATO_BANCARIO"_s},
                 {F("CODIGO_HISTORICO_BANCARIO", 11), S("DOCUMENTO", u"D1X"_s), F("VALOR", 99.999),
                  S("CODIGO_ESPECIE_MOVIMENTO", u"DEB"_s), F("CODIGO_EMPENHO", 5001), F("CODIGO_OBJETO_CUSTO", 7001),
                  F("CODIGO_CLIENTE", 301), F("OLD_ID_EXTRATO_BANCARIO_ITEM", 9101), F("OLD_ID_EXTRATO_BANCARIO", 9001)},
                 Run::Exec, nullptr,
                 [](ErpFixture& f, db::Query& q) {
                     EXPECT_EQ(q.RowsAffected(), 1);
                     EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario_item"_s,
                                       u"id_extrato_bancario_item = 9101 AND codigo_historico_bancario = 11 AND documento = 'D1X' "
                                       "AND valor = 100 AND codigo_empenho = 5001 AND codigo_objeto_custo = 7001 "
                                       "AND codigo_cliente = 301 AND origem = 'M'"_s), 1);
                 }});
    c.push_back({"Upd_Item_Delete", {u"delete from /*PRG #6420*/ TAVRO_FIN.EXTRATO_BANCARIO_ITEM"_s,
                  u"where"_s,
                  u"  ID_EXTRATO_BANCARIO_ITEM = :OLD_ID_EXTRATO_BANCARIO_ITEM and"_s,
                  u"  ID_EXTRATO_BANCARIO = :OLD_ID_EXTRATO_BANCARIO"_s},
                 {F("OLD_ID_EXTRATO_BANCARIO_ITEM", 9101), F("OLD_ID_EXTRATO_BANCARIO", 9001)}, Run::Exec, nullptr,
                 [](ErpFixture& f, db::Query&) {
                     EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario_item"_s, u"id_extrato_bancario = 9001"_s), 3);
                     EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario_item"_s, u"id_extrato_bancario_item = 9101"_s), 0);
                 }});
    c.push_back({"Q_Verifica", {u"SELECT /*PRG #6420*/"_s,
                  u"       gerar_movimento_bancario,"_s,
                  u"       gera_credito_indefinido,"_s,
                  u"       permite_alterar_especie, "_s,
                  u"       codigo_especie_movimento,"_s,
                  u"       permite_alterar_empenho,"_s,
                  u"       codigo_empenho,"_s,
                  u"       permite_alterar_objeto_custo,"_s,
                  u"       codigo_objeto_custo,"_s,
                  u"       descricao"_s,
                  u"  FROM tavro_fin.historico_bancario"_s,
                  u" WHERE codigo_historico_bancario = :codigo_historico_bancario"_s}, {F("codigo_historico_bancario", 11)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 1u);
                     expectRow(rows[0], {{"gerar_movimento_bancario", 1}, {"gera_credito_indefinido", 0},
                                         {"permite_alterar_especie", 0}, {"codigo_especie_movimento", u"DEB"_s},
                                         {"permite_alterar_empenho", 1}, {"codigo_empenho", 5001},
                                         {"permite_alterar_objeto_custo", 1}, {"codigo_objeto_custo", 7001},
                                         {"descricao", u"Pagamento a fornecedor"_s}});
                 }});
    // Ledger account behind a commitment code: the company's own or its head office's.
    const QStringList contaContabil{
        u"SELECT /*PRG# 3719*/"_s,
        u"       Tmp.*,"_s,
        u"       o.descricao"_s,
        u" FROM("_s,
        u"      SELECT e.codigo_empenho,"_s,
        u"             c.possui_centro_custo,"_s,
        u"             (SELECT COUNT(1) FROM tavro_fis.conta_contabil_objeto_custo co"_s,
        u"               WHERE co.codigo_conta_contabil = c.codigo_conta_contabil) possui_objeto_custo,"_s,
        u"             decode((SELECT COUNT(1) FROM tavro_fis.conta_contabil_objeto_custo co"_s,
        u"                      WHERE co.codigo_conta_contabil = c.codigo_conta_contabil),1,"_s,
        u"                    (SELECT co.codigo_objeto_custo FROM tavro_fis.conta_contabil_objeto_custo co"_s,
        u"                      WHERE co.codigo_conta_contabil = c.codigo_conta_contabil),NULL) codigo_objeto_custo,"_s,
        u"             c.codigo_conta_contabil,"_s,
        u"             c.conta"_s,
        u"        FROM tavro_ger.empenho e,"_s,
        u"             tavro_fis.conta_contabil c"_s,
        u"       WHERE e.codigo_empenho = c.conta"_s,
        u"         and e.codigo_empenho = :codigo_empenho"_s,
        u"         AND ((c.codigo_empresa = :codigo_empresa) OR"_s,
        u"                     (codigo_empresa IN (SELECT e.codigo_empresa"_s,
        u"                                           FROM tavro_fis.filial e"_s,
        u"                                          WHERE e.codigo_empresa_filial = :codigo_empresa)))"_s,
        u"     )tmp,"_s,
        u"     tavro_ger.objeto_custo o"_s,
        u"WHERE tmp.codigo_objeto_custo = o.codigo_objeto_custo(+)"_s};
    c.push_back({"Q_ContaContabil_DoisObjetos", contaContabil, {F("codigo_empenho", 5001), F("codigo_empresa", 1)},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 1u);
                     expectRow(rows[0], {{"codigo_empenho", 5001}, {"possui_centro_custo", 1}, {"possui_objeto_custo", 2},
                                         {"codigo_objeto_custo", QVariant()}, {"codigo_conta_contabil", 801},
                                         {"conta", 5001}, {"descricao", QVariant()}});
                 }});
    c.push_back({"Q_ContaContabil_UmObjeto", contaContabil, {F("codigo_empenho", 5002), F("codigo_empresa", 1)},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 1u);
                     expectRow(rows[0], {{"possui_centro_custo", 0}, {"possui_objeto_custo", 1},
                                         {"codigo_objeto_custo", 7002}, {"descricao", u"CENTRO COMERCIAL"_s}});
                 }});
    c.push_back({"Q_ContaContabil_Filial", contaContabil, {F("codigo_empenho", 5001), F("codigo_empresa", 2)},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "codigo_conta_contabil"), (Nums{801})); }});
    c.push_back({"Q_ContaContabil_OutraEmpresa", contaContabil, {F("codigo_empenho", 5012), F("codigo_empresa", 1)},
                 Run::Open, nullptr, [](ErpFixture&, db::Query& q) { EXPECT_TRUE(q.IsEmpty()); }});

    // Lookups of the detail editor, as the grid lookup dialog runs them.
    c.push_back({"Pesquisa_Historico", lookup(kPesquisaHistorico, {}, {u"ORDER BY \"Código\""_s}), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     EXPECT_EQ(fieldNames(q), (QStringList{u"Código"_s, u"Descrição"_s}));
                     EXPECT_EQ(column(q, "Código"), (Nums{10, 11, 20, 21, 30}));
                 }});
    c.push_back({"Pesquisa_Especie", lookup(kPesquisaEspecie, {}, {u"ORDER BY \"D/C\""_s}), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     EXPECT_EQ(fieldNames(q), (QStringList{u"Código"_s, u"D/C"_s}));
                     QStringList kinds;
                     for (const Row& r : rowsOf(q))
                         kinds << txt(r.at(u"D/C"_s));
                     EXPECT_EQ(kinds, (QStringList{u"C"_s, u"C"_s, u"D"_s, u"D"_s}));
                 }});
    c.push_back({"Pesquisa_Empenho", lookup(kPesquisaEmpenho, {}, {u"ORDER BY \"Código\""_s}), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "Código"), (Nums{5001, 5002, 5005, 5006, 5012})); }});
    c.push_back({"Pesquisa_Empenho_Unificado",
                 lookup(kPesquisaEmpenho + restricaoContaContabil(u"1"_s), {}, {u"ORDER BY \"Código\""_s}), {},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     EXPECT_EQ(fieldNames(q), (QStringList{u"Código"_s, u"Descrição"_s}));
                     EXPECT_EQ(column(q, "Código"), (Nums{5001, 5002, 5006})) << "leaf accounts of company 1";
                 }});
    c.push_back({"Pesquisa_Empenho_Unificado_Filial",
                 lookup(kPesquisaEmpenho + restricaoContaContabil(u"2"_s), {}, {u"ORDER BY \"Código\""_s}), {},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "Código"), (Nums{5001, 5002, 5006})); }});
    c.push_back({"Pesquisa_ObjetoCusto_SemEmpenho", lookup(kObjetoSemEmpenho, {}, {u"ORDER BY \"Código\""_s}), {},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "Código"), (Nums{7001, 7002, 7004})); }});
    c.push_back({"Pesquisa_ObjetoCusto_Unificado",
                 lookup(kObjetoUnificado + restricaoObjetoConta(u"801"_s, u"5001"_s), {}, {u"ORDER BY \"Código\""_s}), {},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "Código"), (Nums{7001, 7002})); }});
    c.push_back({"Pesquisa_ObjetoCusto_Empenho", lookup(kObjetoEmpenho + u"5001"_s), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "Código"), (Nums{7001})); }});
    c.push_back({"Pesquisa_Cliente", lookup(kPesquisaCliente, {}, {u"ORDER BY \"Razão Social\""_s}), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     EXPECT_EQ(fieldNames(q), (QStringList{u"Razão Social"_s, u"Código"_s}));
                     EXPECT_EQ(column(q, "Código"), (Nums{301, 300}));
                 }});

    // Line checks.
    c.push_back({"EspecieDifereHistorico", {u"SELECT CODIGO_ESPECIE_MOVIMENTO     "_s,
                  u"  FROM TAVRO_FIN.HISTORICO_BANCARIO "_s,
                  u"  WHERE CODIGO_HISTORICO_BANCARIO = :CODIGO_HISTORICO_BANCARIO "_s}, {F("CODIGO_HISTORICO_BANCARIO", 11)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_EQ(q.Fields(0)->AsString(), u"DEB"_s);
                     q.Close();
                     q.ParamByName(u"CODIGO_HISTORICO_BANCARIO"_s).AsFloat(30);
                     q.Open();
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_TRUE(q.Fields(0)->IsNull());
                 }});
    c.push_back({"VerificaEmpenho", {u" Select /*PRG #6420*/ ativo, tipo_empenho_financeiro from tavro_ger.empenho "_s,
                  u"  Where codigo_empenho = :codigo_empenho "_s}, {F("codigo_empenho", 5003)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 1u);
                     expectRow(rows[0], {{"ativo", 0}, {"tipo_empenho_financeiro", 1}});
                     q.Close();
                     q.ParamByName(u"codigo_empenho"_s).AsFloat(9999);
                     q.Open();
                     EXPECT_TRUE(q.IsEmpty());
                 }});
    const QStringList objetoUnificado{
        u"SELECT /*PRG #6420*/ o.ativo "_s,
        u"  FROM TAVRO_GER.Objeto_Custo O, "_s,
        u"       TAVRO_FIS.Conta_Contabil_Objeto_Custo E, "_s,
        u"       tavro_ger.empenho EM "_s,
        u" WHERE O.Codigo_Objeto_Custo = E.Codigo_Objeto_Custo (+) "_s,
        u"  and O.Codigo_Objeto_Custo = :codigo_objeto_custo "_s,
        u"  and O.Ativo               = 1 "_s,
        u"  AND E.Codigo_Conta_Contabil = EM.ID_CONTA_CONTABIL (+) "_s,
        u"  AND nvl(EM.Codigo_Empenho,:codigo_empenho ) = :codigo_empenho "_s};
    c.push_back({"VerificaObjetoCusto_Unificado", objetoUnificado,
                 {F("codigo_objeto_custo", 7002), F("codigo_empenho", 5001)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     EXPECT_EQ(column(q, "ativo"), (Nums{1})) << "only the allocation row of the commitment's account";
                     q.Close();
                     q.ParamByName(u"codigo_empenho"_s).AsFloat(5006);
                     q.Open();
                     EXPECT_TRUE(q.IsEmpty()) << "7002 belongs to other accounts only";
                     q.Close();
                     q.ParamByName(u"codigo_objeto_custo"_s).AsFloat(7004);
                     q.Open();
                     EXPECT_EQ(column(q, "ativo"), (Nums{1})) << "a cost object outside every allocation table passes";
                 }});
    c.push_back({"VerificaObjetoCusto_Empenho", {u"SELECT /*PRG #6420*/ o.ativo from TAVRO_ger.objeto_custo o, tavro_ger.empenho_conta e"_s,
                  u" where o.codigo_objeto_custo = :codigo_objeto_custo  "_s,
                  u"   and o.codigo_objeto_custo = e.codigo_objeto_custo "_s,
                  u"   and e.codigo_empenho      = :codigo_empenho       "_s},
                 {F("codigo_objeto_custo", 7003), F("codigo_empenho", 5001)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     EXPECT_EQ(column(q, "ativo"), (Nums{0}));
                     q.Close();
                     q.ParamByName(u"codigo_objeto_custo"_s).AsFloat(7002);
                     q.Open();
                     EXPECT_TRUE(q.IsEmpty());
                 }});
    c.push_back({"VerificaCliente", {u" SELECT c.CODIGO_CLIENTE FROM tavro_fin.cliente c "_s,
                  u"  Where c.CODIGO_CLIENTE = :CODIGO_CLIENTE "_s}, {F("CODIGO_CLIENTE", 300)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     EXPECT_EQ(column(q, "CODIGO_CLIENTE"), (Nums{300}));
                     q.Close();
                     q.ParamByName(u"CODIGO_CLIENTE"_s).AsFloat(999);
                     q.Open();
                     EXPECT_TRUE(q.IsEmpty());
                 }});
    c.push_back({"Q_ItemBeforePost_ObjetoPermitido",
                 {u"SELECT /*PRG #6420*/ O.CODIGO_OBJETO_CUSTO \"Objeto Custo\", O.DESCRICAO \"Descrição\" FROM TAVRO_GER.OBJETO_CUSTO O WHERE O.ATIVO = 1 "_s,
                  u"   AND EXISTS (SELECT 1 FROM tavro_fis.conta_contabil_objeto_custo co WHERE co.codigo_objeto_custo = o.codigo_objeto_custo "_s,
                  u"                  AND co.codigo_conta_contabil = :codigo_conta_contabil)"_s,
                  u"   AND O.codigo_objeto_custo = :codigo_objeto_custo"_s},
                 {F("codigo_conta_contabil", 801), F("codigo_objeto_custo", 7002)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     EXPECT_EQ(column(q, "Objeto Custo"), (Nums{7002}));
                     EXPECT_EQ(q.FieldByName(u"Descrição"_s)->AsString(), u"CENTRO COMERCIAL"_s);
                     q.Close();
                     q.ParamByName(u"codigo_objeto_custo"_s).AsFloat(7004);
                     q.Open();
                     EXPECT_TRUE(q.IsEmpty());
                     q.Close();
                     q.ParamByName(u"codigo_objeto_custo"_s).Clear();
                     q.Open();
                     EXPECT_TRUE(q.IsEmpty()) << "an empty cost object finds nothing";
                 }});
    c.push_back({"Q_ItemBeforePost_ContaContabilValida", {u" SELECT /*PRG #6420*/ E.CODIGO_EMPENHO "_s,
                  u"   FROM TAVRO_GER.EMPENHO E, TAVRO_FIS.CONTA_CONTABIL CC "_s,
                  u"  WHERE E.ATIVO                   = 1 "_s,
                  u"    AND E.TIPO_EMPENHO_FINANCEIRO = 1 "_s,
                  u"    AND E.CODIGO_EMPENHO = CC.CONTA "_s,
                  u"    AND ((CC.CODIGO_EMPRESA = :CODIGO_EMPRESA) OR      "_s,
                  u"           (       CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA "_s,
                  u"                                        FROM TAVRO_FIS.FILIAL E  "_s,
                  u"                                       WHERE E.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))) "_s,
                  u"       AND TAVRO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0       "_s,
                  u"    AND E.CODIGO_EMPENHO = :CODIGO_EMPENHO "_s},
                 {F("CODIGO_EMPRESA", 1), F("CODIGO_EMPENHO", 5001)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     EXPECT_EQ(column(q, "CODIGO_EMPENHO"), (Nums{5001}));
                     for (double empenho : {5005.0, 5003.0, 5012.0}) {
                         q.Close();
                         q.ParamByName(u"CODIGO_EMPENHO"_s).AsFloat(empenho);
                         q.Open();
                         EXPECT_TRUE(q.IsEmpty()) << "commitment " << empenho;
                     }
                     q.Close();
                     q.ParamByName(u"CODIGO_EMPENHO"_s).AsFloat(5001);
                     q.ParamByName(u"CODIGO_EMPRESA"_s).AsFloat(2);
                     q.Open();
                     EXPECT_EQ(column(q, "CODIGO_EMPENHO"), (Nums{5001})) << "the head office's account serves its branch";
                 }});

    // Window bases.
    c.push_back({"Q_Criterio_Filtro2", {u"select  rpad(' ',2) conector, "_s,
                  u"           rpad(' ',30) campo,"_s,
                  u"           rpad(' ',15) operador,"_s,
                  u"           rpad(' ',40) valor1,"_s,
                  u"           rpad(' ',40) valor2"_s,
                  u"    from dual"_s,
                  u"where 1 = 0"_s}, {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     EXPECT_TRUE(q.IsEmpty());
                     EXPECT_EQ(fieldNames(q).join(u',').toUpper(), u"CONECTOR,CAMPO,OPERADOR,VALOR1,VALOR2"_s);
                     for (int i = 0; i < q.FieldCount(); ++i)
                         EXPECT_EQ(q.Fields(i)->DataType(), db::ftString) << q.Fields(i)->FieldName().toStdString();
                 }});
    c.push_back({"DireitosUsuario", kDireitos, {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 1u);
                     expectRow(rows[0], {{"NO_INSERT", 0}, {"NO_UPDATE", 0}, {"NO_DELETE", 0}});
                 }});
    c.push_back({"DireitosUsuario_Restrito", kDireitos, {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 1u);
                     expectRow(rows[0], {{"NO_INSERT", 1}, {"NO_UPDATE", 0}, {"NO_DELETE", 1}});
                 },
                 fx::kUsuarioRestrito});

    // Lookup dialogs: a search binds its text; sorting names an output column.
    c.push_back({"PesquisaGlobal5_Localiza",
                 lookup(kPesquisaHistorico, {u"WHERE UPPER(\"Descrição\") LIKE :valor"_s}, {u"ORDER BY \"Código\""_s}),
                 {S("valor", u"%BANCÁRIAS%"_s)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "Código"), (Nums{10})) << "UPPER knows accents"; }});
    c.push_back({"PesquisaGlobal5_Aspas",
                 lookup(kPesquisaCliente, {u"WHERE \"Razão Social\" = :valor"_s}), {S("valor", u"D'AGUA"_s)},
                 Run::Open, nullptr, [](ErpFixture&, db::Query& q) { EXPECT_TRUE(q.IsEmpty()); }});
    c.push_back({"PesquisaGlobal5Report_Ativos",
                 {u"SELECT T.*  FROM ("_s,
                  u"SELECT 0 SEL, codigo_objeto_custo CODIGO, descricao DESCRICAO, ativo ATIVO FROM tavro_ger.objeto_custo"_s,
                  u") T "_s, u"/* Clausula WHERE */"_s, u"WHERE UPPER(\"DESCRICAO\") LIKE :valor"_s,
                  u"/* Clausula ORDER BY */"_s, u"AND \"ATIVO\" = 1"_s},
                 {S("valor", u"%CENTRO%"_s)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     EXPECT_EQ(fieldNames(q).first().toUpper(), u"SEL"_s);
                     std::vector<double> codes = column(q, "CODIGO");
                     std::sort(codes.begin(), codes.end());
                     EXPECT_EQ(codes, (Nums{7001, 7002, 7004}));
                 }});
    return c;
}

class StatementText : public ::testing::TestWithParam<Case> {};

TEST_P(StatementText, GivesOraclesAnswer) { runCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Windows, StatementText, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace stmt
