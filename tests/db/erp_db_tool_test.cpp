// erp-db run as a real process.
#include "tests/support/erp_fixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// status is the exit code, or -1 when the process did not exit normally. out and err are stdout
// and stderr decoded as UTF-8.
struct ToolRun {
    int status = -1;
    QString out;
    QString err;
};

// Runs the executable named by the ERP_DB_BIN macro and waits up to 60 seconds. A timeout is
// recorded as a test failure, but whatever was read is still returned.
ToolRun erpDb(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(ERP_DB_BIN), args);
    EXPECT_TRUE(p.waitForFinished(60000)) << "erp-db did not finish";
    return ToolRun{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
               QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(ErpDbTool, SqlPrintsTypedTabSeparatedRows) {
    testsupport::ErpFixture f;
    // The sql command takes the database file, the statement, then NAME=value bindings. A bound
    // name can appear more than once, as :DIA does here.
    const ToolRun r = erpDb({"sql", f.path(),
                         "SELECT I.ID_EXTRATO_BANCARIO_ITEM, I.DOCUMENTO, I.VALOR, I.CODIGO_CLIENTE, E.DATA_MOVIMENTO,\n"
                         "       E.DATA_CRIACAO, :TXT T, :NUM N, :DIA D\n"
                         "  FROM TAVRO_FIN.EXTRATO_BANCARIO E, TAVRO_FIN.EXTRATO_BANCARIO_ITEM I\n"
                         " WHERE I.ID_EXTRATO_BANCARIO = E.ID_EXTRATO_BANCARIO\n"
                         "   AND E.DATA_MOVIMENTO = :DIA AND E.SEQUENCIAL_CONTA_CORRENTE = :CONTA\n"
                         " ORDER BY 1",
                         "DIA=02/03/2026", "CONTA=100", "TXT=abc", "NUM=2.5"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.trimmed().split('\n');
    // The output is a header line plus one line per row; trimmed() removes the final newline
    // before the split.
    ASSERT_EQ(lines.size(), 5) << r.out.toStdString();
    // The header is compared in upper case, so the case in which column names are printed does not
    // matter.
    EXPECT_EQ(lines[0].toUpper(), "ID_EXTRATO_BANCARIO_ITEM\tDOCUMENTO\tVALOR\tCODIGO_CLIENTE\tDATA_MOVIMENTO\t"
                                  "DATA_CRIACAO\tT\tN\tD");
    // Cells are separated by tabs. A NULL prints as an empty cell, dates print as day/month/year
    // with the time, and numbers have no trailing zeros.
    EXPECT_EQ(lines[1], "9101\tD1\t12.34\t\t02/03/2026 00:00:00\t02/03/2026 08:15:00\tabc\t2.5\t02/03/2026 00:00:00");
    EXPECT_EQ(lines[2].section('\t', 0, 3), "9102\tC1\t100\t");
    EXPECT_EQ(lines[3].section('\t', 0, 3), "9103\tD2\t7.66\t300");
}

TEST(ErpDbTool, SqlReportsTheDatabaseMessage) {
    testsupport::ErpFixture f(false);
    // A failing statement exits with status 1 and prints nothing on stdout.
    const ToolRun r = erpDb({"sql", f.path(), "SELECT NADA FROM TAVRO_FIN.TABELA_QUE_NAO_EXISTE"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.isEmpty());
    // The error on stderr names the table in its stored form, with schema and table joined by a
    // double underscore.
    EXPECT_TRUE(r.err.contains("tavro_fin__tabela_que_nao_existe", Qt::CaseInsensitive)) << r.err.toStdString();

    // A BEGIN ... END block with a binding is accepted and exits with status 0.
    const ToolRun block = erpDb({"sql", f.path(), "BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(:E); END;", "E=1"});
    EXPECT_EQ(block.status, 0) << block.err.toStdString();
}

TEST(ErpDbTool, CreateRefusesToOverwriteAndSummaryDescribesTheDemo) {
    QTemporaryDir dir;
    const QString file = dir.filePath("erp.db");
    // create with --demo and --today fills the file with sample data; --today also sets where the
    // summary's period ends.
    ASSERT_EQ(erpDb({"create", file, "--demo", "--today", "15/12/2026"}).status, 0);

    // create refuses an existing file: it exits with 1 and reports "already exists" unless --force
    // is given, as it is below.
    const ToolRun again = erpDb({"create", file, "--empty"});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.err.contains("already exists")) << again.err.toStdString();

    const ToolRun summary = erpDb({"summary", file});
    ASSERT_EQ(summary.status, 0) << summary.err.toStdString();
    EXPECT_TRUE(summary.out.contains("Aurora Distribuidora Ltda - Filial Sul  (branch of 1)")) << summary.out.toStdString();
    EXPECT_TRUE(summary.out.contains("6  1  001  1234-5  22222-2  N")) << summary.out.toStdString();
    EXPECT_TRUE(summary.out.contains("from 02/01/2026 to 15/12/2026")) << summary.out.toStdString();

    ASSERT_EQ(erpDb({"create", file, "--empty", "--force"}).status, 0);
    const ToolRun empty = erpDb({"sql", file, "SELECT COUNT(1) N FROM TAVRO_FIN.CONTA_CORRENTE"});
    // After the forced --empty create, the table is empty, so the output is exactly the header and
    // the single count line.
    EXPECT_EQ(empty.out, "N\n0\n");
}
