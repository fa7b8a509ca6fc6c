/*
 * Checks the 200-character TXT layout of import::StatementReader through readAll(), using records
 * built field by field with Txt::movement and Txt::balance. It covers where each movement field is
 * taken from, how the category sets the direction, the document fallback and two-digit years. It
 * also checks the totals over a period and the errors for wrong line lengths and bad fields.
 */
#include "import/core/read_error.h"
#include "tests/import/reader_harness.h"
#include "tests/import/record_builder.h"

#include <gtest/gtest.h>

using namespace testing_records;
using import::Layout;

namespace {

TEST(TxtReader, MovementFieldsComeFromTheirPositions)
{
    // Category 250 is at least 200, so this movement is a credit.
    Record m = Txt::movement("031226", 12345, 250);
    m.text(50, 25, "pix recebido Maria").num(75, 6, 4711);
    const ReadResult r = readAll(Layout::Txt, joinLines({m}));
    ASSERT_EQ(r.lines.size(), 1u);
    const import::StagedLine &l = r.lines[0];
    EXPECT_EQ(l.banco, 341u);
    EXPECT_EQ(l.agencia, 432u);
    EXPECT_EQ(l.digito_agencia, "1");
    EXPECT_EQ(l.conta, 55555u);
    EXPECT_EQ(l.digito_conta, "5");
    EXPECT_EQ(l.data_lancamento, QDate(2026, 12, 3));
    EXPECT_EQ(l.valor, 12345);
    EXPECT_EQ(l.tipo, "C");
    // The history keeps the blank padding of its 25-character field.
    EXPECT_EQ(l.historico, "pix recebido Maria       "); // not upper-cased
    EXPECT_EQ(l.numero_documento, "004711");             // leading zeros go in the insert
}

TEST(TxtReader, CategoryDecidesTheDirection)
{
    // The boundary is 200: any lower category is a debit, and 200 or more is a credit.
    const std::vector<std::pair<int, const char *>> cases = {
        {0, "D"}, {199, "D"}, {200, "C"}, {201, "C"}, {999, "C"}};
    for (const auto &[category, tipo] : cases) {
        SCOPED_TRACE(category);
        const ReadResult r = readAll(Layout::Txt, joinLines({Txt::movement("011226", 1, category)}));
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_EQ(r.lines[0].tipo, tipo);
    }
}

TEST(TxtReader, DocumentFallsBackToPosition195OnlyForSixZeros)
{
    struct Case { std::string at75, at195, expected; };
    // Only the exact text 000000 at position 75 sends the reader to position 195; blanks, or a
    // zero padded with a blank, are kept as written.
    const std::vector<Case> cases = {
        {"000000", "000777", "000777"},
        {"000001", "000777", "000001"},
        {"     0", "000777", "     0"},
        {"00000 ", "000777", "00000 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.at75);
        Record m = Txt::movement("011226", 1, 200);
        m.text(75, 6, c.at75).text(195, 6, c.at195);
        const ReadResult r = readAll(Layout::Txt, joinLines({m}));
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_EQ(r.lines[0].numero_documento.toStdString(), c.expected);
    }
}

TEST(TxtReader, TwoDigitYearIsAlwaysTwoThousandSomething)
{
    // There is no century pivot: 99 gives 2099 and 00 gives 2000.
    const ReadResult r = readAll(Layout::Txt, joinLines({Txt::movement("311299", 1, 1),
                                                         Txt::movement("010100", 1, 1)}));
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].data_lancamento, QDate(2099, 12, 31));
    EXPECT_EQ(r.lines[1].data_lancamento, QDate(2000, 1, 1));
}

TEST(TxtReader, TotalsSumEveryMovementWhateverThePeriod)
{
    // Credits are 100 + 3 = 103 and debits 20 + 4000 = 4020, including 30/11 and 06/12, which fall
    // outside the period. The 5000 D balance gives -5000.
    const QByteArray file = joinLines({Txt::balance(999, 'C'), Txt::balance(5000, 'D'),
                                       Txt::movement("301126", 100, 200),
                                       Txt::movement("011226", 20, 199),
                                       Txt::movement("021226", 3, 200),
                                       Txt::movement("061226", 4000, 1)});
    const ReadResult r = readAll(Layout::Txt, file, {QDate(2026, 12, 1), QDate(2026, 12, 5)});
    EXPECT_EQ(r.totals.saldo_inicial, -5000);
    EXPECT_EQ(r.totals.total_credito, 103);
    EXPECT_EQ(r.totals.total_debito, 4020);
    // Only 01/12 and 02/12 fall inside the period, so two lines come out, the first with value 20.
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].valor, 20);
    // Each staged line carries the totals of the whole file.
    EXPECT_EQ(r.lines[1].total_debito, 4020);
    EXPECT_EQ(r.lines[1].saldo_inicial, -5000);
}

TEST(TxtReader, StructureAndConversionErrors)
{
    const Record m = Txt::movement("011226", 1, 200);
    const Record cnabLine = Cnab::detail("01122026", 1, 'C');
    try {
        readAll(Layout::Txt, joinLines({m, cnabLine}));
        ADD_FAILURE() << "a 240-character line was accepted";
    } catch (const import::StructureError &e) {
        EXPECT_EQ(e.lineNumber(), 2);
    }
    // The extra break leaves an empty last line, which is also rejected.
    EXPECT_THROW(readAll(Layout::Txt, joinLines({m}) + "\n"), import::StructureError);

    Record badCategory = m;
    // The letter O in place of a zero makes the category fail as a number.
    badCategory.text(43, 3, "2O0");
    try {
        readAll(Layout::Txt, joinLines({m, badCategory}));
        ADD_FAILURE() << "a category with a letter was accepted";
    } catch (const import::FieldError &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(
            "Linha 2, campo categoria (posição 43, 3 caracteres): \"2O0\" não é um número."));
    }
    Record badDate = m;
    badDate.text(81, 6, "290223"); // 2023 is not a leap year
    EXPECT_THROW(readAll(Layout::Txt, joinLines({badDate})), import::FieldError);
}

} // namespace
