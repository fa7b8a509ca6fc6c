// The import road against the raw SQLite ceiling, measured in the same run.
//
//   import_bench [N=100000] [SMALL=10000] [BIG=0] [LINES=10000] [MAPPINGS=1000]
//
// 1. Ceiling: N staging rows through one prepared INSERT reused in one transaction, taken
//    before and after the road in process (the mean of the two is the ceiling, so that a
//    machine whose load changes meanwhile weighs on both sides alike).
// 2. N CNAB lines through the import road in this process: reading and staging (goal: within
//    3x the ceiling), validation, commit, and the whole road (goal: within 5x).
// 3. The same N lines through `extrato-import --commit`, as a script runs it (goal: 5x), against
//    the ceiling taken just before and just after it.
// 4. Peak memory of `extrato-import --commit` for SMALL and BIG lines (goal: flat). BIG
//    takes minutes (a million lines is a 240 MB file, stored in each of its five
//    statements): it runs when asked for, as in `import_bench 100000 10000 1000000`.
// 5. Validation of LINES staged lines against MAPPINGS mappings all on the lines' bank
//    (goal: under 1 s).
// Beside each wall-clock figure, the processor time it took ("cpu"): on a machine that
// other work shares, the ratios of processor times are the steadier ones.
#include "db/database.h"
#include "db/erp/demo_data.h"
#include "db/erp/session.h"
#include "finance/import_validation.h"
#include "finance/routines.h"
#include "finance/statement_import.h"
#include "bench/raw_staging.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

using Clock = std::chrono::steady_clock;

namespace {

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Processor time of this process, in seconds.
double cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A span of wall-clock and processor time.
struct Span {
    double wall = 0, cpu = 0;
};

struct Mark {
    Clock::time_point wall = Clock::now();
    double cpu = cpuNow();
};

Span between(const Mark& a, const Mark& b)
{
    return {std::chrono::duration<double>(b.wall - a.wall).count(), b.cpu - a.cpu};
}

const char* kHistories[] = {"DEPOSITO EM DINHEIRO", "TARIFA BANCARIA", "PIX RECEBIDO JOAO", "PAGAMENTO BOLETO 77"};
const char kDirections[] = {'C', 'D', 'C', 'D'};

void field(std::string& line, int position, int width, const std::string& value, char pad, bool right)
{
    std::string v = value.substr(0, size_t(width));
    const std::string fill(size_t(width) - v.size(), pad);
    line.replace(size_t(position - 1), size_t(width), right ? fill + v : v + fill);
}

// A CNAB 240 file of the demo's first account (001 1234-5, 12345-6), all lines mapped,
// over the five days 01/12/2026..05/12/2026, its lot trailer true to its lines.
void writeCnab(const QString& path, int lines)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    auto record = [](char type) {
        std::string l(240, ' ');
        field(l, 1, 3, "001", '0', true);
        l[7] = type;
        return l;
    };
    std::string header = record('1');
    field(header, 151, 18, "0", '0', true);
    header[168] = 'C';
    f.write((header + "\r\n").c_str());
    std::string out;
    long long debits = 0, credits = 0; // the lot trailer declares what its lines add up to
    for (int i = 0; i < lines; ++i) {
        (kDirections[i % 4] == 'D' ? debits : credits) += 100 + i % 99991;
        std::string l = record('3');
        field(l, 53, 5, "1234", '0', true);
        l[57] = '5';
        field(l, 59, 12, "12345", '0', true);
        l[70] = '6';
        field(l, 143, 8, "0" + std::to_string(1 + i % 5) + "122026", '0', true);
        field(l, 151, 18, std::to_string(100 + i % 99991), '0', true);
        l[168] = kDirections[i % 4];
        field(l, 181, 21, kHistories[i % 4], ' ', false);
        field(l, 202, 39, std::to_string(i), ' ', false);
        out += l + "\r\n";
        if (out.size() > (1 << 20)) {
            f.write(out.data(), qint64(out.size()));
            out.clear();
        }
    }
    std::string trailer = record('5');
    field(trailer, 177, 18, std::to_string(debits), '0', true);
    field(trailer, 195, 18, std::to_string(credits), '0', true);
    out += trailer + "\r\n";
    f.write(out.data(), qint64(out.size()));
}

QString demoDatabase(const QTemporaryDir& dir, const char* name)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    db::erp::createDatabase(path, true, QDate(2026, 11, 30));
    return path;
}

Span rawCeiling(sqlite3* h, int n)
{
    sqlite3_exec(h, "DELETE FROM temp.tavro_fin__temp_extrato_bancario", nullptr, nullptr, nullptr);
    const Mark t0;
    stageRawLines(h, n, kHistories);
    const Span s = between(t0, Mark());
    sqlite3_exec(h, "DELETE FROM temp.tavro_fin__temp_extrato_bancario", nullptr, nullptr, nullptr);
    return s;
}

// Times each phase of the road: the first report of a phase ends the one before.
class TimingHost : public finance::ImportHost {
public:
    Mark start;
    std::map<finance::ImportPhase, Mark> began;
    Mark reviewed, committed;
    QStringList messages;

    void message(finance::MessageIcon, const QString& text) override { messages << text; }
    void review(finance::StatementImport& import) override
    {
        reviewed = Mark();
        if (import.inconsistencyCount() == 0)
            import.commit();
        committed = Mark();
    }
    void closeImport() override {}
    bool progress(finance::ImportPhase phase, qint64, qint64) override
    {
        if (!began.count(phase))
            began.emplace(phase, Mark());
        return true;
    }
};

struct ToolRun {
    double seconds = 0;
    double cpu = 0; // user and system
    long peakKb = 0;
    int exit = -1;
};

// The peak resident memory of a running process in kB, once it runs `name`; 0 before that
// or once it has ended. The figure wait4 gives would not do: it counts the copy of this
// process that fork made before the program replaced it.
long peakOfRunning(pid_t pid, const char* name)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    bool running = false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("Name:"))
            running = line.mid(5).trimmed() == name;
        else if (running && line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

ToolRun runTool(const QString& database, const QString& file)
{
    const QByteArray program = QCoreApplication::applicationDirPath().toLocal8Bit() + "/extrato-import";
    const QByteArray db = database.toLocal8Bit(), path = file.toLocal8Bit();
    const auto t0 = Clock::now();
    std::fflush(stdout); // or the child's stream would print this one's figures again
    const pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        execl(program.constData(), "extrato-import", "--db", db.constData(), "--account", "1", "--layout",
              "febraban", "--commit", path.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    ToolRun r;
    // Its peak only grows: read now and then while it runs, the last reading is the peak.
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        r.peakKb = std::max(r.peakKb, peakOfRunning(pid, "extrato-import"));
        usleep(5000);
    }
    r.seconds = since(t0);
    r.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

void loadMappings(sqlite3* h, int m)
{
    sqlite3_exec(h, "BEGIN; DELETE FROM tavro_fin__historico_conciliacao_extrato;", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
        "INSERT INTO tavro_fin__historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco,"
        " historico_correspondente, forma_busca_hist_bancario, atualiza_extrato, codigo_historico_bancario,"
        " codigo_historico_bancario_deb) VALUES (?, 1, ?, ?, NULL, 20, 10)", -1, &st, nullptr);
    for (int i = 0; i < m; ++i) {
        const QByteArray text = i < 4 ? QByteArray(kHistories[i]) : "MAPEAMENTO " + QByteArray::number(i);
        sqlite3_bind_int(st, 1, 1000 + i);
        sqlite3_bind_text(st, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        // One in four a prefix; the fourth history ("PAGAMENTO BOLETO 77") by its prefix.
        sqlite3_bind_int(st, 3, i % 4 == 3 ? 1 : 0);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    auto arg = [&](int i, int fallback) { return argc > i ? std::atoi(argv[i]) : fallback; };
    const int n = arg(1, 100000), small = arg(2, 10000), big = arg(3, 0), lines = arg(4, 10000),
              mappings = arg(5, 1000);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("extrato.ret"));
    writeCnab(file, n);

    // 1 and 2: the road in this process.
    const QString database = demoDatabase(dir, "road.db");
    {
        auto connection = db::erp::openErpDatabase(database);
        db::Database session(QStringLiteral("Data_Base"));
        session.AdoptHandle(connection.get());
        const Span before = rawCeiling(connection->handle(), n);

        TimingHost host;
        finance::StatementImport import(host);
        finance::ImportChoice choice;
        choice.fileName = file;
        choice.bankText = QStringLiteral("1");
        choice.account = 1;
        import.setChoice(choice);
        host.start = Mark();
        import.run(finance::ImportLayout::Febraban);
        const Mark& validating = host.began.at(finance::ImportPhase::Validating);
        const Span staging = between(host.start, validating);
        const Span validation = between(validating, host.reviewed);
        const Span commit = between(host.reviewed, host.committed);
        const Span road = between(host.start, host.committed);
        const Span after = rawCeiling(connection->handle(), n);
        const Span ceiling{(before.wall + after.wall) / 2, (before.cpu + after.cpu) / 2};
        std::printf("raw insert ceiling, %d staging rows: %.3f s (cpu %.3f s), the mean of %.3f s before the road "
                    "and %.3f s after it\n",
                    n, ceiling.wall, ceiling.cpu, before.wall, after.wall);
        std::printf("road in process, %d lines: read+stage %.3f s (%.2fx, goal <= 3x; cpu %.3f s, %.2fx), "
                    "validate %.3f s (cpu %.3f s), commit %.3f s (cpu %.3f s), "
                    "whole %.3f s (%.2fx, goal <= 5x; cpu %.3f s, %.2fx)%s\n",
                    n, staging.wall, staging.wall / ceiling.wall, staging.cpu, staging.cpu / ceiling.cpu,
                    validation.wall, validation.cpu, commit.wall, commit.cpu, road.wall, road.wall / ceiling.wall,
                    road.cpu, road.cpu / ceiling.cpu,
                    host.messages.contains(QStringLiteral("Arquivo Importado com Sucesso! ")) ? "" : " [NOT COMMITTED]");

        // 3: the same file through the command.
        session.ReleaseHandle();
        connection.reset();
        const ToolRun tool = runTool(demoDatabase(dir, "tool.db"), file);
        // Its own ceiling: the mean of the ones taken just before and just after it (this one
        // on a fresh database, as the first one was).
        const Span afterTool = rawCeiling(db::erp::openErpDatabase(demoDatabase(dir, "ceiling.db"))->handle(), n);
        const Span toolCeiling{(after.wall + afterTool.wall) / 2, (after.cpu + afterTool.cpu) / 2};
        std::printf("extrato-import --commit, %d lines: %.3f s (%.2fx, goal <= 5x; cpu %.3f s, %.2fx), exit %d, "
                    "peak %ld MB; against the ceiling around it, %.3f s (%.3f s before, %.3f s after)\n",
                    n, tool.seconds, tool.seconds / toolCeiling.wall, tool.cpu, tool.cpu / toolCeiling.cpu, tool.exit,
                    tool.peakKb / 1024, toolCeiling.wall, after.wall, afterTool.wall);
    }

    // 4: peak memory against the file's size.
    int run = 0;
    for (int count : {small, big}) {
        if (count <= 0) {
            std::printf("peak memory of extrato-import --commit, 1000000 lines: not measured (it takes minutes; "
                        "pass the line count as the third argument)\n");
            continue;
        }
        const QString sized = dir.filePath(QStringLiteral("sized.ret"));
        writeCnab(sized, count);
        const QString database = dir.filePath(QStringLiteral("sized-%1.db").arg(++run));
        db::erp::createDatabase(database, true, QDate(2026, 11, 30));
        const ToolRun r = runTool(database, sized);
        std::printf("peak memory of extrato-import --commit, %d lines (%lld MB file): %ld MB in %.1f s, exit %d\n",
                    count, QFile(sized).size() / (1 << 20), r.peakKb / 1024, r.seconds, r.exit);
        QFile::remove(sized);
    }

    // 5: validation against many mappings on the lines' bank.
    {
        const QString path = demoDatabase(dir, "validation.db");
        auto connection = db::erp::openErpDatabase(path);
        db::Database session(QStringLiteral("Data_Base"));
        session.AdoptHandle(connection.get());
        loadMappings(connection->handle(), mappings);
        // The staged lines as a reader leaves them.
        rawCeiling(connection->handle(), 0);
        sqlite3_exec(connection->handle(), "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < lines; ++i) {
            const std::string sql = "INSERT INTO tavro_fin__temp_extrato_bancario (banco, agencia, digito_agencia,"
                                    " conta, digito_conta, data_lancamento, valor, tipo, historico, numero_documento)"
                                    " VALUES (1, 1234, '5', 12345, '6', '2026-12-0" + std::to_string(1 + i % 5) +
                                    " 00:00:00', 1, '" + kDirections[i % 4] + "', '" + kHistories[i % 4] + "', '" +
                                    std::to_string(i) + "')";
            sqlite3_exec(connection->handle(), sql.c_str(), nullptr, nullptr, nullptr);
        }
        sqlite3_exec(connection->handle(), "COMMIT", nullptr, nullptr, nullptr);
        const auto t0 = Clock::now();
        const finance::ValidationRules rules = finance::readerRules(finance::StagingVariant::Febraban, QStringLiteral("1"));
        const finance::ValidationPass pass = finance::checkStagedRows(1, rules);
        finance::checkLastDate(pass, rules);
        const double s = since(t0);
        std::printf("validation of %d staged lines against %d mappings all on the lines' bank: %.3f s "
                    "(%lld rows; goal < 1 s)\n", lines, mappings, s, pass.rows);
        session.ReleaseHandle();
    }
    return 0;
}
