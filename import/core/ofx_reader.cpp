/*
 * Turns an OFX statement into TQZOFXReader's header fields and a list of TOFXItem. parse() resets
 * the reader, picks whole-text decoding when a byte-order mark is present and per-line
 * Windows-1252 decoding otherwise, and hands a LineList to a Parser. Parser::run() visits each
 * line, reading header elements wherever they appear. It passes <STMTTRN> and balance blocks to
 * readers that pull further lines through nextLine(), advancing the shared index i_, so run()
 * resumes after the last line a block consumed. Amounts are also kept in exact cents where
 * possible, so the initial balance can avoid rounding.
 */
#include "import/core/ofx_reader.h"

#include "import/core/ofx_lines.h"
#include "import/core/read_error.h"
#include "import/core/windows1252.h"

#include <QFile>
#include <QStringDecoder>

namespace import {
namespace {

using namespace ofx;

// An element's opening and closing tag texts. has() looks only for the opening one, while value()
// uses both.
struct Tag {
    QLatin1StringView open, close;
};
constexpr Tag kBankId{QLatin1StringView("<BANKID>"), QLatin1StringView("</BANKID>")};
constexpr Tag kAcctId{QLatin1StringView("<ACCTID>"), QLatin1StringView("</ACCTID>")};
constexpr Tag kAcctType{QLatin1StringView("<ACCTTYPE>"), QLatin1StringView("</ACCTTYPE>")};
constexpr Tag kLedger{QLatin1StringView("<LEDGER>"), QLatin1StringView("</LEDGER>")};
constexpr Tag kBalAmt{QLatin1StringView("<BALAMT>"), QLatin1StringView("</BALAMT>")};
constexpr Tag kTrnType{QLatin1StringView("<TRNTYPE>"), QLatin1StringView("</TRNTYPE>")};
constexpr Tag kDtPosted{QLatin1StringView("<DTPOSTED>"), QLatin1StringView("</DTPOSTED>")};
constexpr Tag kTrnAmt{QLatin1StringView("<TRNAMT>"), QLatin1StringView("</TRNAMT>")};
constexpr Tag kFitId{QLatin1StringView("<FITID>"), QLatin1StringView("</FITID>")};
constexpr Tag kCheckNum{QLatin1StringView("<CHECKNUM>"), QLatin1StringView("</CHECKNUM>")};
constexpr Tag kRefNum{QLatin1StringView("<REFNUM>"), QLatin1StringView("</REFNUM>")};
constexpr Tag kMemo{QLatin1StringView("<MEMO>"), QLatin1StringView("</MEMO>")};
constexpr QLatin1StringView kEncoding("ENCODING");
constexpr QLatin1StringView kOfx("<OFX>");
constexpr QLatin1StringView kStmtTrn("<STMTTRN>");
constexpr QLatin1StringView kStmtTrnEnd("</STMTTRN>");
constexpr QLatin1StringView kDtUser("<DTUSER>");
constexpr QLatin1StringView kName("<NAME>");
constexpr QLatin1StringView kPayeeId("<PAYEEID>");
constexpr QLatin1StringView kLedgerBal("<LEDGERBAL>");
constexpr QLatin1StringView kDtAsOf("<DTASOF>");

QStringView value(QStringView line, const Tag &tag) { return tagValue(line, tag.open, tag.close); }
bool has(QStringView line, QLatin1StringView tag) { return hasTag(line, tag); }
bool has(QStringView line, const Tag &tag) { return hasTag(line, tag.open); }

class Parser {
public:
    Parser(TQZOFXReader &reader, std::deque<TOFXItem> &items, const QString &accountMask,
           int memoEnd)
        : reader_(reader), items_(items), accountMask_(accountMask), memoEnd_(memoEnd)
    {
    }

    bool run(LineList &lines);

private:
    // The next line of a transaction or balance block; the file ending first is an error.
    QStringView nextLine()
    {
        // i_ is shared with run(), whose loop continues from here. The error names the block's
        // first line, counted from 1.
        ++i_;
        if (!lines_->reach(i_))
            throw ReadError(QStringLiteral("Arquivo OFX incompleto: o bloco iniciado na linha %1 "
                                           "termina antes do fim do arquivo.")
                                .arg(blockStart_ + 1),
                            blockStart_ + 1);
        return lines_->current();
    }
    // Skips one line unread, so the next nextLine() call, or run()'s own step, lands past it.
    void passOver() { ++i_; }

    void readAccountId(QStringView line);
    void fixedOrderTransaction();
    void orderFreeBlock(QStringView line);

    QDate date(QStringView line);
    double amount(QStringView line, const Tag &tag);
    QString fitId(QStringView line);
    QString memo(QStringView line, bool decodeUtf);
    void subtract(double v);
    QString movType(QStringView line)
    {
        const QStringView v = value(line, kTrnType);
        if (v != lastType_)
            lastType_ = v.toString();
        return lastType_;
    }

    TQZOFXReader &reader_;
    std::deque<TOFXItem> &items_;
    QString lastType_; // TRNTYPE values repeat: equal ones share one buffer
    const QString &accountMask_;
    int memoEnd_;
    LineList *lines_ = nullptr;
    qint64 i_ = 0;
    qint64 blockStart_ = 0;
    // Running sum S of the transactions, subtracted: exact in cents while every amount is.
    Cents sumCents_ = 0;
    // Cleared once an amount has no exact cents or the cents sum overflows, and from then on only
    // sum_ is used.
    bool exact_ = true;
    long double sum_ = 0;
    std::optional<Cents> finalCents_;
    // Cents and exactness of the last amount() call. subtract() or the ledger code must read them
    // before the next amount() call.
    Cents lastCents_ = 0;
    bool lastExact_ = false;
};

bool Parser::run(LineList &lines)
{
    lines_ = &lines;
    bool result = false;
    bool inside = false;
    for (i_ = 0; lines.reach(i_); ++i_) {
        const QStringView line = lines.current();
        const qsizetype enc = findTag(line, kEncoding);
        // Takes the text after "ENCODING" and one more character, so "ENCODING:UTF-8" gives
        // "UTF-8". Any line can set it, before or after <OFX>.
        if (enc >= 0)
            reader_.FormatLing = line.mid(qMin(enc + kEncoding.size() + 1, line.size())).toString();
        // inside is never cleared, so everything from the first <OFX> line on is parsed, and only
        // such a line makes the result true.
        if (has(line, kOfx)) {
            inside = true;
            result = true;
        }
        if (!inside)
            continue;
        if (has(line, kBankId))
            reader_.BankID = toInt(value(line, kBankId)).value_or(0);
        if (has(line, kAcctId))
            readAccountId(line);
        if (has(line, kAcctType))
            reader_.AccountType = value(line, kAcctType).toString();
        // The search text includes '>', so <LEDGERBAL> does not match. For banks other than 21 and
        // 707, this is the only source of FinalBalance.
        if (has(line, kLedger)) {
            reader_.FinalBalance = amount(line, kLedger);
            finalCents_ = lastExact_ ? std::optional<Cents>(lastCents_) : std::nullopt;
        }
        blockStart_ = i_;
        // BankID is checked per line, so the mode follows the last BANKID read. The order-free
        // reader runs on every line and decides for itself whether that line starts a block.
        if (reader_.BankID == 21 || reader_.BankID == 707)
            orderFreeBlock(line);
        else if (has(line, kStmtTrn))
            fixedOrderTransaction();
    }
    // Ledger balance less the transactions.
    if (exact_ && (finalCents_ || reader_.FinalBalance == 0))
        reader_.InitialBalance = toReal(finalCents_.value_or(0) + sumCents_);
    else
        reader_.InitialBalance = double(static_cast<long double>(reader_.FinalBalance) + sum_);
    return result;
}

void Parser::readAccountId(QStringView line)
{
    // With the closing tag on the line, the value between the tags is taken as is.
    const bool closed = has(line, kAcctId.close);
    if (closed)
        reader_.AccountID = value(line, kAcctId).toString();
    const qsizetype tagEnd = findTag(line, kAcctId.open) + kAcctId.open.size(); // 0-based
    if (!accountMask_.isEmpty()) {
        // c is the 1-based position of the first 'C', or 0 when the mask has none.
        const qsizetype c = accountMask_.indexOf(u'C') + 1;
        if (!closed) // skips the first c - 1 characters of the value
            reader_.AccountID = copyChars(line, tagEnd + 1 + c - 1, line.size());
        const qsizetype d = accountMask_.indexOf(u'D') + 1;
        // Splits before the check digit. With c = 1 and d = 5, "12345" becomes "1234" + "-" + "5".
        if (d > 0)
            reader_.AccountID = copyChars(reader_.AccountID, c, d - c) + u'-'
                                + copyChars(reader_.AccountID, d, reader_.AccountID.size());
    } else {
        const qsizetype close = findTag(line, kAcctId.close);
        // Without a mask, the text between the tags is taken untrimmed, or the rest of the line
        // when no closing tag follows.
        reader_.AccountID =
            (close >= tagEnd ? line.mid(tagEnd, close - tagEnd) : line.mid(tagEnd)).toString();
    }
}

QDate Parser::date(QStringView line)
{
    const QStringView v = value(line, kDtPosted);
    // The value's first eight characters are read as YYYYMMDD. A missing or non-numeric part
    // becomes 0 and fails the validity check, and anything after the eight characters is ignored.
    const int y = toInt(v.mid(0, 4)).value_or(0);
    const int m = toInt(v.mid(qMin<qsizetype>(4, v.size()), 2)).value_or(0);
    const int d = toInt(v.mid(qMin<qsizetype>(6, v.size()), 2)).value_or(0);
    const QDate date(y, m, d);
    if (!date.isValid() || y < 1 || y > 9999)
        throw FieldError(i_ + 1, QStringLiteral("DTPOSTED"), v.toString(),
                         QStringLiteral("uma data válida"));
    return date;
}

double Parser::amount(QStringView line, const Tag &tag)
{
    const QStringView v = value(line, tag);
    const auto a = toAmount(v);
    if (!a)
        throw FieldError(i_ + 1, tag.open.mid(1, tag.open.size() - 2).toString(), v.toString(),
                         QStringLiteral("um valor numérico"));
    lastExact_ = a->cents.has_value();
    lastCents_ = a->cents.value_or(0);
    return a->value;
}

// sumCents_ holds minus the sum of the transactions, so run() can add it to the ledger balance. A
// ledger of 100.00 (10000 cents) with -30.00 and +50.00 leaves -2000, for an initial balance of
// 8000 cents.
void Parser::subtract(double v)
{
    // The builtin stores the wrapped result even on overflow, but exact_ is then cleared, so
    // sumCents_ is no longer used.
    if (lastExact_ && !__builtin_sub_overflow(sumCents_, lastCents_, &sumCents_)) {
        sum_ -= v;
        return;
    }
    exact_ = false;
    sum_ -= v;
}

QString Parser::fitId(QStringView line)
{
    // Without the closing tag, the result is the trimmed text after the line's first '>'.
    if (!has(line, kFitId.close))
        return valueAfterTag(line).toString();
    QString id = trimmed(value(line, kFitId)).toString();
    // A leading '-' turns every '-' into a blank before trimming, so "-123-4" becomes "123 4".
    if (id.startsWith(u'-'))
        id = trimmed(id.replace(u'-', u' ')).toString();
    return id;
}

QString Parser::memo(QStringView line, bool decodeUtf)
{
    QString text;
    if (has(line, kMemo.close)) {
        text = value(line, kMemo).toString();
    } else if (memoEnd_ != 0) {
        // The copy runs from here through position memoEnd_ - 2. A tag at offset 0 gives start 7,
        // and memoEnd_ 20 then copies positions 7 to 18.
        const qsizetype start = findTag(line, kMemo.open) + kMemo.open.size() + 1; // 1-based
        text = copyChars(line, start, qsizetype(memoEnd_) - 2 - start + 1);
    } else {
        return valueAfterTag(line).toString();
    }
    return decodeUtf ? TQZOFXReader::FormataString(reader_.FormatLing, text) : text;
}

void Parser::fixedOrderTransaction()
{
    // Added before its lines are read, and parse() clears the list if reading throws.
    TOFXItem &item = items_.emplace_back();
    item.Line = i_ + 1;
    // Required elements are each expected on the line after the previous one, and a line lacking
    // one is consumed with the field left at its default. When an optional element (DTUSER,
    // CHECKNUM, REFNUM, NAME, PAYEEID) is absent, the same line is tested for the next element.
    QStringView line = nextLine();
    if (has(line, kTrnType))
        item.MovType = movType(line);
    line = nextLine();
    if (has(line, kDtPosted))
        item.MovDate = date(line);
    line = nextLine();
    if (has(line, kDtUser))
        line = nextLine();
    if (has(line, kTrnAmt)) {
        item.Value = amount(line, kTrnAmt);
        subtract(item.Value);
    }
    line = nextLine();
    if (has(line, kFitId))
        item.ID = fitId(line);
    line = nextLine();
    if (has(line, kCheckNum)) {
        item.Document = value(line, kCheckNum).toString();
        line = nextLine();
    }
    if (has(line, kRefNum)) {
        item.Document = value(line, kRefNum).toString();
        line = nextLine();
    }
    if (has(line, kName))
        line = nextLine();
    if (has(line, kPayeeId))
        line = nextLine();
    // The line tested for MEMO is the last one consumed, and run() continues after it whether or
    // not it held MEMO.
    if (has(line, kMemo))
        item.Desc = memo(line, false);
}

void Parser::orderFreeBlock(QStringView line)
{
    if (has(line, kStmtTrn)) {
        TOFXItem &item = items_.emplace_back();
        item.Line = i_ + 1;
        // Up to eight lines after <STMTTRN> are examined in any order, and on each line the first
        // matching tag below wins. Lines matching none still count, and </STMTTRN> ends the block
        // early.
        for (int n = 0; n < 8; ++n) {
            const QStringView l = nextLine();
            if (has(l, kTrnType)) {
                item.MovType = movType(l);
            } else if (has(l, kDtPosted)) {
                item.MovDate = date(l);
            } else if (has(l, kDtUser)) {
                // The line after DTUSER is skipped unread and does not count among the eight.
                passOver();
            } else if (has(l, kTrnAmt)) {
                item.Value = amount(l, kTrnAmt);
                subtract(item.Value);
            } else if (has(l, kFitId)) {
                item.ID = fitId(l);
            } else if (has(l, kCheckNum)) {
                item.Document = value(l, kCheckNum).toString();
            } else if (has(l, kRefNum)) {
                item.Document = value(l, kRefNum).toString();
            } else if (has(l, kName) || has(l, kPayeeId)) {
                passOver();
            } else if (has(l, kMemo)) {
                // Only this reader re-reads memos as UTF-8 when the header's encoding names UTF.
                item.Desc = memo(l, true);
            } else if (has(l, kStmtTrnEnd)) {
                break;
            }
        }
    } else if (has(line, kLedgerBal)) {
        // A balance block is read in fixed order: BALAMT on the next line, then DTASOF.
        QStringView l = nextLine();
        if (has(l, kBalAmt)) {
            reader_.FinalBalance = amount(l, kBalAmt);
            finalCents_ = lastExact_ ? std::optional<Cents>(lastCents_) : std::nullopt;
        }
        l = nextLine();
        // With the skip and run()'s own step, the line right after DTASOF is never examined.
        if (has(l, kDtAsOf))
            passOver();
    }
}

} // namespace

bool TQZOFXReader::Process(const QString &accountMask, int memoEnd)
{
    items_.clear();
    if (path_.isEmpty() || !QFile::exists(path_))
        return false;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                            .arg(path_, file.errorString()));
    // Mapped, the file's bytes cost no memory of our own.
    if (file.size() > 0) {
        // The mapping lasts while file is open, and file outlives parse(), as LineList::setBytes
        // requires.
        if (const uchar *map = file.map(0, file.size()))
            return parse(reinterpret_cast<const char *>(map), qsizetype(file.size()),
                         accountMask, memoEnd);
    }
    const QByteArray bytes = file.readAll();
    return parse(bytes.constData(), bytes.size(), accountMask, memoEnd);
}

bool TQZOFXReader::processBytes(const QByteArray &file, const QString &accountMask, int memoEnd)
{
    items_.clear();
    return parse(file.constData(), file.size(), accountMask, memoEnd);
}

bool TQZOFXReader::parse(const char *bytes, qsizetype size, const QString &accountMask,
                         int memoEnd)
{
    // A second Process on the same reader starts from scratch, not from the last file.
    items_.clear();
    BankID = 0;
    AccountID.clear();
    AccountType.clear();
    FormatLing.clear();
    InitialBalance = 0;
    FinalBalance = 0;

    LineList lines;
    const QByteArrayView view(bytes, size);
    std::optional<QStringConverter::Encoding> bom;
    // UTF-8 and both UTF-16 byte-order marks switch to whole-file decoding, and any other file is
    // read as Windows-1252.
    if (view.startsWith("\xEF\xBB\xBF"))
        bom = QStringConverter::Utf8;
    else if (view.startsWith("\xFF\xFE"))
        bom = QStringConverter::Utf16LE;
    else if (view.startsWith("\xFE\xFF"))
        bom = QStringConverter::Utf16BE;
    if (bom) {
        QStringDecoder decoder(*bom, QStringConverter::Flag::Stateless);
        lines.setText(decoder(view)); // the decoder drops the byte-order mark
    } else {
        lines.setBytes(bytes, size);
    }
    // On any exception, the partial items are dropped, while the header fields keep what was read
    // before it.
    try {
        Parser parser(*this, items_, accountMask, memoEnd);
        return parser.run(lines);
    } catch (...) {
        items_.clear();
        throw;
    }
}

const TOFXItem &TQZOFXReader::Get(int index) const
{
    if (index < 0 || index >= Count())
        throw ReadError(QStringLiteral("Índice de transação OFX fora dos limites: %1 (há %2).")
                            .arg(index).arg(Count()));
    return items_[size_t(index)];
}

int TQZOFXReader::StrPos(const QString &needle, const QString &text, int occurrence)
{
    int found = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A view near the end is shorter than needle and never matches. StrPos("aa", "aaaa", 2) is
        // 2, and an occurrence below 1 is never reached and gives 0.
        if (QStringView(text).mid(i, needle.size()) == needle && ++found == occurrence)
            return int(i + 1);
    }
    return 0;
}

QString TQZOFXReader::FormataString(const QString &encoding, const QString &text)
{
    // The encoding name is searched for "UTF" anywhere in it, in any letter case.
    if (findTag(encoding, QLatin1StringView("UTF")) < 0)
        return text;
    return QString::fromUtf8(cp1252::encode(text));
}

} // namespace import
