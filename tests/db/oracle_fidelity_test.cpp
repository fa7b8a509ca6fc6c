// Where SQLite alone would answer otherwise than Oracle: implicit conversions of texts, numbers
// and dates, the errors the server raises, sequences and windows, date rounding, exact
// amounts and calendar dates. Each row runs through a db::Query on the ERP fixture with
// typed binds, as the windows run their texts, under UTC and under our users' time zone.
#include "tests/db/statement_case.h"

#include <QByteArray>
#include <ctime>

namespace {

using namespace Qt::StringLiterals;
using stmt::Bind;
using stmt::D;
using stmt::DT;
using stmt::F;
using stmt::S;
using testsupport::ErpFixture;

// Sets TZ for the life of the object; Qt reads it at each local-time conversion.
class TimeZone {
public:
    // had_ records whether TZ was set at all, so that the destructor can either restore old_ or
    // unset TZ. tzset makes the C library reread it at once.
    explicit TimeZone(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZone() {
        // Undoes the constructor, so a zone does not leak into tests run later in the same
        // process.
        if (had_) qputenv("TZ", old_);
        else qunsetenv("TZ");
        tzset();
    }
    // Copying is refused, since two copies would each restore TZ when destroyed.
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    bool had_;
    QByteArray old_;
};

// Each group of cases runs once per zone. Sao Paulo is the zone whose skipped midnight
// DatesAreCalendarDatesInEveryZone relies on.
constexpr const char* kZones[] = {"UTC", "America/Sao_Paulo"};

// An answer starting with "ORA-" is matched as a prefix of the raised message. Any other answer
// must match the field's text exactly.
struct Case {
    const char* what;
    const char* run;    // a statement run first, or nullptr
    const char* query;  // its first column of the first row is the answer
    std::vector<Bind> binds; // bound to both
    const char* answer; // Field::AsString of the answer, "<no row>", or the error that must be raised
};

// The answer of one row inside a transaction that is rolled back, so rows do not meet.
QString answerOf(ErpFixture& f, const Case& c) {
    f.connection().StartTransaction();
    // Undo rolls the transaction back on every exit, including an exception, so each case meets
    // the fixture exactly as arrange left it.
    struct Undo {
        ErpFixture& f;
        ~Undo() { f.connection().Rollback(); }
    } undo{f};
    try {
        if (c.run) {
            db::Query q;
            q.SQL() << QString::fromUtf8(c.run);
            // The run statement receives every bind of the case.
            stmt::bindAll(q, c.binds);
            q.ExecSQL();
        }
        db::Query q;
        q.SQL() << QString::fromUtf8(c.query);
        // With no run statement, the query takes all binds. Otherwise it gets only those whose
        // names it contains, so binds meant for the run statement are not set on it.
        if (!c.run) stmt::bindAll(q, c.binds);
        else
            for (const Bind& b : c.binds)
                if (q.Params().FindParam(b.name)) stmt::bindAll(q, {b});
        q.Open();
        // An empty result reads as "<no row>". Otherwise the answer is the first field of the
        // first row in its AsString form, which shows dates in the session format dd/mm/yyyy.
        return q.IsEmpty() ? u"<no row>"_s : q.Fields(0)->AsString();
    } catch (const db::Error& e) {
        // An error from either statement becomes the answer, which is how the ORA- cases are
        // checked.
        return e.message();
    }
}

void expectAnswers(const std::vector<Case>& cases, const std::function<void(ErpFixture&)>& arrange = nullptr) {
    // tz is built before f, so the fixture is created under the zone and destroyed before the zone
    // is restored.
    for (const char* zone : kZones) {
        TimeZone tz(zone);
        ErpFixture f;
        if (arrange) arrange(f);
        for (const Case& c : cases) {
            const QString answer = answerOf(f, c);
            const QString expected = QString::fromUtf8(c.answer);
            // For example, the expected "ORA-01476" accepts "ORA-01476: divisor is equal to zero".
            if (expected.startsWith(u"ORA-"_s))
                EXPECT_TRUE(answer.startsWith(expected)) << zone << ": " << c.what << "\n  " << c.query << "\n  -> " << answer.toStdString();
            else
                EXPECT_EQ(answer.toStdString(), expected.toStdString()) << zone << ": " << c.what << "\n  " << c.query;
        }
    }
}

TEST(OracleFidelity, TextsMeetNumbersAsNumbers) {
    // numero_conta is text holding '0012121'. A number, bound or literal, turns the column into a
    // number, so the leading zeros drop and 12121 matches. A text bind '12121' is compared as text
    // and finds no row. In the OFX lookup, decode(0, ...) accepts any bank, and the empty digit
    // text counts as NULL so that nvl gives '0'. GREATEST takes the type of its first argument:
    // numerically 10 beats 9, but as text '9' beats '10'.
    const std::vector<Case> cases = {
        {"a text column meets a number bind", nullptr,
         "select nome from tavro_fin.conta_corrente where numero_conta = :n", {F("n", 12121)}, "Zeros"},
        {"a text column meets a number literal", nullptr,
         "select nome from tavro_fin.conta_corrente where numero_conta = 12121", {}, "Zeros"},
        {"a text bind meets the text column as text", nullptr,
         "select nome from tavro_fin.conta_corrente where numero_conta = :n", {S("n", u"12121"_s)}, "<no row>"},
        {"a number meets a text expression", nullptr,
         "select nome from tavro_fin.conta_corrente where trim(numero_conta) = :n", {F("n", 12121)}, "Zeros"},
        {"IN with numbers", nullptr,
         "select nome from tavro_fin.conta_corrente where numero_conta in (1, 12121)", {}, "Zeros"},
        {"BETWEEN numbers", nullptr,
         "select nome from tavro_fin.conta_corrente where numero_conta between 12110 and :n", {F("n", 12130)}, "Zeros"},
        {"a number column meets a text bind", nullptr,
         "select count(*) from tavro_fin.conta_corrente where sequencial_conta_corrente = :t", {S("t", u"9901"_s)}, "1"},
        {"the account lookup of the OFX import", nullptr,
         "SELECT c.numero_conta FROM tavro_fin.conta_corrente c, tavro_fin.agencia a"
         " WHERE c.sequencial_agencia = a.sequencial_agencia"
         "   AND a.codigo_banco = decode(:codigo_banco,0,a.codigo_banco,:codigo_banco)"
         "   AND c.numero_conta = :numero_conta"
         "   AND nvl(c.digito,'0') = nvl(trim(:digito_conta),'0')",
         {F("codigo_banco", 0), F("numero_conta", 12121), S("digito_conta", QString())}, "0012121"},
        {"a number written into a text column prints as Oracle's", "insert into tavro.clausula_in (chave, caracter) values (51, :n)",
         "select caracter from tavro.clausula_in where chave = 51", {F("n", 0.5)}, ".5"},
        {"GREATEST compares as its first argument: numbers", nullptr, "select greatest(10, '9') from dual", {}, "10"},
        {"GREATEST compares as its first argument: texts", nullptr, "select greatest('10', 9) from dual", {}, "9"},
        {"LEAST of a date and a text", nullptr, "select least(:d, '01/01/2024') from dual", {D("d", 2024, 1, 15)}, "01/01/2024"},
    };
    expectAnswers(cases, [](ErpFixture& f) {
        // Added with plain SQLite under the file's table name, with the number kept as text with
        // its leading zeros.
        f.sqlite(u"INSERT INTO tavro_fin__conta_corrente (sequencial_conta_corrente, numero_conta, nome,"
                 " sequencial_agencia, codigo_empresa) VALUES (9901, '0012121', 'Zeros', 11, 1)"_s);
    });
}

TEST(OracleFidelity, DatesTakeDateArithmeticAndTheSessionFormat) {
    // The session format is dd/mm/yyyy, so texts such as '02/03/2026' read as the 2nd of March.
    // ROUND to the month goes up from the 16th, and ROUND to the year from July. TRUNC drops the
    // time as well, for example 20/05/2024 18:00 gives 01/05/2024. 'amanhã' is no date, so the
    // update raises ORA-01858 before the query runs.
    const std::vector<Case> cases = {
        {"date bind plus a day", nullptr, "select :d + 1 from dual", {D("d", 2024, 1, 15)}, "16/01/2024"},
        {"date bind minus a day", nullptr, "select :d - 1 from dual", {D("d", 2024, 1, 15)}, "14/01/2024"},
        {"date bind minus a date", nullptr, "select :d - to_date('01/01/2024', 'dd/mm/yyyy') from dual",
         {D("d", 2024, 1, 15)}, "14"},
        {"a column against a date bind moved by a day", nullptr,
         "select count(*) from tavro_fin.extrato_bancario where sequencial_conta_corrente = 100"
         " and data_movimento >= :d - 1", {D("d", 2026, 3, 3)}, "3"},
        {"a DATE column meets a text literal", nullptr,
         "select id_extrato_bancario from tavro_fin.extrato_bancario"
         " where sequencial_conta_corrente = 100 and data_movimento = '02/03/2026'", {}, "9001"},
        {"a DATE column meets a text bind", nullptr,
         "select id_extrato_bancario from tavro_fin.extrato_bancario"
         " where sequencial_conta_corrente = 100 and data_movimento = :t", {S("t", u"03/03/2026"_s)}, "9002"},
        {"a date joins a text in the session format", nullptr,
         "select case when 'x' || sysdate = 'x' || to_char(sysdate, 'DD/MM/YYYY') then 'dd/mm/yyyy' end from dual",
         {}, "dd/mm/yyyy"},
        {"a text bind set into a DATE column",
         "update tavro_fin.extrato_bancario set data_movimento = :t where id_extrato_bancario = 9003",
         "select to_char(data_movimento, 'yyyymmdd hh24:mi') from tavro_fin.extrato_bancario"
         " where id_extrato_bancario = 9003", {S("t", u"05/03/2026"_s)}, "20260305 00:00"},
        {"a text that is no date is never stored in a DATE column",
         "update tavro_fin.extrato_bancario set data_movimento = :t where id_extrato_bancario = 9003",
         "select 1 from dual", {S("t", u"amanhã"_s)}, "ORA-01858"},
        {"a text literal inserted into a DATE column", "insert into tavro.clausula_in (chave, data) values (50, '07/03/2026')",
         "select to_char(data, 'yyyymmdd') from tavro.clausula_in where chave = 50", {}, "20260307"},
        {"a date bind inserted into a text column", "insert into tavro.clausula_in (chave, caracter) values (52, :d)",
         "select caracter from tavro.clausula_in where chave = 52", {D("d", 2024, 1, 15)}, "15/01/2024"},
        {"ROUND to the month from the sixteenth", nullptr,
         "select round(to_date('16/01/2024', 'dd/mm/yyyy'), 'MM') from dual", {}, "01/02/2024"},
        {"ROUND to the month before the sixteenth", nullptr,
         "select round(to_date('15/01/2024', 'dd/mm/yyyy'), 'MM') from dual", {}, "01/01/2024"},
        {"TRUNC to the month", nullptr, "select trunc(to_date('20/05/2024 18:00', 'dd/mm/yyyy hh24:mi'), 'MM') from dual",
         {}, "01/05/2024"},
        {"TRUNC to the year", nullptr,
         "select trunc(to_date('31/12/2024 23:59:59', 'dd/mm/yyyy hh24:mi:ss'), 'YYYY') from dual", {}, "01/01/2024"},
        {"ROUND to the year from July", nullptr, "select round(to_date('01/07/2024', 'dd/mm/yyyy'), 'YYYY') from dual",
         {}, "01/01/2025"},
        {"ROUND to the year before July", nullptr,
         "select round(to_date('30/06/2024', 'dd/mm/yyyy'), 'YYYY') from dual", {}, "01/01/2024"},
    };
    expectAnswers(cases);
}

TEST(OracleFidelity, ErrorsWhereTheServerRaisesThem) {
    // Matched by prefix where only the code is given. In "a parameter nobody bound" only :a is
    // bound and :b is left unbound. The server block raises from its run statement, because its
    // :id_extrato receives no bind.
    const std::vector<Case> cases = {
        {"division by zero", nullptr, "select 1 / 0 from dual", {}, "ORA-01476: divisor is equal to zero"},
        {"division by a zero column", nullptr, "select 10 / (valor - valor) from tavro_fin.extrato_bancario_item"
         " where id_extrato_bancario_item = 9101", {}, "ORA-01476"},
        {"a letter used as a number", nullptr, "select 'a' + 1 from dual", {}, "ORA-01722: invalid number"},
        {"a decimal comma used as a number", nullptr, "select '10,50' + 1 from dual", {}, "ORA-01722"},
        {"a text bind that is no number meets a number column", nullptr,
         "select count(*) from tavro_fin.banco where codigo_banco = :b", {S("b", u"abc"_s)}, "ORA-01722"},
        {"a parameter nobody bound", nullptr, "select :a + :b from dual", {F("a", 1)},
         "ORA-01008: not all variables bound"},
        {"a server block whose parameter the caller left unbound",
         "BEGIN tavro_fin.pkg_extrato_bancario.exclui_extrato_bancario(:id_extrato); END;", "select 1 from dual", {},
         "ORA-01008"},
        {"a number meeting a date", nullptr,
         "select 1 from tavro_fin.extrato_bancario where data_movimento = 5", {}, "ORA-00932"},
    };
    expectAnswers(cases);
}

TEST(OracleFidelity, SequencesAndWindowsAsOracle) {
    // Oracle sorts NULL last going up and first going down, so among the three rows of key 60 the
    // NULL ranks 3 and then 1. Every NEXTVAL in one row gives the same value, and CURRVAL gives
    // that value too, so the difference is 0 and numero equals caracter. A new value per row gives
    // three distinct values for three rows.
    const std::vector<Case> cases = {
        {"NULL last going up in a window", nullptr,
         "select max(case when numero is null then r end)"
         "  from (select numero, row_number() over (order by numero) r from tavro.clausula_in where chave = 60)", {}, "3"},
        {"NULL first going down in a window", nullptr,
         "select max(case when numero is null then r end)"
         "  from (select numero, row_number() over (partition by chave order by numero desc) r"
         "          from tavro.clausula_in where chave = 60)", {}, "1"},
        {"two NEXTVAL in one row", nullptr,
         "select tavro_fin.sq_extrato_bancario.nextval - tavro_fin.sq_extrato_bancario.nextval from dual", {}, "0"},
        {"NEXTVAL and CURRVAL in one row",
         "insert into tavro.clausula_in (chave, numero, caracter)"
         " values (61, tavro_fin.sq_extrato_bancario.nextval, tavro_fin.sq_extrato_bancario.currval)",
         "select count(*) from tavro.clausula_in where chave = 61 and numero = caracter", {}, "1"},
        {"NEXTVAL once per row", nullptr,
         "select count(distinct n) from (select tavro_fin.sq_extrato_bancario.nextval n from tavro.clausula_in where chave = 60)",
         {}, "3"},
    };
    expectAnswers(cases, [](ErpFixture& f) {
        // Key 60 holds 2, NULL and 1, so the NULL's place in each ordering is unambiguous.
        f.sqlite(u"INSERT INTO tavro__clausula_in (chave, numero) VALUES (60, 2), (60, NULL), (60, 1)"_s);
    });
}

TEST(OracleFidelity, AmountsAreExactAtTheCent) {
    // In binary, 0.1 + 0.2 is not exactly 0.3, and the double nearest 1.005 lies just below it.
    // The bound values still compare as 0.3 and round to 1.01, as exact decimals would. -2.675
    // rounds away from zero to -2.68. Joined to text, 1e-7 is written without an exponent or
    // leading zero as .0000001, while a field's own text keeps the 0 in 0.000001.
    const std::vector<Case> cases = {
        {"0.1 + 0.2 = 0.3", nullptr, "select case when 0.1 + 0.2 = 0.3 then 'exact' end from dual", {}, "exact"},
        {"a large amount keeps its cents", nullptr, "select 12345678901234.56 + 0.01 from dual", {}, "12345678901234.57"},
        {"a stored large amount keeps its cents",
         "update tavro_fin.extrato_bancario_item set valor = :v where id_extrato_bancario_item = 9101",
         "select valor from tavro_fin.extrato_bancario_item where id_extrato_bancario_item = 9101",
         {F("v", 12345678901234.56)}, "12345678901234.56"},
        {"a small number joined to a text", nullptr, "select 'x' || 1e-7 from dual", {}, "x.0000001"},
        {"a small number as a field's text", nullptr, "select 0.000001 from dual", {}, "0.000001"},
        {"a sum of many cents", nullptr,
         "select case when sum(numero) = 1 then 'exact' end from tavro.clausula_in where chave = 62", {}, "exact"},
        {"a sum of many cents over a window", nullptr,
         "select max(s) from (select sum(numero) over () s from tavro.clausula_in where chave = 62)", {}, "1"},
        {"a total summed in binary by the caller", nullptr, "select case when :v = 0.3 then 'exact' end from dual",
         {F("v", 0.1 + 0.2)}, "exact"},
        {"ROUND at the cent on the decimal", nullptr, "select round(:v, 2) from dual", {F("v", 1.005)}, "1.01"},
        {"ROUND half away from zero", nullptr, "select round(:v, 2) from dual", {F("v", -2.675)}, "-2.68"},
        {"a product of amounts", nullptr, "select 1.1 * 1.1 from dual", {}, "1.21"},
        {"a difference of amounts", nullptr, "select case when 0.3 - 0.1 = 0.2 then 'exact' end from dual", {}, "exact"},
    };
    expectAnswers(cases, [](ErpFixture& f) {
        // Ten rows of 0.1 under key 62, whose sum must come to exactly 1.
        for (int k = 0; k < 10; ++k) f.sqlite(u"INSERT INTO tavro__clausula_in (chave, numero) VALUES (62, 0.1)"_s);
    });
}

// Midnight of 2018-11-04 did not exist in Sao Paulo (the clocks went from 00:00 to 01:00).
TEST(OracleFidelity, DatesAreCalendarDatesInEveryZone) {
    // Built in the zone in effect. The case expects it to match the stored date all the same, as a
    // calendar date.
    const QDateTime midnight(QDate(2018, 11, 4), QTime(0, 0)); // local: skipped in Sao Paulo
    const std::vector<Case> cases = {
        {"a stored date read", nullptr, "select data from tavro.clausula_in where chave = 63", {}, "04/11/2018"},
        {"a date bind", nullptr, "select count(*) from tavro.clausula_in where chave = 63 and data = :d",
         {D("d", 2018, 11, 4)}, "1"},
        {"a local date-time bind", nullptr, "select count(*) from tavro.clausula_in where chave = 63 and data = :d",
         {DT("d", midnight)}, "1"},
        {"a date shown through TO_CHAR", nullptr,
         "select to_char(data, 'dd/mm/yyyy hh24:mi') from tavro.clausula_in where chave = 63", {}, "04/11/2018 00:00"},
        {"date arithmetic across the skipped hour", nullptr,
         "select :d + 1 from dual", {D("d", 2018, 11, 3)}, "04/11/2018"},
    };
    expectAnswers(cases, [](ErpFixture& f) {
        // Stored in the file's own text form, for a moment that Sao Paulo local time skips.
        f.sqlite(u"INSERT INTO tavro__clausula_in (chave, data) VALUES (63, '2018-11-04 00:00:00')"_s);
    });
}

// The dataset path: a field reads the date, and a date written through it is stored as typed.
TEST(OracleFidelity, DatasetsReadAndWriteSkippedMidnights) {
    for (const char* zone : kZones) {
        SCOPED_TRACE(zone);
        TimeZone tz(zone);
        ErpFixture f;
        f.sqlite(u"INSERT INTO tavro__clausula_in (chave, data) VALUES (64, '2018-11-04 00:00:00')"_s);
        db::Query q;
        q.SQL() << u"select data from tavro.clausula_in where chave = 64"_s;
        q.Open();
        // Read under each zone in turn. Even where that midnight never existed locally, it must
        // come back valid with its date and 00:00 unchanged.
        const QDateTime read = q.Fields(0)->AsDateTime();
        EXPECT_TRUE(read.isValid());
        EXPECT_EQ(read.date(), QDate(2018, 11, 4));
        EXPECT_EQ(read.time(), QTime(0, 0));
        EXPECT_EQ(q.Fields(0)->AsString(), u"04/11/2018"_s);

        db::Query w;
        w.SQL() << u"insert into tavro.clausula_in (chave, data) values (65, :data)"_s;
        // The date written is the skipped midnight itself. The stored text must keep 00:00:00,
        // unshifted by the zone.
        w.ParamByName(u"data"_s).AsDateTime(QDateTime(QDate(2018, 11, 4), QTime(0, 0)));
        w.ExecSQL();
        EXPECT_EQ(f.sqliteValue(u"SELECT data FROM tavro__clausula_in WHERE chave = 65"_s).toString(),
                  u"2018-11-04 00:00:00"_s);
    }
}

} // namespace
