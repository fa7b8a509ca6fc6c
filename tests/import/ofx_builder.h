/*
 * Produces OFX statement bytes for the reader tests from a Statement holding the account settings
 * and a list of Transaction values. build writes the header for the chosen form, a fixed signon
 * and status block, the account, each transaction in list order and then the ledger balance.
 * element writes one leaf element.
 */
#pragma once
// Writes well-formed OFX statements, one element per line in the standard order, in the
// SGML form of OFX 1.x or the XML form of OFX 2.x.
#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

namespace testing_ofx {

// The defaults make a valid debit, so callers set only the fields they vary.
struct Transaction {
    std::string type = "DEBIT";
    std::string posted = "20261201120000";
    std::string amount = "-10.00";
    std::string fitId = "1";
    std::string checkNum; // left out when empty
    std::string refNum;   // left out when empty
    std::string name;     // left out when empty
    std::string memo = "TARIFA BANCARIA";
};

struct Statement {
    bool xml = false;
    std::string bankId = "748";
    std::string acctId = "123456-7";
    std::string ledger = "1500.00";
    std::vector<Transaction> transactions;
};

// In XML form every leaf gets its closing tag; in SGML form a leaf is left unclosed.
inline std::string element(bool xml, const std::string &tag, const std::string &value)
{
    return "<" + tag + ">" + value + (xml ? "</" + tag + ">" : "") + "\n";
}

// Aggregate tags are written closed in both forms. Only the header and the leaf closing tags
// differ. The dates outside the transactions are fixed.
inline QByteArray build(const Statement &s)
{
    std::string o;
    auto el = [&](const std::string &tag, const std::string &value) { o += element(s.xml, tag, value); };
    if (s.xml) {
        o += "<?xml version=\"1.0\" encoding=\"US-ASCII\" standalone=\"no\"?>\n"
             "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" "
             "NEWFILEUID=\"NONE\"?>\n";
    } else {
        o += "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\n"
             "CHARSET:1252\nCOMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n";
    }
    o += "<OFX>\n<SIGNONMSGSRSV1>\n<SONRS>\n<STATUS>\n";
    el("CODE", "0");
    el("SEVERITY", "INFO");
    o += "</STATUS>\n";
    el("DTSERVER", "20261205120000");
    el("LANGUAGE", "POR");
    o += "</SONRS>\n</SIGNONMSGSRSV1>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n";
    el("TRNUID", "1");
    o += "<STATUS>\n";
    el("CODE", "0");
    el("SEVERITY", "INFO");
    o += "</STATUS>\n<STMTRS>\n";
    el("CURDEF", "BRL");
    o += "<BANKACCTFROM>\n";
    el("BANKID", s.bankId);
    el("ACCTID", s.acctId);
    el("ACCTTYPE", "CHECKING");
    o += "</BANKACCTFROM>\n<BANKTRANLIST>\n";
    el("DTSTART", "20261201120000");
    el("DTEND", "20261205120000");
    for (const Transaction &t : s.transactions) {
        o += "<STMTTRN>\n";
        el("TRNTYPE", t.type);
        el("DTPOSTED", t.posted);
        el("TRNAMT", t.amount);
        el("FITID", t.fitId);
        // CHECKNUM, REFNUM and NAME go between FITID and MEMO, in that order, and only when set.
        if (!t.checkNum.empty())
            el("CHECKNUM", t.checkNum);
        if (!t.refNum.empty())
            el("REFNUM", t.refNum);
        if (!t.name.empty())
            el("NAME", t.name);
        el("MEMO", t.memo);
        o += "</STMTTRN>\n";
    }
    o += "</BANKTRANLIST>\n<LEDGERBAL>\n";
    el("BALAMT", s.ledger);
    el("DTASOF", "20261205120000");
    o += "</LEDGERBAL>\n</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n";
    return QByteArray::fromStdString(o);
}

} // namespace testing_ofx
