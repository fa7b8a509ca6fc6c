#pragma once
// What the import road's tests share: a host that records what the road says and answers
// the review from a script, statement files written from fields, and the staging tables
// read back as the database holds them.
#include "finance/import_host.h"
#include "finance/statement_import.h"
#include "tests/import/ofx_builder.h"
#include "tests/import/record_builder.h"
#include "tests/support/erp_fixture.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace importtest {

using testsupport::ErpFixture;

struct Said {
    finance::MessageIcon icon;
    QString text;
};

class RecordingHost : public finance::ImportHost {
public:
    std::vector<Said> messages;
    int reviews = 0;
    int closes = 0;
    // What the person does in the review; by default nothing (the window is left).
    std::function<void(finance::StatementImport&)> onReview;
    // Return false from here to cancel.
    std::function<bool(finance::ImportPhase, qint64, qint64)> onProgress;

    void message(finance::MessageIcon icon, const QString& text) override { messages.push_back({icon, text}); }
    void review(finance::StatementImport& import) override
    {
        ++reviews;
        if (onReview)
            onReview(import);
    }
    void closeImport() override { ++closes; }
    bool progress(finance::ImportPhase phase, qint64 done, qint64 total) override
    {
        return onProgress ? onProgress(phase, done, total) : true;
    }

    QStringList texts() const
    {
        QStringList t;
        for (const Said& s : messages)
            t << s.text;
        return t;
    }
};

// One CNAB 240 detail record; the positions of description and document follow the bank.
enum class Cnab { Febraban, Bradesco, Sofisa };

struct Detail {
    int bank = 1;
    int agency = 1234;
    std::string agencyDigit = "5";
    long long account = 12345;
    std::string accountDigit = "6";
    std::string date = "01042026"; // ddmmyyyy
    unsigned long long cents = 1000;
    char direction = 'C';
    std::string description = "DEPOSITO EM DINHEIRO";
    std::string document = "1";
};

// A detail of account 100 with the given day, amount, direction, description and document.
inline Detail detailOf(const char* date, unsigned long long cents, char direction, const char* description,
                       const char* document)
{
    Detail d;
    d.date = date;
    d.cents = cents;
    d.direction = direction;
    d.description = description;
    d.document = document;
    return d;
}

inline testing_ofx::Transaction transaction(const char* type, const char* posted, const char* amount, const char* fitId,
                                            const char* memo)
{
    testing_ofx::Transaction t;
    t.type = type;
    t.posted = posted;
    t.amount = amount;
    t.fitId = fitId;
    t.memo = memo;
    return t;
}

inline testing_records::Record cnabDetail(Cnab layout, const Detail& d)
{
    testing_records::Record r(240);
    r.num(1, 3, std::uint64_t(d.bank)).text(8, 1, "3").text(14, 1, "E").num(53, 5, std::uint64_t(d.agency))
        .text(58, 1, d.agencyDigit).num(59, 12, std::uint64_t(d.account)).text(71, 1, d.accountDigit)
        .text(143, 8, d.date).num(151, 18, d.cents).text(169, 1, std::string(1, d.direction));
    switch (layout) {
    case Cnab::Febraban: r.text(181, 21, d.description).text(202, 39, d.document); break;
    case Cnab::Bradesco: r.text(177, 25, d.description).text(212, 10, d.document); break;
    case Cnab::Sofisa: r.text(177, 25, d.description).text(202, 10, d.document); break;
    }
    return r;
}

// A CNAB 240 file: lot header, the details, lot trailer with the declared totals (by
// default what the details add up to).
inline QByteArray cnabFile(Cnab layout, const std::vector<Detail>& details, unsigned long long balance = 100000,
                           std::optional<unsigned long long> debits = std::nullopt,
                           std::optional<unsigned long long> credits = std::nullopt)
{
    std::vector<testing_records::Record> records{testing_records::Cnab::lotHeader(balance, 'C')};
    unsigned long long readDebits = 0, readCredits = 0;
    for (const Detail& d : details) {
        records.push_back(cnabDetail(layout, d));
        (d.direction == 'D' ? readDebits : readCredits) += d.cents;
    }
    records.push_back(testing_records::Cnab::lotTrailer(debits.value_or(readDebits), credits.value_or(readCredits)));
    return testing_records::joinLines(records, "\r\n");
}

// Writes a file in the test's own folder and returns its path.
class Files {
public:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }

private:
    QTemporaryDir dir_;
};

// The staged lines as the database holds them, one text per row in insertion order:
// banco|agencia|digito_agencia|conta|digito_conta|data|valor|tipo|historico|documento|saldo|debito|credito
QStringList stagedRows(ErpFixture& f);
// The inconsistency rows: tipo|erro|solucao|data|documento|historico
QStringList inconsistencyRows(ErpFixture& f);

// The choice of the import dialog for an account of the fixture.
finance::ImportChoice choiceFor(const QString& file, double account, const QString& bankText, double agency);

} // namespace importtest
