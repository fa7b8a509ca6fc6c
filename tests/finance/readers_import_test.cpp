// Every reader end to end: a small file through its import routine, the staged rows as the
// database holds them and the inconsistencies with their exact texts.
#include "tests/finance/import_harness.h"

#include "finance/statement_import.h"

using namespace Qt::StringLiterals;
using finance::StatementImport;

namespace importtest {
namespace {

// What one import left in the staging tables at the moment of its review, each table as a list of
// '|'-joined rows from the harness's stagedRows and inconsistencyRows.
struct Imported {
    QStringList staged;
    QStringList inconsistencies;
};

// Runs `start` and captures the staging tables as the review window would find them.
Imported runImport(ErpFixture& f, RecordingHost& host, const std::function<void(StatementImport&)>& start,
                   const finance::ImportChoice& choice)
{
    // The rows are copied inside onReview because that is the only point where the staging tables
    // are known to hold this import's rows. The lambda captures `seen` and `f` by reference.
    Imported seen;
    host.onReview = [&](StatementImport&) {
        seen.staged = stagedRows(f);
        seen.inconsistencies = inconsistencyRows(f);
    };
    StatementImport import(host);
    import.setChoice(choice);
    start(import);
    // Exactly one review per import: zero would leave `seen` empty and two would overwrite it with
    // the later review's rows.
    EXPECT_EQ(host.reviews, 1);
    return seen;
}

// Problem texts of the 'H' (no history mapped) and 'E' (kind against direction) inconsistency
// rows, compared byte for byte.
const QString kNoHistory = u"Histórico Bancário não configurado no Sistema!"_s;
const QString kBadKind = u"Espécie de Movimento Inválida!"_s;

// Builds the 'H' solution text. `ending` carries the bank part, e.g. " e Banco 1. ", because it
// differs per reader.
QString historySolution(const char* direction, const char* history, const QString& ending)
{
    return u"Cadastrar o Histórico Bancário Correspondente de "_s + QString::fromUtf8(direction)
           + u" no Cadastro de Bancos na Guia Extrato Bancário, para o histórico "_s + QString::fromUtf8(history) + ending;
}

QString kindSolution(const char* history, const char* direction)
{
    // The doubled space before "configurada" and the space before the final period are part of the
    // expected text and must stay.
    return u"A Espécie de Movimento encontrada para o histórico "_s + QString::fromUtf8(history) + u" é "_s
           + QString::fromUtf8(direction)
           + u". Esta não confere com a espécie  configurada no Sistema para o Histórico Correspondente . É necessário reconfigurar! "_s;
}

TEST(ReadersImport, FebrabanStandard)
{
    ErpFixture f;
    Files files;
    RecordingHost host;
    // The last three numbers are the file's balance and debit and credit totals in cents. They
    // reappear in every staged row as 1000, 2.5 and 17 (100000, 250 and 1700 divided by 100).
    const QString file = files.write(u"f.ret"_s, cnabFile(Cnab::Febraban,
        {detailOf("01042026", 1000, 'C', "deposito em dinheiro", "  0001  "),
         detailOf("01042026", 250, 'D', "TARIFA BANCARIA", "2"),
         detailOf("02042026", 700, 'C', "ESTORNO DIVERSO", "3")},
        100000, 250, 1700));
    const Imported seen = runImport(f, host, [&](StatementImport& i) { i.ImportaPadraoFebraban(file, u"1"_s); },
                                    choiceFor(file, 100, u"1"_s, 10));
    // Row fields run bank, agency, agency digit, account, account digit, date, amount, direction,
    // description, document, then the three totals. The lower-case description is stored
    // upper-cased, the padded document "  0001  " trimmed to "0001", and 1000 cents becomes 10.
    EXPECT_EQ(seen.staged, (QStringList{
        u"1|1234|5|12345|6|2026-04-01|10|C|DEPOSITO EM DINHEIRO|0001|1000|2.5|17"_s,
        u"1|1234|5|12345|6|2026-04-01|2.5|D|TARIFA BANCARIA|2|1000|2.5|17"_s,
        u"1|1234|5|12345|6|2026-04-02|7|C|ESTORNO DIVERSO|3|1000|2.5|17"_s}));
    // Only the unmapped "ESTORNO DIVERSO" line gets rows, an 'H' then an 'E'. Their tails are
    // date, document and the matched text, which is <null> for 'H'.
    EXPECT_EQ(seen.inconsistencies, (QStringList{
        u"H|"_s + kNoHistory + u'|' + historySolution("Crédito", "ESTORNO DIVERSO", u" e Banco 1. "_s) + u"|2026-04-02|3|<null>"_s,
        u"E|"_s + kBadKind + u'|' + kindSolution("ESTORNO DIVERSO", "Crédito") + u"|2026-04-02|3|ESTORNO DIVERSO"_s}));
    // The Febraban run shows no message to the user through the host.
    EXPECT_TRUE(host.messages.empty());
}

// Bank 237's file read by the Bradesco reader: description from 177, document from 212
// without its leading zeros, and a line of another bank refused with the 'B' check.
TEST(ReadersImport, Bradesco)
{
    ErpFixture f;
    Files files;
    RecordingHost host;
    Detail own = detailOf("03042026", 4200, 'D', "PAGAMENTO AGUA", "0000012345");
    own.bank = 237;
    own.agency = 2345;
    own.agencyDigit = "0";
    own.accountDigit = "7";
    // The second line copies the first but names bank 341, document 77 and a blank agency digit.
    // This is the line the reader must flag.
    Detail other = own;
    other.bank = 341;
    other.document = "0000000077";
    other.agencyDigit = " ";
    const QString file = files.write(u"b.ret"_s, cnabFile(Cnab::Bradesco, {own, other}));
    // The choice names bank 237 for the Bradesco reader's run.
    const Imported seen = runImport(f, host, [&](StatementImport& i) { i.ImportaBradesco(file); },
                                    choiceFor(file, 103, u"237"_s, 11));
    // Both lines are staged with leading zeros stripped from the document (12345 and 77). The
    // debit total 84 is the two 42.00 debits summed. The blank agency digit is kept as " ".
    EXPECT_EQ(seen.staged, (QStringList{u"237|2345|0|12345|7|2026-04-03|42|D|PAGAMENTO AGUA|12345|1000|84|0"_s,
                                        u"341|2345| |12345|7|2026-04-03|42|D|PAGAMENTO AGUA|77|1000|84|0"_s}));
    // Date and document that end every inconsistency row below, so all six rows name the bank 341
    // line.
    const QString row341 = u"|2026-04-03|77|"_s;
    // Order of the kinds for that line: B, C, A, C, H, E. The 'A' text shows the blank digit as
    // "2345- ".
    EXPECT_EQ(seen.inconsistencies, (QStringList{
        u"B|Arquivo Inválido! Código do Banco não Confere!|Verificar se o banco informado no arquivo é o 237 - Bradesco. "_s + row341 + u"<null>"_s,
        u"C|A Conta Corrente informada na tela é diferente da que está no arquivo (12345-7)!|Voltar na tela principal e informar a Conta Corrente correta. "_s + row341 + u"<null>"_s,
        u"A|Agência não configurada no Sistema!|Cadastrar a Agência 2345-  no Cadastro de Agência. "_s + row341 + u"<null>"_s,
        u"C|Conta Corrente não configurada no Sistema!|Cadastrar a Conta Corrente 12345-7 no Cadastro de Conta Corrente. "_s + row341 + u"<null>"_s,
        u"H|"_s + kNoHistory + u'|' + historySolution("Débito", "PAGAMENTO AGUA", u" e Banco 237. "_s) + row341 + u"<null>"_s,
        u"E|"_s + kBadKind + u'|' + kindSolution("PAGAMENTO AGUA", "Débito") + row341 + u"PAGAMENTO AGUA"_s}));
}

// Sofisa: document at 202 without leading zeros, the bank checked against 637.
TEST(ReadersImport, Sofisa)
{
    ErpFixture f;
    // Registers bank 637, agency 20 and account 110 so the Sofisa line passes the agency and
    // account checks. Only 'H' and 'E' are then left.
    f.sqlite(u"INSERT INTO tavro_fin__banco VALUES (637, 'BANCO SETE');"
             "INSERT INTO tavro_fin__agencia (sequencial_agencia, codigo_banco, codigo_agencia, digito, nome)"
             " VALUES (20, 637, '0001', '0', 'AGENCIA 637');"
             "INSERT INTO tavro_fin__conta_corrente (sequencial_conta_corrente, numero_conta, digito, nome,"
             " sequencial_agencia, codigo_empresa, ativa) VALUES (110, '98765', '0', 'CONTA 637', 20, 1, 'S');"_s);
    Files files;
    RecordingHost host;
    Detail sofisa = detailOf("05042026", 100, 'C', "TED RECEBIDA", "0000012345");
    sofisa.bank = 637;
    sofisa.agency = 1;
    sofisa.agencyDigit = "0";
    sofisa.account = 98765;
    sofisa.accountDigit = "0";
    const QString file = files.write(u"s.ret"_s, cnabFile(Cnab::Sofisa,
        {sofisa}));
    const Imported seen = runImport(f, host, [&](StatementImport& i) { i.ImportaSofisa(file); },
                                    choiceFor(file, 110, u"637"_s, 20));
    // 100 cents is staged as 1 and also makes up the credit total. The document "0000012345" is
    // stored as 12345.
    EXPECT_EQ(seen.staged, (QStringList{u"637|1|0|98765|0|2026-04-05|1|C|TED RECEBIDA|12345|1000|0|1"_s}));
    EXPECT_EQ(seen.inconsistencies, (QStringList{
        u"H|"_s + kNoHistory + u'|' + historySolution("Crédito", "TED RECEBIDA", u" e Banco 637. "_s) + u"|2026-04-05|12345|<null>"_s,
        u"E|"_s + kBadKind + u'|' + kindSolution("TED RECEBIDA", "Crédito") + u"|2026-04-05|12345|TED RECEBIDA"_s}));
}

// TXT: lower-case description kept as read and matched upper-cased; category 200 is a
// credit, 199 a debit; a document of zeros takes the one at 195; totals cover the file.
TEST(ReadersImport, Txt)
{
    ErpFixture f;
    // Besides bank 341's agency and account, adds an exact mapping of "TARIFA BANCARIA" for bank
    // 341, so both TXT lines are mapped.
    f.sqlite(u"INSERT INTO tavro_fin__banco VALUES (341, 'BANCO TRES');"
             "INSERT INTO tavro_fin__agencia (sequencial_agencia, codigo_banco, codigo_agencia, digito, nome)"
             " VALUES (21, 341, '0432', '1', 'AGENCIA 341');"
             "INSERT INTO tavro_fin__conta_corrente (sequencial_conta_corrente, numero_conta, digito, nome,"
             " sequencial_agencia, codigo_empresa, ativa) VALUES (111, '55555', '5', 'CONTA 341', 21, 1, 'S');"
             "INSERT INTO tavro_fin__historico_conciliacao_extrato VALUES (20, 341, 'TARIFA BANCARIA', 0, NULL, 20, 10);"_s);
    Files files;
    RecordingHost host;
    // Category 199 makes this 3.15 movement a debit. Its text is written lower-case at column 50,
    // 25 wide.
    testing_records::Record debit = testing_records::Txt::movement("060426", 315, 199);
    debit.text(50, 25, "tarifa bancaria");
    testing_records::Record credit = testing_records::Txt::movement("070426", 10000, 200);
    // Zeros in the six-digit document at 75 send the reader to the one at 195, which is 4711.
    credit.text(50, 25, "TARIFA BANCARIA").num(75, 6, 0).num(195, 6, 4711);
    const QString file = files.write(
        u"t.txt"_s, testing_records::joinLines({testing_records::Txt::balance(50000, 'D'), debit, credit}));
    const Imported seen = runImport(f, host, [&](StatementImport& i) { i.ImportaTXT(file, u"341"_s); },
                                    choiceFor(file, 111, u"341"_s, 21));
    // Agency '0432' comes out as 432. The debit keeps "tarifa bancaria" as read, yet it still
    // matched the upper-case mapping, since no 'H' appears. Totals 3.15 and 100 are the file's own
    // two movements.
    EXPECT_EQ(seen.staged, (QStringList{u"341|432|1|55555|5|2026-04-06|3.15|D|tarifa bancaria|123|-500|3.15|100"_s,
                                        u"341|432|1|55555|5|2026-04-07|100|C|TARIFA BANCARIA|4711|-500|3.15|100"_s}));
    // The join puts the unexpected rows in the failure message.
    EXPECT_TRUE(seen.inconsistencies.isEmpty()) << seen.inconsistencies.join(u'\n').toStdString();
}

// OFX: kinds from TRNTYPE (OTHER by the amount's sign, a positive CHECK as "CH"), the
// account found from the file's number, documents from CHECKNUM/REFNUM or the FITID.
TEST(ReadersImport, Ofx)
{
    ErpFixture f;
    // Bank 748's exact mapping of "TARIFA BANCARIA" with kind 20 and history 10 lets the DEBIT and
    // OTHER lines pass.
    f.sqlite(u"INSERT INTO tavro_fin__historico_conciliacao_extrato VALUES (20, 748, 'TARIFA BANCARIA', 0, NULL, 20, 10);"_s);
    Files files;
    RecordingHost host;
    testing_ofx::Statement s;
    // The "123456-7" account id is split into account 123456 and digit 7 in the staged rows.
    s.acctId = "123456-7";
    s.transactions = {transaction("DEBIT", "20260408", "-12.50", "F1", "tarifa bancaria"),
                      transaction("OTHER", "20260408", "-3.00", "F2", "TARIFA BANCARIA"),
                      transaction("OTHER", "20260409", "8.00", "F3", "TARIFA BANCARIA"),
                      transaction("CHECK", "20260409", "5.00", "F4", "TARIFA BANCARIA")};
    // CHECKNUM on the second line and REFNUM on the third replace the FITID as document. The first
    // and fourth keep F1 and F4.
    s.transactions[1].checkNum = "55";
    s.transactions[2].refNum = "R3";
    const QString file = files.write(u"o.ofx"_s, testing_ofx::build(s));
    const Imported seen = runImport(f, host, [&](StatementImport& i) { i.ImportaOFX(file, u"748"_s); },
                                    choiceFor(file, 105, u"748"_s, 12));
    // Debit total: -12.50 as read, 3.00 made positive by the OTH rule and the cheque's 5.00
    // (looked up as "CHE" in the first pass): -4.50, stored absolute.
    EXPECT_EQ(seen.staged, (QStringList{u"748|710|<null>|123456|7|2026-04-08|12.5|D|TARIFA BANCARIA|F1|0|4.5|8"_s,
                                        u"748|710|<null>|123456|7|2026-04-08|3|D|TARIFA BANCARIA|55|0|4.5|8"_s,
                                        u"748|710|<null>|123456|7|2026-04-09|8|C|TARIFA BANCARIA|R3|0|4.5|8"_s,
                                        u"748|710|<null>|123456|7|2026-04-09|5|<null>|TARIFA BANCARIA|F4|0|4.5|8"_s}));
    // The cheque's kind "CH" is not registered: the line has no direction.
    ASSERT_FALSE(seen.inconsistencies.isEmpty());
    // Every inconsistency must carry the cheque's date and FITID, so no other line is flagged.
    for (const QString& row : seen.inconsistencies)
        EXPECT_TRUE(row.contains(u"|2026-04-09|F4|"_s)) << row.toStdString();
}

} // namespace
} // namespace importtest
