// extrato-import as a script runs it: every sample of samples/ against a fresh demo
// database, the JSON lines and exit codes, and a commit killed half-way.
#include "tests/finance/import_harness.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <sqlite3.h>

#include <csignal>

using namespace Qt::StringLiterals;

namespace importtest {
namespace {

// Result of one child process run. exit holds the exit code, or -1 when the process did not exit
// normally (crashed, killed or never finished), so a comparison with 0, 1 or 2 fails. lines holds
// stdout parsed one JSON object per line, and error holds stderr as text.
struct ToolRun {
    int exit = -1;
    QList<QJsonObject> lines;
    QString error;
};

// Waits up to 300000 ms (five minutes). A timeout is only an EXPECT failure, so the caller still
// gets whatever output had been produced.
ToolRun run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(300000)) << program.toStdString();
    ToolRun r;
    // exitCode() is meaningful only after a normal exit, so a crash or SIGKILL is mapped to -1
    // here.
    r.exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Output is read only after the process ends, so every line is buffered. The empty piece after
    // the final newline is skipped, and a line that is not a JSON object yields an empty
    // QJsonObject.
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            r.lines << QJsonDocument::fromJson(line).object();
    r.error = QString::fromUtf8(p.readAllStandardError());
    return r;
}

ToolRun importTool(const QStringList& args) { return run(QStringLiteral(EXTRATO_IMPORT_BIN), args); }

// A demo database whose own recent statements end before the samples' days.
QString demoDatabase(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(u"demo.db"_s);
    // The fixed "today" of 30/11/2026 places the demo data before the December days of the
    // samples. Failure is only an EXPECT, so the path is returned anyway and later steps fail on
    // their own.
    const ToolRun created = run(QStringLiteral(ERP_DB_BIN), {u"create"_s, path, u"--demo"_s, u"--today"_s, u"30/11/2026"_s});
    EXPECT_EQ(created.exit, 0) << created.error.toStdString();
    return path;
}

void sql(const QString& database, const QString& text)
{
    const ToolRun r = run(QStringLiteral(ERP_DB_BIN), {u"sql"_s, database, text});
    // ASSERT_EQ in a void helper returns only from sql() itself. The calling test goes on after a
    // failed statement.
    ASSERT_EQ(r.exit, 0) << r.error.toStdString();
}

// Opens its own read-only connection on each call, so it sees only what some session has committed
// to the file. It returns the first column of the first row as text. A prepare error or an empty
// result adds a test failure and returns a null QVariant.
QVariant scalar(const QString& database, const char* sqliteText)
{
    sqlite3* h = nullptr;
    // The result of the open is not checked. A failed open shows up through the prepare failure
    // and sqlite3_errmsg below.
    sqlite3_open_v2(database.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    QVariant v;
    if (sqlite3_prepare_v2(h, sqliteText, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    else
        ADD_FAILURE() << sqlite3_errmsg(h);
    // The statement is finalized and the handle closed on both paths, so no lock on the database
    // outlives the call.
    sqlite3_finalize(st);
    sqlite3_close(h);
    return v;
}

struct Sample {
    const char* file;
    const char* layout;
    int account;
    // Compared with endsWith against the "solucao" text of the first inconsistency, so the leading
    // and trailing blanks are part of the match.
    const char* bankEnding; // how the history solution names the bank
    // The size the "committed" array must have after --commit. The OFX samples cover 3 days and
    // the other samples cover 5.
    int days;               // the statements a commit writes
};

// One case per file in samples/. The account is the demo account the file belongs to, and the
// layout is passed as --layout unchanged.
const Sample kSamples[] = {
    {"febraban_001.ret", "febraban", 1, " e Banco 1. ", 5},
    {"bradesco_237.ret", "febraban", 2, " e Banco 237. ", 5},
    {"sofisa_637.ret", "febraban", 3, " e Banco 637. ", 5},
    {"extrato_341.txt", "txt", 4, " e Banco 341. ", 5},
    {"extrato_748.ofx", "ofx", 5, " e Banco 748. ", 3},
    {"extrato_341_mascara.ofx", "ofx", 9, " e Banco 341. ", 3},
};

// Makes gtest print a parameter as its file name instead of the struct's raw bytes.
void PrintTo(const Sample& s, std::ostream* os) { *os << s.file; }

class SampleImport : public ::testing::TestWithParam<Sample> {};

// The unmapped line stops the import with its two inconsistencies; once its text is mapped
// the same command commits one statement per day, and running it again is refused.
TEST_P(SampleImport, ReportsTheUnmappedLineThenCommits)
{
    const Sample& s = GetParam();
    QTemporaryDir dir;
    const QString database = demoDatabase(dir);
    const QString file = QStringLiteral(EXTRATO_SAMPLES_DIR) + u'/' + QString::fromLatin1(s.file);
    const QStringList args{u"--db"_s, database, u"--account"_s, QString::number(s.account), u"--layout"_s,
                           QString::fromLatin1(s.layout), file};

    // Without --commit the tool only validates. Exit 2 with exactly two JSON lines is expected: an
    // "H" inconsistency with a null historico and an "E" one carrying the line's text.
    const ToolRun first = importTool(args);
    EXPECT_EQ(first.exit, 2) << first.error.toStdString();
    ASSERT_EQ(first.lines.size(), 2);
    EXPECT_EQ(first.lines[0][u"tipo"_s].toString(), u"H"_s);
    EXPECT_EQ(first.lines[0][u"erro"_s].toString(), u"Histórico Bancário não configurado no Sistema!"_s);
    EXPECT_TRUE(first.lines[0][u"solucao"_s].toString().endsWith(QString::fromLatin1(s.bankEnding)))
        << first.lines[0][u"solucao"_s].toString().toStdString();
    EXPECT_EQ(first.lines[0][u"data"_s].toString(), u"04/12/2026"_s);
    EXPECT_TRUE(first.lines[0][u"historico"_s].isNull());
    EXPECT_EQ(first.lines[1][u"tipo"_s].toString(), u"E"_s);
    EXPECT_TRUE(first.lines[1][u"historico"_s].toString().startsWith(u"ESTORNO DIVE"_s));
    // Both name the file line of the unmapped transaction (its <STMTTRN> in an OFX file).
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QList<QByteArray> fileLines = read.readAll().split('\n');
    int unmappedLine = 0, transactionLine = 0;
    // Line numbers are 1-based. The loop stops at the first line containing the text, because
    // unmappedLine becomes non-zero there. For OFX the number kept is that of the latest <STMTTRN>
    // seen before it, not the line of the memo. If the text is never found, both expectations
    // compare against "0".
    for (int i = 0; i < fileLines.size() && unmappedLine == 0; ++i) {
        if (fileLines[i].contains("<STMTTRN>"))
            transactionLine = i + 1;
        if (fileLines[i].contains("ESTORNO DIVE"))
            unmappedLine = QByteArray(s.layout) == "ofx" ? transactionLine : i + 1;
    }
    EXPECT_EQ(first.lines[0][u"linha"_s].toString(), QString::number(unmappedLine));
    EXPECT_EQ(first.lines[1][u"linha"_s].toString(), QString::number(unmappedLine));

    // Adds one mapping per bank, with id 900 plus the bank code. Search form 1 is the prefix
    // search (the --map test reads it back for ",prefix"), so the text "ESTORNO" covers "ESTORNO
    // DIVE...". Credit code 20 is used.
    sql(database, u"INSERT INTO tavro_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco,"
                  " historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario)"
                  " SELECT 900 + codigo_banco, codigo_banco, 'ESTORNO', 1, 20 FROM tavro_fin.banco"_s);
    // The same arguments plus --commit are expected to give two lines: the success message, then a
    // "committed" array with one object per statement written.
    const ToolRun committed = importTool(QStringList(args) << u"--commit"_s);
    ASSERT_EQ(committed.exit, 0) << committed.error.toStdString();
    ASSERT_EQ(committed.lines.size(), 2);
    EXPECT_EQ(committed.lines[0][u"message"_s].toString(), u"Arquivo Importado com Sucesso! "_s);
    EXPECT_EQ(committed.lines[0][u"icon"_s].toString(), u"information"_s);
    const QJsonArray statements = committed.lines[1][u"committed"_s].toArray();
    ASSERT_EQ(statements.size(), s.days);
    int lines = 0;
    for (const QJsonValue& st : statements)
        lines += st[u"lines"_s].toInt();
    // The "lines" counts reported by the tool must add up to the item rows stored for 1 to 5
    // December. The upper bound '2026-12-06' is exclusive.
    EXPECT_EQ(QString::number(lines),
              scalar(database, "SELECT count(*) FROM tavro_fin__extrato_bancario_item i JOIN tavro_fin__extrato_bancario e"
                               " ON e.id_extrato_bancario = i.id_extrato_bancario WHERE e.data_movimento >= '2026-12-01'"
                               " AND e.data_movimento < '2026-12-06'").toString());
    // Each statement of those days must hold the whole file. Exactly one distinct stored length
    // must equal the file's size on disk, so a file of 1240 bytes gives "1/1240".
    EXPECT_EQ(scalar(database, "SELECT count(DISTINCT length(arquivo_importado)) || '/' || min(length(arquivo_importado))"
                               " FROM tavro_fin__extrato_bancario WHERE data_movimento >= '2026-12-01'"
                               " AND data_movimento < '2026-12-06'").toString(),
              u"1/"_s + QString::number(QFileInfo(file).size()));

    // Statements now exist for those days, so a second commit is refused with exit 2.
    const ToolRun again = importTool(QStringList(args) << u"--commit"_s);
    EXPECT_EQ(again.exit, 2);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleImport, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<Sample>& info) {
                             // The test name is the file name up to its first dot, so
                             // "extrato_341_mascara.ofx" becomes "extrato_341_mascara" and the two
                             // 341 samples stay distinct.
                             return QString::fromLatin1(info.param.file).section(u'.', 0, 0).toStdString();
                         });

// --map teaches the account bank's mapping before the validation: the sample's unmapped line
// then commits; the same mapping again is refused with its message and nothing imported;
// a malformed one is a bad argument.
TEST(ExtratoImportTool, MapTeachesTheMappingBeforeTheValidation)
{
    QTemporaryDir dir;
    const QString database = demoDatabase(dir);
    const QString sample = QStringLiteral(EXTRATO_SAMPLES_DIR "/febraban_001.ret");
    const QStringList args{u"--db"_s, database, u"--account"_s, u"1"_s, u"--layout"_s, u"febraban"_s};
    const QString mappings = u"SELECT count(*) FROM tavro_fin__historico_conciliacao_extrato WHERE codigo_banco = 1"_s;
    // The bank's mapping count before any --map, used to prove that a refused mapping added no
    // row.
    const QString before = scalar(database, mappings.toUtf8().constData()).toString();

    // Every argument here is malformed in some way: no '=', no '/', an empty credit code, a
    // non-numeric code, an empty text, or an unaccepted option after the comma. Each must end with
    // exit 1 and no JSON line, which rejects it before any import output.
    for (const char* bad : {"ESTORNO", "ESTORNO=20", "ESTORNO=/", "ESTORNO=x/20", "=20/", "ESTORNO=20/,exato"}) {
        const ToolRun r = importTool(QStringList(args) << u"--map"_s << QString::fromLatin1(bad) << sample);
        EXPECT_EQ(r.exit, 1) << bad;
        EXPECT_TRUE(r.lines.isEmpty()) << bad;
    }
    // A well-formed mapping whose credit code does not exist gives exit 2 with one message and
    // leaves the mapping count unchanged.
    const ToolRun unknown = importTool(QStringList(args) << u"--map"_s << u"ESTORNO=777/"_s << sample);
    EXPECT_EQ(unknown.exit, 2);
    ASSERT_EQ(unknown.lines.size(), 1);
    EXPECT_EQ(unknown.lines[0][u"message"_s].toString(), u"O histórico bancário de crédito 777 não está cadastrado!"_s);
    EXPECT_EQ(scalar(database, mappings.toUtf8().constData()).toString(), before);

    // The text is given in lower case with credit 20, debit 10 and ",prefix". The read-back below
    // shows it stored upper-cased, with search form 1, and with atualiza_extrato set to 1.
    const ToolRun taught = importTool(QStringList(args) << u"--map"_s << u"estorno=20/10,prefix"_s << u"--commit"_s << sample);
    ASSERT_EQ(taught.exit, 0) << taught.error.toStdString();
    EXPECT_EQ(taught.lines.value(0)[u"message"_s].toString(), u"Arquivo Importado com Sucesso! "_s);
    EXPECT_EQ(scalar(database, "SELECT historico_correspondente || '|' || forma_busca_hist_bancario || '|' || "
                               "codigo_historico_bancario || '|' || codigo_historico_bancario_deb || '|' || "
                               "atualiza_extrato FROM tavro_fin__historico_conciliacao_extrato "
                               "WHERE historico_correspondente = 'ESTORNO'").toString(),
              u"ESTORNO|1|20|10|1"_s);

    // The same mapping again, even without --commit, is refused with exit 2 and an error-icon
    // message.
    const ToolRun twice = importTool(QStringList(args) << u"--map"_s << u"ESTORNO=20/10,prefix"_s << sample);
    EXPECT_EQ(twice.exit, 2);
    ASSERT_EQ(twice.lines.size(), 1);
    EXPECT_EQ(twice.lines[0][u"message"_s].toString(),
              u"Já existe o histórico correspondente \"ESTORNO\" com forma de busca por prefixo para o Banco 1! "
              "O mapeamento não foi incluído."_s);
    EXPECT_EQ(twice.lines[0][u"icon"_s].toString(), u"error"_s);
}

TEST(ExtratoImportTool, BadArgumentsAndMissingFiles)
{
    QTemporaryDir dir;
    const QString database = demoDatabase(dir);
    // With no --layout the tool exits 1, writes nothing to stdout and explains itself on stderr.
    const ToolRun noLayout = importTool({u"--db"_s, database, u"--account"_s, u"1"_s, u"x.ret"_s});
    EXPECT_EQ(noLayout.exit, 1);
    EXPECT_TRUE(noLayout.lines.isEmpty());
    EXPECT_FALSE(noLayout.error.isEmpty());

    // A missing statement file also exits 1, but unlike a bad argument it is reported as one JSON
    // message.
    const ToolRun missing = importTool({u"--db"_s, database, u"--account"_s, u"1"_s, u"--layout"_s, u"txt"_s,
                                    dir.filePath(u"nao-existe.txt"_s)});
    EXPECT_EQ(missing.exit, 1);
    ASSERT_EQ(missing.lines.size(), 1);
    EXPECT_EQ(missing.lines[0][u"message"_s].toString(), u"Arquivo Inexistente !"_s);

    const QString sample = QStringLiteral(EXTRATO_SAMPLES_DIR "/febraban_001.ret");
    // --from is after --to. This is an error message with exit 2, not a usage error.
    const ToolRun period = importTool({u"--db"_s, database, u"--account"_s, u"1"_s, u"--layout"_s, u"febraban"_s,
                                   u"--from"_s, u"10/12/2026"_s, u"--to"_s, u"01/12/2026"_s, sample});
    EXPECT_EQ(period.exit, 2);
    ASSERT_EQ(period.lines.size(), 1);
    EXPECT_EQ(period.lines[0][u"icon"_s].toString(), u"error"_s);

    // A valid period with no lines in the file gives exit 2 and the "no data for the period"
    // message.
    const ToolRun empty = importTool({u"--db"_s, database, u"--account"_s, u"1"_s, u"--layout"_s, u"febraban"_s,
                                  u"--from"_s, u"01/01/2020"_s, u"--to"_s, u"31/01/2020"_s, sample});
    EXPECT_EQ(empty.exit, 2);
    ASSERT_EQ(empty.lines.size(), 1);
    EXPECT_EQ(empty.lines[0][u"message"_s].toString(), u"Não existe dados para o período selecionado.! "_s);

    // A Febraban file read as "txt" for account 4 is reported as an invalid file structure with
    // exit 2.
    const ToolRun wrongLayout = importTool({u"--db"_s, database, u"--account"_s, u"4"_s, u"--layout"_s, u"txt"_s, sample});
    EXPECT_EQ(wrongLayout.exit, 2);
    ASSERT_EQ(wrongLayout.lines.size(), 1);
    EXPECT_EQ(wrongLayout.lines[0][u"message"_s].toString(), u"Estrutura do arquivo inválida!"_s);
}

// A large import killed while it writes its statements: afterwards the database holds the
// whole import or none of it, and passes its integrity check.
TEST(ExtratoImportTool, KilledDuringTheCommitLeavesAllOrNothing)
{
    QTemporaryDir dir;
    const QString database = demoDatabase(dir);
    // 40000 lines over 5 days are 8000 per day. That is enough writing for the WAL to pass its
    // threshold before the commit ends.
    constexpr int kLines = 40000;
    std::vector<testing_records::Record> records{testing_records::Cnab::lotHeader(0, 'C')};
    // Sum of 100 + i cents for i from 0 to 39999: 40000 × 100 + 39999 × 20000 = 803980000 cents.
    // The trailer declares it with zero debits, so the file passes the totals check.
    unsigned long long credits = 0; // the lot trailer declares what its lines add up to
    for (int i = 0; i < kLines; ++i)
    {
        credits += 100 + std::uint64_t(i);
        // i % 5 cycles through the days "01122026" to "05122026".
        const std::string day = "0" + std::to_string(1 + i % 5) + "122026";
        // Each line gets its own document and amount, so no two lines are equal and all 40000 are
        // expected as items.
        const std::string document = std::to_string(i);
        records.push_back(cnabDetail(Cnab::Febraban, detailOf(day.c_str(), 100 + std::uint64_t(i), 'C',
                                                              "DEPOSITO EM DINHEIRO", document.c_str())));
    }
    records.push_back(testing_records::Cnab::lotTrailer(0, credits));
    Files files;
    const QString file = files.write(u"grande.ret"_s, testing_records::joinLines(records, "\r\n"));

    QProcess p;
    p.start(QStringLiteral(EXTRATO_IMPORT_BIN),
            {u"--db"_s, database, u"--account"_s, u"1"_s, u"--layout"_s, u"febraban"_s, u"--commit"_s, file});
    ASSERT_TRUE(p.waitForStarted());
    // Only the commit writes to the database file: its log growing means the commit is on.
    const QString wal = database + u"-wal"_s;
    bool killed = false;
    // Polls every 5 ms. Once the WAL exceeds 512 × 1024 = 524288 bytes, the tool gets SIGKILL, so
    // no handler or rollback of its own can run.
    while (p.state() == QProcess::Running) {
        if (QFileInfo(wal).size() > 512 * 1024) {
            ::kill(pid_t(p.processId()), SIGKILL);
            killed = true;
            break;
        }
        QThread::msleep(5);
    }
    // Reaps the killed process before the database is inspected.
    p.waitForFinished();
    // If the import finished first, the test fails here, but the checks below still run on the
    // completed import.
    EXPECT_TRUE(killed) << "the import ended before its commit could be interrupted";

    // Opened on a fresh connection after the kill, so only transactions committed in the file
    // count.
    EXPECT_EQ(scalar(database, "PRAGMA integrity_check").toString(), u"ok"_s);
    const int written = scalar(database, "SELECT count(*) FROM tavro_fin__extrato_bancario_item i JOIN"
                                         " tavro_fin__extrato_bancario e ON e.id_extrato_bancario = i.id_extrato_bancario"
                                         " WHERE e.data_movimento >= '2026-12-01' AND e.data_movimento < '2026-12-06'").toInt();
    const int statements = scalar(database, "SELECT count(*) FROM tavro_fin__extrato_bancario WHERE"
                                            " data_movimento >= '2026-12-01' AND data_movimento < '2026-12-06'").toInt();
    // Either nothing of December 1 to 5 is there, or all 40000 lines are there in exactly 5
    // statements. Any partial count fails.
    EXPECT_TRUE((written == 0 && statements == 0) || (written == kLines && statements == 5))
        << written << " lines in " << statements << " statements";
}

} // namespace
} // namespace importtest
