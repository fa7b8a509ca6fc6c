// Every statement text of the session, shared routines, statement windows, window bases and
// lookup dialogs, run as its window runs it against the ERP fixture; each check is the
// answer an Oracle server gives for that text on the fixture's rows. The texts come from
// their owners' text functions, so a change there is run here as it stands.
#include "tests/db/statement_case.h"

#include "db/database.h"
#include "finance/error_sql.h"
#include "finance/extrato_bancario_detalhe_sql.h"
#include "finance/extrato_bancario_relatorio_sql.h"
#include "finance/extrato_bancario_sql.h"
#include "finance/routines_sql.h"
#include "finance/session_sql.h"
#include "framework/filter_statement.h"
#include "framework/grid_sql.h"
#include "lookup/statement_wrapper.h"

using namespace Qt::StringLiterals;

namespace stmt {
namespace {

// ---- helpers ------------------------------------------------------------------------------

// A lookup's statement after a search: the dialog's filter under the WHERE marker.
QStringList searched(const QString& callerStatement, const lookup::Filter& filter, const QString& orderField = {}) {
    // Wrapping has to come first, because replaceFilter edits the wrapped lines where the dialog's
    // WHERE marker sits. The filter line carries a placeholder rather than the search text, so a
    // case built with searched() must also pass searchValue() for the same filter. orderField is
    // passed on as given and is empty by default.
    QStringList sql = lookup::wrapStatement(callerStatement, orderField);
    lookup::replaceFilter(sql, filter.line);
    return sql;
}

// Binds the dialog's search text as a string under lookup::kSearchParam. This is the value for the
// placeholder that the filter's line puts under the WHERE marker.
Bind searchValue(const lookup::Filter& filter) { return {lookup::kSearchParam, db::ftString, filter.value}; }

// A list's statement after a click on a column title.
QStringList sortedBy(QStringList sql, const QString& field, const QString& direction = {}) {
    // sql arrives by value, so the owner's text function result is untouched and only this copy
    // gets the ORDER BY. An empty direction leaves the direction to setOrderByMarker, which is how
    // a plain click on a title is run here.
    fw::setOrderByMarker(sql, field, direction);
    return sql;
}

// Collects one column of every row as doubles, in the statement's row order, so a case can compare
// ids or codes with a single Nums literal. The name is upper-cased before the row lookup, so
// callers may write "codigo_conta_contabil" or "Código" (looked up as "CÓDIGO").
std::vector<double> column(db::Query& q, const char* name) {
    std::vector<double> out;
    for (const Row& r : rowsOf(q))
        out.push_back(r.at(QString::fromUtf8(name).toUpper()).toDouble());
    return out;
}
using Nums = std::vector<double>;

// Six session rows, of which exactly three start with the literal upper-case prefix '*BDE*'.
// '*bde*MINUSCULO' differs only by case, 'X*BDE*Y' holds the prefix in the middle and 'OUTRO'
// lacks it. The select and delete cases below both depend on this split of three and three.
void sessionRows(ErpFixture& f) {
    f.sqlite(u"INSERT INTO tavro__tavro_session (name, c_value, n_value) VALUES "
             "('*BDE*LANGUAGE', '3', 2), ('*BDE*DEFAULT COMPANY', '1', 1), ('*bde*MINUSCULO', 'x', 0), "
             "('X*BDE*Y', 'x', 3), ('*BDE*PATH*BDE*', 'p', 5), ('OUTRO', 'o', 4)"_s);
}

// Sets the session company outside a Case, so a case's setup can choose the company before its own
// statement runs. The text is joined into one string and its parameter names are read from the
// connection before :empresa is given as a float and executed.
void setEmpresa(ErpFixture& f, double empresa) {
    const QString text = finance::setCompanySql().join(u'\n');
    db::Params p(f.connection().ParamNames(text));
    p.ParamByName(u"empresa"_s).AsFloat(empresa);
    f.connection().Execute(text, p);
}

// ---- the cases ------------------------------------------------------------------------------

std::vector<Case> cases() {
    // Each Case lists, in order: its test name, the statement text, its binds, whether it is
    // opened or executed, an optional setup run first and an optional check run after. Some cases
    // add a login and an expected error message.
    std::vector<Case> c;

    // Session parameters left by the host (entry point DBSync).
    c.push_back({"ParametrosSessao_Select",
                 finance::sessionParametersSql(), {}, Run::Open, sessionRows,
                 [](ErpFixture&, db::Query& q) {
                     // The three rows are the prefixed ones, and they come back in ascending name
                     // order: "DEFAULT COMPANY" < "LANGUAGE" < "PATH*BDE*".
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 3u) << "asterisks are literal and LIKE is case-sensitive";
                     EXPECT_EQ(txt(rows[0].at(u"NAME"_s)), u"*BDE*DEFAULT COMPANY"_s);
                     EXPECT_EQ(txt(rows[1].at(u"NAME"_s)), u"*BDE*LANGUAGE"_s);
                     EXPECT_EQ(txt(rows[2].at(u"NAME"_s)), u"*BDE*PATH*BDE*"_s);
                     EXPECT_EQ(txt(rows[1].at(u"C_VALUE"_s)), u"3"_s);
                 }});
    c.push_back({"ParametrosSessao_Delete",
                 finance::sessionParametersDeleteSql(), {}, Run::Exec, sessionRows,
                 [](ErpFixture& f, db::Query& q) {
                     // Three rows affected matches the three the select found. The remaining three
                     // are the rows the prefix test rejects, and the substr check confirms no
                     // upper-case prefix is left.
                     EXPECT_EQ(q.RowsAffected(), 3);
                     EXPECT_EQ(f.count(u"tavro__tavro_session"_s), 3);
                     EXPECT_EQ(f.count(u"tavro__tavro_session"_s, u"substr(name, 1, 5) = '*BDE*'"_s), 0);
                 }});

    // Shared routines.
    c.push_back({"DataHoraServidor", finance::serverTimeSql(), {}, Run::Open, nullptr,
                 [](ErpFixture& f, db::Query& q) {
                     // The server time comes back as one row whose single column is named "Data"
                     // and typed as a date-time. It must lie within five seconds of the wall
                     // clock.
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_EQ(q.Fields(0)->FieldName(), u"Data"_s);
                     EXPECT_EQ(q.Fields(0)->DataType(), db::ftDateTime);
                     EXPECT_LE(std::abs(q.FieldByName(u"Data"_s)->AsDateTime().secsTo(wallClockNow())), 5);
                     // Shifting the connection's clock four hours and reopening shows the value is
                     // read at each execution from the connection's clock, not cached. The
                     // tolerance stays five seconds.
                     f.connection().setClockOffsetSeconds(4 * 3600);
                     q.Close();
                     q.Open();
                     EXPECT_NEAR(double(wallClockNow().secsTo(q.FieldByName(u"Data"_s)->AsDateTime())),
                                 4 * 3600.0, 5.0);
                 }});
    c.push_back({"SetEmpresa", finance::setCompanySql(), {F("empresa", 125)}, Run::Exec, nullptr,
                 [](ErpFixture&, db::Query&) {
                     // The effect of the executed set is checked by reading it back through the
                     // company select, not by looking at the session table directly.
                     const auto rows = select(finance::currentCompanySql());
                     ASSERT_EQ(rows.size(), 1u);
                     expectRow(rows[0], {{"EMPRESA", 125}});
                 }});
    // No setup and no check: this case passes as long as the statement executes without an error.
    c.push_back({"SetNlsParameters", finance::setNlsParametersSql(), {}, Run::Exec, nullptr, nullptr});
    // The setup puts company 2 into the session first, so the select must return that value rather
    // than any default.
    c.push_back({"EmpresaAtual", finance::currentCompanySql(), {}, Run::Open, [](ErpFixture& f) { setEmpresa(f, 2); },
                 [](ErpFixture&, db::Query& q) {
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_EQ(q.FieldByName(u"EMPRESA"_s)->AsInteger(), 2);
                 }});
    c.push_back({"UsuarioBanco", finance::databaseUserSql(), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     ASSERT_EQ(q.RecordCount(), 1);
                     // USUARIO_TESTE is the fixture's default login; it reappears below as the
                     // stored creator of inserted statement headers.
                     EXPECT_EQ(q.FieldByName(u"USER"_s)->AsString(), u"USUARIO_TESTE"_s);
                 }});
    c.push_back({"NomeRazaoEmpresa", finance::companyNameSql(), {F("empresa", 1)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_EQ(q.FieldByName(u"NOME"_s)->AsString(), u"Alfa Comercial Ltda"_s);
                     q.Close();
                     // Rebinding an unknown company and reopening gives an empty result, not an
                     // error, so callers must test for no row.
                     q.ParamByName(u"empresa"_s).AsFloat(999);
                     q.Open();
                     EXPECT_TRUE(q.IsEmpty());
                 }});
    c.push_back({"LogotipoEmpresa",
                 finance::companyLogoSql(),
                 {}, Run::Open, [](ErpFixture& f) { setEmpresa(f, 1); },
                 [](ErpFixture& f, db::Query& q) {
                     // For company 1 the logo comes back as a blob equal to the fixture's bytes.
                     // After switching the session to company 2 the same text still yields one
                     // row, with a NULL logo, so a company without a logo does not lose its row.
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
                 finance::nextValueSql(u"TAVRO_FIN.SQ_EXTRATO_BANCARIO"_s), {}, Run::Open, nullptr,
                 [](ErpFixture& f, db::Query& q) {
                     ASSERT_EQ(q.RecordCount(), 1);
                     // Each open draws the next value: two plain opens differ by exactly 1. A
                     // value drawn inside a transaction that is then rolled back is not reused, so
                     // the next open returns a larger number.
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
    // The line sequence is a separate sequence from the header sequence; the check only requires
    // it to be positive.
    c.push_back({"ProximoSequencial_Item",
                 finance::nextValueSql(u"TAVRO_FIN.SQ_EXTRATO_BANCARIO_ITEM"_s), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_GT(q.FieldByName(u"SEQUENCIAL"_s)->AsFloat(), 0);
                 }});
    // No setup and no check: the case expects the run under the normal login to fail with the
    // server's message for a missing sequence.
    c.push_back({"ProximoSequencial_Inexistente",
                 finance::nextValueSql(u"TAVRO_FIN.SQ_NAO_EXISTE"_s), {}, Run::Open, nullptr, nullptr,
                 fx::kUsuario, "sequence TAVRO_FIN.SQ_NAO_EXISTE does not exist"});
    // The arguments are the table, the field returned, the key field and an extra condition
    // appended to the text. The key travels in the parameter named "1". Account number 98765 in
    // company 1 maps to account 102, the same account that Q_Conta_SemDigito shows without a check
    // digit.
    c.push_back({"BuscaCampo_ContaPorNumero",
                 finance::fieldLookupSql(u"TAVRO_FIN.CONTA_CORRENTE"_s, u"SEQUENCIAL_CONTA_CORRENTE"_s, u"NUMERO_CONTA"_s,
                                         u"codigo_empresa = '1'"_s),
                 {S("1", u"98765"_s)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "SEQUENCIAL_CONTA_CORRENTE"), Nums{102}); }});
    c.push_back({"BuscaCampo_DescricaoHistorico",
                 finance::fieldLookupSql(u"TAVRO_FIN.HISTORICO_BANCARIO"_s, u"DESCRICAO"_s, u"CODIGO_HISTORICO_BANCARIO"_s),
                 {S("1", u"20"_s)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_EQ(q.Fields(0)->AsString(), u"Depósito"_s);
                 }});
    // This case separates zero from NULL. Commitment 5002 returns a stored 0, while 5001 returns a
    // row whose value is NULL, so a caller cannot treat both as "no".
    c.push_back({"BuscaCampo_PermiteMovimento",
                 finance::fieldLookupSql(u"tavro_ger.empenho"_s, u"permite_movimento_bancario"_s, u"codigo_empenho"_s),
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
    // The configuration key is built into the text rather than bound; the fixture holds 1 for it.
    c.push_back({"ValorConfig", finance::configValueSql(u"plano_contas_unificado"_s), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_EQ(q.Fields(0)->AsInteger(), 1);
                 }});
    // DADOS is always bound as text; the column chosen decides its target. With Number, "42" lands
    // in numero and data stays NULL.
    c.push_back({"InsereClausulaIn_Numero",
                 finance::clauseInInsertSql(finance::ClauseInColumn::Number),
                 {I("CHAVE", 3), S("DADOS", u"42"_s)}, Run::Exec, nullptr,
                 [](ErpFixture& f, db::Query&) {
                     EXPECT_EQ(f.count(u"tavro__clausula_in"_s, u"chave = 3 AND numero = 42 AND data IS NULL"_s), 1);
                 }});
    // The date travels as text in the session's date format (dd/mm/yyyy).
    c.push_back({"InsereClausulaIn_Data",
                 finance::clauseInInsertSql(finance::ClauseInColumn::Date),
                 {I("CHAVE", 4), S("DADOS", u"05/12/2026"_s)}, Run::Exec, nullptr,
                 [](ErpFixture& f, db::Query&) {
                     // In dd/mm/yyyy, "05/12/2026" is 5 December 2026, which SQLite holds as ISO
                     // text at midnight.
                     EXPECT_EQ(f.sqliteValue(u"SELECT data FROM tavro__clausula_in WHERE chave = 4"_s).toString(),
                               u"2026-12-05 00:00:00"_s);
                 }});
    // With the Text column the same string is stored verbatim, with no date conversion.
    c.push_back({"InsereClausulaIn_Caracter",
                 finance::clauseInInsertSql(finance::ClauseInColumn::Text),
                 {I("CHAVE", 7), S("DADOS", u"05/12/2026"_s)}, Run::Exec, nullptr,
                 [](ErpFixture& f, db::Query&) {
                     EXPECT_EQ(f.sqliteValue(u"SELECT caracter FROM tavro__clausula_in WHERE chave = 7"_s).toString(),
                               u"05/12/2026"_s);
                 }});
    // The parameter name here is "Chave" in mixed case, unlike "CHAVE" in the inserts. The delete
    // removes both rows of key 7 and leaves key 8 alone.
    c.push_back({"ExcluiClausulaIn", finance::clauseInDeleteSql(), {I("Chave", 7)}, Run::Exec,
                 [](ErpFixture& f) {
                     f.sqlite(u"INSERT INTO tavro__clausula_in (chave, caracter) VALUES (7, 'a'), (7, 'b'), (8, 'c')"_s);
                 },
                 [](ErpFixture& f, db::Query&) {
                     EXPECT_EQ(f.count(u"tavro__clausula_in"_s, u"chave = 7"_s), 0);
                     EXPECT_EQ(f.count(u"tavro__clausula_in"_s, u"chave = 8"_s), 1);
                 }});

    // Error window.
    c.push_back({"F_Erro_MensagemErro", finance::errorMessageSql(), {S("1", u"ORA-00001: unique constraint violated"_s)},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_TRUE(q.FieldByName(u"mensagem"_s)->AsString().contains(u"ORA-00001: unique constraint violated"_s));
                 }});
    // The setup adds one inconsistency to the package's pending state through its SQLite function.
    // Running the record statement is what writes it to the table, so the check finds exactly the
    // DOC1 row.
    c.push_back({"F_Erro_GravaInconsistencia",
                 finance::recordInconsistenciesSql(), {}, Run::Exec,
                 [](ErpFixture& f) {
                     f.sqlite(u"SELECT tavro_fis__pkg_inconsistencia_contabil__adiciona_inconsistencia("
                              "1, '2026-03-02 00:00:00', 'K1', 'ESP', 'DOC1', 'CTB_ONLINE: conta sem saldo')"_s);
                 },
                 [](ErpFixture& f, db::Query&) {
                     EXPECT_EQ(f.count(u"tavro_fis__inconsistencia_contabilizacao"_s, u"documento = 'DOC1'"_s), 1);
                 }});
    // The setup leaves one pending inconsistency in the package and one row already in the table.
    // The reset must empty the table and also clear the package's pending list.
    c.push_back({"F_Erro_ZeraInconsistencia",
                 finance::resetInconsistenciesSql(),
                 {}, Run::Exec,
                 [](ErpFixture& f) {
                     f.sqlite(u"SELECT tavro_fis__pkg_inconsistencia_contabil__adiciona_inconsistencia("
                              "1, '2026-03-02 00:00:00', 'K1', 'ESP', 'DOC1', 'erro')"_s);
                     f.sqlite(u"INSERT INTO tavro_fis__inconsistencia_contabilizacao (codigo_empresa, documento) VALUES (1, 'X')"_s);
                 },
                 [](ErpFixture& f, db::Query&) {
                     EXPECT_EQ(f.count(u"tavro_fis__inconsistencia_contabilizacao"_s), 0);
                     // Running the record statement afterwards writes nothing, which proves the
                     // reset cleared the package's pending list and not only the table.
                     db::Query grava;
                     grava.SQL() = finance::recordInconsistenciesSql();
                     grava.ExecSQL();
                     EXPECT_EQ(f.count(u"tavro_fis__inconsistencia_contabilizacao"_s), 0) << "the package forgot them";
                 }});
    // Three rows inserted out of order, with the first carrying a 300-character error text built
    // by printf.
    c.push_back({"Q_Inconsistencia", finance::accountingInconsistenciesSql(), {}, Run::Open,
                 [](ErpFixture& f) {
                     f.sqlite(u"INSERT INTO tavro_fis__inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, "
                              "documento, descricao_erro) VALUES "
                              "(1, '2026-03-05 00:00:00', 'K2', 'B', 'D2', printf('%.300c', 'x')), "
                              "(1, '2026-03-01 00:00:00', 'K1', 'Z', 'D1', 'curta'), "
                              "(1, '2026-03-05 00:00:00', 'K3', 'A', 'D3', 'outra')"_s);
                 },
                 [](ErpFixture&, db::Query& q) {
                     // The expected order is by date and then by species. Z (1 March) comes first,
                     // then A before B on 5 March, even though B's key K2 and document D2 sort
                     // before A's K3 and D3. DESCRICAO is cut to 250 characters while
                     // DESCRICAO_ERRO keeps all 300.
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 3u);
                     expectRow(rows[0], {{"ESPECIE", u"Z"_s}, {"DATA", when(2026, 3, 1)}, {"DESCRICAO", u"curta"_s}});
                     expectRow(rows[1], {{"ESPECIE", u"A"_s}});
                     expectRow(rows[2], {{"ESPECIE", u"B"_s}, {"DESCRICAO", QString(250, u'x')},
                                         {"DESCRICAO_ERRO", QString(300, u'x')}});
                     EXPECT_EQ(q.FieldByName(u"DATA"_s)->DataType(), db::ftDateTime);
                 }});

    // Statement store: the list window's update object and shared queries.
    c.push_back({"UPD_MainTable_Insert", statement::extratoInsertSql(),
                 {F("ID_EXTRATO_BANCARIO", 5001), F("SEQUENCIAL_CONTA_CORRENTE", 100),
                  DT("DATA_MOVIMENTO", when(2026, 3, 10, 15, 45, 12)), S("SITUACAO", u"A"_s), S("ORIGEM", u"M"_s),
                  Null("DATA_CONCILIACAO", db::ftDateTime), Null("USUARIO_CONCILIACAO", db::ftString)},
                 Run::Exec, nullptr,
                 [](ErpFixture& f, db::Query&) {
                     // The bound movement date carries 15:45:12 but is stored at midnight. The
                     // creator is the current login and the creation date is filled in, although
                     // neither is bound. The NULL conciliation date arrives as NULL.
                     const QString where = u"id_extrato_bancario = 5001"_s;
                     EXPECT_EQ(f.sqliteValue(u"SELECT data_movimento FROM tavro_fin__extrato_bancario WHERE "_s + where).toString(),
                               u"2026-03-10 00:00:00"_s) << "the movement date is stored truncated";
                     EXPECT_EQ(f.sqliteValue(u"SELECT usuario_criacao FROM tavro_fin__extrato_bancario WHERE "_s + where).toString(),
                               u"USUARIO_TESTE"_s);
                     EXPECT_FALSE(f.sqliteValue(u"SELECT data_criacao FROM tavro_fin__extrato_bancario WHERE "_s + where).isNull());
                     EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario"_s, where + u" AND data_conciliacao IS NULL AND situacao = 'A'"_s), 1);
                 }});
    // The row is found through OLD_ID_EXTRATO_BANCARIO, and exactly one row must change.
    c.push_back({"UPD_MainTable_Modify", statement::extratoModifySql(),
                 {F("SEQUENCIAL_CONTA_CORRENTE", 100), S("SITUACAO", u"D"_s), S("ORIGEM", QString()),
                  Null("DATA_CONCILIACAO", db::ftDateTime), S("USUARIO_CONCILIACAO", QString()),
                  F("OLD_ID_EXTRATO_BANCARIO", 9001)},
                 Run::Exec, nullptr,
                 [](ErpFixture& f, db::Query& q) {
                     // The empty string bound for ORIGEM must be stored as NULL. The movement
                     // date, not among the binds, keeps its fixture value of 2 March.
                     EXPECT_EQ(q.RowsAffected(), 1);
                     EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario"_s,
                                       u"id_extrato_bancario = 9001 AND situacao = 'D' AND origem IS NULL "
                                       "AND data_movimento = '2026-03-02 00:00:00'"_s), 1)
                         << "an empty origin is stored as NULL, the date is untouched";
                 }});
    c.push_back({"UPD_MainTable_Delete", statement::extratoDeleteSql(), {F("OLD_ID_EXTRATO_BANCARIO", 9003)}, Run::Exec, nullptr,
                 [](ErpFixture& f, db::Query&) {
                     // After removing header 9003 four headers remain, so the delete touched only
                     // the one id.
                     EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario"_s, u"id_extrato_bancario = 9003"_s), 0);
                     EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario"_s), 4);
                 }});
    c.push_back({"Q_Empresa", statement::empresasSql(), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     // Only companies that have finance parameters and that the login may use are
                     // listed, ordered by code. BLOQUEAR_ALTERACAO_EXTRATO_IMP distinguishes
                     // company 1 (0) from company 2 (1).
                     ASSERT_EQ(rows.size(), 4u) << "only companies with finance parameters and permission";
                     expectRow(rows[0], {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", u"( 01) Alfa Comercial Ltda"_s},
                                         {"BLOQUEAR_ALTERACAO_EXTRATO_IMP", 0}}, "company 1");
                     expectRow(rows[1], {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", u"( 02) Alfa Comercial Ltda - Filial Sul"_s},
                                         {"BLOQUEAR_ALTERACAO_EXTRATO_IMP", 1}}, "company 2");
                     // The code is rendered into a fixed three-place field inside the parentheses.
                     // 1 becomes "( 01)" and 12 becomes "( 12)", while the three-digit 125
                     // overflows to "(###)".
                     expectRow(rows[2], {{"CODIGO_EMPRESA", 12}, {"RAZAO_SOCIAL", u"( 12) Beta Servicos SA"_s}}, "company 12");
                     expectRow(rows[3], {{"CODIGO_EMPRESA", 125}, {"RAZAO_SOCIAL", u"(###) Gama Industria SA"_s}}, "company 125");
                 }});
    // The same text under the restricted login returns only company 1, so the permission filter
    // follows the session user rather than a bound value.
    c.push_back({"Q_Empresa_UsuarioRestrito", statement::empresasSql(), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 1u);
                     expectRow(rows[0], {{"CODIGO_EMPRESA", 1}});
                 },
                 fx::kUsuarioRestrito});
    c.push_back({"Q_Conta", statement::contaSql(), {F("sequencial_conta_corrente", 100)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 1u);
                     // contadigito joins the account number and its check digit with a hyphen:
                     // 12345 and 6 give "12345-6".
                     expectRow(rows[0], {{"sequencial_conta_corrente", 100}, {"numero_conta", u"12345"_s},
                                         {"nome_conta", u"CONTA MOVIMENTO"_s}, {"contadigito", u"12345-6"_s},
                                         {"codigo_banco", 1}, {"nome_banco", u"BANCO UM"_s}, {"codigo_agencia", u"1234"_s},
                                         {"nome_agencia", u"AGENCIA CENTRO"_s}, {"sequencial_agencia", 10}});
                 }});
    c.push_back({"Q_Conta_SemDigito", statement::contaSql(), {F("sequencial_conta_corrente", 102)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 1u);
                     // Account 102 has no digit, so contadigito is just the number, without a
                     // trailing hyphen.
                     expectRow(rows[0], {{"contadigito", u"98765"_s}, {"codigo_banco", 237}});
                 }});
    // Account 101 exists but is inactive, and the text returns nothing for it.
    c.push_back({"Q_Conta_Inativa", statement::contaSql(), {F("sequencial_conta_corrente", 101)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_TRUE(q.IsEmpty()); }});

    // Statement list window.
    c.push_back({"MainTable_ListaExtratos", statement::listaExtratosSql(),
                 {D("DATA_INICIAL", 2026, 3, 2), D("DATA_FINAL", 2026, 3, 4), F("SEQUENCIAL_CONTA_CORRENTE", 100)},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     // Both period ends are inclusive: 2 and 4 March rows are listed, and only
                     // account 100. LANCAMENTO counts lines, and 9001 counts 4, one more than the
                     // line listing in Q_ExtratoBancario_Lista shows.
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
                     // A header without lines still appears, with a count and sums of 0 rather
                     // than NULL. Its NULL origin is described as "Manual".
                     expectRow(rows[2], {{"ID_EXTRATO_BANCARIO", 9003}, {"LANCAMENTO", 0}, {"VALOR_DEBITO", 0},
                                         {"VALOR_CREDITO", 0}, {"DESCRICAO_SITUACAO", u"Divergente"_s},
                                         {"ORIGEM", QVariant()}, {"DESC_ORIGEM", u"Manual"_s}},
                               "header without lines, empty origin");
                     // The field types are part of the contract with the window: dates as
                     // date-time, sums as float and the status description as string.
                     EXPECT_EQ(q.FieldByName(u"DATA_MOVIMENTO"_s)->DataType(), db::ftDateTime);
                     EXPECT_EQ(q.FieldByName(u"DATA_CRIACAO"_s)->DataType(), db::ftDateTime);
                     EXPECT_EQ(q.FieldByName(u"VALOR_DEBITO"_s)->DataType(), db::ftFloat);
                     EXPECT_EQ(q.FieldByName(u"DESCRICAO_SITUACAO"_s)->DataType(), db::ftString);
                 }});
    // An inverted period is not swapped; it simply matches nothing.
    c.push_back({"MainTable_PeriodoInvertido", statement::listaExtratosSql(),
                 {D("DATA_INICIAL", 2026, 3, 4), D("DATA_FINAL", 2026, 3, 2), F("SEQUENCIAL_CONTA_CORRENTE", 100)},
                 Run::Open, nullptr, [](ErpFixture&, db::Query& q) { EXPECT_TRUE(q.IsEmpty()); }});
    // The wider February–March period brings in a fourth header with the status "Aberto". With no
    // direction the descriptions come back in ascending text order.
    c.push_back({"MainTable_CliqueTitulo",
                 sortedBy(statement::listaExtratosSql(), u"DESCRICAO_SITUACAO"_s),
                 {D("DATA_INICIAL", 2026, 2, 1), D("DATA_FINAL", 2026, 3, 31), F("SEQUENCIAL_CONTA_CORRENTE", 100)},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     QStringList order;
                     for (const Row& r : rowsOf(q))
                         order << txt(r.at(u"DESCRICAO_SITUACAO"_s));
                     EXPECT_EQ(order, (QStringList{u"Aberto"_s, u"Aberto"_s, u"Conciliado"_s, u"Divergente"_s}));
                 }});
    // Descending credit order, 100, 50 and 0, gives 9001, 9002 and 9003.
    c.push_back({"MainTable_CliqueTituloCxGrid",
                 sortedBy(statement::listaExtratosSql(), u"VALOR_CREDITO"_s, u"DESC"_s),
                 {D("DATA_INICIAL", 2026, 3, 1), D("DATA_FINAL", 2026, 3, 31), F("SEQUENCIAL_CONTA_CORRENTE", 100)},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "ID_EXTRATO_BANCARIO"), (Nums{9001, 9002, 9003})); }});
    // Filter builder: two conditions, a date range and a case-sensitive pattern.
    const std::vector<fw::FilterField> listFields{{u"DATA_MOVIMENTO"_s, db::ftDateTime},
                                                  {u"DESCRICAO_SITUACAO"_s, db::ftString},
                                                  {u"LANCAMENTO"_s, db::ftFloat},
                                                  {u"DATA_CONCILIACAO"_s, db::ftDateTime},
                                                  {u"NOME_CONTA"_s, db::ftString}};
    // ENTRE keeps movements from 3 to 4 March inclusive, which drops 9001 dated 2 March. CONTENDO
    // "o" is case-sensitive and must also hold, via "E". "Conciliado" contains an o, and
    // "Divergente" does not, so only 9002 remains.
    c.push_back({"FiltroGlobal2_EntreDatas",
                 fw::filterStatement(statement::listaExtratosSql(),
                                     {{{}, u"DATA_MOVIMENTO"_s, u"ENTRE"_s, u"03/03/2026"_s, u"04/03/2026"_s},
                                      {u"E"_s, u"DESCRICAO_SITUACAO"_s, u"CONTENDO"_s, u"o"_s, {}}},
                                     listFields).statement,
                 {D("DATA_INICIAL", 2026, 2, 1), D("DATA_FINAL", 2026, 3, 31), F("SEQUENCIAL_CONTA_CORRENTE", 100)},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "ID_EXTRATO_BANCARIO"), (Nums{9002})); }});
    // The conditions are joined by "OU". LANCAMENTO in (0, 4) takes 9003 and 9001, and a NULL
    // conciliation date takes the same two. 9002 has one line and a conciliation date, so it fails
    // both. The filter is applied to an already sorted text, and the movement-date order survives
    // as 9001, 9003.
    c.push_back({"FiltroGlobal2_DentroNulo",
                 fw::filterStatement(sortedBy(statement::listaExtratosSql(), u"DATA_MOVIMENTO"_s),
                                     {{{}, u"LANCAMENTO"_s, u"DENTRO"_s, u"0,4"_s, {}},
                                      {u"OU"_s, u"DATA_CONCILIACAO"_s, u"NULO"_s, {}, {}}},
                                     listFields).statement,
                 {D("DATA_INICIAL", 2026, 3, 1), D("DATA_FINAL", 2026, 3, 31), F("SEQUENCIAL_CONTA_CORRENTE", 100)},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "ID_EXTRATO_BANCARIO"), (Nums{9001, 9003})); }});
    // The .check text, not .statement, is the one run here. It must parse even though the value
    // contains an apostrophe, return no rows and still expose the list's columns such as
    // VALOR_CREDITO.
    c.push_back({"FiltroGlobal2_Verificacao",
                 fw::filterStatement(statement::listaExtratosSql(), {{{}, u"NOME_CONTA"_s, u"IGUAL"_s, u"D'AGUA"_s, {}}},
                                     listFields).check,
                 {D("DATA_INICIAL", 2026, 3, 1), D("DATA_FINAL", 2026, 3, 31), F("SEQUENCIAL_CONTA_CORRENTE", 100)},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     EXPECT_TRUE(q.IsEmpty());
                     EXPECT_NE(q.FindField(u"VALOR_CREDITO"_s), nullptr);
                 }});
    // Lines of header 9001 come back by item id. A line without a commitment shows NULL commitment
    // and cost object descriptions, not empty strings.
    c.push_back({"Q_ExtratoBancario_Lista", statement::linhasExtratoSql(), {F("id_extrato_bancario", 9001)}, Run::Open, nullptr,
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
    // Header id 0 does not exist, and the result is empty rather than an error.
    c.push_back({"Q_ExtratoBancario_Lista_SemExtrato", statement::linhasExtratoSql(), {F("id_extrato_bancario", 0)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_TRUE(q.IsEmpty()); }});
    c.push_back({"Edit_ContaExit_ContaDuplicada", statement::quantidadeContasSql(),
                 {S("CONTA", u"12345"_s), F("CODIGO_EMPRESA", 1)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     // Account 12345 appears twice in company 1. Each reopen keeps the earlier
                     // binds, so the last step asks for 22222 in company 2, which gives 0. The
                     // step before it shows the count does not skip inactive accounts.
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
    // The text ends in a comparison with the company, and the code "1" is appended literally
    // rather than bound. No order field is given, so the ids are sorted before comparing; the
    // columns carry the dialog's display titles.
    c.push_back({"b_ContaClick", lookup::wrapStatement(statement::pesquisaContaSql() + u"1"_s), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     EXPECT_EQ(fieldNames(q), (QStringList{u"Número Conta"_s, u"Nome"_s, u"Agência"_s, u"ID"_s}));
                     std::vector<double> ids;
                     for (const Row& r : rowsOf(q))
                         ids.push_back(r.at(u"ID"_s).toDouble());
                     std::sort(ids.begin(), ids.end());
                     EXPECT_EQ(ids, (Nums{100, 102, 103, 105})) << "active accounts of company 1";
                 }});
    // The account-number condition is appended after the company code and binds CONTA. The wrapped
    // lookup is ordered by the "ID" title, so the two accounts numbered 12345 come back as 100 and
    // 103.
    c.push_back({"b_ContaClick_ContaDuplicada",
                 lookup::wrapStatement(statement::pesquisaContaSql() + u"1"_s + statement::pesquisaContaNumeroSql(), u"ID"_s),
                 {S("CONTA", u"12345"_s)},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "ID"), (Nums{100, 103})); }});
    // Undo import: the block commits everything pending on the connection; the transaction
    // stays marked open and a later rollback undoes only what came after the block.
    c.push_back({"B_ImportarClick_DesfazerImportacao", statement::desfazImportacaoSql(), {F("id_extrato_bancario", 9001)}, Run::Exec,
                 [](ErpFixture& f) {
                     // The transaction is opened before the setup insert, so key 90 is pending on
                     // the connection when the undo block runs.
                     f.connection().StartTransaction();
                     f.sqlite(u"INSERT INTO tavro__clausula_in (chave, caracter) VALUES (90, 'antes')"_s);
                 },
                 [](ErpFixture& f, db::Query&) {
                     // Key 91 is inserted after the block and is then rolled back. Header 9001 and
                     // its lines must be gone. Key 90 surviving the rollback shows the block
                     // committed it; key 91 missing shows the transaction still covered later
                     // work.
                     EXPECT_TRUE(f.connection().InTransaction());
                     db::Query after;
                     after.SQL() = finance::clauseInInsertSql(finance::ClauseInColumn::Text);
                     after.ParamByName(u"CHAVE"_s).AsInteger(91);
                     after.ParamByName(u"DADOS"_s).AsString(u"depois"_s);
                     after.ExecSQL();
                     f.connection().Rollback();
                     EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario"_s, u"id_extrato_bancario = 9001"_s), 0);
                     EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario_item"_s, u"id_extrato_bancario = 9001"_s), 0);
                     EXPECT_EQ(f.count(u"tavro__clausula_in"_s, u"chave = 90"_s), 1) << "committed by the block";
                     EXPECT_EQ(f.count(u"tavro__clausula_in"_s, u"chave = 91"_s), 0) << "undone by the rollback";
                 }});
    // The setup opens a transaction and the check commits it before counting. The header must
    // stay, with its status no longer 'C'.
    c.push_back({"B_DesfazerConciliacaoClick", statement::desfazConciliacaoSql(), {F("id_extrato_bancario", 9002)}, Run::Exec,
                 [](ErpFixture& f) { f.connection().StartTransaction(); },
                 [](ErpFixture& f, db::Query&) {
                     f.connection().Commit();
                     EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario"_s, u"id_extrato_bancario = 9002 AND situacao = 'C'"_s), 0);
                     EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario"_s, u"id_extrato_bancario = 9002"_s), 1);
                 }});

    // Statement detail editor.
    c.push_back({"Q_Item", statement::itemSql(), {F("ID_EXTRATO_BANCARIO", 9001)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     // Lines of header 9001 come back in item-id order. VALOR is typed as float,
                     // and a missing client reads as NULL.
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
    c.push_back({"Upd_Item_Insert", statement::itemInsertSql(),
                 {F("ID_EXTRATO_BANCARIO_ITEM", 5101), F("ID_EXTRATO_BANCARIO", 9003), F("CODIGO_HISTORICO_BANCARIO", 10),
                  S("DOCUMENTO", u"N1"_s), F("VALOR", 1234.5678), S("CODIGO_ESPECIE_MOVIMENTO", u"DEB"_s),
                  Null("CODIGO_EMPENHO", db::ftFloat), Null("CODIGO_OBJETO_CUSTO", db::ftFloat),
                  Null("CODIGO_CLIENTE", db::ftFloat)},
                 Run::Exec, nullptr,
                 [](ErpFixture& f, db::Query&) {
                     // The value is rounded to two places on insert: 1234.5678 is stored as
                     // 1234.57. Reading back through the item select then shows the new line with
                     // origin 'M', though no origin was bound.
                     EXPECT_DOUBLE_EQ(f.sqliteValue(u"SELECT valor FROM tavro_fin__extrato_bancario_item "
                                                    "WHERE id_extrato_bancario_item = 5101"_s).toDouble(), 1234.57);
                     const auto rows = select(statement::itemSql(), {F("ID_EXTRATO_BANCARIO", 9003)});
                     ASSERT_EQ(rows.size(), 1u);
                     expectRow(rows[0], {{"ORIGEM", u"M"_s}, {"DESC_ORIGEM", u"Manual"_s}, {"CODIGO_EMPENHO", QVariant()}});
                 }});
    c.push_back({"Upd_Item_Insert_ArredondaMetade", statement::itemInsertSql(),
                 {F("ID_EXTRATO_BANCARIO_ITEM", 5102), F("ID_EXTRATO_BANCARIO", 9003), F("CODIGO_HISTORICO_BANCARIO", 10),
                  S("DOCUMENTO", u"N2"_s), F("VALOR", 0.125), S("CODIGO_ESPECIE_MOVIMENTO", u"DEB"_s),
                  Null("CODIGO_EMPENHO", db::ftFloat), Null("CODIGO_OBJETO_CUSTO", db::ftFloat),
                  Null("CODIGO_CLIENTE", db::ftFloat)},
                 Run::Exec, nullptr,
                 [](ErpFixture& f, db::Query&) {
                     // 0.125 is exact in binary, so this really is a half; it is rounded away from
                     // zero to 0.13.
                     EXPECT_DOUBLE_EQ(f.sqliteValue(u"SELECT valor FROM tavro_fin__extrato_bancario_item "
                                                    "WHERE id_extrato_bancario_item = 5102"_s).toDouble(), 0.13)
                         << "ROUND takes halves away from zero";
                 }});
    // Both old ids must match for the row to be found. 99.999 is rounded to 100, and the origin,
    // not bound here, stays 'M'.
    c.push_back({"Upd_Item_Update", statement::itemModifySql(),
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
    c.push_back({"Upd_Item_Delete", statement::itemDeleteSql(),
                 {F("OLD_ID_EXTRATO_BANCARIO_ITEM", 9101), F("OLD_ID_EXTRATO_BANCARIO", 9001)}, Run::Exec, nullptr,
                 [](ErpFixture& f, db::Query&) {
                     // Removing 9101, found through both old ids, leaves the other three lines of
                     // 9001.
                     EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario_item"_s, u"id_extrato_bancario = 9001"_s), 3);
                     EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario_item"_s, u"id_extrato_bancario_item = 9101"_s), 0);
                 }});
    // For history 11 the text returns its movement flags and defaults: DEB as species, commitment
    // 5001 and cost object 7001, with species changes barred and commitment and cost object
    // changes allowed.
    c.push_back({"Q_Verifica", statement::verificaSql(), {F("codigo_historico_bancario", 11)}, Run::Open, nullptr,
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
    c.push_back({"Q_ContaContabil_DoisObjetos", statement::contaContabilSql(), {F("codigo_empenho", 5001), F("codigo_empresa", 1)},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 1u);
                     expectRow(rows[0], {{"codigo_empenho", 5001}, {"possui_centro_custo", 1}, {"possui_objeto_custo", 2},
                                         {"codigo_objeto_custo", QVariant()}, {"codigo_conta_contabil", 801},
                                         {"conta", 5001}, {"descricao", QVariant()}});
                 }});
    // Commitment 5002 has exactly one cost object, so that object's code 7002 and description come
    // back with the account.
    c.push_back({"Q_ContaContabil_UmObjeto", statement::contaContabilSql(), {F("codigo_empenho", 5002), F("codigo_empresa", 1)},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 1u);
                     expectRow(rows[0], {{"possui_centro_custo", 0}, {"possui_objeto_custo", 1},
                                         {"codigo_objeto_custo", 7002}, {"descricao", u"CENTRO COMERCIAL"_s}});
                 }});
    // Branch company 2 gets the same account 801 through its head office.
    c.push_back({"Q_ContaContabil_Filial", statement::contaContabilSql(), {F("codigo_empenho", 5001), F("codigo_empresa", 2)},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "codigo_conta_contabil"), (Nums{801})); }});
    // Commitment 5012 belongs to another company, so company 1 gets no row.
    c.push_back({"Q_ContaContabil_OutraEmpresa", statement::contaContabilSql(), {F("codigo_empenho", 5012), F("codigo_empresa", 1)},
                 Run::Open, nullptr, [](ErpFixture&, db::Query& q) { EXPECT_TRUE(q.IsEmpty()); }});

    // Lookups of the detail editor, as the grid lookup dialog runs them.
    c.push_back({"Pesquisa_Historico", lookup::wrapStatement(statement::pesquisaHistoricoSql(), u"Código"_s), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     EXPECT_EQ(fieldNames(q), (QStringList{u"Código"_s, u"Descrição"_s}));
                     EXPECT_EQ(column(q, "Código"), (Nums{10, 11, 20, 21, 30}));
                 }});
    // Ordering by the "D/C" title puts both credit kinds before both debit kinds.
    c.push_back({"Pesquisa_Especie", lookup::wrapStatement(statement::pesquisaEspecieSql(), u"D/C"_s), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     EXPECT_EQ(fieldNames(q), (QStringList{u"Código"_s, u"D/C"_s}));
                     QStringList kinds;
                     for (const Row& r : rowsOf(q))
                         kinds << txt(r.at(u"D/C"_s));
                     EXPECT_EQ(kinds, (QStringList{u"C"_s, u"C"_s, u"D"_s, u"D"_s}));
                 }});
    c.push_back({"Pesquisa_Empenho", lookup::wrapStatement(statement::pesquisaEmpenhoSql(), u"Código"_s), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "Código"), (Nums{5001, 5002, 5005, 5006, 5012})); }});
    // The appended account condition, built for company 1, narrows the lookup to commitments on
    // leaf accounts: 5005 and 5012 drop out of the plain list.
    c.push_back({"Pesquisa_Empenho_Unificado",
                 lookup::wrapStatement(statement::pesquisaEmpenhoSql() + statement::pesquisaEmpenhoContaSql(1), u"Código"_s), {},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     EXPECT_EQ(fieldNames(q), (QStringList{u"Código"_s, u"Descrição"_s}));
                     EXPECT_EQ(column(q, "Código"), (Nums{5001, 5002, 5006})) << "leaf accounts of company 1";
                 }});
    // Building the condition for branch 2 gives the same three commitments as company 1, so the
    // condition follows the head office.
    c.push_back({"Pesquisa_Empenho_Unificado_Filial",
                 lookup::wrapStatement(statement::pesquisaEmpenhoSql() + statement::pesquisaEmpenhoContaSql(2), u"Código"_s), {},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "Código"), (Nums{5001, 5002, 5006})); }});
    // Without a commitment the lookup lists the active cost objects; 7003 is absent, and
    // VerificaObjetoCusto_Empenho reads it as inactive.
    c.push_back({"Pesquisa_ObjetoCusto_SemEmpenho", lookup::wrapStatement(statement::pesquisaObjetoCustoSql(), u"Código"_s), {},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "Código"), (Nums{7001, 7002, 7004})); }});
    // Cost objects allowed for account 801 and commitment 5001, with both codes built into the
    // appended text.
    c.push_back({"Pesquisa_ObjetoCusto_Unificado",
                 lookup::wrapStatement(statement::pesquisaObjetoCustoUnificadoSql() + statement::pesquisaObjetoCustoContaSql(801, 5001), u"Código"_s), {},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "Código"), (Nums{7001, 7002})); }});
    // No order field is given; the result for commitment 5001 is the single object 7001.
    c.push_back({"Pesquisa_ObjetoCusto_Empenho", lookup::wrapStatement(statement::pesquisaObjetoCustoEmpenhoSql(5001)), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "Código"), (Nums{7001})); }});
    // Ordering by "Razão Social" puts client 301 before 300, so the name order and the code order
    // differ in the fixture.
    c.push_back({"Pesquisa_Cliente", lookup::wrapStatement(statement::pesquisaClienteSql(), u"Razão Social"_s), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     EXPECT_EQ(fieldNames(q), (QStringList{u"Razão Social"_s, u"Código"_s}));
                     EXPECT_EQ(column(q, "Código"), (Nums{301, 300}));
                 }});

    // Line checks.
    c.push_back({"EspecieDifereHistorico", statement::especieHistoricoSql(), {F("CODIGO_HISTORICO_BANCARIO", 11)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     // History 11 returns its species DEB. History 30 still returns one row, but
                     // with a NULL species, so callers must handle NULL rather than an empty
                     // result.
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_EQ(q.Fields(0)->AsString(), u"DEB"_s);
                     q.Close();
                     q.ParamByName(u"CODIGO_HISTORICO_BANCARIO"_s).AsFloat(30);
                     q.Open();
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_TRUE(q.Fields(0)->IsNull());
                 }});
    c.push_back({"VerificaEmpenho", statement::verificaEmpenhoSql(), {F("codigo_empenho", 5003)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     // Commitment 5003 exists but is inactive, while an unknown code gives no row.
                     // The window can therefore tell "inactive" from "missing".
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 1u);
                     expectRow(rows[0], {{"ativo", 0}, {"tipo_empenho_financeiro", 1}});
                     q.Close();
                     q.ParamByName(u"codigo_empenho"_s).AsFloat(9999);
                     q.Open();
                     EXPECT_TRUE(q.IsEmpty());
                 }});
    c.push_back({"VerificaObjetoCusto_Unificado", statement::objetoCustoUnificadoSql(),
                 {F("codigo_objeto_custo", 7002), F("codigo_empenho", 5001)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     // With commitment 5001, object 7002 passes via the allocation row of 5001's
                     // account, and only that row is returned. With 5006 the same object gives no
                     // row. With object 7004, which no allocation table holds, it passes again
                     // with ativo 1, keeping the 5006 bind from the previous step.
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
    c.push_back({"VerificaObjetoCusto_Empenho", statement::objetoCustoEmpenhoSql(),
                 {F("codigo_objeto_custo", 7003), F("codigo_empenho", 5001)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     // Object 7003 returns a row with ativo 0 for commitment 5001, while 7002
                     // returns nothing. The inactive and the unlinked object are thus told apart.
                     EXPECT_EQ(column(q, "ativo"), (Nums{0}));
                     q.Close();
                     q.ParamByName(u"codigo_objeto_custo"_s).AsFloat(7002);
                     q.Open();
                     EXPECT_TRUE(q.IsEmpty());
                 }});
    c.push_back({"VerificaCliente", statement::verificaClienteSql(), {F("CODIGO_CLIENTE", 300)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     // A known client echoes its own code, and an unknown one returns nothing.
                     EXPECT_EQ(column(q, "CODIGO_CLIENTE"), (Nums{300}));
                     q.Close();
                     q.ParamByName(u"CODIGO_CLIENTE"_s).AsFloat(999);
                     q.Open();
                     EXPECT_TRUE(q.IsEmpty());
                 }});
    c.push_back({"Q_ItemBeforePost_ObjetoPermitido",
                 statement::objetoCustoPermitidoSql(),
                 {F("codigo_conta_contabil", 801), F("codigo_objeto_custo", 7002)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     // Object 7002 is allowed for account 801 and comes back under the display
                     // titles, while 7004 is not allowed. Clear() sends NULL for the object, and
                     // that also finds nothing rather than matching every object.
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
    c.push_back({"Q_ItemBeforePost_ContaContabilValida", statement::contaContabilValidaSql(),
                 {F("CODIGO_EMPRESA", 1), F("CODIGO_EMPENHO", 5001)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     // Commitment 5001 is valid for company 1, while 5005, 5003 and 5012 each give
                     // no row. Switching only the company to 2 keeps 5001 valid through the head
                     // office's account.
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
    c.push_back({"Q_Criterio_Filtro2", fw::filterCriteriaSql(), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     // The criteria text returns no rows and serves only as a structure: five
                     // string columns, compared here case-insensitively by name.
                     EXPECT_TRUE(q.IsEmpty());
                     EXPECT_EQ(fieldNames(q).join(u',').toUpper(), u"CONECTOR,CAMPO,OPERADOR,VALOR1,VALOR2"_s);
                     for (int i = 0; i < q.FieldCount(); ++i)
                         EXPECT_EQ(q.Fields(i)->DataType(), db::ftString) << q.Fields(i)->FieldName().toStdString();
                 }});
    c.push_back({"DireitosUsuario", fw::userRightsSql(), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     // The default login has no restriction, so all three flags are 0.
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 1u);
                     expectRow(rows[0], {{"NO_INSERT", 0}, {"NO_UPDATE", 0}, {"NO_DELETE", 0}});
                 }});
    // The same text under the restricted login bars insert and delete but not update.
    c.push_back({"DireitosUsuario_Restrito", fw::userRightsSql(), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 1u);
                     expectRow(rows[0], {{"NO_INSERT", 1}, {"NO_UPDATE", 0}, {"NO_DELETE", 1}});
                 },
                 fx::kUsuarioRestrito});

    // Lookup dialogs: a search binds its text; sorting names an output column.
    const lookup::Filter bancarias =
        lookup::searchFilter(u"Descrição"_s, lookup::CaseMode::Upper, lookup::kContains, u"bancárias"_s);
    // Upper mode compares upper-cased text, and "bancárias" must still meet "Tarifas bancárias"
    // after the accented letter is upper-cased. Only history 10 matches.
    c.push_back({"PesquisaGlobal5_Localiza", searched(statement::pesquisaHistoricoSql(), bancarias, u"Código"_s),
                 {searchValue(bancarias)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_EQ(column(q, "Código"), (Nums{10})) << "UPPER knows accents"; }});
    // The apostrophe goes in as a bound value, not as part of the text, so it needs no escaping.
    // The empty result shows the search ran without a syntax error.
    const lookup::Filter aspas = lookup::searchFilter(u"Razão Social"_s, lookup::CaseMode::Identical, u"="_s, u"D'AGUA"_s);
    c.push_back({"PesquisaGlobal5_Aspas", searched(statement::pesquisaClienteSql(), aspas), {searchValue(aspas)},
                 Run::Open, nullptr, [](ErpFixture&, db::Query& q) { EXPECT_TRUE(q.IsEmpty()); }});
    const lookup::Filter centro =
        lookup::searchFilter(u"DESCRICAO"_s, lookup::CaseMode::Upper, lookup::kContains, u"centro"_s);
    // The report wrapper puts a SEL column first. The search line fills the WHERE marker, and
    // addStateFilter then uses the same line with ATIVO set to true.
    QStringList ativos = lookup::wrapReportStatement(
        u"SELECT 0 SEL, codigo_objeto_custo CODIGO, descricao DESCRICAO, ativo ATIVO FROM tavro_ger.objeto_custo"_s);
    lookup::replaceFilter(ativos, centro.line);
    lookup::addStateFilter(ativos, centro.line, u"ATIVO"_s, true);
    c.push_back({"PesquisaGlobal5Report_Ativos", ativos,
                 {searchValue(centro)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     EXPECT_EQ(fieldNames(q).first().toUpper(), u"SEL"_s);
                     // Of the objects matching "centro" in upper case, only active ones are kept.
                     // Codes are sorted because no order is given.
                     std::vector<double> codes = column(q, "CODIGO");
                     std::sort(codes.begin(), codes.end());
                     EXPECT_EQ(codes, (Nums{7001, 7002, 7004}));
                 }});
    return c;
}

// Each parameter is one Case; the fixture type adds nothing beyond GoogleTest's parameterised
// base.
class StatementText : public ::testing::TestWithParam<Case> {};

// Every case goes through runCase: setup, run, then check, or a match against the expected error.
TEST_P(StatementText, GivesOraclesAnswer) { runCase(GetParam()); }

// Each test is named after its case. GoogleTest rejects empty, duplicate or non-alphanumeric names
// other than underscores, so a new case needs a unique name made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Windows, StatementText, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace stmt
