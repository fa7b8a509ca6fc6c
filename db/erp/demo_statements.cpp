/*
 * Generates about eleven months of pseudo-random but reproducible bank statements. A single
 * Generator with a fixed seed walks every business day from kFirstDay to kLastDay, and
 * StatementWriter turns each day into header and line rows through two prepared inserts, numbering
 * them from its own counters. Recent days near today then get one Generator each, seeded from the
 * date. Finally ora_sequence is moved to the last keys written. All randomness comes from one draw
 * sequence, so adding or reordering a draw changes every later row.
 */
#include "db/erp/demo_registers.h"

#include "db/sqlite_statement.h"

#include <QDate>
#include <QDateTime>
#include <QRandomGenerator>
#include <QSet>

namespace db::erp {

namespace {

const QDate kFirstDay(2026, 1, 2);
const QDate kLastDay(2026, 11, 30);
// The sample statement files cover these days; recent demo days leave them free to import.
const QDate kFirstSampleDay(2026, 12, 1);
const QDate kLastSampleDay(2026, 12, 5);
// How far back from today the recent days reach.
constexpr int kRecentDays = 10;

// National holidays of 2026 that fall on weekdays: banks report no movement on them.
bool isBusinessDay(const QDate& d) {
    static const QSet<QDate> holidays = {
        QDate(2026, 1, 1),  QDate(2026, 2, 16), QDate(2026, 2, 17), QDate(2026, 4, 3),
        QDate(2026, 4, 21), QDate(2026, 5, 1),  QDate(2026, 6, 4),  QDate(2026, 9, 7),
        QDate(2026, 10, 12), QDate(2026, 11, 2), QDate(2026, 11, 20),
    };
    // dayOfWeek runs from 1 (Monday) to 7, so <= 5 drops weekends. Dates outside 2026 lose only
    // weekends, since the holiday set holds 2026 days only.
    return d.dayOfWeek() <= 5 && !holidays.contains(d);
}

// Dates are stored as text with a midnight time part, for example 2026-01-02 00:00:00.
QString isoDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); }
QString isoDateTime(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

struct LineKind {
    int history;
    const char* especie;
    bool credit;
    bool generatesMovement;
    qint64 empenho;        // 0: none
    int objetoCusto;       // 0: none
    bool undefinedCredit;  // takes a customer now and then
    int minCents;
    int maxCents;
};

// Weighted by repetition: the common movements of a trading company's accounts.
const LineKind kKinds[] = {
    {10, "TAR", false, true, 310101, 1, false, 390, 8900},
    {10, "TAR", false, true, 310101, 1, false, 390, 8900},
    {11, "DEB", false, true, 310103, 2, false, 15000, 1500000},
    {11, "DEB", false, true, 310103, 3, false, 15000, 1500000},
    {12, "TED", false, true, 0, 0, false, 50000, 2500000},
    {13, "CHE", false, true, 0, 0, false, 8000, 600000},
    {15, "DEB", false, true, 310102, 1, false, 1200, 45000},
    {20, "DEP", true, true, 0, 0, false, 5000, 2000000},
    {20, "DEP", true, true, 0, 0, false, 5000, 2000000},
    {21, "PIX", true, false, 0, 0, true, 2000, 900000},
    {21, "PIX", true, false, 0, 0, true, 2000, 900000},
    {22, "CRE", true, false, 0, 0, true, 1000, 300000},
    {23, "INT", true, true, 410101, 0, false, 100, 50000},
    {24, "CH", true, true, 0, 0, false, 10000, 800000},
};

struct Generator {
    explicit Generator(quint32 seed) : rng(seed) {}
    QRandomGenerator rng;
    bool recent = false;

    // Needs hi >= lo. between(7, 18) is 7 plus bounded(12), so it yields 7 to 18.
    int between(int lo, int hi) { return lo + int(rng.bounded(hi - lo + 1)); } // inclusive
    // Draws from 0 to 99, so chance(0) is never true and chance(100) always is.
    bool chance(int percent) { return int(rng.bounded(100)) < percent; }

    // Older months are conciliated, the recent weeks still open.
    char state(const QDate& d) {
        // Drawn before any branch, so every call uses exactly one draw whatever the date, which
        // keeps the sequence aligned.
        const int roll = int(rng.bounded(100));
        if (recent)
            return roll < 25 ? 'D' : 'A'; // not conciliated yet
        if (d < QDate(2026, 9, 1))
            return roll < 94 ? 'C' : 'D';
        // From September fewer statements are conciliated: 60 % C, 20 % D and 20 % A until
        // November. From 1 to 15 November it is 15 % C, 20 % D and 65 % A.
        if (d < QDate(2026, 11, 1))
            return roll < 60 ? 'C' : roll < 80 ? 'D' : 'A';
        if (d < QDate(2026, 11, 16))
            return roll < 15 ? 'C' : roll < 35 ? 'D' : 'A';
        return 'A';
    }
};

// Writes the statements of the demo's bank statements, day by day, with running keys.
class StatementWriter {
public:
    explicit StatementWriter(sqlite3* handle)
        : header_(handle,
                  "INSERT INTO tavro_fin__extrato_bancario (id_extrato_bancario, sequencial_conta_corrente,"
                  " data_movimento, situacao, origem, data_criacao, usuario_criacao, data_conciliacao,"
                  " usuario_conciliacao, arquivo_importado) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)"),
          line_(handle,
                "INSERT INTO tavro_fin__extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario,"
                " codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho,"
                " codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado)"
                " VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11)") {}

    void writeDay(Generator& g, const QDate& day);

    // These counters are shared by every writeDay call. Keys are pre-incremented, so after the run
    // each counter equals the last key used, and generated movements start at 500001.
    qint64 statementId = 0;
    qint64 lineId = 0;
    qint64 movementId = 500000;

private:
    SqliteStatement header_;
    SqliteStatement line_;
};

void StatementWriter::writeDay(Generator& g, const QDate& day) {
    // Active accounts and how often each has movement on a business day (percent).
    struct Account {
        int seq;
        int frequency;
    };
    // Account 6, the inactive one, is left out.
    const Account accounts[] = {{1, 85}, {2, 70}, {3, 40}, {4, 65}, {5, 55}, {7, 25}, {8, 75}, {9, 45}};
    const char* const clerks[] = {"TAVRO", "MARIA", "JOAO"};
    SqliteStatement& header = header_;
    SqliteStatement& line = line_;

    for (const auto& account : accounts) {
        if (!g.chance(account.frequency))
            continue;
        const char state = g.state(day);
        const bool automatic = g.chance(65);
        // A manual statement has an 8 % chance of an empty origin.
        const QString origem = automatic ? QStringLiteral("A") : g.chance(8) ? QString() : QStringLiteral("M");

        // Recent statements are created on their own day, imported ones the day after, and manual
        // ones up to two days later. The conditional draws between only for an old manual
        // statement.
        const QDateTime created(day.addDays(g.recent ? 0 : automatic ? 1 : g.between(0, 2)),
                                QTime(g.between(7, 18), g.between(0, 59), g.between(0, 59)));
        const QString creator = automatic ? QStringLiteral("TAVRO") : QString::fromLatin1(clerks[g.between(0, 2)]);

        header.bind(1, ++statementId).bind(2, account.seq).bind(3, isoDate(day)).bind(4, QString(QChar(state)));
        header.bind(5, origem).bind(6, isoDateTime(created)).bind(7, creator);
        if (state == 'C') {
            const QDateTime conciliated = created.addDays(g.between(1, 5)).addSecs(g.between(0, 7200));
            header.bind(8, isoDateTime(conciliated)).bind(9, g.chance(70) ? "MARIA" : "TAVRO");
        } else {
            header.bindNull(8).bindNull(9);
        }
        if (automatic) {
            const QString file = QStringLiteral("EXTRATO DEMO CONTA %1 DATA %2\r\n")
                                     .arg(account.seq)
                                     .arg(day.toString(QStringLiteral("dd/MM/yyyy")));
            header.bindBlob(10, file.toLatin1());
        } else {
            header.bindNull(10);
        }
        header.run();

        // A few open statements are still empty headers.
        const int lines = (state == 'A' && g.chance(4)) ? 0 : automatic ? g.between(2, 8) : g.between(1, 5);
        for (int i = 0; i < lines; ++i) {
            // The pick is uniform over the array, so a kind listed twice is drawn twice as often;
            // tariffs come up 2 times in 14.
            const LineKind& k = kKinds[g.between(0, int(std::size(kKinds)) - 1)];
            const int cents = g.between(k.minCents, k.maxCents);
            QString lineOrigin = automatic ? QStringLiteral("A") : QStringLiteral("M");
            if (automatic && g.chance(8))
                lineOrigin = QStringLiteral("M"); // added by hand to an imported statement
            else if (!automatic && g.chance(10))
                lineOrigin.clear();                // entered before the column existed

            line.bind(1, ++lineId).bind(2, statementId).bind(3, k.history);
            // Tariff lines carry '.' as their document; other lines get a number from 1000 to
            // 999999.
            line.bind(4, k.history == 10 ? QStringLiteral(".") : QString::number(g.between(1000, 999999)));
            line.bind(5, cents / 100.0).bind(6, k.especie);
            k.empenho ? line.bind(7, k.empenho) : line.bindNull(7);
            k.objetoCusto ? line.bind(8, k.objetoCusto) : line.bindNull(8);
            // Half of the undefined-credit lines name one of customers 1 to 6, which are the
            // customers the registers insert.
            if (k.undefinedCredit && g.chance(50))
                line.bind(9, g.between(1, 6));
            else
                line.bindNull(9);
            line.bind(10, lineOrigin);
            // Only conciliated statements have generated movements, and only on lines whose kind
            // generates one.
            if (state == 'C' && k.generatesMovement)
                line.bind(11, ++movementId);
            else
                line.bindNull(11);
            line.run();
        }
    }
}

} // namespace

void insertDemoStatements(sqlite3* handle, const QDate& today) {
    StatementWriter writer(handle);
    Generator g(20260102u);
    for (QDate day = kFirstDay; day <= kLastDay; day = day.addDays(1))
        if (isBusinessDay(day))
            writer.writeDay(g, day);

    // The last days before today, so that the list's default period (yesterday and today)
    // shows statements; each day's rows depend on the day only.
    if (today.isValid()) {
        // Skips days the main loop already wrote, the sample files' days and non-business days, so
        // no day gets two sets of statements.
        for (QDate day = today.addDays(-kRecentDays); day <= today; day = day.addDays(1)) {
            if (day <= kLastDay || (day >= kFirstSampleDay && day <= kLastSampleDay) || !isBusinessDay(day))
                continue;
            // Seeded from the date, so a recent day's rows are the same whichever today reaches
            // it; only their keys depend on what was written before.
            Generator recent(quint32(day.toJulianDay()));
            recent.recent = true;
            writer.writeDay(recent, day);
        }
    }

    // Moves each sequence to the last key used; if nothing was written, the value stays 0.
    SqliteStatement seq(handle, "UPDATE ora_sequence SET last_value = ?2 WHERE name = ?1");
    seq.bind(1, "tavro_fin__sq_extrato_bancario").bind(2, writer.statementId).run();
    seq.bind(1, "tavro_fin__sq_extrato_bancario_item").bind(2, writer.lineId).run();
}

} // namespace db::erp
