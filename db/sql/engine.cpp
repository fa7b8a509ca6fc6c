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
    QHash<QString, CompiledUnit*> cache;

    void finalizeAll() {
        for (CompiledUnit* unit : std::as_const(cache)) {
            for (sqlite3_stmt* s : unit->statements) sqlite3_finalize(s);
            delete unit;
        }
        cache.clear();
    }
};

namespace {

QString firstLine(const QString& text) {
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty()) return line.trimmed();
    }
    return QString();
}

} // namespace

Engine::Engine(sqlite3* handle) : handle_(handle), state_(std::make_unique<State>(handle)) {
    state_->session.db = handle;
    detail::registerOracleFunctions(handle, &state_->session);
}

Engine::~Engine() { state_->finalizeAll(); }

CompiledUnit& Engine::compile(const QString& oracleText) {
    if (CompiledUnit* hit = state_->cache.value(oracleText)) return *hit;
    auto unit = std::make_unique<CompiledUnit>();
    try {
        state_->catalog.refreshIfChanged();
        unit->translation = translate(oracleText, &state_->catalog);
    } catch (const Error& e) {
        throw Error(e.message(), firstLine(oracleText));
    }
    for (const TranslatedStep& step : unit->translation.steps) {
        if (step.kind != TranslatedStep::Kind::Sql) { unit->statements.push_back(nullptr); continue; }
        const QByteArray sql = step.sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v3(handle_, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(handle_));
            for (sqlite3_stmt* s : unit->statements) sqlite3_finalize(s);
            sqlite3_finalize(stmt);
            throw Error(message, firstLine(oracleText));
        }
        unit->statements.push_back(stmt);
    }
    CompiledUnit* raw = unit.release();
    state_->cache.insert(oracleText, raw);
    return *raw;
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
