// The extrato-read tool, run as a real process on the sample files and on bad input.
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One run of the tool: its exit status, each non-empty stdout line parsed as a JSON object, and
// the stderr text.
struct ToolRun {
    int exitCode = -1;
    std::vector<QJsonObject> objects;
    QString err;
};

// Waits up to 60 seconds. A line that fails to parse records a test failure but still adds an
// empty object, so the count checks stay meaningful.
ToolRun runTool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(EXTRATO_READ_BIN), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    ToolRun r;
    r.exitCode = p.exitCode();
    r.err = QString::fromUtf8(p.readAllStandardError());
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        QJsonParseError e;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &e);
        EXPECT_EQ(e.error, QJsonParseError::NoError) << line.toStdString();
        r.objects.push_back(doc.object());
    }
    return r;
}

// Paths resolve against EXTRATO_SAMPLES_DIR, set when the tests are built.
QString sample(const char *name) { return QDir(QStringLiteral(EXTRATO_SAMPLES_DIR)).filePath(name); }

// QJsonObject::keys() returns keys in sorted order, so the test compares against a sorted copy of
// this list.
const QStringList kStagingKeys = {"banco", "agencia", "digito_agencia", "conta", "digito_conta",
                                  "data_lancamento", "valor", "tipo", "historico",
                                  "numero_documento", "saldo_inicial", "total_debito",
                                  "total_credito"};

// All four samples hold the same movements, so one set of expected figures serves every layout;
// only the bank code differs.
TEST(ExtratoReadTool, ReadsEveryFixedWidthSample)
{
    struct Case { const char *file, *layout; int bank; };
    for (const Case &c : {Case{"febraban_001.ret", "febraban", 1}, Case{"bradesco_237.ret", "bradesco", 237},
                          Case{"sofisa_637.ret", "sofisa", 637}, Case{"extrato_341.txt", "txt", 341}}) {
        SCOPED_TRACE(c.file);
        const ToolRun r = runTool({"--layout", c.layout, sample(c.file)});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // 11 objects: the totals object first, then 10 records.
        ASSERT_EQ(r.objects.size(), 11u);
        EXPECT_EQ(r.objects[0].keys(), (QStringList{"saldo_inicial", "total_credito", "total_debito"}));
        EXPECT_DOUBLE_EQ(r.objects[0]["saldo_inicial"].toDouble(), 2500.00);
        EXPECT_DOUBLE_EQ(r.objects[0]["total_debito"].toDouble(), 1519.90);
        EXPECT_DOUBLE_EQ(r.objects[0]["total_credito"].toDouble(), 2363.96);
        QStringList keys = kStagingKeys;
        keys.sort();
        for (size_t i = 1; i < r.objects.size(); ++i) {
            EXPECT_EQ(r.objects[i].keys(), keys);
            EXPECT_EQ(r.objects[i]["banco"].toInt(), c.bank);
        }
        EXPECT_EQ(r.objects[1]["data_lancamento"].toString(), "01/12/2026");
        EXPECT_DOUBLE_EQ(r.objects[1]["valor"].toDouble(), 1500.00);
        EXPECT_EQ(r.objects[1]["tipo"].toString(), "C");
        EXPECT_EQ(r.objects[1]["historico"].toString().trimmed(), "DEPOSITO EM DINHEIRO");
    }
}

// The inclusive period 02/12–03/12 leaves 4 records plus the totals object, and the totals keep
// the whole-file value 1519.90.
TEST(ExtratoReadTool, PeriodLimitsTheRecordsButNotTheTotals)
{
    const ToolRun r = runTool({"--layout", "txt", sample("extrato_341.txt"), "--from", "02/12/2026",
                           "--to", "03/12/2026"});
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.objects.size(), 5u);
    EXPECT_DOUBLE_EQ(r.objects[0]["total_debito"].toDouble(), 1519.90);
    EXPECT_EQ(r.objects[4]["data_lancamento"].toString(), "03/12/2026");
}

// OFX output uses its own keys: the first object carries the account settings and the others carry
// the transactions. The second run shows that --ofx-format and --ofx-memo-end change the reported
// AccountID and Desc.
TEST(ExtratoReadTool, ReadsTheOfxSamplesWithTheirAccountSettings)
{
    ToolRun r = runTool({"--layout", "ofx", sample("extrato_748.ofx")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.objects.size(), 6u);
    EXPECT_EQ(r.objects[0]["BankID"].toInt(), 748);
    EXPECT_EQ(r.objects[0]["AccountID"].toString(), "123456-7");
    EXPECT_EQ(r.objects[1].keys(),
              (QStringList{"Desc", "Document", "ID", "MovDate", "MovType", "Value"}));
    EXPECT_EQ(r.objects[1]["Desc"].toString(), "DEPOSITO EM DINHEIRO");

    r = runTool({"--layout", "ofx", sample("extrato_341_mascara.ofx"), "--ofx-format",
                 "XXXXCCCCCD", "--ofx-memo-end", "20"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.objects.size(), 6u);
    EXPECT_EQ(r.objects[0]["AccountID"].toString(), "77777-0");
    EXPECT_EQ(r.objects[1]["Desc"].toString(), "PIX RECEBIDO");
}

// Reader failures exit with 1 and print the reader's message; here the empty line after a
// 240-character line is a structure error. An unknown layout name exits with 2.
TEST(ExtratoReadTool, BadFileGivesTheReadersMessageAndStatusOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.ret");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(240, '0') + "\n\n");
    f.close();
    ToolRun r = runTool({"--layout", "febraban", path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith(QString::fromUtf8("Estrutura do arquivo inválida!"))) << r.err.toStdString();

    r = runTool({"--layout", "ofx", dir.filePath("missing.ofx")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.isEmpty());

    r = runTool({"--layout", "cnab", path});
    EXPECT_EQ(r.exitCode, 2);
}

} // namespace
