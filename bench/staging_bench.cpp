// Staging throughput and the staged-lines query, against the raw SQLite ceiling.
//
//   staging_bench [N=100000] [QN=10000] [M=1000]
//
// 1. Stages N lines through the Febraban line-insert block, one execution per line, each
//    through a fresh query object as the readers do, and compares with one prepared INSERT
//    reused inside one transaction (the ceiling). Goal: within 3x.
// 2. Runs the staged-lines query over QN staged lines with M mappings, spread over five
//    banks and all on the lines' bank, and at QN/2 to show how it grows. Goal: < 1 s.
#include "db/erp/demo_data.h"
#include "db/erp/session.h"
#include "db/query.h"
#include "db/database.h"
#include "import/staging/staging_sql.h"
#include "bench/raw_staging.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>

using Clock = std::chrono::steady_clock;
using import::staging::Variant;

static double secondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

static const char* kHistories[] = {"DEPOSITO EM DINHEIRO", "TARIFA BANCARIA", "PIX RECEBIDO JOAO",
                                   "PAGAMENTO BOLETO 77", "ESTORNO DIVERSO", "HIST 123"};

static void stageThroughBlocks(int n)
{
    const QStringList block = import::staging::lineInsert(Variant::Febraban);
    const QDate day(2026, 12, 1);
    for (int i = 0; i < n; ++i) {
        db::Query q("Data_Base");
        q.SQL() = block;
        q.ParamByName("banco").AsFloat(1);
        q.ParamByName("agencia").AsFloat(1234);
        q.ParamByName("digito_agencia").AsString(QStringLiteral("5"));
        q.ParamByName("conta").AsFloat(12345);
        q.ParamByName("digito_conta").AsString(QStringLiteral("6"));
        q.ParamByName("data_lancamento").AsDate(day.addDays(i % 20));
        q.ParamByName("valor").AsFloat((i % 9973) / 100.0);
        q.ParamByName("tipo").AsString(i % 3 ? QStringLiteral("C") : QStringLiteral("D"));
        q.ParamByName("historico").AsString(QString::fromLatin1(kHistories[i % 6]));
        q.ParamByName("numero_documento").AsString(QString::number(i));
        q.ParamByName("saldo_inicial").AsFloat(1000);
        q.ParamByName("total_debito").AsFloat(10);
        q.ParamByName("total_credito").AsFloat(20);
        q.ParamByName("linha").AsFloat(i + 2);
        q.ExecSQL();
    }
}

static void stageRaw(sqlite3* h, int n) { stageRawLines(h, n, kHistories); }

static void clearStaging(sqlite3* h)
{
    sqlite3_exec(h, "DELETE FROM tavro_fin__temp_extrato_bancario", nullptr, nullptr, nullptr);
}

// Replaces the mapping table with m mappings: exact and prefix, on five banks or on one.
static void loadMappings(sqlite3* h, int m, bool allOnOneBank)
{
    sqlite3_exec(h, "BEGIN; DELETE FROM tavro_fin__historico_conciliacao_extrato;", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
        "INSERT INTO tavro_fin__historico_conciliacao_extrato (codigo_banco, historico_correspondente, "
        "forma_busca_hist_bancario, atualiza_extrato, codigo_historico_bancario, codigo_historico_bancario_deb) "
        "VALUES (?,?,?,NULL,20,10)", -1, &st, nullptr);
    static const int banks[] = {1, 237, 341, 637, 748};
    for (int i = 0; i < m; ++i) {
        QByteArray text = i < 6 ? QByteArray(kHistories[i]) : "MAPEAMENTO " + QByteArray::number(i);
        sqlite3_bind_double(st, 1, allOnOneBank ? 1 : banks[i % 5]);
        sqlite3_bind_text(st, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, i % 4 == 3 ? 1 : 0);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}

static double timeStagedLinesQuery(int* rows)
{
    db::Query q("Data_Base");
    q.SQL() = import::staging::stagedLinesQuery();
    auto t0 = Clock::now();
    q.Open();
    double s = secondsSince(t0);
    *rows = q.RecordCount();
    return s;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int qn = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int m = argc > 3 ? std::atoi(argv[3]) : 1000;

    QTemporaryDir dir;
    const QString path = dir.filePath("bench.db");
    db::erp::createDatabase(path, true);
    auto conn = db::erp::openErpDatabase(path);
    db::Database database;
    database.setDatabaseName("Data_Base");
    database.AdoptHandle(conn.get());
    sqlite3* h = conn->handle();

    // Warm the engine's cache and the temp table once.
    stageThroughBlocks(100);
    clearStaging(h);

    auto t0 = Clock::now();
    stageRaw(h, n);
    const double raw = secondsSince(t0);
    clearStaging(h);

    t0 = Clock::now();
    stageThroughBlocks(n);
    const double blocks = secondsSince(t0);
    std::printf("staging %d lines: block path %.3f s (%.0f lines/s), raw ceiling %.3f s (%.0f lines/s), "
                "ratio %.2fx (goal <= 3x)\n",
                n, blocks, n / blocks, raw, n / raw, blocks / raw);

    for (bool oneBank : {false, true}) {
        loadMappings(h, m, oneBank);
        for (int lines : {qn / 2, qn}) {
            clearStaging(h);
            stageRaw(h, lines);
            int rows = 0;
            const double s = timeStagedLinesQuery(&rows);
            std::printf("staged-lines query: %d lines, %d mappings %s: %.3f s, %d rows (goal < 1 s at %d lines)\n",
                        lines, m, oneBank ? "all on the lines' bank" : "over five banks", s, rows, qn);
        }
    }
    return 0;
}
