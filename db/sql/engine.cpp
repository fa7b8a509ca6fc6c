/*
 * Compiles Oracle texts into prepared SQLite statements and caches them. compile() first checks
 * the identity of the last string asked for, then a hash keyed by the exact text. On a miss it
 * calls build(), which refreshes the catalog, translates the text and prepares each SQL step.
 * Units made for specific bind types hang as variants under the untyped unit of the same text, so
 * one cache entry owns all of them. clearCache() and the destructor finalize every statement and
 * invalidate every unit reference handed out before.
 */
#include "db/sql/engine.h"

#include "db/error.h"
#include "db/sql/catalog.h"
#include "db/sql/functions.h"

#include <QHash>
#include <sqlite3.h>

namespace db::sql {

struct Engine::State {
    explicit State(sqlite3* handle) : catalog(handle) {}
    detail::Session session;
    Catalog catalog;
    // Owns its units through raw pointers; finalizeAll() is where they are freed.
    QHash<QString, CompiledUnit*> cache;
    // The text asked for last, held so that its characters stay where they are: callers that
    // run one text line after line pass the same shared string, found without hashing it.
    QString lastText;
    CompiledUnit* lastUnit = nullptr;

    // Recurses into variants. The nullptr entries of Commit and Rollback steps are harmless, since
    // sqlite3_finalize ignores a null statement.
    static void finalize(CompiledUnit& unit) {
        for (sqlite3_stmt* s : unit.statements) sqlite3_finalize(s);
        for (const auto& v : unit.variants) finalize(*v);
    }

    // Resets lastUnit too, or the identity check in compile() could return a freed unit.
    void finalizeAll() {
        for (CompiledUnit* unit : std::as_const(cache)) {
            finalize(*unit);
            delete unit;
        }
        cache.clear();
        lastText.clear();
        lastUnit = nullptr;
    }
};

namespace {

// Used as the context of errors; empty when the text has only blank lines.
QString firstLine(const QString& text) {
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty()) return line.trimmed();
    }
    return QString();
}

} // namespace

// State is heap-allocated, so the session pointer handed to the registered functions stays fixed
// for the engine's life.
Engine::Engine(sqlite3* handle) : handle_(handle), state_(std::make_unique<State>(handle)) {
    state_->session.db = handle;
    detail::registerOracleFunctions(handle, &state_->session);
}

// The sequence statements are finalized separately, as they live in the session rather than in any
// unit.
Engine::~Engine() {
    state_->finalizeAll();
    sqlite3_finalize(state_->session.sequenceRead);
    sqlite3_finalize(state_->session.sequenceWrite);
}

namespace {

// Letters past the last known type change nothing: "NU" is made as "N", "UU" as "".
std::string_view significant(std::string_view paramTypes) {
    // "NTU" gives "NT", and "UU" or "" gives empty, which makes variant() return the untyped unit.
    const size_t last = paramTypes.find_last_not_of('U');
    return last == std::string_view::npos ? std::string_view() : paramTypes.substr(0, last + 1);
}

std::unique_ptr<CompiledUnit> build(sqlite3* handle, Catalog& catalog, const QString& oracleText,
                                    std::string_view paramTypes) {
    auto unit = std::make_unique<CompiledUnit>();
    unit->paramTypes = std::string(paramTypes);
    try {
        // Refreshing before translation lets the catalog see tables created or altered since the
        // last build.
        catalog.refreshIfChanged();
        unit->translation = translate(oracleText, &catalog, paramTypes);
    } catch (const Error& e) {
        throw Error(e.message(), firstLine(oracleText));
    }
    for (const TranslatedStep& step : unit->translation.steps) {
        // The null placeholder keeps statements[k] aligned with steps[k].
        if (step.kind != TranslatedStep::Kind::Sql) { unit->statements.push_back(nullptr); continue; }
        const QByteArray sql = step.sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v3(handle, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
            // On failure, the statements already prepared for this unit and the failed one are
            // finalized before the throw.
            for (sqlite3_stmt* s : unit->statements) sqlite3_finalize(s);
            sqlite3_finalize(stmt);
            throw Error(message, firstLine(oracleText));
        }
        unit->statements.push_back(stmt);
    }
    return unit;
}

} // namespace

CompiledUnit& Engine::compile(const QString& oracleText) {
    State& s = *state_;
    if (s.lastUnit && oracleText.constData() == s.lastText.constData() && oracleText.size() == s.lastText.size())
        return *s.lastUnit;
    // Equal text held in a different string lands here. A build that throws leaves the cache
    // unchanged.
    CompiledUnit* unit = s.cache.value(oracleText);
    if (!unit) {
        unit = build(handle_, s.catalog, oracleText, {}).release();
        s.cache.insert(oracleText, unit);
    }
    s.lastText = oracleText;
    s.lastUnit = unit;
    return *unit;
}

CompiledUnit& Engine::compile(const QString& oracleText, std::string_view paramTypes) {
    return variant(compile(oracleText), oracleText, paramTypes);
}

CompiledUnit& Engine::variant(CompiledUnit& untyped, const QString& oracleText, std::string_view paramTypes) {
    const std::string_view wanted = significant(paramTypes);
    if (wanted.empty()) return untyped;
    for (const auto& v : untyped.variants)
        if (v->paramTypes == wanted) return *v;
    // Variants are held by unique_ptr, so references returned earlier stay valid when the vector
    // grows. The lookup above is linear over the variants of one text.
    untyped.variants.push_back(build(handle_, state_->catalog, oracleText, wanted));
    return *untyped.variants.back();
}

QString sqliteName(const QString& oracleName) {
    // Whitespace is trimmed, every dot becomes a double underscore and the result is lower-cased;
    // " Pedidos " gives "pedidos".
    return oracleName.trimmed().split(QLatin1Char('.')).join(QStringLiteral("__")).toLower();
}

void Engine::clearCache() { state_->finalizeAll(); }

void Engine::setUserName(const QString& user) {
    state_->session.userName = user;
    state_->session.userUtf8 = user.toUtf8().toStdString();
}

QString Engine::userName() const { return state_->session.userName; }

void Engine::setClockOffsetSeconds(qint64 seconds) { state_->session.clockOffsetSeconds = seconds; }

qint64 Engine::clockOffsetSeconds() const { return state_->session.clockOffsetSeconds; }

const std::map<std::string, long long>& Engine::sequenceValues() const { return state_->session.currval; }

} // namespace db::sql
