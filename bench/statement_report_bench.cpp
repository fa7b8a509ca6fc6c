// The statement reports written to PDF files: the listing of 5,000 statements and the
// conference report of a statement with 2,000 lines.
//
//   statement_report_bench [RUNS=3]
//
// Each report is laid out and written as the print dialog's "Imprime" does it when the person
// prints to a PDF file. Prints pages per second (best run) and the process's peak memory
// after each report, against a floor and a ceiling.
#include "bench/statement_bench_setup.h"
#include "framework/date_edit.h"
#include "framework/report_output.h"
#include "framework/scripted_interaction.h"
#include "statement/extrato_bancario.h"

#include <QComboBox>
#include <sys/resource.h>

namespace {

constexpr int kStatements = 5000;
constexpr int kConferenceLines = 2000;
constexpr double kMinPagesPerSecond = 20;
constexpr double kMaxPeakMegabytes = 400;

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // Linux reports kilobytes
}

struct Run {
    int pages = 0;
    double seconds = 1e300;
};

Run bestOf(int runs, fw::report::Report& report, const QString& path)
{
    Run best;
    for (int i = 0; i < runs; ++i) {
        int pages = 0;
        const double seconds = bench::secondsOf([&] {
            const fw::report::Document document = fw::report::layout(report);
            pages = document.pageCount();
            if (!fw::report::writePdf(document, path))
                throw std::runtime_error("cannot write " + path.toStdString());
        });
        best.pages = pages;
        best.seconds = std::min(best.seconds, seconds);
    }
    return best;
}

int verdict(const char* what, const Run& run, int rows)
{
    const double rate = run.pages / run.seconds;
    const double peak = peakMegabytes();
    const bool ok = rate >= kMinPagesPerSecond && peak <= kMaxPeakMegabytes;
    std::printf("%s: %d rows, %d pages in %.0f ms, %.1f pages/s (floor %.0f), peak memory %.0f MB (ceiling %.0f) %s\n",
                what, rows, run.pages, run.seconds * 1e3, rate, kMinPagesPerSecond, peak, kMaxPeakMegabytes,
                ok ? "OK" : "OVER");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    // The first statement holds the conference lines; every other one a single line.
    bench::ErpSession session(kStatements, [](int i) { return i == 0 ? kConferenceLines : 1; });
    fw::ScriptedInteraction ui;
    QTemporaryDir out;

    TF_ExtratoBancario window;
    window.FormShow();
    window.DBLookupComboBox1->setCurrentIndex(window.DBLookupComboBox1->findData(bench::kEmpresa));
    window.AdrockDateTimeEdit1->setDate(bench::kFirstDay);
    window.AdrockDateTimeEdit2->setDate(bench::kFirstDay.addDays(kStatements - 1));
    window.Edit_Conta->setText(QStringLiteral("12345"));
    window.Edit_ContaExit();
    window.B_LocalizaClick();
    const int listed = window.MainTable->RecordCount();

    window.Q_ExtratoBancario.Close();
    window.Q_ExtratoBancario.Open();  // the first statement is the current one
    const int lines = window.Q_ExtratoBancario.RecordCount();
    if (listed != kStatements || lines != kConferenceLines) {
        std::printf("FAILED: listed %d statements (of %d), %d conference lines (of %d)\n", listed, kStatements, lines,
                    kConferenceLines);
        return 2;
    }

    std::printf("peak memory with the data loaded: %.0f MB\n", peakMegabytes());
    int failures = 0;
    const Run listing = bestOf(runs, *window.ppReport1, out.filePath(QStringLiteral("listagem.pdf")));
    failures += verdict("listing to PDF", listing, listed);
    const Run conference = bestOf(runs, *window.ppReportConferencia, out.filePath(QStringLiteral("conferencia.pdf")));
    failures += verdict("conference to PDF", conference, lines);
    return failures;
}
