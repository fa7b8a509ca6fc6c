#pragma once
// TQZOFXReader: reads an OFX bank statement as a list of lines, not as SGML or XML. It
// looks for tag texts inside each line and takes the value that follows on the same line,
// so it reads the SGML form of OFX 1.x (one element per line, no closing tags) and the
// one-element-per-line XML form alike. Transactions are taken in the fixed element order
// banks write them in; banks 21 and 707 get an order-free parse.
//
//     TQZOFXReader reader(owner);
//     reader.setOFXFile(path);
//     if (reader.Process(formatMask, memoEndPosition))       // throws import::ReadError
//         for (int i = 0; i < reader.Count(); ++i) use(reader.Get(i));
#include <QDate>
#include <QObject>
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
};

class TQZOFXReader : public QObject {
public:
    explicit TQZOFXReader(QObject *owner = nullptr);
    ~TQZOFXReader() override;

    int BankID = 0;          // BANKID, 0 when absent or not a number
    QString AccountID;       // ACCTID, reshaped by the account format mask
    QString AccountType;     // ACCTTYPE
    QString FormatLing;      // encoding named in the file's header
    double InitialBalance = 0; // ledger balance less the sum of the transactions
    double FinalBalance = 0;   // ledger balance of the file

    QString OFXFile() const { return FOFXFile; }
    void setOFXFile(const QString &path) { FOFXFile = path; }

    // Parses OFXFile. `Formato` is the account format mask (first 'C': where the account
    // number begins, first 'D': where its check digit begins; empty = none);
    // `PosFinalMemo` the last position of an unclosed MEMO line plus two (0 = not set).
    // False when the file is missing or has no <OFX> line; a bad date or amount, or a
    // transaction cut short by the end of the file, is an import::ReadError.
    bool Process(const QString &Formato, int PosFinalMemo);
    // The same over the file's bytes (tests and fuzzing).
    bool ProcessBytes(const QByteArray &file, const QString &Formato, int PosFinalMemo);

    const TOFXItem &Get(int iIndex) const;
    int Count() const { return int(FListItems.size()); }

    // 1-based position of the nOcorr-th (possibly overlapping) occurrence; 0 if fewer.
    static int StrPos(const QString &iString, const QString &fString, int nOcorr);
    // When fFormato names a UTF encoding, re-reads the text's Windows-1252 bytes as UTF-8.
    static QString FormataString(const QString &fFormato, const QString &fString);

private:
    bool parse(const char *bytes, qsizetype size, const QString &Formato, int PosFinalMemo);

    QString FOFXFile;
    std::deque<TOFXItem> FListItems; // grows without moving what it holds
};

} // namespace import
