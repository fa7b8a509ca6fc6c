/*
 * Implements the ERP's server package routines as SQLite functions that share one per-connection
 * state. registerServerObjects walks kFunctions and registers each entry with its own heap-held
 * shared_ptr to a single SessionState. Every function of a connection therefore sees the same
 * company, the same buffered inconsistencies, and the same user and clock. Routines that query or
 * change tables use the calling connection's handle and run inside guarded, which turns a thrown
 * exception into the SQL function's error. writingServerFunctions reports the entries flagged as
 * writing the shared tables.
 */
#include "db/erp/server_objects.h"

#include "db/sqlite_statement.h"
#include "db/error.h"

#include <QRegularExpression>
#include <cmath>
#include <memory>
#include <sqlite3.h>

namespace db::erp {

// Shifts the machine clock by clockOffset when one is set: an offset of 3600 makes a machine time
// of 10:00:00 read 11:00:00.
QDateTime SessionState::now() const {
    const QDateTime t = QDateTime::currentDateTime();
    return clockOffset ? t.addSecs(clockOffset()) : t;
}

namespace {

// The user data is the heap shared_ptr that registerServerObjects gave this function, so two
// dereferences reach the SessionState shared with every other function of the connection.
SessionState& stateOf(sqlite3_context* ctx) {
    return **static_cast<std::shared_ptr<SessionState>*>(sqlite3_user_data(ctx));
}

void resultText(sqlite3_context* ctx, const QString& s) {
    if (s.isEmpty()) { // empty text is NULL in the ERP
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
    // this function returns.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Uses the byte count rather than a terminator, so the text keeps its full length. A NULL value
// gives a null QString.
QString argText(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// Runs a body that may throw db::Error and reports the failure as the function's error.
template <typename Body>
void guarded(sqlite3_context* ctx, Body body) {
    // db::Error is caught first so that its message(), without the statement line that what()
    // appends, becomes the error text.
    try {
        body();
    } catch (const db::Error& e) {
        const QByteArray m = e.message().toUtf8();
        sqlite3_result_error(ctx, m.constData(), int(m.size()));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// ---- TAVRO.PKG_TAVRO and friends -----------------------------------------------------

void getEmpresa(sqlite3_context* ctx, int, sqlite3_value**) {
    const auto& s = stateOf(ctx);
    // A company that was never set, or was cleared by set_empresa(NULL), reads as SQL NULL.
    if (s.empresa)
        sqlite3_result_int64(ctx, *s.empresa);
    else
        sqlite3_result_null(ctx);
}

void setEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto& s = stateOf(ctx);
    // NULL clears the company. Any other value is read as a double and rounded, so 12.6 stores
    // company 13 and SQLite converts text such as '7' to 7.
    if (isNull(argv[0]))
        s.empresa.reset();
    else
        s.empresa = qint64(std::llround(sqlite3_value_double(argv[0])));
    sqlite3_result_null(ctx);
}

void setNlsParameters(sqlite3_context* ctx, int, sqlite3_value**) {
    // Formats are fixed on this database: dates as ISO text, '.' as decimal separator.
    sqlite3_result_null(ctx);
}

// Looks up one rights column for user(), which is already upper-cased, matched against
// upper(usuario). If there is no row or the column is NULL, the result is NULL.
void userRight(sqlite3_context* ctx, const char* sql) {
    guarded(ctx, [&] {
        SqliteStatement q(sqlite3_context_db_handle(ctx), sql);
        q.bind(1, stateOf(ctx).user());
        if (q.step() && !q.isNull(0))
            sqlite3_result_int64(ctx, q.int64(0));
        else
            sqlite3_result_null(ctx);
    });
}

void getNoInsert(sqlite3_context* ctx, int, sqlite3_value**) {
    userRight(ctx, "SELECT no_insert FROM tavro__usuario_direito WHERE upper(usuario) = ?1");
}
void getNoUpdate(sqlite3_context* ctx, int, sqlite3_value**) {
    userRight(ctx, "SELECT no_update FROM tavro__usuario_direito WHERE upper(usuario) = ?1");
}
void getNoDelete(sqlite3_context* ctx, int, sqlite3_value**) {
    userRight(ctx, "SELECT no_delete FROM tavro__usuario_direito WHERE upper(usuario) = ?1");
}

void permissaoEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A NULL company yields 0 without querying the table.
    if (isNull(argv[0])) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    guarded(ctx, [&] {
        // A user with no rows at all is not restricted to any company.
        SqliteStatement q(sqlite3_context_db_handle(ctx),
                          "SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM tavro__usuario_empresa"
                          "                              WHERE upper(usuario) = ?1) THEN 1"
                          "            WHEN EXISTS (SELECT 1 FROM tavro__usuario_empresa"
                          "                          WHERE upper(usuario) = ?1 AND codigo_empresa = ?2) THEN 1"
                          "            ELSE 0 END");
        // The company is rounded like set_empresa's argument, so 5.4 is checked as company 5.
        q.bind(1, stateOf(ctx).user()).bind(2, qint64(std::llround(sqlite3_value_double(argv[0]))));
        q.step();
        sqlite3_result_int64(ctx, q.int64(0));
    });
}

void mensagemErro(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QString message = argText(argv[0]);
    guarded(ctx, [&] {
        QString shown = message;
        // Picks the configured message whose trecho occurs inside the text, preferring the longest
        // trecho. For example, with trechos 'ORA-00001' and 'ORA-00001: unique', a message
        // containing both gets the second. No match keeps the text; an empty message returns NULL
        // through resultText.
        if (!message.isEmpty()) {
            SqliteStatement q(sqlite3_context_db_handle(ctx),
                              "SELECT mensagem FROM tavro__mensagem_erro"
                              " WHERE instr(?1, trecho) > 0 ORDER BY length(trecho) DESC LIMIT 1");
            q.bind(1, message);
            if (q.step())
                shown = q.text(0);
        }
        resultText(ctx, shown);
    });
}

void soNumero(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString digits = argText(argv[0]);
    // Keeps only ASCII digits, so '12.345-6' becomes '123456' and a number 12.5 becomes '125'. A
    // value with no digits ends empty and so returns NULL.
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    resultText(ctx, digits);
}

// ---- TAVRO_FIS --------------------------------------------------------------------------

// Not a package routine of the behaviour: the ERP's accounting adds its findings through it.
void adicionaInconsistencia(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Only buffers the finding in the session state; nothing reaches the table until
    // grava_inconsistencia runs. A NULL company stays a null QVariant, and the insert binds it as
    // NULL.
    PendingInconsistency p;
    if (!isNull(argv[0]))
        p.codigoEmpresa = qint64(std::llround(sqlite3_value_double(argv[0])));
    p.data = argText(argv[1]);
    p.chave = argText(argv[2]);
    p.especie = argText(argv[3]);
    p.documento = argText(argv[4]);
    p.descricaoErro = argText(argv[5]);
    stateOf(ctx).inconsistencias.push_back(p);
    sqlite3_result_null(ctx);
}

void gravaInconsistencia(sqlite3_context* ctx, int, sqlite3_value**) {
    guarded(ctx, [&] {
        SqliteStatement ins(sqlite3_context_db_handle(ctx),
                            "INSERT INTO tavro_fis__inconsistencia_contabilizacao"
                            " (codigo_empresa, data, chave, especie, documento, descricao_erro)"
                            " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        // Inserts the buffered findings in order, rebinding one prepared statement per row. A
        // failing insert stops the loop and becomes the function's error. The buffer is left as it
        // is; only zera_inconsistencia empties it.
        for (const auto& p : stateOf(ctx).inconsistencias) {
            if (p.codigoEmpresa.isNull())
                ins.bindNull(1);
            else
                ins.bind(1, p.codigoEmpresa.toLongLong());
            ins.bind(2, p.data).bind(3, p.chave).bind(4, p.especie).bind(5, p.documento).bind(6, p.descricaoErro);
            ins.run();
        }
        sqlite3_result_null(ctx);
    });
}

void zeraInconsistencia(sqlite3_context* ctx, int, sqlite3_value**) {
    stateOf(ctx).inconsistencias.clear();
    sqlite3_result_null(ctx);
}

void possuiFilhos(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A NULL argument returns 0 without a query. Otherwise the result is 1 when any account names
    // the argument as its parent, else 0.
    if (isNull(argv[0])) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    guarded(ctx, [&] {
        SqliteStatement q(sqlite3_context_db_handle(ctx),
                          "SELECT EXISTS (SELECT 1 FROM tavro_fis__conta_contabil"
                          "                WHERE codigo_conta_contabil_pai = ?1)");
        q.bindValue(1, argv[0]);
        q.step();
        sqlite3_result_int64(ctx, q.int64(0));
    });
}

// ---- TAVRO_FIN --------------------------------------------------------------------------

void excluiExtratoBancario(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        sqlite3* h = sqlite3_context_db_handle(ctx);
        SqliteStatement state(h, "SELECT situacao FROM tavro_fin__extrato_bancario WHERE id_extrato_bancario = ?1");
        state.bindValue(1, argv[0]);
        // A reconciled statement ('C') throws before any delete, and guarded reports the message.
        // An unknown id passes the check, and both deletes then affect no rows.
        if (state.step() && state.text(0) == QLatin1String("C"))
            throw db::Error(QStringLiteral("Extrato bancário conciliado não pode ser excluído! "
                                           "Desfaça a conciliação antes."));
        // Deleting the items first means no item rows are left pointing at a header id that is
        // already gone.
        SqliteStatement lines(h, "DELETE FROM tavro_fin__extrato_bancario_item WHERE id_extrato_bancario = ?1");
        lines.bindValue(1, argv[0]).run();
        SqliteStatement header(h, "DELETE FROM tavro_fin__extrato_bancario WHERE id_extrato_bancario = ?1");
        header.bindValue(1, argv[0]).run();
        sqlite3_result_null(ctx);
    });
}

void desfazerConciliacao(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        SqliteStatement q(sqlite3_context_db_handle(ctx),
                          "UPDATE tavro_fin__extrato_bancario"
                          "   SET situacao = 'A', data_conciliacao = NULL, usuario_conciliacao = NULL"
                          " WHERE id_extrato_bancario = ?1");
        // Sets situacao back to 'A' and clears who reconciled the statement and when. An unknown
        // id updates nothing and still returns NULL.
        q.bindValue(1, argv[0]).run();
        sqlite3_result_null(ctx);
    });
}

// ---- helpers behind the table's creation defaults ----------------------------------------

void sessionUser(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, stateOf(ctx).user()); }

void sessionSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    // Formats the offset clock in the same 'yyyy-MM-dd HH:mm:ss' layout that
    // PendingInconsistency.data uses.
    resultText(ctx, stateOf(ctx).now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

struct FunctionDef {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    int flags;
    bool writes = false; // writes the shared tables
};

// Given only to so_numero, whose result follows from its argument alone. The flags let SQLite
// treat it as deterministic and allow it in schema-level SQL.
constexpr int kPure = SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;

// Entries that change session state or tables carry SQLITE_DIRECTONLY, so they run only from
// top-level SQL and not from triggers or views. The entries whose last field is true are the ones
// writingServerFunctions returns.
constexpr FunctionDef kFunctions[] = {
    {"tavro__pkg_tavro__get_empresa", 0, getEmpresa, 0},
    {"tavro__pkg_tavro__set_empresa", 1, setEmpresa, SQLITE_DIRECTONLY},
    {"tavro__set_nls_parameters", 0, setNlsParameters, 0},
    {"tavro__pkg_tavro__get_no_insert", 0, getNoInsert, 0},
    {"tavro__pkg_tavro__get_no_update", 0, getNoUpdate, 0},
    {"tavro__pkg_tavro__get_no_delete", 0, getNoDelete, 0},
    {"tavro__permissao_empresa", 1, permissaoEmpresa, 0},
    {"tavro__pkg_erro__mensagem_erro", 1, mensagemErro, 0},
    {"tavro__so_numero", 1, soNumero, kPure},
    {"tavro_fis__pkg_inconsistencia_contabil__adiciona_inconsistencia", 6, adicionaInconsistencia, SQLITE_DIRECTONLY},
    {"tavro_fis__pkg_inconsistencia_contabil__grava_inconsistencia", 0, gravaInconsistencia, SQLITE_DIRECTONLY, true},
    {"tavro_fis__pkg_inconsistencia_contabil__zera_inconsistencia", 0, zeraInconsistencia, SQLITE_DIRECTONLY},
    {"tavro_fis__pkg_conta_contabil__possui_filhos", 1, possuiFilhos, 0},
    {"tavro_fin__pkg_extrato_bancario__exclui_extrato_bancario", 1, excluiExtratoBancario, SQLITE_DIRECTONLY, true},
    {"tavro_fin__pkg_extrato_bancario_item__desfazer_conciliacao", 1, desfazerConciliacao, SQLITE_DIRECTONLY, true},
    {"erp_session_user", 0, sessionUser, 0},
    {"erp_sysdate", 0, sessionSysdate, 0},
};

// Deletes one holder and drops one reference. The SessionState lives until the last function of
// the connection is destroyed.
void destroyState(void* p) { delete static_cast<std::shared_ptr<SessionState>*>(p); }

} // namespace

QStringList writingServerFunctions() {
    QStringList names;
    for (const auto& f : kFunctions)
        if (f.writes) names << QString::fromLatin1(f.name);
    return names;
}

void registerServerObjects(sqlite3* handle, std::shared_ptr<SessionState> state) {
    for (const auto& f : kFunctions) {
        // Each function gets its own heap copy of the shared_ptr because SQLite frees each
        // function's user data separately through destroyState.
        auto* holder = new std::shared_ptr<SessionState>(state);
        const int rc = sqlite3_create_function_v2(handle, f.name, f.args, SQLITE_UTF8 | f.flags, holder, f.fn,
                                                  nullptr, nullptr, destroyState);
        if (rc != SQLITE_OK) // sqlite calls destroyState on failure itself
            throw db::Error(QStringLiteral("cannot register %1: %2")
                                .arg(QLatin1String(f.name), QString::fromUtf8(sqlite3_errmsg(handle))));
    }
}

} // namespace db::erp
