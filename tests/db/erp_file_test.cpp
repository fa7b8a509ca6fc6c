// The ERP database file: created whole or not at all, and a file that cannot be used is
// named with what is wrong with it. The tools run as real processes, on a disk that fills
// up (a file size limit) and as a user without write permission.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

struct Outcome {
    // Set from QProcess's exit status: a process ended by a signal, such as SIGXFSZ from the size
    // limit, gets -1 in place of an exit code.
    int status = -1; // -1: did not exit normally (killed)
    QString err;
};

// A program with its arguments; as the "nobody" user when asked (and when this process
// could grant it), with a file size limit in 512-byte blocks when given.
Outcome start(QStringList command, bool asNobody = false, int fileSizeBlocks = 0) {
    // The uid and gid switch needs root. Run by any other user, the command is left as it is and
    // runs as that user.
    if (asNobody && geteuid() == 0)
        command = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                              QStringLiteral("--clear-groups")} + command;
    // The limit is set with the shell's ulimit, so the command becomes one shell script that ends
    // in exec. The program then replaces the shell and its exit status is what QProcess sees.
    if (fileSizeBlocks > 0) {
        QString script = QStringLiteral("ulimit -f %1; exec").arg(fileSizeBlocks);
        // Each word is wrapped in single quotes so that paths with spaces reach the program as one
        // argument.
        for (const QString& word : command) script += QStringLiteral(" '") + word + u'\'';
        command = QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), script};
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets Qt programs start without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    // The first word becomes the program and the rest become its arguments.
    p.start(command.takeFirst(), command);
    // The wait is two minutes at most. A timeout fails the test, but the outcome is still built
    // and returned.
    EXPECT_TRUE(p.waitForFinished(120000));
    return Outcome{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

QStringList erpDb(const QStringList& args) { return QStringList{QStringLiteral(ERP_DB_BIN)} + args; }

// Writes the file through SQLite directly, not through the ERP tool, to make files the tool never
// made.
void sqliteFile(const QString& path, const char* sql) {
    sqlite3* h = nullptr;
    sqlite3_open(path.toUtf8().constData(), &h);
    sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

// Every file of the folder: what a failure left behind.
QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

// One scenario. arrange and check may be null, act always runs, and status and message are
// compared with the Outcome act returns.
struct Case {
    const char* name;
    std::function<void(const QString& dir, const QString& file)> arrange;
    std::function<Outcome(const QString& file)> act;
    int status;          // expected exit status (-1: killed)
    const char* message; // expected in the error output, with %1 for the file; nullptr: none
    std::function<void(const QString& dir, const QString& file)> check;
};

// Each entry runs in a fresh temporary folder, on the path erp.db inside it.
const Case kCases[] = {
    {"a creation that fills the disk leaves no database",
     nullptr,
     [](const QString& file) {
         // trap '' XFSZ ignores the signal, so a write past the limit fails instead of killing the
         // tool, and the tool itself must handle the error and exit with 1. ulimit -f 400 caps
         // files at 400 × 512 = 204800 bytes. The second case has no trap, so the signal kills the
         // tool and its status is -1.
         return start({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                       QStringLiteral("trap '' XFSZ; ulimit -f 400; exec '%1' create '%2' --demo").arg(QStringLiteral(ERP_DB_BIN), file)});
     },
     1, nullptr,
     [](const QString& dir, const QString&) { EXPECT_EQ(filesIn(dir), QStringList()) << "nothing left behind"; }},
    {"a creation killed half way leaves no file under the database's name",
     nullptr, [](const QString& file) { return start(erpDb({QStringLiteral("create"), file, QStringLiteral("--demo")}), false, 400); },
     -1, nullptr,
     [](const QString&, const QString& file) { EXPECT_FALSE(QFile::exists(file)); }},
    {"a replacement that fails keeps the old file",
     [](const QString&, const QString& file) { start(erpDb({QStringLiteral("create"), file, QStringLiteral("--empty")})); },
     [](const QString& file) {
         // The same size limit, applied to a --force replacement of an existing empty database.
         // The failed replacement must leave that database untouched.
         return start({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                       QStringLiteral("trap '' XFSZ; ulimit -f 400; exec '%1' create '%2' --demo --force").arg(QStringLiteral(ERP_DB_BIN), file)});
     },
     1, nullptr,
     [](const QString& dir, const QString& file) {
         // summary still succeeding shows the old file is whole, and the listing shows that no
         // leftover file lies beside it.
         EXPECT_EQ(start(erpDb({QStringLiteral("summary"), file})).status, 0);
         EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("erp.db")});
     }},
    {"a half-created file is refused",
     [](const QString&, const QString& file) { sqliteFile(file, "CREATE TABLE tavro_fin__banco (codigo_banco NUMBER)"); },
     [](const QString& file) { return start(erpDb({QStringLiteral("summary"), file})); }, 1,
     "O arquivo %1 não é um banco de dados do ERP completo: foi criado pela metade ou por outro programa.", nullptr},
    {"a database without tables is refused",
     [](const QString&, const QString& file) { sqliteFile(file, "PRAGMA application_id = 7"); },
     [](const QString& file) { return start(erpDb({QStringLiteral("sql"), file, QStringLiteral("SELECT 1 X FROM DUAL")})); }, 1,
     "O arquivo %1 não contém um banco de dados do ERP: está vazio.", nullptr},
    {"a file that is no database",
     [](const QString&, const QString& file) {
         // Eight kilobytes of one letter: the file has content but no SQLite header.
         QFile f(file);
         // An ASSERT inside the lambda returns only from the lambda, so act still runs on whatever
         // file exists.
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write(QByteArray(8192, 'x'));
     },
     [](const QString& file) { return start(erpDb({QStringLiteral("summary"), file})); }, 1,
     "O arquivo %1 não é um banco de dados.", nullptr},
    {"a file that is not there",
     nullptr, [](const QString& file) { return start(erpDb({QStringLiteral("summary"), file})); }, 1,
     "O banco de dados %1 não existe.", [](const QString&, const QString& file) { EXPECT_FALSE(QFile::exists(file)); }},
    {"a read-only file",
     [](const QString& dir, const QString& file) {
         // The tool makes the file itself, so it is a complete database and only its permissions
         // are wrong.
         start(erpDb({QStringLiteral("create"), file, QStringLiteral("--empty")}));
         // Qt's permission flags use one hex digit per class, so 0x7777 opens the folder fully to
         // every class. The nobody user can then reach the file, and only the file's own mode
         // blocks it.
         QFile::setPermissions(dir, QFileDevice::Permissions(0x7777));
         // Read-only for everyone, so the act, run as nobody, can read the file but not write it.
         QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
     },
     [](const QString& file) { return start(erpDb({QStringLiteral("sql"), file, QStringLiteral("SELECT 1 X FROM DUAL")}), true); },
     1, "O banco de dados %1 não pode ser gravado: falta permissão de escrita no arquivo.", nullptr},
    {"a file in a read-only folder",
     [](const QString& dir, const QString& file) {
         start(erpDb({QStringLiteral("create"), file, QStringLiteral("--empty")}));
         // 0x6666 gives every class read and write on the file, which leaves the folder as the
         // only thing that blocks writing.
         QFile::setPermissions(file, QFileDevice::Permissions(0x6666));
         // Read and enter for all, but no write, so no one can create files in the folder.
         QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
     },
     [](const QString& file) { return start(erpDb({QStringLiteral("summary"), file}), true); }, 1,
     "O banco de dados %1 não pode ser gravado: falta permissão de escrita na pasta", nullptr},
    {"the host refuses a half-created file and says how to make a new one",
     [](const QString&, const QString& file) { sqliteFile(file, "CREATE TABLE tavro_fin__banco (codigo_banco NUMBER)"); },
     [](const QString& file) { return start({QStringLiteral(ERP_HOST_BIN), QStringLiteral("--db"), file}); }, 1,
     "use a opção --create-demo", nullptr},
};

// gtest prints a parameter with this, so a failure names the case instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ErpFile : public ::testing::TestWithParam<Case> {};

TEST_P(ErpFile, IsWholeOrRefusedWithAClearMessage) {
    const Case& c = GetParam();
    // The folder and everything in it are removed when the test ends.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("erp.db"));
    if (c.arrange) c.arrange(dir.path(), file);
    const Outcome run = c.act(file);
    // The error output is attached, so a wrong status also shows what the tool said.
    EXPECT_EQ(run.status, c.status) << run.err.toStdString();
    if (c.message) {
        // %1 becomes the full path, so the tool must name the exact file. For the read-only folder
        // the expected text stops before the folder's name, so only the start of that message is
        // pinned.
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message).arg(file))) << run.err.toStdString();
    }
    if (c.check) c.check(dir.path(), file);
    // Gives the owner full rights on the folder again, since the read-only-folder case took them
    // away, so that the folder and its file can be deleted.
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7700));
}

// Tests are named case0, case1 and so on by index, because the descriptions contain spaces.
INSTANTIATE_TEST_SUITE_P(Cases, ErpFile, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

} // namespace
