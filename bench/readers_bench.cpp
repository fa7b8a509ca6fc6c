// Statement file readers on generated files: lines (or transactions) per second and peak
// memory of each reader, next to the ceiling of reading the same file line by line and
// copying ten fields out of each line without converting them. Goals: CNAB and TXT within 3x of that
// ceiling at 1,000,000 lines, OFX at 1,000,000 transactions in under 5 s, memory flat for
// CNAB and TXT. Also times ofxdump (libofx) on 1k/10k/100k transactions when installed.
//
// usage: readers_bench [lines, default 1000000] [cnab|txt|ofx|ofxdump|all, default all]
#include "import/core/line_reader.h"
#include "import/core/ofx_reader.h"
#include "import/core/statement_reader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

namespace {

// Builds a fixed-width record of spaces and writes each text at its 1-based position, the way
// layout specs count. Each text replaces exactly as many characters as it has.
std::string record(int length, std::initializer_list<std::pair<int, std::string>> fields)
{
    std::string r(size_t(length), ' ');
    for (const auto &[pos, text] : fields)
        r.replace(size_t(pos - 1), text.size(), text);
    return r;
}

// Left-pads with zeros, e.g. zeros(42, 5) gives "00042". The width must be at least the number of
// digits, or the size_t subtraction wraps.
std::string zeros(long long v, int width)
{
    std::string s = std::to_string(v);
    return std::string(size_t(width) - s.size(), '0') + s;
}

void writeCnab(const QString &path, long long lines)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    out << record(240, {{1, "001"}, {8, "1"}, {151, zeros(250000, 18)}, {169, "C"}}) << "\r\n";
    // With the header and the trailer around lines-2 details, the file has exactly `lines` lines.
    // Dates run through days 01..28 of December 2026, and amounts cycle through 0..99999.
    for (long long i = 0; i < lines - 2; ++i) {
        out << record(240, {{1, "001"}, {8, "3"}, {14, "E"}, {53, "01234"}, {58, "5"},
                            {59, zeros(12345, 12)}, {71, "6"},
                            {143, zeros(1 + i % 28, 2) + "122026"}, {151, zeros(i % 100000, 18)},
                            {169, i % 2 ? "D" : "C"}, {181, "PIX RECEBIDO FULANO"},
                            {202, zeros(i, 39)}})
            << "\r\n";
    }
    out << record(240, {{1, "001"}, {8, "5"}, {177, zeros(1, 18)}, {195, zeros(2, 18)}}) << "\r\n";
}

// One header plus lines-1 details of 200 characters each; the code at position 43 alternates
// between 201 and 101 with i.
void writeTxt(const QString &path, long long lines)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    out << record(200, {{1, "1"}, {87, zeros(250000, 18)}, {105, "C"}}) << "\r\n";
    for (long long i = 0; i < lines - 1; ++i) {
        out << record(200, {{1, "2"}, {18, "432"}, {21, "1"}, {22, zeros(55555, 19)}, {41, "5"},
                            {43, i % 2 ? "101" : "201"}, {50, "TARIFA BANCARIA"},
                            {75, zeros(i % 1000000, 6)}, {81, zeros(1 + i % 28, 2) + "1226"},
                            {87, zeros(i % 100000, 18)}, {192, "341"}, {195, "000000"}})
            << "\r\n";
    }
}

void writeOfx(const QString &path, long long transactions)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    out << "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nENCODING:USASCII\r\nCHARSET:1252\r\n\r\n"
           "<OFX>\r\n<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n<STMTRS>\r\n<CURDEF>BRL\r\n<BANKACCTFROM>\r\n"
           "<BANKID>748\r\n<ACCTID>123456-7\r\n<ACCTTYPE>CHECKING\r\n</BANKACCTFROM>\r\n"
           "<BANKTRANLIST>\r\n";
    for (long long i = 0; i < transactions; ++i) {
        // For i=3 this writes a DEBIT on 20261204120000 with TRNAMT -3.03 and FITID 3; even i
        // gives a positive CREDIT.
        out << "<STMTTRN>\r\n<TRNTYPE>" << (i % 2 ? "DEBIT" : "CREDIT") << "\r\n<DTPOSTED>202612"
            << zeros(1 + i % 28, 2) << "120000[-3:BRT]\r\n<TRNAMT>" << (i % 2 ? "-" : "")
            << i % 100000 << "." << zeros(i % 100, 2) << "\r\n<FITID>" << i
            << "\r\n<MEMO>PIX RECEBIDO FULANO " << i << "\r\n</STMTTRN>\r\n";
    }
    out << "</BANKTRANLIST>\r\n<LEDGERBAL>\r\n<BALAMT>100.00\r\n<DTASOF>20261205\r\n</LEDGERBAL>\r\n"
           "</STMTRS>\r\n</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n";
}

// The machine is shared, so figures are CPU time of this process (wall time is printed too).
class Clock {
public:
    // Both clocks start at construction, so one object times one span, read through cpu() and
    // wall().
    Clock() { wall_.start(); cpu_ = cpuNow(); }
    double cpu() const { return cpuNow() - cpu_; }
    double wall() const { return double(wall_.nsecsElapsed()) / 1e9; }

private:
    static double cpuNow()
    {
        // This clock counts the processor time of all the process's threads.
        timespec ts;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
    }
    QElapsedTimer wall_;
    double cpu_;
};

// Peak resident memory since the last reset, in MiB.
void resetPeak()
{
    // On Linux, writing "5" to clear_refs resets the peak resident size (VmHWM) to the current
    // one. If the file cannot be opened, the peak carries over from earlier work.
    std::FILE *f = std::fopen("/proc/self/clear_refs", "w");
    if (f) {
        std::fputs("5", f);
        std::fclose(f);
    }
}
double peakMiB()
{
    std::FILE *f = std::fopen("/proc/self/status", "r");
    char line[256];
    double kib = 0;
    // VmHWM is given in kB; atof stops at the " kB" suffix. If the file cannot be read, the result
    // is 0.
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kib = std::atof(line + 6);
    if (f)
        std::fclose(f);
    return kib / 1024;
}

// The ceiling: every line read and ten fields copied out of it, nothing converted.
double ceilingSeconds(const QString &path, const int (&fields)[10][2])
{
    // The timer starts before the file is opened, so opening counts toward the ceiling.
    const Clock t;
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    import::LineReader lines(file);
    std::string_view line;
    bool oversized = false;
    unsigned long long checksum = 0;
    std::string copies[10];
    while (lines.next(line, oversized)) {
        for (int k = 0; k < 10; ++k) {
            const auto &f = fields[k];
            // A field of width 0 is skipped, and so is one that runs past the end of a short line.
            // With the all-zero widths the OFX run passes, only line reading is timed.
            if (f[1] > 0 && size_t(f[0] + f[1] - 1) <= line.size()) {
                copies[k].assign(line.data() + f[0] - 1, size_t(f[1]));
                // The checksum makes each copy feed a printed result. It is printed mod 10, only
                // so that it appears in the output.
                checksum += static_cast<unsigned char>(copies[k].back());
            }
        }
    }
    const double s = t.cpu();
    std::printf("  ceiling (line read + 10 fields copied out): %.3f s cpu (%.3f s wall)  %.2f M lines/s"
                "  [checksum %llu]\n",
                s, t.wall(), double(lines.lineNumber()) / s / 1e6, checksum % 10);
    return s;
}

void benchFixed(const char *name, import::Layout layout, const QString &path, long long lines,
                const int (&fields)[10][2])
{
    std::printf("%s, %lld lines:\n", name, lines);
    // The ceiling runs first on the same file, which also leaves the file in the page cache for
    // the reader that follows.
    const double ceiling = ceilingSeconds(path, fields);
    // The peak is reset after the ceiling run, so the figure printed belongs to the reader alone.
    resetPeak();
    const double before = peakMiB();
    const Clock t;
    auto reader = import::StatementReader::open(layout, path);
    // Totals are read first and the records in a second pass; the printed time covers both.
    reader->readTotals();
    long long records = 0;
    import::Cents sum = 0;
    reader->readRecords([&](const import::StagedLine &l) {
        ++records;
        sum += l.valor;
    });
    const double s = t.cpu();
    std::printf("  reader (both passes): %.3f s cpu (%.3f s wall)  %.2f M lines/s  %lld records  peak RSS %.1f MiB "
                "(%.1f MiB before)\n",
                s, t.wall(), double(lines) / s / 1e6, records, peakMiB(), before);
    // Example: 2.4 s of reader CPU against a 1.0 s ceiling prints 2.40x, which is met.
    std::printf("  ratio to ceiling: %.2fx (goal <= 3x: %s)\n", s / ceiling,
                s / ceiling <= 3 ? "met" : "NOT met");
}

// Returns the CPU seconds of one OFX read. With print false, only the time is used, as in the
// ofxdump comparison.
double benchOfx(const QString &path, long long transactions, bool print)
{
    resetPeak();
    const double before = peakMiB();
    const Clock t;
    import::TQZOFXReader reader;
    reader.setOFXFile(path);
    reader.Process(QString(), 0);
    const double s = t.cpu();
    if (print)
        std::printf("  reader: %.3f s cpu (%.3f s wall)  %.2f M transactions/s  %d records  peak RSS %.1f MiB "
                    "(%.1f MiB before)\n",
                    s, t.wall(), double(transactions) / s / 1e6, reader.Count(), peakMiB(), before);
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    // The same count serves as lines for CNAB and TXT and as transactions for OFX.
    const long long lines = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const std::string only = argc > 2 ? argv[2] : "all";
    // "all" selects every part, the ofxdump comparison included.
    auto want = [&](const char *part) { return only == "all" || only == part; };
    QTemporaryDir dir;
    const QString cnab = dir.filePath("bench.ret"), txt = dir.filePath("bench.txt"),
                  ofx = dir.filePath("bench.ofx");

    if (want("cnab")) {
    writeCnab(cnab, lines);
    const int cnabFields[10][2] = {{1, 3}, {53, 5}, {58, 1}, {59, 12}, {71, 1},
                                   {143, 8}, {151, 18}, {169, 1}, {181, 21}, {202, 39}};
    benchFixed("CNAB 240 (Febraban standard)", import::Layout::Febraban, cnab, lines, cnabFields);
    QFile::remove(cnab);
    }

    if (want("txt")) {
    writeTxt(txt, lines);
    const int txtFields[10][2] = {{18, 3}, {21, 1}, {22, 19}, {41, 1}, {43, 3},
                                  {50, 25}, {75, 6}, {81, 6}, {87, 18}, {192, 3}};
    benchFixed("TXT", import::Layout::Txt, txt, lines, txtFields);
    QFile::remove(txt);
    }

    if (want("ofx")) {
    std::printf("OFX, %lld transactions:\n", lines);
    writeOfx(ofx, lines);
    const int noFields[10][2] = {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0},
                                 {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}};
    ceilingSeconds(ofx, noFields);
    const double s = benchOfx(ofx, lines, true);
    std::printf("  goal < 5 s at 1,000,000 transactions: %s\n", s < 5 ? "met" : "NOT met");
    QFile::remove(ofx);
    }
    // The ofxdump comparison runs only under "all" or "ofxdump".
    if (!want("ofxdump"))
        return 0;

    const QString ofxdump = QStandardPaths::findExecutable(QStringLiteral("ofxdump"));
    std::printf("OFX, our reader against ofxdump (cut at 60 s):\n");
    // These sizes are fixed and do not follow the command-line count.
    for (long long n : {1000LL, 10000LL, 100000LL}) {
        const QString path = dir.filePath(QStringLiteral("d%1.ofx").arg(n));
        writeOfx(path, n);
        const double ours = benchOfx(path, n, false);
        // Our reader is still timed and printed when ofxdump is not found.
        if (ofxdump.isEmpty()) {
            std::printf("  %7lld: ours %.3f s  ofxdump not installed\n", n, ours);
            continue;
        }
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer t;
        // ofxdump is timed in wall-clock seconds, including its process start, while "ours" is CPU
        // time of this process.
        t.start();
        p.start(ofxdump, {path});
        const bool finished = p.waitForFinished(60000);
        // After the timeout, the child is killed and waited for, so it has ended before its input
        // file is removed.
        if (!finished) {
            p.kill();
            p.waitForFinished();
            std::printf("  %7lld: ours %.3f s  ofxdump over 60 s (stopped)\n", n, ours);
        } else {
            std::printf("  %7lld: ours %.3f s  ofxdump %.3f s\n", n, ours,
                        double(t.nsecsElapsed()) / 1e9);
        }
        QFile::remove(path);
    }
    return 0;
}
