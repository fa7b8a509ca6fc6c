/*
 * Builds, for the statement benchmarks, an ERP file in a temporary folder and fills it with plain
 * SQLite. insertRegisters must run before insertStatements, because the statement rows refer to
 * the account, kinds and history codes it creates. ErpSession does both in that order, then loads
 * the plug-in on the connection. readAll and secondsOf supply what each benchmark measures, and
 * bestInTurns alternates the window's work with the bare query. report turns the best ratio into
 * an exit code.
 */
#pragma once
// What the statement window benchmarks share: an ERP file in a temporary folder holding one
// account with many statements, written with plain SQLite in one transaction, the plug-in
// loaded on it, and a best-of-N timer.
#include "db/connection.h"
#include "db/erp/demo_data.h"
#include "db/erp/session.h"
#include "db/query.h"
#include "plugin/library.h"

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QWidget>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace bench {

// These must match the literals written into insertRegisters and into the header insert (account
// 100, company 1, the user row), or the windows find nothing.
constexpr int kEmpresa = 1;
constexpr int kConta = 100;
constexpr const char* kUsuario = "USUARIO_BENCH";
const QDate kFirstDay(2010, 1, 1);

inline void exec(sqlite3* h, const char* sql)
{
    // sqlite3_exec allocates the message only on failure; sqlite3_free accepts null, so the
    // fallback text covers a failure without one.
    char* message = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error("bench SQL failed: " + text);
    }
}

// The few registers a statement of account kConta needs to be listed and edited.
inline void insertRegisters(sqlite3* h)
{
    exec(h, R"sql(
INSERT INTO tavro_fis__empresa (codigo_empresa, razao_social) VALUES (1, 'Alfa Comercial Ltda');
INSERT INTO tavro_fin__parametros (codigo_empresa, bloquear_alteracao_extrato_imp) VALUES (1, 0);
INSERT INTO tavro__usuario_empresa (usuario, codigo_empresa) VALUES ('USUARIO_BENCH', 1);
INSERT INTO tavro__config_tavro (plano_contas_unificado, nome_sistema) VALUES (1, 'BENCH');
INSERT INTO tavro_fin__banco (codigo_banco, nome) VALUES (1, 'BANCO UM');
INSERT INTO tavro_fin__agencia (sequencial_agencia, codigo_banco, codigo_agencia, digito, nome)
  VALUES (10, 1, '1234', '5', 'AGENCIA CENTRO');
INSERT INTO tavro_fin__conta_corrente (sequencial_conta_corrente, numero_conta, digito, nome,
    sequencial_agencia, codigo_empresa, ativa) VALUES (100, '12345', '6', 'CONTA MOVIMENTO', 10, 1, 'S');
INSERT INTO tavro_fin__especie_movimento (codigo_especie_movimento, descricao, tipo, compensacao) VALUES
  ('CRE', 'CREDITO', 'C', 0), ('DEB', 'DEBITO', 'D', 0), ('CHE', 'CHEQUE', 'D', 1), ('DEP', 'DEPOSITO', 'C', 1);
INSERT INTO tavro_fin__historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento,
    gerar_movimento_bancario) VALUES
  (10, 'Tarifas bancárias', 'DEB', 1), (11, 'Pagamento a fornecedor', 'CHE', 1),
  (20, 'Depósito', 'DEP', 1), (21, 'PIX recebido', 'CRE', 0);
)sql");
}

// Statements of kConta from kFirstDay on, one a day, numbered from 1, states A/D/C in turn;
// linesOf(i) lines for the i-th, mixed debit and credit kinds.
inline void insertStatements(sqlite3* h, int count, const std::function<int(int)>& linesOf)
{
    // Five kinds mix debits (DEB, CHE) with credits (DEP, CRE); DEP appears twice, so credits
    // outnumber debits.
    static const struct { int historico; const char* especie; } kKinds[] = {
        {10, "DEB"}, {20, "DEP"}, {11, "CHE"}, {21, "CRE"}, {20, "DEP"}};
    static const char* kSituacoes[] = {"A", "D", "C"};

    // One transaction for every row, so the file is synced once at COMMIT rather than once per
    // insert.
    exec(h, "BEGIN");
    sqlite3_stmt* header = nullptr;
    sqlite3_stmt* line = nullptr;
    sqlite3_prepare_v2(h,
        "INSERT INTO tavro_fin__extrato_bancario (id_extrato_bancario, sequencial_conta_corrente, data_movimento, "
        "situacao, origem, data_criacao, usuario_criacao, data_conciliacao, usuario_conciliacao) "
        "VALUES (?, 100, ?, ?, ?, ?, 'CRIADOR', ?, ?)", -1, &header, nullptr);
    sqlite3_prepare_v2(h,
        "INSERT INTO tavro_fin__extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, "
        "codigo_historico_bancario, documento, valor, codigo_especie_movimento, origem) VALUES (?, ?, ?, ?, ?, ?, ?)",
        -1, &line, nullptr);
    if (!header || !line)
        throw std::runtime_error(std::string("bench SQL failed: ") + sqlite3_errmsg(h));

    // Runs across all statements, so line ids and documents stay unique: the first statement's
    // lines are D1..Dn, and the next continues from n+1.
    qint64 item = 0;
    for (int i = 0; i < count; ++i) {
        const QByteArray day = kFirstDay.addDays(i).toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        const QByteArray movimento = day + " 00:00:00";
        const QByteArray criacao = day + " 08:15:00";
        // Cycles A, D, C by day. For example, i=2 gives C, which also fills the conciliation date
        // and user; A and D leave those fields null.
        const char* situacao = kSituacoes[i % 3];
        // Marks every fourth statement automatic (i=3, 7, ...), and its lines take the same
        // origin.
        const bool automatico = i % 4 == 3;
        sqlite3_bind_int(header, 1, i + 1);
        // The day's buffers are rebuilt each iteration, so SQLite must copy them (TRANSIENT);
        // string literals live forever and can be STATIC.
        sqlite3_bind_text(header, 2, movimento.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(header, 3, situacao, 1, SQLITE_STATIC);
        sqlite3_bind_text(header, 4, automatico ? "A" : "M", 1, SQLITE_STATIC);
        sqlite3_bind_text(header, 5, criacao.constData(), -1, SQLITE_TRANSIENT);
        if (*situacao == 'C') {
            sqlite3_bind_text(header, 6, criacao.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(header, 7, "CONCILIADOR", -1, SQLITE_STATIC);
        } else {
            sqlite3_bind_null(header, 6);
            sqlite3_bind_null(header, 7);
        }
        if (sqlite3_step(header) != SQLITE_DONE)
            throw std::runtime_error(std::string("bench SQL failed: ") + sqlite3_errmsg(h));
        // Reset lets the prepared insert be stepped again; the next binds replace the old values.
        sqlite3_reset(header);

        for (int j = 0, n = linesOf(i); j < n; ++j) {
            // The kind shifts with both i and j, so each statement starts its lines on a different
            // kind.
            const auto& kind = kKinds[(i + j) % 5];
            const std::string documento = "D" + std::to_string(++item);
            sqlite3_bind_int64(line, 1, item);
            sqlite3_bind_int(line, 2, i + 1);
            sqlite3_bind_int(line, 3, kind.historico);
            sqlite3_bind_text(line, 4, documento.c_str(), -1, SQLITE_TRANSIENT);
            // Gives amounts from 0.00 to 999.99 in cents. For example, item 1 gives 7919 % 100000
            // = 7919, which is 79.19.
            sqlite3_bind_double(line, 5, double((item * 7919) % 100000) / 100.0);
            sqlite3_bind_text(line, 6, kind.especie, -1, SQLITE_STATIC);
            sqlite3_bind_text(line, 7, automatico ? "A" : "M", 1, SQLITE_STATIC);
            if (sqlite3_step(line) != SQLITE_DONE)
                throw std::runtime_error(std::string("bench SQL failed: ") + sqlite3_errmsg(h));
            sqlite3_reset(line);
        }
    }
    sqlite3_finalize(header);
    sqlite3_finalize(line);
    exec(h, "COMMIT");
}

// The ERP file in a temporary folder with the plug-in loaded on it, as the host leaves it.
class ErpSession {
public:
    // linesOf(i) gives the line count of the i-th statement, counted from 0.
    ErpSession(int statements, const std::function<int(int)>& linesOf)
    {
        if (!dir_.isValid())
            throw std::runtime_error("no temporary folder");
        const QString path = dir_.filePath(QStringLiteral("erp.db"));
        db::erp::createDatabase(path, false);
        connection_ = db::erp::openErpDatabase(path, QString::fromLatin1(kUsuario));
        insertRegisters(connection_->handle());
        insertStatements(connection_->handle(), statements, linesOf);
        plugin::Load();
        plugin::DBSync(connection_.get());
    }
    // Members are destroyed after this body: the connection closes after LibExit, and the folder,
    // declared first, is removed last.
    ~ErpSession() { plugin::LibExit(); }
    ErpSession(const ErpSession&) = delete;
    ErpSession& operator=(const ErpSession&) = delete;

private:
    // Must stay declared before connection_, so the file's folder outlives the connection.
    QTemporaryDir dir_;
    std::unique_ptr<db::Connection> connection_;
};

// Opens a query and reads every field of every row, as a grid that showed them all would.
inline int readAll(db::Query& q)
{
    q.Open();
    int rows = 0;
    // Rows are counted in the loop step, so an empty result gives 0. Every field is converted, as
    // a grid showing it would.
    for (q.First(); !q.Eof(); q.Next(), ++rows)
        for (int f = 0; f < q.FieldCount(); ++f)
            (void)q.Fields(f)->AsVariant();
    return rows;
}

inline double secondsOf(const std::function<void()>& work)
{
    // steady_clock is monotonic, so a clock adjustment during the work cannot distort the time.
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Best times of the window's work and of the bare query, run in turns so that both meet the
// same load of a shared machine.
struct Best {
    // Starts far above any real time, so the first run always replaces it.
    double window = 1e300;
    double bare = 1e300;
};
inline Best bestInTurns(int runs, const std::function<double()>& window, const std::function<double()>& bare)
{
    Best best;
    // Alternating the two measures lets both meet the same machine load; taking each minimum drops
    // runs slowed by other processes.
    for (int i = 0; i < runs; ++i) {
        best.window = std::min(best.window, window());
        best.bare = std::min(best.bare, bare());
    }
    return best;
}

inline int report(const char* what, double window, double bare, double ceiling)
{
    // For example, a window of 30 ms against a bare query of 20 ms gives 1.50x, which is OK under
    // a 2.0 ceiling.
    const double ratio = window / bare;
    std::printf("%s: window %.1f ms, bare query %.1f ms, ratio %.2fx (ceiling %.1fx) %s\n", what, window * 1e3,
                bare * 1e3, ratio, ceiling, ratio <= ceiling ? "OK" : "OVER");
    // The result serves as the process exit code: 0 within the ceiling, 1 over it.
    return ratio <= ceiling ? 0 : 1;
}

// Counts the paint events a widget gets, so a measure can tell that the grid was drawn.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets the paint reach the widget; the filter only counts.
        return false;
    }
    int count = 0;
};

inline void useOffscreenUnlessSet()
{
    // Must run before QApplication is built, since Qt picks the platform then; a platform set by
    // the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace bench
