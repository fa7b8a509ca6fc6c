// The statement list's search against its own query run bare.
//
//   statement_list_bench [RUNS=5]
//
// One account holds 5,000 statements with 100,000 lines. Measures what a person waits for
// after "Localizar" over the whole period (the query, the after-open and after-scroll work,
// the grid filled and painted) and the same list query opened through db::Query with every
// row read. Goal: the window within 2x of the bare query.
#include "bench/statement_bench_setup.h"
#include "framework/data_grid.h"
#include "framework/date_edit.h"
#include "framework/scripted_interaction.h"
#include "statement/extrato_bancario.h"
#include "finance/extrato_bancario_sql.h"

#include <QComboBox>

namespace {

constexpr int kStatements = 5000;
constexpr int kLinesEach = 20;
constexpr double kCeiling = 2.0;

} // namespace

int main(int argc, char** argv)
{
    bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    bench::ErpSession session(kStatements, [](int) { return kLinesEach; });
    fw::ScriptedInteraction ui;
    const QDate first = bench::kFirstDay;
    const QDate last = first.addDays(kStatements - 1);

    // Showing runs the window's show handler, which sets the period to yesterday..today.
    TF_ExtratoBancario window;
    window.resize(1100, 700);
    window.show();
    QApplication::processEvents();
    window.DBLookupComboBox1->setCurrentIndex(window.DBLookupComboBox1->findData(bench::kEmpresa));
    window.AdrockDateTimeEdit1->setDate(first);
    window.AdrockDateTimeEdit2->setDate(last);
    window.Sequencial_Conta_Corrente = bench::kConta;

    bench::PaintCounter painted(window.DBGrid1->viewport());
    int read = 0;
    const bench::Best best = bench::bestInTurns(
        runs,
        [&] {
            return bench::secondsOf([&] {
                window.B_LocalizaClick();
                QApplication::processEvents();
            });
        },
        [&] {
            return bench::secondsOf([&] {
                db::Query q(QStringLiteral("Data_Base"));
                q.SQL() = statement::listaExtratosSql();
                q.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).AsFloat(bench::kConta);
                q.ParamByName(QStringLiteral("DATA_INICIAL")).AsDate(first);
                q.ParamByName(QStringLiteral("DATA_FINAL")).AsDate(last);
                read = bench::readAll(q);
            });
        });
    const int listed = window.DBGrid1->model()->rowCount();

    std::printf("statements listed by the window %d, read bare %d (of %d with %d lines), best of %d\n", listed,
                read, kStatements, kStatements * kLinesEach, runs);
    if (listed != kStatements || read != kStatements || painted.count < runs) {
        std::printf("FAILED: not every statement was listed, or the grid was not painted on each search\n");
        return 2;
    }
    return bench::report("statement list search", best.window, best.bare, kCeiling);
}
