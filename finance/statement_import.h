#pragma once
// One import of a bank statement file into the staging tables, its review and its commit:
// the import dialog owns one and hands it to the review window; the command-line import
// drives the same object.
//
//     StatementImport import(host);
//     import.setChoice(choice);             // file, account, bank text, period
//     import.run(ImportLayout::Febraban);    // reads, stages, validates, then host.review()
//     // inside review(): import.revalidate(bank), import.commit(), import.DesfazTransacao()
//
// Messages, the review and the closing of the dialog go through the ImportHost. A road that
// stops after its message throws RoadStopped; other failures (a field that does not
// convert, a database error) propagate after everything staged has been undone.
#include "finance/import_host.h"
#include "finance/imported_file.h"
#include "finance/import_validation.h"
#include "import/core/staged_line.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Query;
}

namespace finance {

enum class ImportLayout { Febraban, Ofx, Txt };

// What the import dialog holds when "&OK" is pressed.
struct ImportChoice {
    QString fileName;    // the file field
    QString bankText;    // the chosen account's bank code as the list window shows it
    double account = 0;  // Sequencial_Conta_Corrente
    double agency = 0;   // sequencial_agencia
    bool onlyPeriod = false; // "Somente período"
    QDate start, end;
};

// A statement written by a commit.
struct CommittedStatement {
    double id = 0;
    QDate date;
    int lines = 0;
};

enum class CommitOutcome { Committed, Refused, Failed };

class StatementImport {
public:
    explicit StatementImport(ImportHost& host);
    ~StatementImport();
    StatementImport(const StatementImport&) = delete;
    StatementImport& operator=(const StatementImport&) = delete;

    void setChoice(const ImportChoice& choice) { choice_ = choice; }
    const ImportChoice& choice() const { return choice_; }

    // Picks the reader by layout and by the bank code text ("237" and "637" exactly) and
    // runs it.
    void run(ImportLayout layout);

    void ImportaPadraoFebraban(const QString& fileName, const QString& bankText);
    void ImportaBradesco(const QString& fileName);
    void ImportaSofisa(const QString& fileName);
    void ImportaTXT(const QString& fileName, const QString& bankText);
    void ImportaOFX(const QString& fileName, const QString& bankText);

    // The bytes the reader read (null before a file was read).
    ImportedFile* importedFile() const { return file_.get(); }
    // Number of rows of the inconsistency table.
    int inconsistencyCount() const;
    // The file declares control totals (a CNAB lot trailer) that the import compared with
    // its lines; OFX and TXT files have none of their own.
    bool hasControlTotals() const { return !lots_.empty(); }

    // The review window's run of the validation after a correction, the bank named by its
    // label. Throws RoadStopped (after rolling back and warning) on a conciliated day.
    void revalidate(const QString& bankLabel);

    // "&Grava": one statement per account and date, one line per staged-lines row, the file
    // stored in every new statement, all in one transaction. Refused (with its warning)
    // when a day is conciliated or already has a statement, or while inconsistencies remain;
    // Failed after "Processo Cancelado!" with everything it wrote undone.
    CommitOutcome commit();
    const std::vector<CommittedStatement>& committed() const { return committed_; }

    // Rolls the session's transaction back, if one is open.
    void DesfazTransacao();

private:
    // The person cancelled a long import.
    struct Cancelled {};

    void importFixedWidth(int readerLayout, StagingVariant variant, const QString& fileName,
                          const QString& bankText);
    void prepareTransaction();
    void takeFile(const QString& fileName);
    // Undoes what the import staged, after a failure or a cancel.
    void undoStaging(StagingVariant variant) noexcept;
    void progress(ImportPhase phase, qint64 done, qint64 total);
    void validateAndReview(StagingVariant variant, const ValidationRules& rules, qint64 staged);
    // checkStagedRows on the chosen account, keeping its rows for the commit.
    ValidationPass checkRows(const ValidationRules& rules, const std::function<void(qint64)>& onRow = {});
    void forgetKeptRows() noexcept;
    // Writes the statements and their lines; returns, with nothing written, a staged date on
    // which the first row's account already holds a statement.
    std::optional<QDate> writeCommit(QString& conciliatedDays);
    void warnStatementExists(const QDate& day);
    void storeImportedFile(db::Query& storeFile, double statementId);
    // The 'S' inconsistencies of the file's lots, written after the rows' checks.
    void checkControlTotals() const;

    ImportHost& host_;
    ImportChoice choice_;
    std::unique_ptr<ImportedFile> file_;
    std::vector<CommittedStatement> committed_;
    std::vector<import::LotTotals> lots_; // the lots of the file read, with trailers
    KeptStagedRows kept_; // the staged-lines rows of the last validation
};

} // namespace finance
