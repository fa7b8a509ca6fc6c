// The import road's stops and its commit: what a person sees and what the database holds
// after each.
#include "tests/finance/import_harness.h"
#include "tests/support/other_session.h"

#include "db/database.h"
#include "finance/routines.h"
#include "finance/statement_import.h"
#include "import/core/read_error.h"

#include <QFile>
#include <memory>

using namespace Qt::StringLiterals;
using finance::CommitOutcome;
using finance::MessageIcon;
using finance::StatementImport;

namespace importtest {
namespace {

// Road's queries find this account's statements under sequencial_conta_corrente = 100.
constexpr double kAccount = testsupport::fx::kContaMovimento; // 001 1234-5, 12345-6

Detail line(const char* date, unsigned long long cents, char direction, const char* description, const char* document)
{
    return detailOf(date, cents, direction, description, document);
}

// A clean Febraban file of account 100 over the given details.
QString febrabanFile(Files& files, const std::vector<Detail>& details)
{
    // The name is always extrato.ret, so a second call on the same Files overwrites the first
    // file. cnabFile's default trailer totals match the details, which makes the file pass its
    // totals check.
    return files.write(u"extrato.ret"_s, cnabFile(Cnab::Febraban, details));
}

// Each test, and each loop iteration, builds a new Road, so database, files and recorded messages
// never carry over.
struct Road {
    ErpFixture f;
    Files files;
    RecordingHost host;

    // Runs the Febraban import of account 100; returns false when the road stopped.
    bool import(const QString& file, const std::function<void(StatementImport&)>& review = {},
                finance::ImportChoice choice = {})
    {
        // Without a choice, the fixture's account is used with bank text "1" and agency.
        if (choice.fileName.isEmpty())
            choice = choiceFor(file, kAccount, u"1"_s, testsupport::fx::kAgencia001);
        // The review callback runs inside run() while the road waits at the review. Tests call
        // commit() and inspect tables from there.
        host.onReview = review;
        StatementImport i(host);
        i.setChoice(choice);
        // Only RoadStopped is turned into false. Other exceptions, such as the ReadError of a bad
        // field, reach the test.
        try {
            i.run(finance::ImportLayout::Febraban);
        } catch (const finance::RoadStopped&) {
            return false;
        }
        return true;
    }
    int statementsOn(const char* isoDay)
    {
        // Matches the stored timestamp text exactly, so the day is given as yyyy-mm-dd and
        // compared with midnight.
        return f.count(u"tavro_fin__extrato_bancario"_s,
                       u"sequencial_conta_corrente = 100 AND data_movimento = '%1 00:00:00'"_s.arg(QString::fromLatin1(isoDay)));
    }
    int importedLines()
    {
        // Counts items of imported statements (origem 'A') from April 2026 on. The statements the
        // tests insert by hand use origem 'M' and are never counted.
        return f.count(u"tavro_fin__extrato_bancario_item i JOIN tavro_fin__extrato_bancario e"
                       " ON e.id_extrato_bancario = i.id_extrato_bancario"_s,
                       u"e.origem = 'A' AND e.data_movimento >= '2026-04-01'"_s);
    }
};

TEST(ImportRoad, LineOfWrongLengthStopsBeforeAnythingIsStaged)
{
    Road r;
    QByteArray bytes = cnabFile(Cnab::Febraban, {line("01042026", 100, 'C', "DEPOSITO EM DINHEIRO", "1")});
    // The extra CRLF after the trailer leaves an empty last line, which is not of record length.
    bytes += "\r\n"; // an empty last line
    // A row staged beforehand must still be the only one afterwards. This shows the length check
    // runs before the staging table is touched.
    r.f.sqlite(u"INSERT INTO temp.tavro_fin__temp_extrato_bancario (banco, historico) VALUES (9, 'ANTERIOR')"_s);
    EXPECT_FALSE(r.import(r.files.write(u"x.ret"_s, bytes)));
    ASSERT_EQ(r.host.messages.size(), 1u);
    EXPECT_EQ(r.host.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(r.host.messages[0].text, u"Estrutura do arquivo inválida!"_s);
    EXPECT_EQ(r.host.reviews, 0);
    EXPECT_FALSE(r.f.database().InTransaction());
    EXPECT_EQ(stagedRows(r.f).size(), 1) << "the staging tables are left as they were";
}

TEST(ImportRoad, NothingInThePeriod)
{
    Road r;
    const QString file = febrabanFile(r.files, {line("01042026", 100, 'C', "DEPOSITO EM DINHEIRO", "1")});
    // The file's only line is in April and the period is May. This stops with an information
    // message and no review.
    finance::ImportChoice choice = choiceFor(file, kAccount, u"1"_s, 10);
    choice.onlyPeriod = true;
    choice.start = QDate(2026, 5, 1);
    choice.end = QDate(2026, 5, 31);
    EXPECT_FALSE(r.import(file, {}, choice));
    ASSERT_EQ(r.host.messages.size(), 1u);
    EXPECT_EQ(r.host.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(r.host.messages[0].text, u"Não existe dados para o período selecionado.! "_s);
    EXPECT_EQ(r.host.reviews, 0);
}

// A field that does not convert half-way through the file: the failure is reported and
// nothing of the file stays staged, although the Febraban blocks commit every line.
TEST(ImportRoad, ConversionErrorLeavesNothingStaged)
{
    Road r;
    // No lot header or trailer is written. The second line's date, 31/02/2026, does not exist, so
    // conversion fails after the first line was read.
    std::vector<testing_records::Record> records{
        cnabDetail(Cnab::Febraban, line("01042026", 100, 'C', "DEPOSITO EM DINHEIRO", "1")),
        cnabDetail(Cnab::Febraban, line("31022026", 100, 'C', "DEPOSITO EM DINHEIRO", "2"))};
    const QString file = r.files.write(u"bad.ret"_s, testing_records::joinLines(records));
    EXPECT_THROW(r.import(file), import::ReadError);
    EXPECT_TRUE(stagedRows(r.f).isEmpty());
    EXPECT_FALSE(r.f.database().InTransaction());
}

TEST(ImportRoad, CancelUndoesEverythingStaged)
{
    // onProgress returns false in the chosen phase only. Each cancel must leave no message, no
    // review, empty staging and inconsistency tables and no open transaction.
    for (finance::ImportPhase cancelAt : {finance::ImportPhase::Staging, finance::ImportPhase::Validating}) {
        Road r;
        const QString file = febrabanFile(r.files, {line("01042026", 100, 'C', "ESTORNO DIVERSO", "1"),
                                                    line("02042026", 100, 'C', "ESTORNO DIVERSO", "2")});
        r.host.onProgress = [&](finance::ImportPhase phase, qint64, qint64) { return phase != cancelAt; };
        EXPECT_FALSE(r.import(file));
        EXPECT_TRUE(r.host.messages.empty());
        EXPECT_EQ(r.host.reviews, 0);
        EXPECT_TRUE(stagedRows(r.f).isEmpty());
        EXPECT_TRUE(inconsistencyRows(r.f).isEmpty());
        EXPECT_FALSE(r.f.database().InTransaction());
    }
}

// The dispatch compares the bank code text exactly: only "237" and "637" pick their readers.
TEST(ImportRoad, DispatchByExactBankText)
{
    // The document "0000012345" is written both at 202 and at 212. A bank reader takes a
    // 10-character field and stages "12345". The Febraban reader takes its wider field from 202
    // and stages both copies as "00000123450000012345". So " 237", "0237" and "1" show that the
    // Febraban reader was chosen.
    const struct {
        const char* bank;
        const char* document; // as staged from "0000012345" written at 202 and 212
    } cases[] = {{"237", "12345"}, {" 237", "00000123450000012345"}, {"0237", "00000123450000012345"},
                 {"637", "12345"}, {"1", "00000123450000012345"}};
    for (const auto& c : cases) {
        Road r;
        testing_records::Record rec = cnabDetail(Cnab::Febraban, line("01042026", 100, 'C', "X", ""));
        rec.text(202, 10, "0000012345").text(212, 10, "0000012345");
        const QString file = r.files.write(u"d.ret"_s, testing_records::joinLines({rec}));
        QStringList staged;
        finance::ImportChoice choice = choiceFor(file, kAccount, QString::fromLatin1(c.bank), 10);
        // Staged rows can only be read during the review. The result of import is ignored because
        // the checks rest on what was staged.
        r.import(file, [&](StatementImport&) { staged = stagedRows(r.f); }, choice);
        ASSERT_EQ(staged.size(), 1) << c.bank;
        EXPECT_EQ(staged[0].section(u'|', 9, 9), QString::fromLatin1(c.document)) << "bank text '" << c.bank << "'";
    }
}

// A statement already on the last staged date is an inconsistency of the validation; one
// on an earlier date is found only by "&Grava", which refuses to write.
TEST(ImportRoad, ExistingStatementOnLastDateAndOnEarlierDate)
{
    // Runs once with an existing manual statement on the file's last date (02/04) and once on its
    // earlier date (01/04).
    for (const char* existing : {"2026-04-02", "2026-04-01"}) {
        Road r;
        r.f.sqlite(u"INSERT INTO tavro_fin__extrato_bancario (id_extrato_bancario, sequencial_conta_corrente,"
                   " data_movimento, situacao, origem) VALUES (7000, 100, '%1 00:00:00', 'A', 'M')"_s
                       .arg(QString::fromLatin1(existing)));
        const QString file = febrabanFile(r.files, {line("01042026", 100, 'C', "DEPOSITO EM DINHEIRO", "1"),
                                                    line("02042026", 200, 'C', "DEPOSITO EM DINHEIRO", "2")});
        QStringList inconsistencies;
        CommitOutcome outcome{};
        r.import(file, [&](StatementImport& i) {
            inconsistencies = inconsistencyRows(r.f);
            outcome = i.commit();
        });
        const bool last = QByteArray(existing) == "2026-04-02";
        if (last) {
            // Only the last-date case yields a validation row. It is of type "C", dated 02/04/2026
            // with document 2 and a null historico.
            EXPECT_EQ(inconsistencies, (QStringList{u"C|Já Existe Extrato Bancário para essa Data e Conta!|Excluir o Extrato "
                                                    "existente para a data 02/04/2026 e Conta 12345-6.|2026-04-02|2|<null>"_s}));
        } else {
            EXPECT_TRUE(inconsistencies.isEmpty());
        }
        // In both cases commit() refuses with one message naming the existing statement's date,
        // and no item is written.
        EXPECT_EQ(r.host.texts(), (QStringList{u"Já existe um Extrato Importado para a data "_s
                                               + (last ? u"02/04/2026"_s : u"01/04/2026"_s)
                                               + u" nesta mesma Conta Corrente! É necessário excluí-lo\rpara conseguir "
                                                 "importa-lo novamete! Por favor, verifique!"_s}));
        EXPECT_EQ(outcome, CommitOutcome::Refused);
        EXPECT_EQ(r.importedLines(), 0);
    }
}

// A day whose statement is conciliated: the reader records it, "&Grava" refuses with the
// days in text order and writes nothing.
TEST(ImportRoad, ConciliatedDayRefusedAtCommit)
{
    Road r;
    // Both statements have situacao 'C'. The file holds lines for 15/03 and 02/04, plus 03/04,
    // which has no statement.
    r.f.sqlite(u"INSERT INTO tavro_fin__extrato_bancario (id_extrato_bancario, sequencial_conta_corrente,"
               " data_movimento, situacao, origem) VALUES (7001, 100, '2026-04-02 00:00:00', 'C', 'M'),"
               " (7002, 100, '2026-03-15 00:00:00', 'C', 'M')"_s);
    const QString file = febrabanFile(r.files, {line("15032026", 100, 'C', "DEPOSITO EM DINHEIRO", "1"),
                                                line("02042026", 200, 'C', "DEPOSITO EM DINHEIRO", "2"),
                                                line("02042026", 300, 'C', "DEPOSITO EM DINHEIRO", "3"),
                                                line("03042026", 300, 'C', "DEPOSITO EM DINHEIRO", "4")});
    CommitOutcome outcome{};
    r.import(file, [&](StatementImport& i) { outcome = i.commit(); });
    EXPECT_EQ(outcome, CommitOutcome::Refused);
    // The days are listed as "02/04/2026,15/03/2026". That is the order of the texts, because "02"
    // sorts before "15", not the order of the file, where 15/03 comes first.
    EXPECT_EQ(r.host.texts(), (QStringList{u"Processo Cancelado!\r ATENÇÃO: este arquivo contem lançamentos do(s) dia(s) "
                                           "02/04/2026,15/03/2026 conciliado(s). É Necessário Desfazer a Conciliação "
                                           "Manualmente. Por favor verifique!"_s}));
    EXPECT_EQ(r.host.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(r.importedLines(), 0);
}

// Days recorded by an earlier import of the same session do not stop the next one.
TEST(ImportRoad, ConciliatedDaysOfAnEarlierImportAreForgotten)
{
    Road r;
    // A day recorded as by an earlier import. The file has only 01/04, and the commit must still
    // succeed.
    InsereClausulaIn(7, u"02/04/2026"_s);
    const QString file = febrabanFile(r.files, {line("01042026", 100, 'C', "DEPOSITO EM DINHEIRO", "1")});
    CommitOutcome outcome{};
    r.import(file, [&](StatementImport& i) { outcome = i.commit(); });
    EXPECT_EQ(outcome, CommitOutcome::Committed) << r.host.texts().join(u'\n').toStdString();
}

// Three dates: three statements, each with its own id, the file's bytes as they were read
// (the file is changed on disk before the commit) and one line per staged-lines row.
TEST(ImportRoad, CommitWritesOneStatementPerDateWithTheFileAsRead)
{
    Road r;
    // The two 03/04 lines are identical, so they are summed into one item: 1234 + 1234 = 2468
    // cents, read back below as "24.68".
    const QString file = febrabanFile(r.files, {line("01042026", 1000, 'C', "DEPOSITO EM DINHEIRO", "1"),
                                                line("01042026", 250, 'D', "TARIFA BANCARIA", "2"),
                                                line("02042026", 300, 'C', "PIX RECEBIDO ANA", "3"),
                                                line("03042026", 1234, 'D', "PAGAMENTO BOLETO 9", "4"),
                                                line("03042026", 1234, 'D', "PAGAMENTO BOLETO 9", "4")});
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray read = original.readAll();
    original.close();

    CommitOutcome outcome{};
    int closes = 0;
    std::vector<finance::CommittedStatement> written;
    r.import(file, [&](StatementImport& i) {
        // The file on disk is replaced before the commit. The stored arquivo_importado must still
        // equal the bytes read here beforehand.
        ASSERT_TRUE(QFile::remove(file));
        r.files.write(u"extrato.ret"_s, "changed since it was read");
        outcome = i.commit();
        written = i.committed();
        // Taken right after commit(), so it counts the closes made by a successful commit: exactly
        // one.
        closes = r.host.closes;
    });
    ASSERT_EQ(outcome, CommitOutcome::Committed) << r.host.texts().join(u'\n').toStdString();
    EXPECT_EQ(r.host.texts(), (QStringList{u"Arquivo Importado com Sucesso! "_s}));
    EXPECT_EQ(closes, 1);
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0].date, QDate(2026, 4, 1));
    // The credit and the debit of 01/04 differ, so they stay two items.
    EXPECT_EQ(written[0].lines, 2);
    EXPECT_EQ(written[2].lines, 1) << "equal lines are summed into one";
    for (const auto& s : written) {
        const QString where = u"id_extrato_bancario = %1"_s.arg(qint64(s.id));
        EXPECT_EQ(r.f.count(u"tavro_fin__extrato_bancario"_s,
                            where + u" AND situacao = 'A' AND origem = 'A' AND sequencial_conta_corrente = 100"_s), 1);
        EXPECT_EQ(r.f.sqliteValue(u"SELECT arquivo_importado FROM tavro_fin__extrato_bancario WHERE "_s + where).toByteArray(), read);
    }
    EXPECT_EQ(r.f.sqliteValue(u"SELECT valor || '/' || codigo_historico_bancario || '/' || codigo_especie_movimento || '/' || "
                              "ifnull(codigo_empenho, 'null') || '/' || origem FROM tavro_fin__extrato_bancario_item "
                              "WHERE id_extrato_bancario = %1"_s.arg(qint64(written[2].id))).toString(),
              u"24.68/11/DEB/5001/A"_s);
    EXPECT_FALSE(r.f.database().InTransaction());
}

// A file larger than every buffer the road reads or stores it through (the copy, the line
// reader, the pieces of the stored file), with more lines than are written together: each
// statement holds the file byte for byte, and the lines took their keys from the sequence
// one after the other, statement after statement.
TEST(ImportRoad, LargeFileIsStoredWholeWithKeysInLineOrder)
{
    Road r;
    std::vector<Detail> details;
    // 240-byte records plus CRLF make 242 bytes a line, and 4600 lines are about 1113200 bytes.
    // Alternating days puts 2300 lines on each of 01/04 and 02/04.
    for (int i = 0; i < 4600; ++i) // 242 bytes a line: over 1 MiB
        details.push_back(line(i % 2 ? "02042026" : "01042026", 100 + i, 'C', "DEPOSITO EM DINHEIRO",
                               std::to_string(i + 1).c_str()));
    const QString file = febrabanFile(r.files, details);
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    ASSERT_GT(bytes.size(), 1 << 20);

    std::vector<finance::CommittedStatement> written;
    r.import(file, [&](StatementImport& i) {
        ASSERT_EQ(i.commit(), CommitOutcome::Committed) << r.host.texts().join(u'\n').toStdString();
        written = i.committed();
    });
    ASSERT_EQ(written.size(), 2u);
    for (const auto& s : written) {
        EXPECT_EQ(s.lines, 2300);
        EXPECT_EQ(r.f.sqliteValue(u"SELECT arquivo_importado FROM tavro_fin__extrato_bancario WHERE id_extrato_bancario = %1"_s
                                      .arg(qint64(s.id)))
                      .toByteArray(),
                  bytes);
    }
    EXPECT_EQ(r.importedLines(), 4600);
    const QString keys = u"SELECT min(id_extrato_bancario_item) || '-' || max(id_extrato_bancario_item) || '/' || count(*)"
                         " FROM tavro_fin__extrato_bancario_item WHERE id_extrato_bancario = %1"_s;
    // The sequence's value after the commit minus 4600, plus 1, is the first item key. If
    // last_value is 9600, the keys are 5001-7300 for the first statement and 7301-9600 for the
    // second.
    const qint64 first = r.f.sqliteValue(u"SELECT last_value FROM ora_sequence WHERE name = 'tavro_fin__sq_extrato_bancario_item'"_s)
                             .toLongLong() - 4600 + 1;
    EXPECT_EQ(r.f.sqliteValue(keys.arg(qint64(written[0].id))).toString(), u"%1-%2/2300"_s.arg(first).arg(first + 2299));
    EXPECT_EQ(r.f.sqliteValue(keys.arg(qint64(written[1].id))).toString(),
              u"%1-%2/2300"_s.arg(first + 2300).arg(first + 4599));
}

// A failure while writing: "Processo Cancelado!" with the database's text, no statement
// and no line left, the staged import still there for another try.
TEST(ImportRoad, FailureInTheMiddleOfTheCommitLeavesNothing)
{
    // In the second pass the session's transaction is committed before the first try, as "Alterar"
    // does.
    for (bool afterCorrection : {false, true}) {
        Road r;
        // The trigger aborts only the item with document '3', the line of the third date, after
        // the first two dates' rows were inserted. Everything must be rolled back.
        r.f.sqlite(u"CREATE TRIGGER falha BEFORE INSERT ON tavro_fin__extrato_bancario_item WHEN NEW.documento = '3'"
                   " BEGIN SELECT RAISE(ABORT, 'falha no meio da gravação'); END"_s);
        const QString file = febrabanFile(r.files, {line("01042026", 1000, 'C', "DEPOSITO EM DINHEIRO", "1"),
                                                    line("02042026", 250, 'D', "TARIFA BANCARIA", "2"),
                                                    line("03042026", 300, 'C', "DEPOSITO EM DINHEIRO", "3")});
        CommitOutcome first{}, second{};
        r.import(file, [&](StatementImport& i) {
            if (afterCorrection)
                r.f.database().Commit(); // "Alterar" commits the session's transaction
            first = i.commit();
            // Checked inside the review directly after the failure: no items, and no statement
            // even for the first date.
            EXPECT_EQ(r.importedLines(), 0);
            EXPECT_EQ(r.statementsOn("2026-04-01"), 0);
            // Once the trigger is gone, the same import commits without being staged again. This
            // proves the failed commit kept the staged lines.
            r.f.sqlite(u"DROP TRIGGER falha"_s);
            second = i.commit();
        });
        EXPECT_EQ(first, CommitOutcome::Failed);
        ASSERT_FALSE(r.host.messages.empty());
        // The message is "Processo Cancelado!", a carriage return, then the text given to RAISE.
        EXPECT_EQ(r.host.messages[0].text, u"Processo Cancelado!\rfalha no meio da gravação"_s);
        EXPECT_EQ(second, CommitOutcome::Committed) << "after correction: " << afterCorrection;
        EXPECT_EQ(r.importedLines(), 3);
    }
}

// A register changed by another session between the last validation and "&Grava": the
// line is not written with a guess.
TEST(ImportRoad, CommitRefusesALineThatBecameInconsistent)
{
    Road r;
    const QString file = febrabanFile(r.files, {line("01042026", 1000, 'C', "DEPOSITO EM DINHEIRO", "1")});
    CommitOutcome outcome{};
    r.import(file, [&](StatementImport& i) {
        // The session's transaction is committed before the other session deletes the mapping that
        // the validated line relied on.
        r.f.database().Commit();
        auto other = r.f.openAnotherSession();
        other->Execute(u"DELETE FROM tavro_fin.historico_conciliacao_extrato WHERE historico_correspondente = 'DEPOSITO EM DINHEIRO'"_s);
        outcome = i.commit();
    });
    EXPECT_EQ(outcome, CommitOutcome::Failed);
    EXPECT_EQ(r.importedLines(), 0);
}

// A mapping registered by another session while the review is open clears the line's
// inconsistency at the next run of the validation.
TEST(ImportRoad, RevalidationSeesRegistersChangedElsewhere)
{
    Road r;
    const QString file = febrabanFile(r.files, {line("01042026", 700, 'C', "ESTORNO DIVERSO", "1")});
    int before = -1, after = -1;
    r.import(file, [&](StatementImport& i) {
        // Two inconsistencies for the unmapped line, as in the tool's "H" and "E" pair.
        before = i.inconsistencyCount();
        auto other = r.f.openAnotherSession();
        other->Execute(u"INSERT INTO tavro_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco,"
                       " historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario)"
                       " VALUES (50, 1, 'ESTORNO DIVERSO', 0, 20)"_s);
        r.f.database().Commit();
        // Validates again for bank text "1". The mapping inserted above matches the whole text, so
        // no inconsistency remains.
        i.revalidate(u"1"_s);
        after = i.inconsistencyCount();
    });
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 0);
}

// Colleagues save on the same file while the review is open: "&Grava" still commits, after
// waiting for a save in progress.
TEST(ImportRoad, CommitSucceedsWhileOthersSave)
{
    const struct {
        const char* name;
        bool otherSessionSavedDuringReview;
        int otherProcessSavingMs; // at "&Grava"
    } cases[] = {
        {"another session saved during the review", true, 0},
        {"another process is saving at Grava", false, 600},
        {"both", true, 600},
    };
    for (const auto& c : cases) {
        Road r;
        const QString file = febrabanFile(r.files, {line("01042026", 1000, 'C', "DEPOSITO EM DINHEIRO", "1"),
                                                    line("02042026", 250, 'D', "TARIFA BANCARIA", "2")});
        CommitOutcome outcome{};
        r.import(file, [&](StatementImport& i) {
            // The review runs inside an open transaction of the fixture's session.
            EXPECT_TRUE(r.f.database().InTransaction());
            if (c.otherSessionSavedDuringReview)
                r.f.openAnotherSession()->Execute(
                    u"insert into TAVRO_FIN.EXTRATO_BANCARIO (ID_EXTRATO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA_MOVIMENTO)"
                    " values (TAVRO_FIN.SQ_EXTRATO_BANCARIO.NEXTVAL, 102, TO_DATE('05/04/2026','DD/MM/YYYY'))"_s);
            std::unique_ptr<testsupport::OtherProcessWriting> other;
            if (c.otherProcessSavingMs > 0)
                other = std::make_unique<testsupport::OtherProcessWriting>(r.f.path(), c.otherProcessSavingMs);
            outcome = i.commit();
        });
        EXPECT_EQ(outcome, CommitOutcome::Committed) << c.name << ": " << r.host.texts().join(u'\n').toStdString();
        // One item per date of the file, written despite the other writers.
        EXPECT_EQ(r.importedLines(), 2) << c.name;
    }
}

} // namespace
} // namespace importtest
