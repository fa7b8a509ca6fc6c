// Imports that explain themselves: every staged line and inconsistency names the file lines
// it came from, a CNAB lot whose trailer does not add up is an 'S' inconsistency, and a
// mapping taught during the review clears the lines it covers.
#include "tests/finance/import_harness.h"

#include "finance/control_totals.h"
#include "finance/history_mapping.h"
#include "finance/statement_import.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;
using finance::StatementImport;

namespace importtest {
namespace {

// Account and agency of the default fixture, passed to choiceFor for the CNAB cases.
constexpr double kAccount = testsupport::fx::kContaMovimento; // 001 1234-5, 12345-6
constexpr double kAgency = testsupport::fx::kAgencia001;

// One column of a staging table as texts, in insertion order.
QStringList columnOf(ErpFixture& f, const char* sql)
{
    // Reads column 0 of `sql` over the fixture's raw connection. A statement that fails to prepare
    // records a non-fatal failure with SQLite's message and yields an empty list.
    QStringList out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(f.connection().handle(), sql, -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(f.connection().handle());
        return out;
    }
    // Stops at the first step that is not a row, so a step error ends the list silently. NULL
    // cells become "<null>" so they can be told apart from empty text.
    while (sqlite3_step(st) == SQLITE_ROW)
        out << (sqlite3_column_type(st, 0) == SQLITE_NULL
                    ? u"<null>"_s
                    : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    // The statement is finalized on the success path as well, so none stays open on the fixture's
    // connection.
    sqlite3_finalize(st);
    return out;
}

QStringList stagedLines(ErpFixture& f)
{
    // ORDER BY rowid gives the order the import wrote the rows. `linha` is the file line number,
    // or numbers, that each row came from.
    return columnOf(f, "SELECT linha FROM temp.tavro_fin__temp_extrato_bancario ORDER BY rowid");
}

// tipo:linha of every inconsistency, in the order written.
QStringList namedLines(ErpFixture& f)
{
    // A row with no line reads "H:-". A row from summed equal lines shows them all, e.g. "H:4, 5".
    return columnOf(f, "SELECT tipo || ':' || coalesce(linha, '-') FROM temp.tavro_fin__temp_erro_extrato_bancario "
                       "ORDER BY rowid");
}

// The 1-based file lines that hold `marker`.
QStringList linesHolding(const QByteArray& file, const char* marker)
{
    // Splits on '\n' only, so CRLF lines keep their '\r' but still match. A marker on the fourth
    // element gives "4".
    QStringList lines;
    const QList<QByteArray> all = file.split('\n');
    for (int i = 0; i < all.size(); ++i)
        if (all[i].contains(marker))
            lines << QString::number(i + 1);
    return lines;
}

// What one review saw: staged lines, tipo:linha pairs, whether the file declared control totals,
// and the import's inconsistency count.
struct Seen {
    QStringList staged, named;
    bool controlTotals = false;
    int inconsistencies = 0;
};

// Like runImport in the readers test, but driven by run(layout) and by the choice's own dates.
Seen importOnce(ErpFixture& f, const finance::ImportChoice& choice, finance::ImportLayout layout)
{
    RecordingHost host;
    Seen seen;
    host.onReview = [&](StatementImport& i) {
        seen.staged = stagedLines(f);
        seen.named = namedLines(f);
        seen.controlTotals = i.hasControlTotals();
        seen.inconsistencies = i.inconsistencyCount();
    };
    StatementImport import(host);
    import.setChoice(choice);
    import.run(layout);
    // On a missing or repeated review, every text the host recorded is printed.
    EXPECT_EQ(host.reviews, 1) << host.texts().join(u" / "_s).toStdString();
    return seen;
}

// Each layout: the staged lines carry their file line; an inconsistency names the lines of
// its row, all of them when equal lines were summed; a period stages fewer lines, numbered
// as in the file.
TEST(TraceableImport, FileLinesThroughEachLayout)
{
    Detail unmapped = detailOf("01042026", 700, 'C', "ESTORNO DIVERSO", "1");
    Detail mapped = detailOf("02042026", 1000, 'C', "DEPOSITO EM DINHEIRO", "2");
    Detail twin = detailOf("02042026", 300, 'D', "SEM MAPEAMENTO", "3");
    // Used by the Bradesco case as is. It is copied into the Sofisa case with only the bank
    // changed to 637, which with account 103 and agency 11 adds C, A and C before H and E.
    Detail bradesco = detailOf("03042026", 4200, 'D', "PAGAMENTO AGUA X", "0000000077");
    bradesco.bank = 237;
    bradesco.agency = 2345;
    bradesco.agencyDigit = "0";
    bradesco.accountDigit = "7";
    Detail sofisa = bradesco;
    sofisa.bank = 637;

    testing_records::Record txtFirst = testing_records::Txt::movement("060426", 315, 199);
    txtFirst.text(50, 25, "SEM MAPEAMENTO");
    testing_records::Record txtSecond = testing_records::Txt::movement("070426", 100, 200);
    txtSecond.text(50, 25, "TARIFA BANCARIA");
    const QByteArray txt = testing_records::joinLines({testing_records::Txt::balance(0, 'C'), txtFirst, txtSecond});

    testing_ofx::Statement ofx;
    ofx.acctId = "123456-7";
    ofx.transactions = {transaction("DEBIT", "20260408", "-12.50", "F1", "SEM MAPEAMENTO"),
                        transaction("CREDIT", "20260409", "8.00", "F2", "OUTRO SEM MAPA")};
    const QByteArray ofxBytes = testing_ofx::build(ofx);
    // The OFX lines are found by their <STMTTRN> marker. value() gives an empty string if fewer
    // than two are found, and the comparison then fails.
    const QStringList ofxLines = linesHolding(ofxBytes, "<STMTTRN>");

    struct Case {
        const char* name;
        QByteArray file;
        finance::ImportLayout layout;
        QString bank;
        double account, agency;
        std::optional<std::pair<QDate, QDate>> period;
        // `staged` and `named` are the expected stagedLines and namedLines lists.
        QStringList staged, named;
    } cases[] = {
        {"febraban", cnabFile(Cnab::Febraban, {unmapped, mapped, twin, twin}), finance::ImportLayout::Febraban, u"1"_s,
         kAccount, kAgency, std::nullopt, {u"2"_s, u"3"_s, u"4"_s, u"5"_s},
         {u"H:2"_s, u"E:2"_s, u"H:4, 5"_s, u"E:4, 5"_s}},
        {"febraban, one day", cnabFile(Cnab::Febraban, {unmapped, mapped, twin, twin}), finance::ImportLayout::Febraban,
         u"1"_s, kAccount, kAgency, std::pair{QDate(2026, 4, 2), QDate(2026, 4, 2)}, {u"3"_s, u"4"_s, u"5"_s},
         {u"H:4, 5"_s, u"E:4, 5"_s}},
        {"bradesco", cnabFile(Cnab::Bradesco, {bradesco}), finance::ImportLayout::Febraban, u"237"_s, 103, 11,
         std::nullopt, {u"2"_s}, {u"H:2"_s, u"E:2"_s}},
        {"sofisa", cnabFile(Cnab::Sofisa, {sofisa}), finance::ImportLayout::Febraban, u"637"_s, 103, 11, std::nullopt,
         {u"2"_s}, {u"C:2"_s, u"A:2"_s, u"C:2"_s, u"H:2"_s, u"E:2"_s}},
        {"txt", txt, finance::ImportLayout::Txt, u"341"_s, 0, 0, std::nullopt, {u"2"_s, u"3"_s},
         {u"A:2"_s, u"C:2"_s, u"H:2"_s, u"E:2"_s, u"A:3"_s, u"C:3"_s, u"H:3"_s, u"E:3"_s}},
        {"ofx", ofxBytes, finance::ImportLayout::Ofx, u"748"_s, 105, 12, std::nullopt, ofxLines,
         {u"H:"_s + ofxLines.value(0), u"E:"_s + ofxLines.value(0), u"H:"_s + ofxLines.value(1),
          u"E:"_s + ofxLines.value(1)}},
    };
    // Every case gets a fresh fixture and file, so no staging or mapping rows carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ErpFixture f;
        Files files;
        finance::ImportChoice choice = choiceFor(files.write(u"extrato"_s, c.file), c.account, c.bank, c.agency);
        // Only a case with a period turns on onlyPeriod. The others import every date in the file.
        if (c.period) {
            choice.onlyPeriod = true;
            choice.start = c.period->first;
            choice.end = c.period->second;
        }
        const Seen seen = importOnce(f, choice, c.layout);
        EXPECT_EQ(seen.staged, c.staged);
        EXPECT_EQ(seen.named, c.named);
    }
}

TEST(TraceableImport, MoneyAsTheClerkReadsIt)
{
    // Cents in, Brazilian notation out: '.' groups thousands and ',' separates the cents. For
    // example 123456 gives "1.234,56", and -250 gives "-2,50" with the sign before the units.
    const std::pair<import::Cents, const char*> cases[] = {
        {0, "0,00"}, {5, "0,05"}, {99999, "999,99"}, {123456, "1.234,56"}, {100000000, "1.000.000,00"}, {-250, "-2,50"}};
    for (const auto& [cents, text] : cases)
        EXPECT_EQ(finance::moneyText(cents), QString::fromUtf8(text)) << cents;
}

// The lot trailers against their detail lines, over the whole file whatever the period.
TEST(TraceableImport, LotTrailersCheckedAgainstTheirLines)
{
    // 123456 cents and 250 cents are the 1.234,56 and 2,50 that the expected texts quote.
    const Detail credit = detailOf("01042026", 123456, 'C', "DEPOSITO EM DINHEIRO", "1");
    const Detail debit = detailOf("01042026", 250, 'D', "TARIFA BANCARIA", "2");
    const Detail later = detailOf("03042026", 1000, 'C', "DEPOSITO EM DINHEIRO", "3");
    using testing_records::Cnab;
    // One lot as records: a header with 100000 and 'C', the details, then a trailer declaring
    // debit and credit totals in cents.
    auto lot = [](const std::vector<Detail>& details, unsigned long long debits, unsigned long long credits) {
        std::vector<testing_records::Record> r{Cnab::lotHeader(100000, 'C')};
        for (const Detail& d : details)
            r.push_back(cnabDetail(importtest::Cnab::Febraban, d));
        r.push_back(Cnab::lotTrailer(debits, credits));
        return r;
    };
    auto join = [](std::vector<testing_records::Record> a, const std::vector<testing_records::Record>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return testing_records::joinLines(a, "\r\n");
    };
    // The trailer still declares the 2,50 debit that is no longer in the file, so 0,00 is read
    // against it.
    const QString removed =
        u"Os totais declarados no arquivo não conferem com os lançamentos lidos (débitos: declarado 2,50, lido 0,00; "
        "créditos: declarado 1.234,56, lido 1.234,56)!"_s;
    // The second lot declares 1001 cents while its single line holds 1000.
    const QString secondLot =
        u"Os totais declarados no arquivo não conferem com os lançamentos lidos (débitos: declarado 0,00, lido 0,00; "
        "créditos: declarado 10,01, lido 10,00)!"_s;
    const QString solution = u"O arquivo pode estar incompleto ou alterado. Obtenha o arquivo novamente junto ao banco. "_s;

    struct Case {
        const char* name;
        QByteArray file;
        bool onlyFirstDay;
        bool controlTotals;
        QStringList totalsErrors; // erro|linha of the 'S' rows
    } cases[] = {
        {"intact", join(lot({credit, debit}, 250, 123456), {}), false, true, {}},
        {"one detail removed", join(lot({credit}, 250, 123456), {}), false, true, {removed + u"|3"_s}},
        {"two lots, both intact", join(lot({credit, debit}, 250, 123456), lot({later}, 0, 1000)), false, true, {}},
        {"two lots, the second altered", join(lot({credit, debit}, 250, 123456), lot({later}, 0, 1001)), false, true,
         {secondLot + u"|7"_s}},
        {"the altered lot outside the period", join(lot({credit, debit}, 250, 123456), lot({later}, 0, 1001)), true,
         true, {secondLot + u"|7"_s}},
        {"no trailer", testing_records::joinLines({Cnab::lotHeader(100000, 'C'),
                                                   cnabDetail(importtest::Cnab::Febraban, credit)}, "\r\n"),
         false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ErpFixture f;
        Files files;
        RecordingHost host;
        finance::ImportChoice choice = choiceFor(files.write(u"e.ret"_s, c.file), kAccount, u"1"_s, kAgency);
        if (c.onlyFirstDay) {
            choice.onlyPeriod = true;
            choice.start = choice.end = QDate(2026, 4, 1);
        }
        QStringList totalsErrors;
        bool controlTotals = false;
        // Starts as Refused so that a commit that never runs counts as refused.
        finance::CommitOutcome outcome = finance::CommitOutcome::Refused;
        host.onReview = [&](StatementImport& i) {
            totalsErrors = columnOf(f, "SELECT erro || '|' || linha FROM temp.tavro_fin__temp_erro_extrato_bancario "
                                       "WHERE tipo = 'S' ORDER BY rowid");
            // Every 'S' row shares one solution text, and none appears when the totals agree.
            EXPECT_EQ(columnOf(f, "SELECT DISTINCT solucao FROM temp.tavro_fin__temp_erro_extrato_bancario "
                                  "WHERE tipo = 'S'"),
                      c.totalsErrors.isEmpty() ? QStringList() : QStringList{solution});
            controlTotals = i.hasControlTotals();
            // Still there after a re-validation ("Alterar"), and nothing can be committed.
            i.revalidate(u"1"_s);
            EXPECT_EQ(f.count(u"temp.tavro_fin__temp_erro_extrato_bancario"_s, u"tipo = 'S'"_s),
                      c.totalsErrors.size());
            outcome = i.commit();
        };
        StatementImport import(host);
        import.setChoice(choice);
        import.run(finance::ImportLayout::Febraban);
        EXPECT_EQ(totalsErrors, c.totalsErrors);
        EXPECT_EQ(controlTotals, c.controlTotals);
        // The commit is refused exactly when an 'S' row exists, and only then is nothing written
        // from 2026-04-01 on.
        EXPECT_EQ(outcome, c.totalsErrors.isEmpty() ? finance::CommitOutcome::Committed : finance::CommitOutcome::Refused);
        EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario"_s, u"data_movimento >= '2026-04-01'"_s) > 0,
                  c.totalsErrors.isEmpty());
    }
}

// OFX and TXT totals are the readers' own sums: never an 'S', and the window says so.
TEST(TraceableImport, FilesWithoutControlTotals)
{
    // One TXT movement with a zero account and agency. It yields other kinds but never an 'S'.
    ErpFixture f;
    Files files;
    testing_records::Record movement = testing_records::Txt::movement("060426", 315, 199);
    const Seen txt = importOnce(
        f, choiceFor(files.write(u"t.txt"_s, testing_records::joinLines({movement})), 0, u"341"_s, 0),
        finance::ImportLayout::Txt);
    EXPECT_FALSE(txt.controlTotals);
    EXPECT_FALSE(txt.named.join(u","_s).contains(u"S:"_s));

    testing_ofx::Statement s;
    s.transactions = {transaction("DEBIT", "20260408", "-12.50", "F1", "TARIFA BANCARIA")};
    // The same fixture serves both imports, since only the control-totals flag is checked here.
    const Seen ofx = importOnce(f, choiceFor(files.write(u"o.ofx"_s, testing_ofx::build(s)), 105, u"748"_s, 12),
                                finance::ImportLayout::Ofx);
    EXPECT_FALSE(ofx.controlTotals);
}

// The mapping taught below the window: stored at once in its own transaction, refused when
// the bank already maps the same text the same way, and every line it covers clears at the
// next validation.
TEST(TraceableImport, TeachingTheMapping)
{
    struct Case {
        const char* name;
        finance::HistoryMapping mapping;
        QStringList stillUnmapped; // documents with an 'H' after the re-validation
        // Whether insertHistoryMapping stored the row. When it did not, a refusal text is
        // expected.
        bool inserted;
    } cases[] = {
        {"exact", {1, u" pix enviado maria "_s, finance::MappingForm::Exact, std::nullopt, 10}, {u"5"_s, u"6"_s}, true},
        {"prefix covers three lines", {1, u"PIX ENVIADO"_s, finance::MappingForm::Prefix, std::nullopt, 10}, {u"6"_s},
         true},
        {"duplicate of an exact mapping", {1, u"TARIFA BANCARIA"_s, finance::MappingForm::Exact, std::nullopt, 10},
         {u"4"_s, u"5"_s, u"6"_s}, false},
        {"history not registered", {1, u"PIX ENVIADO"_s, finance::MappingForm::Prefix, std::nullopt, 99},
         {u"4"_s, u"5"_s, u"6"_s}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ErpFixture f;
        Files files;
        RecordingHost host;
        const QString file = files.write(u"e.ret"_s, cnabFile(Cnab::Febraban, {
            detailOf("01042026", 100, 'D', "PIX ENVIADO MARIA", "4"),
            detailOf("01042026", 200, 'D', "PIX ENVIADO JOSE", "5"),
            detailOf("02042026", 300, 'D', "SAQUE", "6"),
            detailOf("02042026", 300, 'D', "TARIFA BANCARIA", "7")}));
        const int mappingsBefore = f.count(u"tavro_fin__historico_conciliacao_extrato"_s);
        finance::MappingResult result;
        QStringList unmapped;
        host.onReview = [&](StatementImport& i) {
            // Checked before teaching: document 4 on 2026-04-01 lacks a mapping, and document 7 on
            // 2026-04-02 does not.
            EXPECT_TRUE(finance::lineLacksMapping(u"4"_s, QDate(2026, 4, 1)));
            EXPECT_FALSE(finance::lineLacksMapping(u"7"_s, QDate(2026, 4, 2)));
            result = finance::insertHistoryMapping(c.mapping);
            // The mapping only clears lines at this re-validation, which rebuilds the 'H' rows
            // read next.
            i.revalidate(u"1"_s);
            unmapped = columnOf(f, "SELECT numero_documento FROM temp.tavro_fin__temp_erro_extrato_bancario "
                                   "WHERE tipo = 'H' ORDER BY numero_documento");
            i.DesfazTransacao(); // leaving the review keeps the mapping
        };
        StatementImport import(host);
        import.setChoice(choiceFor(file, kAccount, u"1"_s, kAgency));
        import.run(finance::ImportLayout::Febraban);
        EXPECT_EQ(result.inserted, c.inserted) << result.refusal.toStdString();
        EXPECT_EQ(result.refusal.isEmpty(), c.inserted);
        EXPECT_EQ(unmapped, c.stillUnmapped);
        // Counted after the review was left through DesfazTransacao, so an inserted mapping
        // survived it.
        EXPECT_EQ(f.count(u"tavro_fin__historico_conciliacao_extrato"_s), mappingsBefore + (c.inserted ? 1 : 0));
        if (c.inserted) {
            // The stored text must equal mappingText of the given text and form, not the raw text.
            // The row also holds bank 1, atualiza_extrato 1, a NULL codigo_historico_bancario and
            // codigo_historico_bancario_deb 10.
            EXPECT_EQ(f.count(u"tavro_fin__historico_conciliacao_extrato"_s,
                              u"codigo_banco = 1 AND atualiza_extrato = 1 AND codigo_historico_bancario IS NULL "
                              "AND codigo_historico_bancario_deb = 10 AND historico_correspondente = '%1' "
                              "AND forma_busca_hist_bancario = %2"_s
                                  .arg(finance::mappingText(c.mapping.text, c.mapping.form))
                                  .arg(int(c.mapping.form))),
                      1);
        }
    }
    // The refusal says what is wrong.
    ErpFixture f;
    // Outside any import, the lower-case text is still recognized as the fixture's existing exact
    // "TARIFA BANCARIA".
    const finance::MappingResult twin =
        finance::insertHistoryMapping({1, u"tarifa bancaria"_s, finance::MappingForm::Exact, std::nullopt, 10});
    // The refusal quotes the text upper-cased and names the bank.
    EXPECT_EQ(twin.refusal, u"Já existe o histórico correspondente \"TARIFA BANCARIA\" com forma de busca exata para o "
                            "Banco 1! O mapeamento não foi incluído."_s);
    // A refused insert leaves no transaction open on the fixture's connection.
    EXPECT_FALSE(f.connection().InTransaction());
}

} // namespace
} // namespace importtest
