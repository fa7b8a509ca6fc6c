#pragma once
// The Oracle dialect engine: turns the Oracle SQL and PL/SQL texts the windows send into
// SQLite statements with Oracle's meaning, once per text, and keeps them prepared.
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db::sql {

// One executable step of a translated text.
struct TranslatedStep {
    enum class Kind { Sql, Commit, Rollback };
    Kind kind = Kind::Sql;
    // SQLite text. Parameters are written ?N, N = 1 + index into Translation::paramNames,
    // so one name used several times takes one value.
    QString sql;
};

struct Translation {
    QStringList paramNames;   // distinct names (compared without case), first-appearance order
    bool isBlock = false;     // an anonymous PL/SQL block (BEGIN ... END;)
    bool returnsRows = false; // a query: SELECT or WITH
    std::vector<TranslatedStep> steps; // exactly one for a plain statement
};

class Catalog;

// The SQLite name of an object the texts name SCHEMA.OBJECT, as the translation writes it:
// TAVRO_FIN.EXTRATO_BANCARIO is tavro_fin__extrato_bancario.
QString sqliteName(const QString& oracleName);

// Text-to-text translation. Throws db::Error naming the construct, and the line and column
// where the text has it, when the text uses something the engine does not know. Without a
// catalog it is pure; with one, the declared types of the columns decide Oracle's implicit
// conversions (comparisons, assignments, NVL, DECODE, ||).
//
// paramTypes gives the bound values' types, one letter per name of paramNames in order:
// 'N' number, 'T' text, 'D' date, 'B' large object, anything else (or none) not known. As in
// Oracle, the translation depends on them: a text column meets a number bind as a number, a
// date bind takes date arithmetic (:d + 1), a text bind meets a DATE column as a date.
Translation translate(const QString& oracleText, Catalog* catalog = nullptr, std::string_view paramTypes = {});

// A translation prepared on one SQLite handle.
struct CompiledUnit {
    Translation translation;
    std::vector<sqlite3_stmt*> statements; // one per step; nullptr for Commit/Rollback
    std::string paramTypes;                // what the translation was made for
    // The same text made for other parameter types; held by the unit made for none.
    std::vector<std::unique_ptr<CompiledUnit>> variants;
    int writeFlags = -1; // what the statements write, as the connection found out (-1: not yet)
};

class Engine {
public:
    // Registers the Oracle built-in functions (NVL, DECODE helpers, TO_CHAR, ...) on the handle.
    // The handle stays owned by the caller and must outlive the engine.
    explicit Engine(sqlite3* handle);
    ~Engine(); // finalizes every cached statement
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Translation and preparation, cached by the exact text and the parameter types. Throws
    // db::Error carrying the database's message and the statement's first line.
    CompiledUnit& compile(const QString& oracleText);
    CompiledUnit& compile(const QString& oracleText, std::string_view paramTypes);
    // The unit of the text of `untyped` (made by compile(text)) for these parameter types.
    CompiledUnit& variant(CompiledUnit& untyped, const QString& oracleText, std::string_view paramTypes);
    void clearCache();

    sqlite3* handle() const { return handle_; }

    // Session values that SYSDATE and USER report.
    void setUserName(const QString& user);
    QString userName() const;
    // Seconds added to the machine clock for SYSDATE (tests move the server clock).
    void setClockOffsetSeconds(qint64 seconds);
    qint64 clockOffsetSeconds() const;
    // The last value each sequence gave this session, by its SQLite name.
    const std::map<std::string, long long>& sequenceValues() const;

private:
    struct State;
    sqlite3* handle_;
    std::unique_ptr<State> state_;
};

} // namespace db::sql
