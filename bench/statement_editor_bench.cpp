// The statement editor's opening against its line query run bare.
//
//   statement_editor_bench [RUNS=15]
//
// A statement with 2,000 lines, current in the list window, is opened in alter mode: timed
// until the editor is shown with its line grid filled and painted. Against it, the line
// query opened through db::Query with every row read. Goal: the editor within 2x.
#include "bench/statement_bench_setup.h"
#include "framework/data_grid.h"
#include "framework/date_edit.h"
#include "framework/dataset_model.h"
#include "framework/scripted_interaction.h"
#include "statement/extrato_bancario.h"
#include "statement/extrato_bancario_detalhe.h"
#include "finance/line_checks.h"

#include <QComboBox>

namespace {

constexpr int kLines = 2000;
constexpr double kCeiling = 2.0;

} // namespace

int main(int argc, char** argv)
{
    bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15; // a few ms each: more runs steady the best

    // Statement 1 (open, manual) holds the lines; two small neighbours keep the list honest.
    bench::ErpSession session(3, [](int i) { return i == 0 ? kLines : 5; });
    fw::ScriptedInteraction ui;

    TF_ExtratoBancario list;
    list.resize(1100, 700);
    list.show();
    QApplication::processEvents();
    list.DBLookupComboBox1->setCurrentIndex(list.DBLookupComboBox1->findData(bench::kEmpresa));
    list.AdrockDateTimeEdit1->setDate(bench::kFirstDay);
    list.AdrockDateTimeEdit2->setDate(bench::kFirstDay);
    list.Sequencial_Conta_Corrente = bench::kConta;
    list.B_LocalizaClick();
    if (list.MainTable->RecordCount() != 1) {
        std::printf("FAILED: the list did not find the statement\n");
        return 2;
    }

    TF_ExtratoBancarioDetalhe& editor = *F_ExtratoBancarioDetalhe;
    editor.resize(1000, 700);
    bench::PaintCounter painted(editor.grd_Item->viewport());
    int shownLines = 0;
    int read = 0;
    const bench::Best best = bench::bestInTurns(
        runs,
        [&] {
            std::chrono::steady_clock::time_point shown;
            ui.onModal([&](QDialog&) {
                QApplication::processEvents();
                shown = std::chrono::steady_clock::now();
                shownLines = editor.DS_Item->rowCount();
                return 0;
            });
            const auto t0 = std::chrono::steady_clock::now();
            editor.AlteraRegistro(list.MainTable);
            return std::chrono::duration<double>(shown - t0).count();
        },
        [&] {
            return bench::secondsOf([&] {
                db::Query q(QStringLiteral("Data_Base"));
                q.SQL() = statement::itemSql();
                q.ParamByName(QStringLiteral("ID_EXTRATO_BANCARIO")).AsFloat(1);
                read = bench::readAll(q);
            });
        });

    std::printf("lines shown by the editor %d, read bare %d (of %d), best of %d\n", shownLines, read, kLines, runs);
    if (shownLines != kLines || read != kLines || painted.count < runs || !ui.problems().isEmpty()) {
        std::printf("FAILED: not every line was shown, or the grid was not painted on each opening\n");
        return 2;
    }
    return bench::report("statement editor opening", best.window, best.bare, kCeiling);
}
