// Our line scanner against an independent OFX parser (libofx's ofxdump) on well-formed
// files: both must find the same transactions with the same amounts, dates, FITIDs and memos.
#include "import/core/ofx_reader.h"
#include "tests/import/ofx_builder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace testing_ofx;

namespace {

// One transaction as ofxdump reports it, in the form the test compares against the reader's items.
struct Seen {
    QDate date;
    QString amount; // two decimals, as ofxdump prints it
    QString fitId;
    QString memo;
};

// Each "ofx_proc_transaction():" line opens a new entry, and lines before the first one are
// ignored. Other fields are matched by prefix and take the text after ": ". A line like "Date
// posted: Tue Dec  1 12:00:00 2026" yields QDate(2026, 12, 1) from the month's index plus one.
std::vector<Seen> ofxdump(const QString &program, const QString &path)
{
    QProcess p;
    p.start(program, {path});
    EXPECT_TRUE(p.waitForFinished(60000));
    static const QRegularExpression datePosted(
        QStringLiteral("^\\s+Date posted: \\w+ (\\w+) +(\\d+) [\\d:]+ (\\d{4})"));
    static const QStringList months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    auto after = [](const QString &line) { return line.mid(line.indexOf(u": ") + 2).trimmed(); };
    std::vector<Seen> out;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(u"ofx_proc_transaction():")) {
            out.emplace_back();
        } else if (out.empty()) {
            continue;
        } else if (const auto m = datePosted.match(line); m.hasMatch()) {
            out.back().date = QDate(m.captured(3).toInt(), int(months.indexOf(m.captured(1))) + 1,
                                    m.captured(2).toInt());
        } else if (line.startsWith(u"    Total money amount: ")) {
            out.back().amount = after(line);
        } else if (line.startsWith(u"    Financial institution's ID for this transaction: ")) {
            out.back().fitId = after(line);
        } else if (line.startsWith(u"    Extra transaction information (memo): ")) {
            out.back().memo = after(line);
        }
    }
    return out;
}

// Deterministic for a given seed. Days stay within 1–28 so every month is valid, and each date
// carries a [-3:BRT] zone suffix. Cents fall in [-5000000, 4999999]; for example -123456 becomes
// "-1234.56" and -50 becomes "-0.50". seed*100000+i keeps FITIDs unique across files.
Statement randomStatement(unsigned seed, int count, bool xml)
{
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const char *types[] = {"CREDIT", "DEBIT", "OTHER", "XFER", "CHECK", "PAYMENT", "FEE"};
    const char *words[] = {"PIX RECEBIDO", "PAGAMENTO BOLETO", "TARIFA BANCARIA", "DEPOSITO",
                           "ESTORNO DIVERSO", "TED ENVIADA", "SAQUE 24H", "Compra cartao"};
    Statement s;
    s.xml = xml;
    for (int i = 0; i < count; ++i) {
        Transaction t;
        t.type = types[pick(7)];
        char buf[64];
        std::snprintf(buf, sizeof buf, "202%d%02d%02d120000[-3:BRT]", pick(10), 1 + pick(12),
                      1 + pick(28));
        t.posted = buf;
        const long cents = long(rng() % 10000000) - 5000000;
        std::snprintf(buf, sizeof buf, "%s%ld.%02ld", cents < 0 ? "-" : "", std::labs(cents) / 100,
                      std::labs(cents) % 100);
        t.amount = buf;
        t.fitId = (pick(3) == 0 ? "2026-12-" : "F") + std::to_string(seed * 100000u + unsigned(i));
        if (pick(4) == 0)
            t.checkNum = std::to_string(1000 + i);
        if (pick(5) == 0)
            t.refNum = "R" + std::to_string(i);
        if (pick(3) == 0)
            t.name = "FAVORECIDO " + std::to_string(i);
        t.memo = std::string(words[pick(8)]) + " " + std::to_string(pick(100000));
        s.transactions.push_back(t);
    }
    return s;
}

// Matches ofxdump's two-decimal amount text.
QString twoDecimals(double v) { return QString::asprintf("%.2f", v); }

// Six files, SGML for odd seeds and XML for even ones, each with 150 random transactions, compared
// entry by entry in file order.
TEST(OfxDifferential, AgreesWithLibofxOnWellFormedFiles)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ofxdump"));
    // A missing tool is a failure, not a skip: scripts/setup-deps.sh installs it.
    ASSERT_FALSE(program.isEmpty()) << "ofxdump (Debian package ofx) is not installed";
    QTemporaryDir dir;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const bool xml = seed % 2 == 0;
        SCOPED_TRACE(testing::Message() << "seed " << seed << (xml ? " xml" : " sgml"));
        const QString path = dir.filePath(QStringLiteral("s%1.ofx").arg(seed));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(build(randomStatement(seed, 150, xml)));
        f.close();

        import::TQZOFXReader ours;
        ours.setOFXFile(path);
        ASSERT_TRUE(ours.Process(QString(), 0));
        const std::vector<Seen> theirs = ofxdump(program, path);
        // The counts must match first; otherwise the indexed comparison below would run past
        // ofxdump's list.
        ASSERT_EQ(size_t(ours.Count()), theirs.size());
        for (int i = 0; i < ours.Count(); ++i) {
            SCOPED_TRACE(i);
            const import::TOFXItem &t = ours.Get(i);
            EXPECT_EQ(t.MovDate, theirs[size_t(i)].date);
            EXPECT_EQ(twoDecimals(t.Value), theirs[size_t(i)].amount);
            EXPECT_EQ(t.ID, theirs[size_t(i)].fitId);
            EXPECT_EQ(t.Desc, theirs[size_t(i)].memo);
        }
    }
}

} // namespace
