/*
 * Checks TQZOFXReader against OFX text held in memory, built either from a Statement by build() or
 * from raw lines joined by lines(). Most cases make a fresh reader and pass the bytes to
 * processBytes with an account mask and a memo end position. They then inspect the account fields,
 * the two balances and the items reached through Count() and Get(). Two parses are exercised: a
 * fixed-order one that looks for each element on one expected line, and an order-free one used
 * when BANKID is 21 or 707. Bad input must surface as import::ReadError subclasses whose
 * Portuguese messages carry file line numbers.
 */
#include "import/core/ofx_reader.h"
#include "import/core/read_error.h"
#include "tests/import/ofx_builder.h"
#include "tests/import/reader_harness.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using import::TQZOFXReader;
using namespace testing_ofx;

namespace {

// Every string gets CRLF after it, the last one included, so a built file always ends in a line
// break; an empty list gives an empty array.
QByteArray lines(std::initializer_list<const char *> ls)
{
    QByteArray out;
    for (const char *l : ls)
        out += QByteArray(l) + "\r\n";
    return out;
}

TEST(OfxReader, ReadsTheStatementAndItsTransactionsInFileOrder)
{
    Statement s;
    s.transactions = {
        {"DEBIT", "20261201120000[-3:BRT]", "-12.34", "A1", "", "", "", "PAGAMENTO BOLETO 1"},
        {"CREDIT", "20261202", "1000.5", "A2", "", "", "", "PIX RECEBIDO JOSE"},
        {"OTHER", "20261203", "+7", "A3", "", "", "", "ESTORNO DIVERSO"},
    };
    // The same statement goes through both the SGML and the XML form that build() can write, and
    // SCOPED_TRACE labels each failure with its form.
    for (bool xml : {false, true}) {
        SCOPED_TRACE(xml ? "xml" : "sgml");
        s.xml = xml;
        TQZOFXReader r;
        ASSERT_TRUE(r.processBytes(build(s), QString(), 0));
        EXPECT_EQ(r.BankID, 748);
        EXPECT_EQ(r.AccountID, "123456-7");
        EXPECT_EQ(r.AccountType, "CHECKING");
        ASSERT_EQ(r.Count(), 3);
        EXPECT_EQ(r.Get(0).MovType, "DEBIT");
        EXPECT_EQ(r.Get(0).MovDate, QDate(2026, 12, 1));
        EXPECT_DOUBLE_EQ(r.Get(0).Value, -12.34);
        EXPECT_EQ(r.Get(0).ID, "A1");
        EXPECT_EQ(r.Get(0).Desc, "PAGAMENTO BOLETO 1");
        EXPECT_EQ(r.Get(1).MovDate, QDate(2026, 12, 2));
        EXPECT_DOUBLE_EQ(r.Get(1).Value, 1000.5);
        EXPECT_EQ(r.Get(2).MovType, "OTHER");
        EXPECT_DOUBLE_EQ(r.Get(2).Value, 7);
        // BALAMT is read only by the order-free parse; here the ledger stays 0.
        EXPECT_DOUBLE_EQ(r.FinalBalance, 0);
        // The opening balance is the ledger minus the sum of the amounts: 0 - (-12.34 + 1000.5 +
        // 7) = -995.16, spelt here as the same sum.
        EXPECT_DOUBLE_EQ(r.InitialBalance, 12.34 - 1000.5 - 7);
    }
}

TEST(OfxReader, LedgerTagGivesTheFinalBalanceAndTheOpeningOneIsComputedExactly)
{
    // 0.1 + 0.2 style sums must not leave binary fractions in the opening balance.
    const QByteArray file = lines({"<OFX>", "<LEDGER>1.000,30", "<STMTTRN>", "<TRNTYPE>CREDIT",
                                   "<DTPOSTED>20261201", "<TRNAMT>0.1", "<FITID>1", "<MEMO>X",
                                   "<STMTTRN>", "<TRNTYPE>CREDIT", "<DTPOSTED>20261201",
                                   "<TRNAMT>0,2", "<FITID>2", "<MEMO>Y"});
    TQZOFXReader r;
    // LEDGER 1.000,30 mixes a dot and a comma, so the whole read throws FieldError instead of
    // picking one of them as the decimal mark.
    EXPECT_THROW(r.processBytes(file, QString(), 0), import::FieldError); // two separators
    QByteArray fixed = file;
    fixed.replace("1.000,30", "1000.30");
    // With the ledger fixed, the amounts 0.1 and 0,2 each use a single mark, and either mark is
    // accepted.
    ASSERT_TRUE(r.processBytes(fixed, QString(), 0));
    // Exact equality is on purpose here: 1000.30 - (0.1 + 0.2) must come out as exactly 1000.0.
    EXPECT_EQ(r.FinalBalance, 1000.30);
    EXPECT_EQ(r.InitialBalance, 1000.0);
}

TEST(OfxReader, FitIdHyphensAreBlankedOnlyInTheClosedForm)
{
    // A closed tag whose value starts with a hyphen gets its hyphens blanked and the surrounding
    // blanks trimmed, so -12-34 gives 12 34. A closed 12-34 and both unclosed forms keep the
    // hyphens.
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"<FITID>-12-34</FITID>", "12 34"},
        {"<FITID>  -12-34  </FITID>", "12 34"},
        {"<FITID>12-34</FITID>", "12-34"},
        {"<FITID>-12-34", "-12-34"},
        {"   <FITID>-12-34   ", "-12-34"},
    };
    for (const auto &[line, id] : cases) {
        SCOPED_TRACE(line);
        TQZOFXReader r;
        // One transaction laid out in the fixed order, with the case's FITID line in its place
        // just before MEMO.
        ASSERT_TRUE(r.processBytes(lines({"<OFX>", "<STMTTRN>", "<TRNTYPE>DEBIT", "<DTPOSTED>20261201",
                                          "<TRNAMT>-1", line, "<MEMO>M"}),
                                   QString(), 0));
        ASSERT_EQ(r.Count(), 1);
        EXPECT_EQ(r.Get(0).ID, id);
    }
}

TEST(OfxReader, DocumentIsCheckNumReplacedByRefNum)
{
    Statement s;
    // Row 1 has only 000123 and keeps it, row 2 adds REF9 and takes that instead, row 3 has REF8
    // and a NAME, and row 4 has neither, leaving the document empty.
    s.transactions = {{"CHECK", "20261201", "-5", "1", "000123", "", "", "M1"},
                      {"CHECK", "20261201", "-5", "2", "000123", "REF9", "", "M2"},
                      {"DEBIT", "20261201", "-5", "3", "", "REF8", "FULANO", "M3"},
                      {"DEBIT", "20261201", "-5", "4", "", "", "", "M4"}};
    TQZOFXReader r;
    ASSERT_TRUE(r.processBytes(build(s), QString(), 0));
    ASSERT_EQ(r.Count(), 4);
    EXPECT_EQ(r.Get(0).Document, "000123");
    EXPECT_EQ(r.Get(1).Document, "REF9");
    EXPECT_EQ(r.Get(2).Document, "REF8");
    EXPECT_EQ(r.Get(2).Desc, "M3"); // NAME is stepped over
    EXPECT_EQ(r.Get(3).Document, "");
}

// The fixed-order parse looks at exactly one line per element: what is out of place is lost.
TEST(OfxReader, ElementsOutOfPlaceAreLost)
{
    // Each case yields one item; a value of 0 or an invalid date marks a field that the parse
    // never filled.
    struct Case {
        const char *name;
        QByteArray file;
        QString type, id, desc;
        double value;
        bool hasDate;
    };
    // In the first case, TRNAMT sits on the line where DTPOSTED is expected, so both date and
    // amount are lost while FITID and MEMO still line up. In the last case, with no MEMO, the
    // second <STMTTRN> line fills the memo slot, so only one item comes out.
    const std::vector<Case> cases = {
        {"amount before date",
         lines({"<OFX>", "<STMTTRN>", "<TRNTYPE>DEBIT", "<TRNAMT>-3", "<DTPOSTED>20261201",
                "<FITID>F", "<MEMO>M"}),
         "DEBIT", "F", "M", 0, false},
        {"DTUSER is skipped",
         lines({"<OFX>", "<STMTTRN>", "<TRNTYPE>DEBIT", "<DTPOSTED>20261201", "<DTUSER>20261130",
                "<TRNAMT>-3", "<FITID>F", "<MEMO>M"}),
         "DEBIT", "F", "M", -3, true},
        {"memo before fitid",
         lines({"<OFX>", "<STMTTRN>", "<TRNTYPE>DEBIT", "<DTPOSTED>20261201", "<TRNAMT>-3",
                "<MEMO>M", "<FITID>F", "</STMTTRN>"}),
         "DEBIT", "", "", -3, true},
        {"no memo nor closing tag: the next transaction's first line is taken",
         lines({"<OFX>", "<STMTTRN>", "<TRNTYPE>CREDIT", "<DTPOSTED>20261201", "<TRNAMT>3",
                "<FITID>F", "<STMTTRN>", "<TRNTYPE>DEBIT", "<DTPOSTED>20261202", "<TRNAMT>-1",
                "<FITID>G", "<MEMO>lost"}),
         "CREDIT", "F", "", 3, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQZOFXReader r;
        ASSERT_TRUE(r.processBytes(c.file, QString(), 0));
        ASSERT_EQ(r.Count(), 1);
        EXPECT_EQ(r.Get(0).MovType, c.type);
        EXPECT_EQ(r.Get(0).ID, c.id);
        EXPECT_EQ(r.Get(0).Desc, c.desc);
        EXPECT_DOUBLE_EQ(r.Get(0).Value, c.value);
        EXPECT_EQ(r.Get(0).MovDate.isValid(), c.hasDate);
    }
}

TEST(OfxReader, AccountMaskReshapesTheAccount)
{
    struct Case {
        const char *line, *mask, *account;
    };
    // With a closed tag and a D in the mask, each X drops a leading character, the Cs form the
    // account and the D goes after a hyphen: 4321777770 under XXXXCCCCCD gives 77777-0. Without a
    // D, a closed value stays whole while an unclosed one still loses the Xs. An empty mask keeps
    // the text, trailing blanks included, and the tag also matches in lower case.
    const std::vector<Case> cases = {
        {"<ACCTID>1234567</ACCTID>", "XXCCCCD", "3456-7"},
        {"<ACCTID>1234567", "XXCCCCD", "567-"}, // the skip comes first, then the split
        {"<ACCTID>4321777770</ACCTID>", "XXXXCCCCCD", "77777-0"},
        {"<ACCTID>1234567</ACCTID>", "XXCCCCC", "1234567"},
        {"<ACCTID>1234567", "XXCCCCC", "34567"},
        {"  <ACCTID>0001/12345  ", "", "0001/12345  "},
        {"<acctid>123456-7</acctid>", "", "123456-7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        TQZOFXReader r;
        ASSERT_TRUE(r.processBytes(lines({"<OFX>", c.line}), QString::fromLatin1(c.mask), 0));
        EXPECT_EQ(r.AccountID, c.account);
    }
}

TEST(OfxReader, MemoEndPositionCutsAnUnclosedMemoLine)
{
    // The end is a 1-based line position: text after the tag is kept up to position end - 2, so 20
    // keeps up to 18 wherever the tag starts. 0 turns the cut off, a shorter line is kept whole,
    // and an end before the text (3) leaves it empty.
    const std::vector<std::tuple<const char *, int, const char *>> cases = {
        {"<MEMO>PIX RECEBIDO||000123", 20, "PIX RECEBIDO"},   // positions 7 to 18
        {"  <MEMO>PIX RECEBIDO||000123", 20, "PIX RECEBI"},  // the tag starts later
        {"<MEMO>PIX RECEBIDO</MEMO>||x", 20, "PIX RECEBIDO"}, // closed: the tags decide
        {"<MEMO>PIX", 20, "PIX"},
        {"<MEMO>PIX RECEBIDO||000123", 0, "PIX RECEBIDO||000123"},
        {"<MEMO>PIX", 3, ""},
    };
    for (const auto &[memo, end, desc] : cases) {
        SCOPED_TRACE(memo);
        TQZOFXReader r;
        ASSERT_TRUE(r.processBytes(lines({"<OFX>", "<STMTTRN>", "<TRNTYPE>DEBIT", "<DTPOSTED>20261201",
                                          "<TRNAMT>-1", "<FITID>1", memo}),
                                   QString(), end));
        ASSERT_EQ(r.Count(), 1);
        EXPECT_EQ(r.Get(0).Desc, desc);
    }
}

TEST(OfxReader, OrderFreeParseForBanks21And707)
{
    // UTF-8 bytes of "JOÃO" in a file read as Windows-1252: only these banks decode them.
    const QByteArray file = lines({"ENCODING:UTF-8", "<OFX>", "<BANKID>707", "<STMTTRN>",
                                   "<MEMO>PIX JO\xC3\x83O</MEMO>", "<FITID>-9-9</FITID>",
                                   "<NAME>X", "skipped with NAME", "<TRNAMT>-2.50",
                                   "<DTUSER>1", "skipped with DTUSER", "<DTPOSTED>20261204",
                                   "<TRNTYPE>PAYMENT", "</STMTTRN>", "<LEDGERBAL>",
                                   "<BALAMT>100.00", "<DTASOF>20261205", "passed over",
                                   "</LEDGERBAL>"});
    for (const char *bank : {"707", "21"}) {
        SCOPED_TRACE(bank);
        QByteArray f = file;
        f.replace("<BANKID>707", QByteArray("<BANKID>") + bank);
        TQZOFXReader r;
        ASSERT_TRUE(r.processBytes(f, QString(), 0));
        // FormatLing comes from the ENCODING header line, which sits before <OFX>.
        EXPECT_EQ(r.FormatLing, "UTF-8");
        ASSERT_EQ(r.Count(), 1);
        const import::TOFXItem &t = r.Get(0);
        EXPECT_EQ(t.MovType, "PAYMENT");
        EXPECT_EQ(t.MovDate, QDate(2026, 12, 4));
        EXPECT_DOUBLE_EQ(t.Value, -2.5);
        // The closed FITID follows the same hyphen rule as in the fixed order.
        EXPECT_EQ(t.ID, "9 9");
        EXPECT_EQ(t.Desc, QString::fromUtf8("PIX JOÃO"));
        EXPECT_DOUBLE_EQ(r.FinalBalance, 100);
        // 100 - (-2.50) = 102.5, the same ledger-minus-amounts rule as in the fixed order.
        EXPECT_DOUBLE_EQ(r.InitialBalance, 102.5);
    }
    // Another bank keeps the text as read, and the fixed order finds nothing in place.
    QByteArray other = file;
    // Bank 341 takes the fixed order: the STMTTRN block still yields one item, but its MEMO is out
    // of place and BALAMT is never read.
    other.replace("<BANKID>707", "<BANKID>341");
    TQZOFXReader r;
    ASSERT_TRUE(r.processBytes(other, QString(), 0));
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Get(0).Desc, "");
    EXPECT_DOUBLE_EQ(r.FinalBalance, 0);
}

TEST(OfxReader, OrderFreeParseEndsAfterEightLines)
{
    const QByteArray file = lines({"<OFX>", "<BANKID>21", "<STMTTRN>", "1", "2", "3", "4", "5", "6",
                                   "7", "8", "<STMTTRN>", "<TRNAMT>5", "</STMTTRN>"});
    TQZOFXReader r;
    ASSERT_TRUE(r.processBytes(file, QString(), 0));
    ASSERT_EQ(r.Count(), 2);
    EXPECT_DOUBLE_EQ(r.Get(1).Value, 5);
}

TEST(OfxReader, BadInputIsAClearError)
{
    struct Case {
        const char *name;
        QByteArray file;
        const char *message;
    };
    const QByteArray head = lines({"<OFX>", "<STMTTRN>", "<TRNTYPE>DEBIT"});
    const std::vector<Case> cases = {
        {"impossible date", head + lines({"<DTPOSTED>20261340", "<TRNAMT>1"}),
         "Linha 4, campo DTPOSTED: \"20261340\" não é uma data válida."},
        {"empty date", head + lines({"<DTPOSTED>", "<TRNAMT>1"}),
         "Linha 4, campo DTPOSTED: \"\" não é uma data válida."},
        {"two separators", head + lines({"<DTPOSTED>20261201", "<TRNAMT>1.234,56"}),
         "Linha 5, campo TRNAMT: \"1.234,56\" não é um valor numérico."},
        {"cut short", head + lines({"<DTPOSTED>20261201", "<TRNAMT>1", "<FITID>1"}),
         "Arquivo OFX incompleto: o bloco iniciado na linha 2 termina antes do fim do arquivo."},
        {"cut short after CHECKNUM", head + lines({"<DTPOSTED>20261201", "<TRNAMT>1", "<FITID>1",
                                                   "<CHECKNUM>1"}),
         "Arquivo OFX incompleto: o bloco iniciado na linha 2 termina antes do fim do arquivo."},
        {"order-free cut short", lines({"<OFX>", "<BANKID>21", "<STMTTRN>", "<TRNAMT>1"}),
         "Arquivo OFX incompleto: o bloco iniciado na linha 3 termina antes do fim do arquivo."},
        {"balance cut short", lines({"<OFX>", "<BANKID>707", "<LEDGERBAL>", "<BALAMT>1"}),
         "Arquivo OFX incompleto: o bloco iniciado na linha 3 termina antes do fim do arquivo."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQZOFXReader r;
        try {
            r.processBytes(c.file, QString(), 0);
            ADD_FAILURE() << "accepted";
        } catch (const import::ReadError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        // A read that throws leaves no items behind.
        EXPECT_EQ(r.Count(), 0);
    }
    // A DTASOF passed over at the very end reads nothing, so it is no error.
    TQZOFXReader r;
    EXPECT_TRUE(r.processBytes(lines({"<OFX>", "<BANKID>707", "<LEDGERBAL>", "<BALAMT>1", "<DTASOF>1"}),
                               QString(), 0));
    // Get past the last item throws ReadError rather than returning an empty item.
    EXPECT_THROW(r.Get(0), import::ReadError);
}

TEST(OfxReader, LinesBeforeTheOfxLineAreIgnoredButTheEncoding)
{
    TQZOFXReader r;
    // With no <OFX> line, processBytes returns false and no field is read, but ENCODING still sets
    // FormatLing.
    EXPECT_FALSE(r.processBytes(lines({"ENCODING:USASCII", "<BANKID>1"}), QString(), 0));
    EXPECT_EQ(r.BankID, 0);
    EXPECT_EQ(r.FormatLing, "USASCII");
    // The <OFX> marker also matches in lower case; the BANKID before it is ignored.
    EXPECT_TRUE(r.processBytes(lines({"<BANKID>1", "ENCODING:UTF-8", "<ofx>", "<BANKID>x7"}),
                               QString(), 0));
    EXPECT_EQ(r.BankID, 0); // not a number
    EXPECT_EQ(r.FormatLing, "UTF-8");
}

TEST(OfxReader, FileEncodingByByteOrderMarkElseWindows1252)
{
    // With no byte order mark, the bytes are read as Windows-1252, as the expected JOSÉ shows.
    const QByteArray body = "\r\n<OFX>\r\n<ACCTTYPE>JOS\xC9\r\n";
    TQZOFXReader r;
    ASSERT_TRUE(r.processBytes(body, QString(), 0));
    EXPECT_EQ(r.AccountType, QString::fromUtf8("JOSÉ"));
    // The UTF-8 byte order mark switches the reading to UTF-8.
    ASSERT_TRUE(r.processBytes("\xEF\xBB\xBF" + QString::fromUtf8("<OFX>\n<ACCTTYPE>JOSÉ\n").toUtf8(),
                               QString(), 0));
    EXPECT_EQ(r.AccountType, QString::fromUtf8("JOSÉ"));
    const QString text = QString::fromUtf8("<OFX>\n<ACCTTYPE>JOSÉ\n");
    // FF FE announces UTF-16 little endian, and the text follows as the QString's own UTF-16
    // units.
    QByteArray utf16 = "\xFF\xFE";
    utf16 += QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    ASSERT_TRUE(r.processBytes(utf16, QString(), 0));
    EXPECT_EQ(r.AccountType, QString::fromUtf8("JOSÉ"));
}

TEST(OfxReader, ProcessReadsTheNamedFile)
{
    TQZOFXReader r;
    // With no file set, or with a path that cannot be opened, Process returns false and stores
    // nothing.
    EXPECT_FALSE(r.Process(QString(), 0));
    r.setOFXFile(QStringLiteral("/nonexistent/extrato.ofx"));
    EXPECT_FALSE(r.Process(QString(), 0));
    EXPECT_EQ(r.Count(), 0);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("e.ofx"));
    Statement s;
    // One default Transaction is enough for build() to produce a file with one readable item.
    s.transactions = {Transaction{}};
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(build(s));
    f.close();
    r.setOFXFile(path);
    ASSERT_TRUE(r.Process(QString(), 0));
    EXPECT_EQ(r.Count(), 1);
}

TEST(OfxReader, StrPosAndFormataString)
{
    // The third argument picks the n-th occurrence, 1-based and counting overlaps: aa starts at 1,
    // 2 and 3 in aaaa, so there is no fourth and the result is 0.
    EXPECT_EQ(TQZOFXReader::StrPos("aa", "aaaa", 1), 1);
    EXPECT_EQ(TQZOFXReader::StrPos("aa", "aaaa", 3), 3); // occurrences overlap
    EXPECT_EQ(TQZOFXReader::StrPos("aa", "aaaa", 4), 0);
    // In 1-2-3 the second hyphen is at 1-based position 4.
    EXPECT_EQ(TQZOFXReader::StrPos("-", "1-2-3", 2), 4);
    EXPECT_EQ(TQZOFXReader::StrPos("x", "1-2-3", 1), 0);

    const QString mojibake = QString::fromUtf8("JOÃƒO"); // UTF-8 bytes of Ã seen as 1252
    // The repair applies when the encoding name is UTF-8 in any letter case; any other name
    // returns the text unchanged.
    EXPECT_EQ(TQZOFXReader::FormataString("utf-8", mojibake), QString::fromUtf8("JOÃO"));
    EXPECT_EQ(TQZOFXReader::FormataString("USASCII", mojibake), mojibake);
}

} // namespace
