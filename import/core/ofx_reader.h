#pragma once
// TQZOFXReader: reads an OFX bank statement as a list of lines, not as SGML or XML. It
// looks for tag texts inside each line and takes the value that follows on the same line,
// so it reads the SGML form of OFX 1.x (one element per line, no closing tags) and the
// one-element-per-line XML form alike. Transactions are taken in the fixed element order
// banks write them in; banks 21 and 707 get an order-free parse.
//
//     TQZOFXReader reader;
//     reader.setOFXFile(path);
//     if (reader.Process(accountMask, memoEnd))              // throws import::ReadError
//         for (int i = 0; i < reader.Count(); ++i) use(reader.Get(i));
#include <QDate>
#include <QString>
#include <deque>

namespace import {

struct TOFXItem {
    QString MovType;  // TRNTYPE
    QDate MovDate;    // DTPOSTED; null when the transaction had none where it was looked for
    double Value = 0; // TRNAMT, signed as in the file
    QString ID;       // FITID
    QString Document; // CHECKNUM, or REFNUM when both are present
    QString Desc;     // MEMO
    qint64 Line = 0;  // the file line of its <STMTTRN>, from 1
};

// A plain value: whoever runs an import holds it for as long as the import runs.
class TQZOFXReader {
public:
    int BankID = 0;          // BANKID, 0 when absent or not a number
    QString AccountID;       // ACCTID, reshaped by the account format mask
    QString AccountType;     // ACCTTYPE
    QString FormatLing;      // encoding named in the file's header
    double InitialBalance = 0; // ledger balance less the sum of the transactions
    double FinalBalance = 0;   // ledger balance of the file

    QString OFXFile() const { return path_; }
    void setOFXFile(const QString &path) { path_ = path; }

    // Parses OFXFile. `accountMask` is the account format mask (first 'C': where the
    // account number begins, first 'D': where its check digit begins; empty = none);
    // `memoEnd` the last position of an unclosed MEMO line plus two (0 = not set).
    // False when the file is missing or has no <OFX> line; a bad date or amount, or a
    // transaction cut short by the end of the file, is an import::ReadError.
    bool Process(const QString &accountMask, int memoEnd);
    // The same over the file's bytes (tests and fuzzing).
    bool processBytes(const QByteArray &file, const QString &accountMask, int memoEnd);

    const TOFXItem &Get(int index) const;
    int Count() const { return int(items_.size()); }

    // 1-based position in `text` of the given occurrence of `needle`, overlapping ones
    // counted; 0 if there are fewer.
    static int StrPos(const QString &needle, const QString &text, int occurrence);
    // When `encoding` names a UTF encoding, re-reads the text's Windows-1252 bytes as UTF-8.
    static QString FormataString(const QString &encoding, const QString &text);

private:
    bool parse(const char *bytes, qsizetype size, const QString &accountMask, int memoEnd);

    QString path_;
    std::deque<TOFXItem> items_; // grows without moving what it holds
};

} // namespace import
