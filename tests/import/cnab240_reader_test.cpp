/*
 * Exercises the CNAB 240 statement reader for the Febraban, Bradesco and Sofisa layouts by
 * building fixed-width records with the record builder and reading them through the harness's
 * readAll, which returns the staged lines and the file totals. The parameterized test pins where
 * each layout takes its description and document number. The plain tests cover lot header and
 * trailer totals, the date period, files refused for their structure before any record is yielded,
 * and conversion errors whose message names the line and the field.
 */
#include "import/core/read_error.h"
#include "tests/import/reader_harness.h"
#include "tests/import/record_builder.h"

#include <gtest/gtest.h>

using namespace testing_records;
using import::Layout;

namespace {

// One detail whose description and document area hold distinct marks, so each variant's
// positions show in what it yields. 0xE3 is 'ã' in Windows-1252: not an ASCII letter, so
// it must stay lower case.
Record markedDetail()
{
    // Each range is filled with its own marks so every layout's choice shows in its output:
    // 177–180 "abcd", 181–201 the description, 202–211 and 212–221 two document numbers, 222–240 a
    // tail. Febraban takes 181–201 as historico and 202–240 (39 characters) as numero_documento,
    // Bradesco and Sofisa take 177–201, and then only 212–221 or only 202–211.
    Record r = Cnab::detail("01122026", 12345, 'D');
    r.text(177, 4, "abcd").text(181, 21, "pix recebido jo\xE3o x")
        .text(202, 10, "0000012345").text(212, 10, "0000067890").text(222, 19, "  tail");
    return r;
}

// name gives the instantiation its suffix and is all PrintTo shows; the two strings are the exact
// padded values expected for that layout.
struct VariantCase {
    const char *name;
    Layout layout;
    QString historico;
    QString numero_documento;
};

class Cnab240Variants : public ::testing::TestWithParam<VariantCase> {};

TEST_P(Cnab240Variants, TakesDescriptionAndDocumentFromTheVariantsPositions)
{
    const VariantCase &c = GetParam();
    const ReadResult r = readAll(c.layout, joinLines({markedDetail()}));
    ASSERT_EQ(r.lines.size(), 1u);
    const import::StagedLine &l = r.lines[0];
    EXPECT_EQ(l.historico, c.historico);
    EXPECT_EQ(l.numero_documento, c.numero_documento);
    // The fields shared by the three variants.
    EXPECT_EQ(l.banco, 1u);
    EXPECT_EQ(l.agencia, 1234u);
    EXPECT_EQ(l.digito_agencia, "5");
    EXPECT_EQ(l.conta, 12345u);
    EXPECT_EQ(l.digito_conta, "6");
    EXPECT_EQ(l.data_lancamento, QDate(2026, 12, 1));
    EXPECT_EQ(l.valor, 12345); // 123.45, never negative: the sign is in the indicator
    EXPECT_EQ(l.tipo, "D");
}

// The last argument names each case by its name field, giving test names such as
// Positions/Cnab240Variants.TakesDescriptionAndDocumentFromTheVariantsPositions/Febraban.
INSTANTIATE_TEST_SUITE_P(
    Positions, Cnab240Variants,
    ::testing::Values(
        VariantCase{"Febraban", Layout::Febraban, QString::fromUtf8("PIX RECEBIDO JOãO X  "),
                    QStringLiteral("00000123450000067890  tail             ")},
        VariantCase{"Bradesco", Layout::Bradesco, QString::fromUtf8("ABCDPIX RECEBIDO JOãO X  "),
                    QStringLiteral("0000067890")},
        VariantCase{"Sofisa", Layout::Sofisa, QString::fromUtf8("ABCDPIX RECEBIDO JOãO X  "),
                    QStringLiteral("0000012345")}),
    [](const ::testing::TestParamInfo<VariantCase> &info) { return std::string(info.param.name); });

// Found by argument-dependent lookup, so a failing case is printed by its name rather than as raw
// bytes.
void PrintTo(const VariantCase &c, std::ostream *os) { *os << c.name; }

// Positions 58 and 71 hold the agency and account check digits; blanking them must not fail
// conversion in any layout.
TEST(Cnab240Reader, BlankDigitsAreYieldedAsRead)
{
    Record r = Cnab::detail("01122026", 100, 'C');
    r.text(58, 1, " ").text(71, 1, " ");
    for (Layout layout : {Layout::Febraban, Layout::Bradesco, Layout::Sofisa}) {
        const ReadResult res = readAll(layout, joinLines({r}));
        ASSERT_EQ(res.lines.size(), 1u);
        // The staging insert turns the Febraban blank agency digit into NULL, not the reader.
        EXPECT_EQ(res.lines[0].digito_agencia, " ");
        EXPECT_EQ(res.lines[0].digito_conta, " ");
    }
}

// The second lot's header (55500, 'D') and trailer (300, 400) replace the first lot's values. Even
// the first detail, read before that header, carries them, and the 'D' indicator makes the balance
// -55500.
TEST(Cnab240Reader, LastLotHeaderAndTrailerWinAndGoOnEveryLine)
{
    const QByteArray file = joinLines({Cnab::other('0'), Cnab::lotHeader(1000, 'C'),
                                       Cnab::detail("01122026", 1, 'C'), Cnab::lotTrailer(7, 8),
                                       Cnab::lotHeader(55500, 'D'), Cnab::detail("02122026", 2, 'D'),
                                       Cnab::lotTrailer(300, 400), Cnab::other('9')});
    const ReadResult r = readAll(Layout::Febraban, file);
    EXPECT_EQ(r.totals.saldo_inicial, -55500);
    EXPECT_EQ(r.totals.total_debito, 300);
    EXPECT_EQ(r.totals.total_credito, 400);
    ASSERT_EQ(r.lines.size(), 2u);
    for (const auto &l : r.lines) {
        EXPECT_EQ(l.saldo_inicial, -55500);
        EXPECT_EQ(l.total_debito, 300);
        EXPECT_EQ(l.total_credito, 400);
    }
}

// With only a detail record, the totals and the per-line copies stay at zero and the detail is
// still yielded.
TEST(Cnab240Reader, WithoutLotHeaderOrTrailerTheValuesAreZero)
{
    const ReadResult r = readAll(Layout::Bradesco, joinLines({Cnab::detail("01122026", 5, 'C')}));
    EXPECT_EQ(r.totals.saldo_inicial, 0);
    EXPECT_EQ(r.totals.total_debito, 0);
    EXPECT_EQ(r.totals.total_credito, 0);
    EXPECT_EQ(r.lines.size(), 1u);
}

// The period is inclusive at both ends: 30/11 and 06/12 are dropped, 01/12 and 05/12 kept. The
// dropped record's garbage amount raises no FieldError, and total_credito still comes from the
// trailer.
TEST(Cnab240Reader, PeriodFiltersLinesButNotTotalsAndSkipsConversionOutsideIt)
{
    Record outside = Cnab::detail("30112026", 1, 'C');
    outside.text(151, 18, "not a number here"); // never converted: its date is outside
    const QByteArray file = joinLines({Cnab::lotHeader(10, 'C'), outside,
                                       Cnab::detail("01122026", 2, 'C'),
                                       Cnab::detail("05122026", 3, 'D'),
                                       Cnab::detail("06122026", 4, 'D'), Cnab::lotTrailer(7, 9)});
    const ReadResult r = readAll(Layout::Sofisa, file, {QDate(2026, 12, 1), QDate(2026, 12, 5)});
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].valor, 2);
    EXPECT_EQ(r.lines[1].valor, 3);
    EXPECT_EQ(r.totals.total_credito, 9);
}

// Files that must be refused before a single record is yielded.
struct StructureCase {
    const char *name;
    QByteArray bytes;
    qint64 badLine;
};

std::vector<StructureCase> structureCases()
{
    const Record d = Cnab::detail("01122026", 1, 'C');
    Record shortLine(239), longLine(241);
    return {
        {"empty last line", joinLines({d, d}) + "\n", 3},
        {"empty last line after CR LF", joinLines({d, d}, "\r\n") + "\r\n", 3},
        {"239 characters", joinLines({d, shortLine, d}), 2},
        {"241 characters", joinLines({d, d, longLine}), 3},
        {"lone CR is not a line break", QByteArray::fromStdString(d.str()) + "\r" +
                                            QByteArray::fromStdString(d.str()), 1},
        {"CR left before the end of the file", joinLines({d}, "\n", false) + "\r", 1},
        {"line longer than the read buffer", joinLines({d}) + QByteArray(3 << 20, 'x'), 2},
    };
}

// Each case is read from an in-memory QBuffer. The callback must never run, because the whole file
// is checked before the first record is handed out.
TEST(Cnab240Reader, WrongLineLengthAnywhereRefusesTheFileBeforeYieldingAnything)
{
    for (const StructureCase &c : structureCases()) {
        SCOPED_TRACE(c.name);
        QByteArray data = c.bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        auto reader = import::StatementReader::open(Layout::Febraban, buffer);
        int yielded = 0;
        try {
            reader->readRecords([&](const import::StagedLine &) { ++yielded; });
            ADD_FAILURE() << "accepted";
        } catch (const import::StructureError &e) {
            EXPECT_STREQ(e.what(), "Estrutura do arquivo inválida!");
            EXPECT_EQ(e.lineNumber(), c.badLine);
        }
        EXPECT_EQ(yielded, 0);
    }
}

// An empty file is not a structure error; it yields zero lines.
TEST(Cnab240Reader, LineBreaksLfAndCrLfAndNoFinalBreakAreAllAccepted)
{
    const Record d = Cnab::detail("01122026", 1, 'C');
    EXPECT_EQ(readAll(Layout::Febraban, joinLines({d, d}, "\r\n")).lines.size(), 2u);
    EXPECT_EQ(readAll(Layout::Febraban, joinLines({d, d}, "\n", false)).lines.size(), 2u);
    EXPECT_EQ(readAll(Layout::Febraban, QByteArray()).lines.size(), 0u);
}

// Fields that do not convert: the message names the line and the field.
struct FieldCase {
    const char *name;
    Record record;
    const char *message;
};

TEST(Cnab240Reader, FieldThatDoesNotConvertNamesLineAndField)
{
    auto detailWith = [](int pos, int width, const std::string &text) {
        Record r = Cnab::detail("01122026", 1, 'C');
        r.text(pos, width, text);
        return r;
    };
    const std::vector<FieldCase> cases = {
        {"letter in amount", detailWith(151, 18, "00000000000001234X"),
         "Linha 2, campo valor (posição 151, 18 caracteres): \"00000000000001234X\" não é um número."},
        {"signed amount", detailWith(151, 18, "-00000000000001234"),
         "Linha 2, campo valor (posição 151, 18 caracteres): \"-00000000000001234\" não é um número."},
        {"blank amount", detailWith(151, 18, ""),
         "Linha 2, campo valor (posição 151, 18 caracteres): \"                  \" não é um número."},
        {"31 of November", detailWith(143, 8, "31112026"),
         "Linha 2, campo data_lancamento: \"31/11/2026\" não é uma data válida."},
        {"blank date", detailWith(143, 8, ""),
         "Linha 2, campo data_lancamento: \"  /  /    \" não é uma data válida."},
        {"bank code", detailWith(1, 3, "2A7"),
         "Linha 2, campo banco (posição 1, 3 caracteres): \"2A7\" não é um número."},
        {"agency", detailWith(53, 5, "12.34"),
         "Linha 2, campo agencia (posição 53, 5 caracteres): \"12.34\" não é um número."},
        {"account", detailWith(59, 12, "12345-6"),
         "Linha 2, campo conta (posição 59, 12 caracteres): \"12345-6     \" não é um número."},
        {"lot header balance", Cnab::lotHeader(0, 'C').text(151, 18, "1.234,56"),
         "Linha 2, campo saldo_inicial (posição 151, 18 caracteres): \"1.234,56          \" não é um número."},
        {"lot trailer credits", Cnab::lotTrailer(0, 0).text(195, 18, "x"),
         "Linha 2, campo total_credito (posição 195, 18 caracteres): \"x                 \" não é um número."},
    };
    for (const FieldCase &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readAll(Layout::Febraban, joinLines({Cnab::other('0'), c.record}));
            ADD_FAILURE() << "accepted";
        } catch (const import::FieldError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(e.lineNumber(), 2);
        }
    }
}

// Blanks on either side of the digits are accepted: "           12345  " reads as 12345 and " 1 "
// as bank 1.
TEST(Cnab240Reader, BlanksAroundANumberAreAccepted)
{
    Record r = Cnab::detail("01122026", 0, 'C');
    r.text(151, 18, "           12345  ").text(1, 3, " 1 ");
    const ReadResult res = readAll(Layout::Febraban, joinLines({r}));
    ASSERT_EQ(res.lines.size(), 1u);
    EXPECT_EQ(res.lines[0].valor, 12345);
    EXPECT_EQ(res.lines[0].banco, 1u);
}

// The error must carry the path, so the user sees which file was not found.
TEST(Cnab240Reader, MissingFileIsAClearError)
{
    try {
        import::StatementReader::open(Layout::Febraban, QStringLiteral("/nonexistent/x.ret"));
        ADD_FAILURE() << "opened";
    } catch (const import::ReadError &e) {
        EXPECT_TRUE(e.message().contains("/nonexistent/x.ret"));
    }
}

} // namespace
