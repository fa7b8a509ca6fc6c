// Every statement text of the import (dialog, staging, OFX import, review window), run as
// the import runs it against the ERP fixture; each check is Oracle's answer.
#include "tests/db/statement_case.h"

#include "finance/extrato_bancario_relatorio_sql.h"
#include "import/staging/review_sql.h"
#include "import/staging/staging_sql.h"

#include <deque>

using namespace Qt::StringLiterals;
namespace st = import::staging;

namespace stmt {
namespace {

// One staged statement line as a file reader would leave it, written straight into the SQLite
// staging table by stage(). The digit, history and document pointers turn into SQL NULL when
// nullptr (through literal()); data is a yyyy-mm-dd day that stage() stores at midnight.
struct Staged {
    int banco;
    int agencia;
    const char* digitoAgencia; // nullptr = NULL
    qint64 conta;
    const char* digitoConta;
    const char* data; // yyyy-mm-dd
    double valor;
    // Put between quotes as given, not through literal(), so a nullptr here does not become NULL.
    const char* tipo;
    const char* historico;
    const char* documento;
};

// Makes an SQL literal from a C string: nullptr gives NULL, anything else is quoted with each
// embedded quote doubled, so O'BRIEN becomes 'O''BRIEN'.
QString literal(const char* s) { return s ? u"'"_s + QString::fromUtf8(s).replace(u"'"_s, u"''"_s) + u"'"_s : u"NULL"_s; }

// Staged lines as a reader leaves them (bypassing the insert block, whose own cases are below),
// each from the next line of the file.
void stage(ErpFixture& f, const std::vector<Staged>& lines) {
    // Each line is its own INSERT, and linha is the row count plus one at that moment. The order
    // of the vector is therefore the file order: kStagedLines[0] gets linha 1 and kStagedLines[1]
    // gets 2, which is where the summed row's LINHA "1, 2" comes from. saldo_inicial, total_debito
    // and total_credito are the same fixed numbers on every staged line.
    for (const Staged& l : lines)
        f.sqlite(u"INSERT INTO tavro_fin__temp_extrato_bancario (banco, agencia, digito_agencia, conta, digito_conta, "
                 "data_lancamento, valor, tipo, historico, numero_documento, saldo_inicial, total_debito, total_credito, "
                 "linha) VALUES (%1, %2, %3, %4, %5, '%6 00:00:00', %7, '%8', %9, %10, 1000, 60, 90, "
                 "(SELECT count(*) + 1 FROM tavro_fin__temp_extrato_bancario))"_s
                     .arg(l.banco).arg(l.agencia).arg(literal(l.digitoAgencia)).arg(l.conta).arg(literal(l.digitoConta))
                     .arg(QString::fromUtf8(l.data)).arg(l.valor).arg(QString::fromUtf8(l.tipo))
                     .arg(literal(l.historico)).arg(literal(l.documento)));
}

// Writes one row of the inconsistency staging table. solucao is always the text 'solucao', tipo is
// quoted as given, and linha is NULL unless a line list such as "12, 57" is passed.
void inconsistency(ErpFixture& f, const char* erro, const char* tipo, const char* historico, const char* documento,
                   const char* data, const char* linha = nullptr) {
    // data is stored at midnight, like the staged lines, so day comparisons in the statements see
    // the same value on both tables.
    f.sqlite(u"INSERT INTO tavro_fin__temp_erro_extrato_bancario (erro, solucao, tipo, historico, numero_documento, "
             "data_movimento, linha) VALUES (%1, 'solucao', '%2', %3, %4, '%5 00:00:00', %6)"_s
                 .arg(literal(erro)).arg(QString::fromUtf8(tipo)).arg(literal(historico)).arg(literal(documento))
                 .arg(QString::fromUtf8(data)).arg(literal(linha)));
}

// Row counts taken from the fixture's tables, so a check can see what a commit or rollback left.
int staged(ErpFixture& f) { return f.count(u"tavro_fin__temp_extrato_bancario"_s); }
int errors(ErpFixture& f) { return f.count(u"tavro_fin__temp_erro_extrato_bancario"_s); }

// Gathers one column of every row of an open query as doubles. The name is upper-cased to match
// the keys of rowsOf, and std::map::at throws when the column is not there.
std::vector<double> column(db::Query& q, const char* name) {
    std::vector<double> out;
    for (const Row& r : rowsOf(q))
        out.push_back(r.at(QString::fromUtf8(name).toUpper()).toDouble());
    return out;
}
using Nums = std::vector<double>;

// Gives the suffix used in parameterized test names, for example LinhaStaging_Txt.
const char* variantName(st::Variant v) {
    switch (v) {
    case st::Variant::Febraban: return "Febraban";
    case st::Variant::Bradesco: return "Bradesco";
    case st::Variant::Sofisa: return "Sofisa";
    case st::Variant::Txt: return "Txt";
    case st::Variant::Ofx: return "Ofx";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

// Owner names live as long as the test binary (gtest keeps the param).
const char* ownerName(const char* what, st::Variant v) {
    // A deque keeps its existing elements in place on push_back, so each c_str() handed out stays
    // valid while later names are added; a vector could reallocate and leave the pointers
    // dangling.
    static std::deque<std::string> names; // stable addresses
    names.push_back(std::string(what) + "_" + variantName(v));
    return names.back().c_str();
}

// The five file formats that the per-variant case families loop over.
const std::vector<st::Variant> kVariants{st::Variant::Febraban, st::Variant::Bradesco, st::Variant::Sofisa,
                                         st::Variant::Txt, st::Variant::Ofx};

// The lines of the staged-lines case: account 100 (001 1234-5, 12345-6) unless noted.
const std::vector<Staged> kStagedLines{
    {1, 1234, "5", 12345, "6", "2026-03-02", 100, "C", "DEPOSITO EM DINHEIRO", "1"},
    {1, 1234, "5", 12345, "6", "2026-03-02", 100, "C", "DEPOSITO EM DINHEIRO", "1"}, // equal: summed
    {1, 1234, "5", 12345, "6", "2026-03-02", 5.5, "D", "TARIFA BANCARIA", "2"},
    {1, 1234, "5", 12345, "6", "2026-03-02", 30, "C", "PIX RECEBIDO JOSE", "3"},     // prefix mapping
    {1, 1234, "5", 12345, "6", "2026-03-02", 20, "C", "PIX RECEBIDO LOJA", "4"},     // exact beats prefix
    {1, 1234, "5", 12345, "6", "2026-03-03", 40, "D", "TED ENVIADA", "5"},           // mapping not applied
    {1, 1234, "5", 12345, "6", "2026-03-03", 50, "C", "RESGATE APLICACAO", "6"},     // credit mapped to a debit kind
    {1, 1234, "5", 12345, "6", "2026-03-03", 7, "D", "ESTORNO", "7"},                // debit history without kind
    {1, 1234, "5", 12345, "6", "2026-03-03", 8, "C", "TARIFA BANCARIA", "8"},        // no credit history
    {1, 1234, "5", 12345, "6", "2026-03-03", 9, "D", "PAGAMENTO AGUA", "9"},         // exact only at bank 237
    {1, 1234, "5", 12345, "6", "2026-03-03", 10, "D", "pagamento boleto 55", "10"},  // prefix, lower case
    {1, 1234, "5", 99999, "9", "2026-03-02", 11, "D", "ESTORNO DIVERSO", "11"},      // account not registered
    {237, 2345, nullptr, 98765, nullptr, "2026-03-02", 12, "C", "DEPOSITO EM DINHEIRO", "12"}, // digits missing
    {748, 710, nullptr, 123456, "7", "2026-03-02", 13, "C", "X", "13"},              // agency '0710'
};

// Returns the first row whose NUMERO_DOCUMENTO text equals documento. When none matches it records
// a failure and returns an empty Row, so the expectRow that follows also reports each expected
// column as missing rather than crashing.
Row byDocument(const std::vector<Row>& rows, const char* documento) {
    for (const Row& r : rows)
        if (txt(r.at(u"NUMERO_DOCUMENTO"_s)) == QString::fromUtf8(documento))
            return r;
    ADD_FAILURE() << "no staged-lines row for document " << documento;
    return {};
}

// Builds the whole parameter list. Each Case is aggregate-initialized in field order (name, sql,
// params, run, arrange, check). user and error keep their defaults, so every text here runs as
// fx::kUsuario and is expected to succeed.
std::vector<Case> cases() {
    std::vector<Case> c;

    // Import dialog.
    c.push_back({"Q_Database", st::sessionProbe(), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     // The session probe must answer exactly one row whose first field is 1.
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_EQ(q.Fields(0)->AsInteger(), 1);
                 }});
    // Account 100 on 2026-03-03 must find fixture statement 9002. The check then rebinds a day
    // with no statement and reopens, expecting no rows.
    c.push_back({"Q_ExtratoBancario_Importacao", st::existingStatement(),
                 {F("sequencial_conta_corrente", 100), D("data_movimento", 2026, 3, 3)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     EXPECT_EQ(column(q, "id_extrato_bancario"), (Nums{9002}));
                     // The query is closed before the parameter changes, and Open runs the text
                     // again with the new date.
                     q.Close();
                     q.ParamByName(u"data_movimento"_s).AsDate(QDate(2026, 3, 5));
                     q.Open();
                     EXPECT_TRUE(q.IsEmpty());
                 }});
    // Seven error rows go in; two of them share error E1 and type H but come from different file
    // lines.
    c.push_back({"Q_Inconsistencias", st::inconsistencies(), {}, Run::Open,
                 [](ErpFixture& f) {
                     inconsistency(f, "E1", "H", nullptr, "1", "2026-03-02", "12, 57");
                     inconsistency(f, "E1", "H", nullptr, "2", "2026-03-02", "9"); // same error, other line
                     inconsistency(f, "E6", "S", nullptr, nullptr, "2026-03-02", "120");
                     inconsistency(f, "E2", "A", nullptr, "1", "2026-03-02");
                     inconsistency(f, "E5", "E", "X", "1", "2026-03-02");
                     inconsistency(f, "E3", "B", nullptr, "1", "2026-03-02");
                     inconsistency(f, "E4", "C", nullptr, "1", "2026-03-02");
                 },
                 [](ErpFixture&, db::Query& q) {
                     // The columns are collected as text, so a NULL linha becomes an empty string
                     // in linhas.
                     QStringList tipos, erros, linhas;
                     for (const Row& r : rowsOf(q)) {
                         tipos << txt(r.at(u"TIPO"_s));
                         erros << txt(r.at(u"ERRO"_s));
                         linhas << txt(r.at(u"LINHA"_s));
                     }
                     // The type codes come back as descriptions (A Agência, B Banco, C Conta, E
                     // Espécie de Movimento, H Histórico, S Saldo), and the rows follow that
                     // description order.
                     EXPECT_EQ(tipos, (QStringList{u"Agência"_s, u"Banco"_s, u"Conta"_s, u"Espécie de Movimento"_s,
                                                   u"Histórico"_s, u"Saldo"_s}));
                     EXPECT_EQ(erros, (QStringList{u"E2"_s, u"E3"_s, u"E4"_s, u"E5"_s, u"E1"_s, u"E6"_s}));
                     // The two E1 rows become one row whose lines are "9, 12, 57". 9 comes first
                     // because the lines are ordered by their first number, even though as text
                     // "12" sorts before "9".
                     EXPECT_EQ(linhas, (QStringList{QString(), QString(), QString(), QString(), u"9, 12, 57"_s, u"120"_s}))
                         << "the file lines of one error together, by their first line as a number";
                 }});
    // The report's detail text must return the movement day as a date-time equal to the calendar
    // value at midnight.
    c.push_back({"RelatorioInconsistencias_Detalhe", statement::inconsistenciasImportacaoSql(), {}, Run::Open,
                 [](ErpFixture& f) { inconsistency(f, "E1", "H", nullptr, "1", "2026-03-02"); },
                 [](ErpFixture&, db::Query& q) {
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_EQ(q.FieldByName(u"DATA_MOVIMENTO"_s)->AsDateTime(), when(2026, 3, 2));
                 }});

    // Staging: empty both tables (no commit inside, so a rollback brings the rows back).
    for (st::Variant v : kVariants)
        c.push_back({ownerName("LimpaTabelasTemporarias", v), st::clearStagingTables(v), {}, Run::Exec,
                     [](ErpFixture& f) {
                         // The rows are staged before StartTransaction, so they exist before the
                         // session opens its transaction and the rollback later can only bring
                         // back what the block deleted.
                         stage(f, {kStagedLines[0], kStagedLines[2]});
                         inconsistency(f, "E1", "H", nullptr, "1", "2026-03-02");
                         f.connection().StartTransaction();
                     },
                     [](ErpFixture& f, db::Query&) {
                         // Both tables are empty inside the transaction. After the rollback the 2
                         // staged lines and 1 error are back, which shows that no commit ran
                         // inside the block.
                         EXPECT_EQ(staged(f), 0);
                         EXPECT_EQ(errors(f), 0);
                         f.connection().Rollback();
                         EXPECT_EQ(staged(f), 2);
                         EXPECT_EQ(errors(f), 1);
                     }});

    // Staging: one line per block, inside the reader's open transaction.
    for (st::Variant v : kVariants) {
        // The OFX block gets a negative valor and total_debito and an extra id parameter. It still
        // has to store 10.5 and 30, and its document comes from the trimmed id ("FIT99"), since
        // the numero_documento bound for it is empty.
        const bool ofx = v == st::Variant::Ofx;
        // Only these three blocks end with a commit, so only for them does the staged line survive
        // the rollback below.
        const bool commits = v == st::Variant::Febraban || v == st::Variant::Sofisa || ofx;
        // The blank digito_agencia, the padded historico and the leading zeros of the document are
        // bound on purpose, to show how each variant cleans them.
        std::vector<Bind> binds{F("banco", 1), F("agencia", 1234), S("digito_agencia", u" "_s), F("conta", 12345),
                                S("digito_conta", u"6"_s), D("data_lancamento", 2026, 3, 2),
                                F("valor", ofx ? -10.5 : 10.5), S("tipo", u"D"_s),
                                S("historico", u"  TARIFA BANCARIA  "_s),
                                S("numero_documento", ofx ? QString() : u"000123"_s), F("saldo_inicial", 1000),
                                F("total_debito", ofx ? -30 : 30), F("total_credito", 70), F("linha", 17)};
        if (ofx)
            binds.push_back(S("id", u" FIT99 "_s));
        c.push_back({ownerName("LinhaStaging", v), st::lineInsert(v), binds, Run::Exec,
                     [](ErpFixture& f) { f.connection().StartTransaction(); },
                     [v, commits](ErpFixture& f, db::Query&) {
                         // The session still reports an open transaction after every block,
                         // including the blocks that commit inside.
                         EXPECT_TRUE(f.connection().InTransaction());
                         const auto rows = select({u"SELECT * FROM TAVRO_FIN.TEMP_EXTRATO_BANCARIO"_s});
                         ASSERT_EQ(rows.size(), 1u);
                         // Febraban and OFX store the blank agency digit as NULL; the other
                         // variants keep the single space.
                         const bool febrabanDigit = v == st::Variant::Febraban || v == st::Variant::Ofx;
                         // Bradesco, Sofisa and Txt strip the leading zeros of "000123", while
                         // Febraban keeps them as bound.
                         QString documento = u"123"_s;
                         if (v == st::Variant::Febraban)
                             documento = u"000123"_s;
                         else if (v == st::Variant::Ofx)
                             documento = u"FIT99"_s;
                         // The historico is expected without the surrounding spaces, and the
                         // values must come out as positive numbers for every variant.
                         expectRow(rows[0], {{"banco", 1}, {"agencia", 1234}, {"conta", 12345}, {"digito_conta", u"6"_s},
                                             {"digito_agencia", febrabanDigit ? QVariant() : QVariant(u" "_s)},
                                             {"data_lancamento", when(2026, 3, 2)}, {"valor", 10.5}, {"tipo", u"D"_s},
                                             {"historico", u"TARIFA BANCARIA"_s}, {"numero_documento", documento},
                                             {"saldo_inicial", 1000}, {"total_debito", 30}, {"total_credito", 70},
                                             {"linha", 17}});
                         f.connection().Rollback();
                         EXPECT_EQ(staged(f), commits ? 1 : 0) << "the blocks that end with commit; keep their line";
                     }});
    }
    // A document of zeros only: LTRIM leaves nothing, and nothing is NULL.
    c.push_back({"LinhaStaging_DocumentoZeros", st::lineInsert(st::Variant::Txt),
                 {F("banco", 1), F("agencia", 1234), S("digito_agencia", u"5"_s), F("conta", 12345),
                  S("digito_conta", u"6"_s), D("data_lancamento", 2026, 3, 2), F("valor", 1), S("tipo", u"C"_s),
                  S("historico", u"X"_s), S("numero_documento", u"0000"_s), F("saldo_inicial", 0),
                  F("total_debito", 0), F("total_credito", 1), F("linha", 1)},
                 Run::Exec, nullptr,
                 [](ErpFixture& f, db::Query&) {
                     // Exactly one staged row has a NULL document, the one inserted with "0000".
                     EXPECT_EQ(f.count(u"tavro_fin__temp_extrato_bancario"_s, u"numero_documento IS NULL"_s), 1);
                 }});
    // GravaInconsistencia commits the whole session, the staged lines included.
    c.push_back({"GravaInconsistencia", st::inconsistencyInsert(),
                 {S("erro", u"Histórico Bancário não configurado no Sistema!"_s), S("solucao", u"Cadastrar"_s),
                  S("tipo", u"H"_s), S("historico", QString()), S("numero_documento", u"11"_s),
                  D("data_movimento", 2026, 3, 2), S("linha", u"12, 57"_s)},
                 Run::Exec,
                 [](ErpFixture& f) {
                     // The transaction opens before the line is staged, so the staged line is
                     // pending when the inconsistency insert runs.
                     f.connection().StartTransaction();
                     stage(f, {kStagedLines[0]});
                 },
                 [](ErpFixture& f, db::Query&) {
                     // After the rollback both the error and the staged line remain, which shows
                     // the insert block committed everything pending in the session.
                     EXPECT_TRUE(f.connection().InTransaction());
                     f.connection().Rollback();
                     EXPECT_EQ(errors(f), 1);
                     EXPECT_EQ(staged(f), 1);
                     // An empty QString binds a valid empty text, not a null parameter, yet
                     // historico is stored as NULL; the day is stored at midnight and the line
                     // list as given.
                     EXPECT_EQ(f.count(u"tavro_fin__temp_erro_extrato_bancario"_s,
                                       u"historico IS NULL AND data_movimento = '2026-03-02 00:00:00' AND tipo = 'H' "
                                       "AND linha = '12, 57'"_s), 1);
                 }});
    // Only these three variants have a staged-dates text.
    for (st::Variant v : {st::Variant::Febraban, st::Variant::Sofisa, st::Variant::Txt})
        c.push_back({ownerName("UltimaDataExtrato", v), st::stagedDates(v), {}, Run::Open,
                     [](ErpFixture& f) { stage(f, {kStagedLines[5], kStagedLines[0], kStagedLines[6]}); },
                     [](ErpFixture&, db::Query& q) {
                         // Three staged lines fall on two days (03-03, 03-02, 03-03), so two
                         // distinct dates come back in ascending order, typed as date-times.
                         const auto rows = rowsOf(q);
                         ASSERT_EQ(rows.size(), 2u);
                         expectRow(rows[0], {{"DATA_LANCAMENTO", when(2026, 3, 2)}});
                         expectRow(rows[1], {{"DATA_LANCAMENTO", when(2026, 3, 3)}});
                         EXPECT_EQ(q.Fields(0)->DataType(), db::ftDateTime);
                     }});
    // For account 100 on 2026-03-03 the text must find statement 9002, with situacao C and origem
    // A.
    c.push_back({"MarcaDiaConciliado", st::statementOfDay(), {D("DATA_MOVIMENTO", 2026, 3, 3), F("CONTA", 100)},
                 Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 1u);
                     expectRow(rows[0], {{"ID_EXTRATO_BANCARIO", 9002}, {"SITUACAO", u"C"_s}, {"ORIGEM", u"A"_s}});
                 }});
    c.push_back({"VerificaDiasConciliados", st::conciliatedDays(), {}, Run::Open,
                 [](ErpFixture& f) {
                     // The key-7 rows hold two distinct day texts, one of them twice, and one row
                     // with a number and a NULL text; key 8 holds another day.
                     f.sqlite(u"INSERT INTO tavro__clausula_in (chave, numero, caracter) VALUES (7, NULL, '15/01/2024'), "
                              "(7, NULL, '02/03/2024'), (7, NULL, '02/03/2024'), (7, 5, NULL), (8, NULL, '01/01/2024')"_s);
                 },
                 [](ErpFixture&, db::Query& q) {
                     // The expected answer is only the key-7 texts, each once. The order,
                     // 02/03/2024 before 15/01/2024, is ascending as text, not as date.
                     QStringList days;
                     for (const Row& r : rowsOf(q))
                         days << txt(r.at(u"DADOS"_s));
                     EXPECT_EQ(days, (QStringList{u"02/03/2024"_s, u"15/01/2024"_s}));
                 }});

    // The staged-lines query.
    c.push_back({"Q_TempExtratoBancario", st::stagedLinesQuery(), {}, Run::Open,
                 [](ErpFixture& f) { stage(f, kStagedLines); },
                 [](ErpFixture&, db::Query& q) {
                     // Fourteen staged lines give 13 rows, because kStagedLines[0] and [1] are
                     // equal and become one row.
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 13u) << "equal lines summed; every other staged line shows once";
                     QStringList order;
                     for (const Row& r : rows)
                         order << txt(r.at(u"SEQUENCIAL_CONTA_CORRENTE"_s)) + u'@' + r.at(u"DATA_LANCAMENTO"_s).toDate().toString(u"dd"_s);
                     // Account 100 has four rows on the 2nd (documents 1–4) and six on the 3rd
                     // (documents 5–10). Then come 102 (bank 237) and 105 (bank 748), and last the
                     // unregistered account of document 11.
                     EXPECT_EQ(order, (QStringList{u"100@02"_s, u"100@02"_s, u"100@02"_s, u"100@02"_s, u"100@03"_s,
                                                   u"100@03"_s, u"100@03"_s, u"100@03"_s, u"100@03"_s, u"100@03"_s,
                                                   u"102@02"_s, u"105@02"_s, u"@02"_s}))
                         << "ordered by account key, NULL last as Oracle sorts it, then date";
                     // A null QVariant in an expectation means the column must be SQL NULL.
                     const QVariant null;
                     // VALOR 200 is the two equal 100 lines summed, and LINHA lists both of their
                     // staged line numbers.
                     expectRow(byDocument(rows, "1"),
                               {{"VALOR", 200}, {"TIPO", u"C"_s}, {"DESC_TIPO", u"Crédito"_s}, {"BANCO", 1},
                                {"AGENCIA", u"1234-5"_s}, {"CONTA", u"12345-6"_s}, {"SEQUENCIAL_AGENCIA", 10},
                                {"SEQUENCIAL_CONTA_CORRENTE", 100}, {"CODIGO_HISTORICO_BANCARIO", 20},
                                {"CODIGO_ESPECIE_MOVIMENTO", u"CRE"_s}, {"TIPO_ESPECIE_MOVIMENTO", u"C"_s},
                                {"DESC_TIPO_ESPECIE_MOVIMENTO", u"Crédito"_s}, {"CONTADEBITOCREDITO", null},
                                {"HISTORICO", u"DEPOSITO EM DINHEIRO"_s}, {"SALDO_INICIAL", 1000},
                                {"TOTAL_CREDITO_IMPORTADO", 275}, {"TOTAL_DEBITO_IMPORTADO", 125.5},
                                {"LINHA", u"1, 2"_s}},
                               "exact mapping, two equal lines (both file lines named); totals by the kind's "
                               "direction, an unmapped line's own");
                     // LINHA is "3" because this is the third staged line.
                     expectRow(byDocument(rows, "2"), {{"VALOR", 5.5}, {"LINHA", u"3"_s}, {"CODIGO_HISTORICO_BANCARIO", 10},
                                                       {"CODIGO_ESPECIE_MOVIMENTO", u"DEB"_s}, {"DESC_TIPO", u"Débito"_s},
                                                       {"CONTADEBITOCREDITO", null}}, "debit side");
                     expectRow(byDocument(rows, "3"), {{"CODIGO_HISTORICO_BANCARIO", 21}, {"CODIGO_OBJETO_CUSTO", 7002},
                                                       {"CONTADEBITOCREDITO", null}}, "prefix mapping");
                     expectRow(byDocument(rows, "4"), {{"CODIGO_HISTORICO_BANCARIO", 20}}, "the exact mapping only");
                     // The same totals as document 1, although this line is on another day, so the
                     // totals do not change with the line or its day.
                     expectRow(byDocument(rows, "5"), {{"CODIGO_HISTORICO_BANCARIO", null}, {"TIPO_ESPECIE_MOVIMENTO", null},
                                                       {"DESC_TIPO_ESPECIE_MOVIMENTO", null}, {"CONTADEBITOCREDITO", null},
                                                       {"TOTAL_CREDITO_IMPORTADO", 275}, {"TOTAL_DEBITO_IMPORTADO", 125.5}},
                               "a mapping with atualiza_extrato 0 is ignored");
                     // The line keeps its own tipo C while the mapped kind says D; the query does
                     // not hide the conflict.
                     expectRow(byDocument(rows, "6"), {{"CODIGO_HISTORICO_BANCARIO", 10}, {"TIPO", u"C"_s},
                                                       {"TIPO_ESPECIE_MOVIMENTO", u"D"_s}, {"CONTADEBITOCREDITO", null}},
                               "a credit mapped to a debit kind is shown, for the validation to refuse");
                     // Per the staged line's comment, PAGAMENTO AGUA has an exact mapping only at
                     // bank 237, and for this bank-1 line the query returns no mapping.
                     expectRow(byDocument(rows, "9"), {{"CODIGO_HISTORICO_BANCARIO", null}, {"TIPO_ESPECIE_MOVIMENTO", null}},
                               "a prefix of the bank shadowed by another bank's exact text: unmapped");
                     expectRow(byDocument(rows, "7"), {{"CODIGO_HISTORICO_BANCARIO", 30}, {"CODIGO_ESPECIE_MOVIMENTO", null},
                                                       {"CONTADEBITOCREDITO", u"Histórico Bancário Débito"_s}},
                               "debit history without a movement kind");
                     expectRow(byDocument(rows, "8"), {{"CODIGO_HISTORICO_BANCARIO", null},
                                                       {"CONTADEBITOCREDITO", u"Histórico Bancário Crédito"_s}},
                               "mapping without a credit history");
                     // The staged text is lower case. It still matches a prefix mapping, and the
                     // query returns it upper-cased.
                     expectRow(byDocument(rows, "10"), {{"CODIGO_HISTORICO_BANCARIO", 11}, {"CODIGO_EMPENHO", 5001},
                                                        {"CODIGO_OBJETO_CUSTO", 7001},
                                                        {"HISTORICO", u"PAGAMENTO BOLETO 55"_s}}, "upper-cased prefix match");
                     // The agency is still resolved (10) although the account is not registered,
                     // and CONTA is shown as number-digit.
                     expectRow(byDocument(rows, "11"), {{"SEQUENCIAL_AGENCIA", 10}, {"SEQUENCIAL_CONTA_CORRENTE", null},
                                                        {"CONTA", u"99999-9"_s}}, "account not registered");
                     // The line was staged with NULL digits, and AGENCIA and CONTA are shown
                     // without a "-digit" part.
                     expectRow(byDocument(rows, "12"), {{"SEQUENCIAL_AGENCIA", 11}, {"SEQUENCIAL_CONTA_CORRENTE", 102},
                                                        {"AGENCIA", u"2345"_s}, {"CONTA", u"98765"_s}},
                               "missing digits match '0'");
                     // The agency was staged as the number 710 and matches the registered code
                     // '0710', but it is shown as "710".
                     expectRow(byDocument(rows, "13"), {{"SEQUENCIAL_AGENCIA", 12}, {"SEQUENCIAL_CONTA_CORRENTE", 105},
                                                        {"AGENCIA", u"710"_s}, {"CONTA", u"123456-7"_s}},
                               "agency code compared as a number");
                     // The field types the window relies on: the day as a date-time and the value
                     // as a float.
                     EXPECT_EQ(q.FieldByName(u"DATA_LANCAMENTO"_s)->DataType(), db::ftDateTime);
                     EXPECT_EQ(q.FieldByName(u"VALOR"_s)->DataType(), db::ftFloat);
                 }});
    // With nothing staged the query opens with no rows, and no error is raised.
    c.push_back({"Q_TempExtratoBancario_Vazio", st::stagedLinesQuery(), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_TRUE(q.IsEmpty()); }});

    // OFX import.
    c.push_back({"Q_FormatoConta", st::ofxAccountSettings(), {F("SEQUENCIAL_CONTA_CORRENTE", 102)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     // Account 102 has an OFX account format and a memo end position of 20.
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 1u);
                     expectRow(rows[0], {{"FORMATO_CONTA_ARQUIVO_OFX", u"XXXXCCCCCD"_s}, {"POSICAO_FINAL_TAG_MEMO_OFX", 20}});
                     q.Close();
                     q.ParamByName(u"SEQUENCIAL_CONTA_CORRENTE"_s).AsFloat(100);
                     q.Open();
                     // Account 100 returns a NULL format and a position of 0.
                     expectRow(rowsOf(q).at(0), {{"FORMATO_CONTA_ARQUIVO_OFX", QVariant()}, {"POSICAO_FINAL_TAG_MEMO_OFX", 0}});
                 }});
    // Kind CHE has direction D. The shorter code CH matches nothing, so the lookup does not match
    // by prefix.
    c.push_back({"EspecieOFX", st::movementKindDirection(), {S("CODIGO_ESPECIE_MOVIMENTO", u"CHE"_s)}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     ASSERT_EQ(q.RecordCount(), 1);
                     EXPECT_EQ(q.FieldByName(u"TIPO"_s)->AsString(), u"D"_s);
                     q.Close();
                     q.ParamByName(u"CODIGO_ESPECIE_MOVIMENTO"_s).AsString(u"CH"_s);
                     q.Open();
                     EXPECT_TRUE(q.IsEmpty());
                 }});
    // Builds one accountsByFileNumber case. A null agencia binds sequencial_agencia as a NULL
    // float. The check turns each row into agency/number-digit and sorts the list, so the order of
    // the rows does not matter.
    auto contaCorrente = [](const char* name, double banco, double numero, const QString& digito, QVariant agencia,
                            const QString& agenciaConta, std::vector<QString> expected) {
        std::vector<Bind> binds{F("codigo_banco", banco), F("numero_conta", numero), S("digito_conta", digito),
                                agencia.isNull() ? Null("sequencial_agencia", db::ftFloat)
                                                 : F("sequencial_agencia", agencia.toDouble()),
                                S("agencia_conta", agenciaConta)};
        return Case{name, st::accountsByFileNumber(), binds, Run::Open, nullptr,
                    [expected](ErpFixture&, db::Query& q) {
                        std::vector<QString> found;
                        for (const Row& r : rowsOf(q))
                            found.push_back(txt(r.at(u"CODIGO_AGENCIA"_s)) + u'/' + txt(r.at(u"NUMERO_CONTA"_s)) + u'-' +
                                            txt(r.at(u"DIGITO_CONTA"_s)));
                        std::sort(found.begin(), found.end());
                        EXPECT_EQ(found, expected);
                    }};
    };
    // Bank, number, digit and agency key together find the single account 1234/12345-6.
    c.push_back(contaCorrente("Q_ContaCorrente_ContaDigito", 1, 12345, u"6"_s, 10, QString(), {u"1234/12345-6"_s}));
    // Bank 0 with no digit and no agency finds every account numbered 12345, here one at each of
    // two agencies.
    c.push_back(contaCorrente("Q_ContaCorrente_SemDigitoQualquerBanco", 0, 12345, QString(), QVariant(), QString(),
                              {u"1234/12345-6"_s, u"2345/12345-7"_s}));
    // Bank 748 with its agency text '0710' finds the account of that agency.
    c.push_back(contaCorrente("Q_ContaCorrente_Banco748", 748, 123456, u"7"_s, 12, u"0710"_s, {u"0710/123456-7"_s}));
    // Number 0 and the agency-and-account text 12345123456 find 1234/12345-6. That text is agency
    // 1234, digit 5, account 12345 and digit 6 put together.
    c.push_back(contaCorrente("Q_ContaCorrente_AgenciaContaDoisDigitos", 1, 0, QString(), 10, u"12345123456"_s,
                              {u"1234/12345-6"_s}));
    // Bank 0, no agency key and the text 07101234567 still find 0710/123456-7.
    c.push_back(contaCorrente("Q_ContaCorrente_AgenciaConta", 0, 0, QString(), QVariant(), u"07101234567"_s,
                              {u"0710/123456-7"_s}));
    // Bank 748 with the text 071001234567, which has a 0 between 0710 and 123456, finds the same
    // account as the case above.
    c.push_back(contaCorrente("Q_ContaCorrente_AgenciaDigitoZero", 748, 0, QString(), QVariant(), u"071001234567"_s,
                              {u"0710/123456-7"_s}));

    // Review window.
    c.push_back({"Q_Data_Inconsistencias", st::stagedDays(), {}, Run::Open,
                 [](ErpFixture& f) {
                     // Four lines on three days, two of them on 2026-03-02, staged out of order.
                     stage(f, {{1, 1234, "5", 12345, "6", "2026-03-05", 1, "C", "A", "1"},
                               {1, 1234, "5", 12345, "6", "2026-03-02", 1, "C", "A", "2"},
                               {1, 1234, "5", 12345, "6", "2026-03-02", 1, "C", "A", "3"},
                               {1, 1234, "5", 12345, "6", "2026-03-04", 1, "C", "A", "4"}});
                 },
                 [](ErpFixture&, db::Query& q) {
                     // One row per distinct day in ascending order, each with TABINDEX counting
                     // from 1.
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 3u);
                     expectRow(rows[0], {{"DATA", when(2026, 3, 2)}, {"TABINDEX", 1}});
                     expectRow(rows[1], {{"DATA", when(2026, 3, 4)}, {"TABINDEX", 2}});
                     expectRow(rows[2], {{"DATA", when(2026, 3, 5)}, {"TABINDEX", 3}});
                     EXPECT_EQ(q.FieldByName(u"DATA"_s)->DataType(), db::ftDateTime);
                 }});
    // Only the lines of 2026-03-02 are asked for, so the line of the 3rd is left out of the five
    // rows.
    c.push_back({"Q_MovimentoExtrato", st::dayMovements(), {D("data_movimento", 2026, 3, 2)}, Run::Open,
                 [](ErpFixture& f) {
                     stage(f, {{1, 1234, "5", 12345, "6", "2026-03-02", 11, "D", "ESTORNO DIVERSO", "1"},
                               {1, 1234, "5", 12345, "6", "2026-03-02", 5, "D", "TARIFA BANCARIA", "2"},
                               {1, 1234, "5", 12345, "6", "2026-03-02", 7, "C", "OUTRO TEXTO", "3"},
                               {1, 1234, "5", 12345, "6", "2026-03-02", 1, "C", "SEM ERRO", "4"},
                               {1, 1234, "5", 12345, "6", "2026-03-02", 3, "D", "SEM DOCUMENTO", nullptr},
                               {1, 1234, "5", 12345, "6", "2026-03-03", 1, "C", "OUTRO DIA", "5"}});
                     // Document 1 has an error with its own text and one with a NULL text.
                     // Document 2's error text matches its line, document 3's does not, and the
                     // line without a document has a matching error with a NULL document.
                     inconsistency(f, "Espécie de Movimento Inválida!", "E", "ESTORNO DIVERSO", "1", "2026-03-02");
                     inconsistency(f, "Histórico Bancário não configurado no Sistema!", "H", nullptr, "1", "2026-03-02");
                     inconsistency(f, "Espécie de Movimento Inválida!", "E", "TARIFA BANCARIA", "2", "2026-03-02");
                     inconsistency(f, "Espécie de Movimento Inválida!", "E", "TEXTO ANTIGO", "3", "2026-03-02");
                     inconsistency(f, "Espécie de Movimento Inválida!", "E", "SEM DOCUMENTO", nullptr, "2026-03-02");
                 },
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 5u);
                     // Exactly one of the five rows has a NULL document, and it is marked E like
                     // the lines matched by document.
                     int withoutDocument = 0;
                     for (const Row& r : rows)
                         if (r.at(u"NUMERO_DOCUMENTO"_s).isNull()) {
                             ++withoutDocument;
                             EXPECT_EQ(txt(r.at(u"INCONSISTENCIA"_s)), u"E"_s) << "a line without a document is marked too";
                         }
                     EXPECT_EQ(withoutDocument, 1);
                     // E means an error row carries this line's text.
                     expectRow(byDocument(rows, "1"), {{"INCONSISTENCIA", u"E"_s}, {"DESC_TIPO", u"Débito"_s}, {"VALOR", 11}},
                               "an inconsistency with the line's text");
                     // Although an error row names this line's text, the mark is N, because the
                     // text now has an active mapping.
                     expectRow(byDocument(rows, "2"), {{"INCONSISTENCIA", u"N"_s}}, "the text now has an active mapping");
                     expectRow(byDocument(rows, "3"), {{"INCONSISTENCIA", u"I"_s}, {"DESC_TIPO", u"Crédito"_s}},
                               "inconsistencies with other texts only");
                     expectRow(byDocument(rows, "4"), {{"INCONSISTENCIA", u"N"_s}}, "no inconsistency");
                     EXPECT_EQ(q.FieldByName(u"data_lancamento"_s)->DataType(), db::ftDateTime);
                 }});
    // The old values pick the rows to correct by document, old history, day, account and bank.
    c.push_back({"UPD_MovimentoExtrato", st::correctHistory(),
                 {S("historico", u"ESTORNO"_s), S("old_numero_documento", u"1"_s), S("old_historico", u"ESTORNO DIVERSO"_s),
                  D("old_data_lancamento", 2026, 3, 2), F("old_conta", 12345), F("old_banco", 1)},
                 Run::Exec,
                 [](ErpFixture& f) {
                     stage(f, {{1, 1234, "5", 12345, "6", "2026-03-02", 11, "D", "ESTORNO DIVERSO", "1"},
                               {1, 1234, "5", 12345, "6", "2026-03-02", 12, "D", "ESTORNO DIVERSO", "1"},
                               {1, 1234, "5", 12345, "6", "2026-03-02", 13, "D", "ESTORNO DIVERSO", "2"},
                               {1, 1234, "5", 12345, "6", "2026-03-03", 14, "D", "ESTORNO DIVERSO", "1"}});
                 },
                 [](ErpFixture& f, db::Query& q) {
                     // Only the two lines of document 1 on the 2nd are updated. Document 2 and the
                     // line of the 3rd keep their text.
                     EXPECT_EQ(q.RowsAffected(), 2);
                     EXPECT_EQ(f.count(u"tavro_fin__temp_extrato_bancario"_s, u"historico = 'ESTORNO'"_s), 2);
                     EXPECT_EQ(f.count(u"tavro_fin__temp_extrato_bancario"_s, u"historico = 'ESTORNO' AND valor IN (11, 12)"_s), 2);
                     // A correction to a line without a document is stored, not lost.
                     stage(f, {{1, 1234, "5", 12345, "6", "2026-03-02", 15, "D", "ESTORNO DIVERSO", nullptr}});
                     // The other old values stay bound from the first run. Only the first two
                     // lines already read ESTORNO, so the new NULL-document line is the only row
                     // still holding the old text.
                     q.ParamByName(u"historico"_s).AsString(u"ESTORNO SEM DOC"_s);
                     q.ParamByName(u"old_numero_documento"_s).AsString(QString());
                     // With an empty document bound, the staged row whose document is NULL is
                     // updated, as RowsAffected 1 shows.
                     q.ExecSQL();
                     EXPECT_EQ(q.RowsAffected(), 1);
                     EXPECT_EQ(f.count(u"tavro_fin__temp_extrato_bancario"_s,
                                       u"historico = 'ESTORNO SEM DOC' AND numero_documento IS NULL"_s), 1);
                 }});
    // Lines on two days are staged to show the totals cover all staged lines, whatever the day.
    c.push_back({"Q_Total", st::stagedTotals(), {}, Run::Open,
                 [](ErpFixture& f) {
                     stage(f, {{1, 1234, "5", 12345, "6", "2026-03-02", 5.5, "D", "A", "1"},
                               {1, 1234, "5", 12345, "6", "2026-03-02", 10, "D", "A", "2"},
                               {1, 1234, "5", 12345, "6", "2026-03-02", 100, "C", "A", "3"},
                               {1, 1234, "5", 12345, "6", "2026-03-03", 0.25, "C", "A", "4"}});
                 },
                 [](ErpFixture&, db::Query& q) {
                     const auto rows = rowsOf(q);
                     ASSERT_EQ(rows.size(), 1u);
                     // Debits are 5.5 + 10 = 15.5, credits 100 + 0.25 = 100.25, and four lines in
                     // all.
                     expectRow(rows[0], {{"TOTAL_DEBITO", 15.5}, {"TOTAL_CREDITO", 100.25}, {"QTDE_LANCAMENTO", 4}});
                 }});
    // With nothing staged there is no totals row at all, rather than one row of zeros or NULLs.
    c.push_back({"Q_Total_SemLinhas", st::stagedTotals(), {}, Run::Open, nullptr,
                 [](ErpFixture&, db::Query& q) { EXPECT_TRUE(q.IsEmpty()); }});
    // The error row exists before the transaction opens; the staged line is added inside it.
    c.push_back({"ValidaExtratoImportado_LimpaInconsistencias", st::clearInconsistencies(), {}, Run::Exec,
                 [](ErpFixture& f) {
                     inconsistency(f, "E1", "H", nullptr, "1", "2026-03-02");
                     f.connection().StartTransaction();
                     stage(f, {kStagedLines[0]});
                 },
                 [](ErpFixture& f, db::Query&) {
                     // After the rollback no error row comes back and the staged line remains, so
                     // the block's COMMIT made both changes permanent.
                     EXPECT_EQ(errors(f), 0);
                     EXPECT_TRUE(f.connection().InTransaction());
                     f.connection().Rollback();
                     EXPECT_EQ(errors(f), 0);
                     EXPECT_EQ(staged(f), 1) << "COMMIT inside the block commits the pending staging too";
                 }});
    // The new statement must get situacao A, origem A, the session user and a creation time.
    c.push_back({"CriaExtratoBancario", st::createStatement(),
                 {F("ID_EXTRATO_BANCARIO", 6001), F("SEQUENCIAL_CONTA_CORRENTE", 102), D("DATA_MOVIMENTO", 2026, 3, 20)},
                 Run::Exec, nullptr,
                 [](ErpFixture& f, db::Query&) {
                     EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario"_s,
                                       u"id_extrato_bancario = 6001 AND sequencial_conta_corrente = 102 AND situacao = 'A' "
                                       "AND origem = 'A' AND data_movimento = '2026-03-20 00:00:00' "
                                       "AND usuario_criacao = 'USUARIO_TESTE' AND data_criacao IS NOT NULL"_s), 1);
                 }});
    // The size 16 is given so the embedded NUL byte is kept. The bytes include CR LF, NUL, 0xFF
    // and 0xE9, and the stored blob must equal them byte for byte.
    c.push_back({"CriaExtratoBancario_ArquivoImportado", st::storeImportedFile(),
                 {B("ARQUIVO_IMPORTADO", QByteArray("linha 1\r\n\0\xFF\xE9 fim", 16)), F("ID_EXTRATO_BANCARIO", 9003)},
                 Run::Exec, nullptr,
                 [](ErpFixture& f, db::Query&) {
                     EXPECT_EQ(f.sqliteValue(u"SELECT arquivo_importado FROM tavro_fin__extrato_bancario "
                                             "WHERE id_extrato_bancario = 9003"_s).toByteArray(),
                               QByteArray("linha 1\r\n\0\xFF\xE9 fim", 16));
                 }});
    // The first run stores 0.125 with empenho 0. The check then runs the same text again with the
    // keys swapped and 19.999.
    c.push_back({"GravaItemExtrato", st::insertStatementLine(),
                 {F("ID_EXTRATO_BANCARIO", 9003), F("CODIGO_HISTORICO_BANCARIO", 20), S("DOCUMENTO", u"000123"_s),
                  F("VALOR", 0.125), S("CODIGO_ESPECIE_MOVIMENTO", u"CRE"_s), F("CODIGO_EMPENHO", 0),
                  F("CODIGO_OBJETO_CUSTO", 7001), S("ORIGEM", u"A"_s)},
                 Run::Exec, nullptr,
                 [](ErpFixture&, db::Query& q) {
                     // Parameters keep their values between runs, so only the three changed here
                     // differ in the second item.
                     q.ParamByName(u"CODIGO_EMPENHO"_s).AsFloat(5001);
                     q.ParamByName(u"CODIGO_OBJETO_CUSTO"_s).AsFloat(0);
                     q.ParamByName(u"VALOR"_s).AsFloat(19.999);
                     q.ExecSQL();
                     const auto rows = select({u"SELECT ID_EXTRATO_BANCARIO_ITEM, DOCUMENTO, VALOR, CODIGO_EMPENHO, "
                                               "CODIGO_OBJETO_CUSTO, ORIGEM FROM TAVRO_FIN.EXTRATO_BANCARIO_ITEM "
                                               "WHERE ID_EXTRATO_BANCARIO = 9003 ORDER BY ID_EXTRATO_BANCARIO_ITEM"_s});
                     ASSERT_EQ(rows.size(), 2u);
                     // 0.125 is stored as 0.13, and empenho 0 is stored as NULL.
                     expectRow(rows[0], {{"DOCUMENTO", u"000123"_s}, {"VALOR", 0.13}, {"CODIGO_EMPENHO", QVariant()},
                                         {"CODIGO_OBJETO_CUSTO", 7001}, {"ORIGEM", u"A"_s}});
                     // 19.999 becomes 20 and objeto custo 0 becomes NULL. The second item gets the
                     // larger id.
                     expectRow(rows[1], {{"VALOR", 20}, {"CODIGO_EMPENHO", 5001}, {"CODIGO_OBJETO_CUSTO", QVariant()}});
                     EXPECT_GT(num(rows[1].at(u"ID_EXTRATO_BANCARIO_ITEM"_s)), num(rows[0].at(u"ID_EXTRATO_BANCARIO_ITEM"_s)));
                 }});
    return c;
}

// Parameterized fixture class; each Case from cases() is one test.
class ImportStatementText : public ::testing::TestWithParam<Case> {};

// Each test runs one case on a new fixture through runCase.
TEST_P(ImportStatementText, GivesOraclesAnswer) { runCase(GetParam()); }

// Test names come from Case::name, so the names in cases() must be unique and contain only
// letters, digits and underscores; ownerName keeps this for the per-variant families.
INSTANTIATE_TEST_SUITE_P(Import, ImportStatementText, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace stmt
