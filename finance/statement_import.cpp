/*
 * Drives one statement import: it picks the reader by layout and bank text, reads the file, stages
 * its lines, validates the staged rows and hands itself to the host for review. The fixed-width
 * layouts share importFixedWidth. It opens a transaction, reads the lot totals, clears the staging
 * tables and fills them through a StagingWriter, then validateAndReview writes the inconsistencies
 * and calls host_.review. progress can throw Cancelled from inside the reader's callbacks.
 * Cancelled and any unexpected failure undo the staging before leaving, while RoadStopped, whose
 * message has already been shown, passes through unchanged. kept_ holds the rows of the last
 * validation for the commit, and DesfazTransacao drops them along with the rollback.
 */
#include "finance/statement_import.h"

#include "db/connection.h"
#include "db/database.h"
#include "db/error.h"
#include "db/field.h"
#include "db/query.h"
#include "finance/control_totals.h"
#include "finance/routines.h"
#include "finance/session.h"
#include "import/core/read_error.h"
#include "import/core/statement_reader.h"
#include "import/staging/review_sql.h"

namespace finance {

namespace {

import::Period periodOf(const ImportChoice& choice)
{
    import::Period period;
    // Without "only period", the period stays as default-constructed, so the dialog's start and
    // end dates are ignored.
    if (choice.onlyPeriod) {
        period.start = choice.start;
        period.end = choice.end;
    }
    return period;
}

} // namespace

StatementImport::StatementImport(ImportHost& host) : host_(host) {}

StatementImport::~StatementImport() = default;

void StatementImport::run(ImportLayout layout)
{
    const QString& bank = choice_.bankText;
    switch (layout) {
    case ImportLayout::Febraban:
        // The bank text is compared exactly: "237" goes to Bradesco, "637" goes to Sofisa, and
        // anything else, " 237" included, goes to the generic Febraban reader.
        if (bank == QStringLiteral("237"))
            ImportaBradesco(choice_.fileName);
        else if (bank == QStringLiteral("637"))
            ImportaSofisa(choice_.fileName);
        else
            ImportaPadraoFebraban(choice_.fileName, bank);
        break;
    case ImportLayout::Ofx:
        ImportaOFX(choice_.fileName, bank);
        break;
    case ImportLayout::Txt:
        ImportaTXT(choice_.fileName, bank);
        break;
    }
}

void StatementImport::ImportaPadraoFebraban(const QString& fileName, const QString& bankText)
{
    importFixedWidth(int(import::Layout::Febraban), StagingVariant::Febraban, fileName, bankText);
}

void StatementImport::ImportaBradesco(const QString& fileName)
{
    importFixedWidth(int(import::Layout::Bradesco), StagingVariant::Bradesco, fileName, QStringLiteral("237"));
}

void StatementImport::ImportaSofisa(const QString& fileName)
{
    importFixedWidth(int(import::Layout::Sofisa), StagingVariant::Sofisa, fileName, QStringLiteral("637"));
}

void StatementImport::ImportaTXT(const QString& fileName, const QString& bankText)
{
    importFixedWidth(int(import::Layout::Txt), StagingVariant::Txt, fileName, bankText);
}

void StatementImport::prepareTransaction()
{
    // Any transaction left open is rolled back before a new one starts, so the import never
    // carries earlier uncommitted work.
    db::Database& d = session();
    if (d.InTransaction())
        d.Rollback();
    d.StartTransaction();
}

void StatementImport::DesfazTransacao()
{
    db::Database& d = session();
    if (d.InTransaction())
        d.Rollback();
    forgetKeptRows(); // the commit they were kept for will not come
}

void StatementImport::progress(ImportPhase phase, qint64 done, qint64 total)
{
    // A host that answers false cancels the import. The throw unwinds out of the reader's
    // callbacks to the Cancelled handler in importFixedWidth.
    if (!host_.progress(phase, done, total))
        throw Cancelled();
}

void StatementImport::takeFile(const QString& fileName)
{
    // The previous file is destroyed before the new one is read, so two are never held at once.
    file_.reset();
    // While the file is being taken in, progress is reported as 0 of 0, which still gives the
    // person a chance to cancel.
    file_ = ImportedFile::take(fileName, [this](qint64) { progress(ImportPhase::Reading, 0, 0); });
}

void StatementImport::undoStaging(StagingVariant variant) noexcept
{
    // This runs inside catch handlers under noexcept: a throw escaping here would terminate the
    // program, so every failure is swallowed and the original exception keeps going.
    try {
        DesfazTransacao();
        // Blocks that commit have kept their lines: take them out too.
        StagingWriter(variant).clear();
        ExcluiClausulaIn(kConciliatedDaysKey);
    } catch (...) {
        // The failure being reported matters more than this one.
    }
}

void StatementImport::importFixedWidth(int readerLayout, StagingVariant variant, const QString& fileName,
                                       const QString& bankText)
{
    // The transaction opens before anything is staged. lots_ is emptied so hasControlTotals
    // describes only this file, even when reading fails early.
    prepareTransaction();
    lots_.clear();
    const import::Period period = periodOf(choice_);
    try {
        takeFile(fileName);
        const qint64 lines = file_->lineCount();
        auto reader = import::StatementReader::open(import::Layout(readerLayout), file_->device(), period);

        ImportPhase phase = ImportPhase::Reading;
        // The observer captures phase by reference, so the same callback reports Reading during
        // readTotals and Staging once phase changes below.
        reader->setLineObserver([&](qint64 line) { progress(phase, line, lines); });
        progress(phase, 0, lines);
        try {
            reader->readTotals();
        } catch (const import::StructureError&) {
            host_.message(MessageIcon::Error, QString::fromUtf8(import::structureErrorText()));
            DesfazTransacao();
            throw RoadStopped();
        }
        lots_ = reader->lotTotals();

        StagingWriter writer(variant);
        // The tables are emptied before inserting, so lines of an earlier import of this variant
        // are not validated with this file's.
        writer.clear();
        phase = ImportPhase::Staging;
        progress(phase, 0, lines);
        qint64 staged = 0;
        reader->readRecords([&](const import::StagedLine& line) {
            writer.insert(line);
            ++staged;
        });
        reader.reset();

        // With no staged line, the message is shown and RoadStopped is rethrown as it is by its
        // handler below, without undoStaging.
        if (staged == 0) {
            host_.message(MessageIcon::Information, QStringLiteral("Não existe dados para o período selecionado.! "));
            throw RoadStopped();
        }
        validateAndReview(variant, readerRules(variant, bankText), staged);
    } catch (const Cancelled&) {
        // A cancel becomes RoadStopped after the undo, so callers treat it like any other stop
        // whose message has already been shown.
        undoStaging(variant);
        throw RoadStopped();
    } catch (const RoadStopped&) {
        throw;
    } catch (...) {
        // A field that does not convert, a file that cannot be read, a database error:
        // nothing of the file stays staged.
        undoStaging(variant);
        throw;
    }
}

void StatementImport::validateAndReview(StagingVariant variant, const ValidationRules& rules, qint64 staged)
{
    // Days recorded by an earlier import of this session are not this file's.
    ExcluiClausulaIn(kConciliatedDaysKey);
    progress(ImportPhase::Validating, 0, staged);
    const ValidationPass pass = checkRows(rules, [&](qint64 rows) {
        // The count is clamped to staged so the bar never passes its end: 120 rows against 100
        // staged lines show 100 of 100.
        progress(ImportPhase::Validating, std::min(rows, staged), staged);
    });
    // The row checks come first, then the 'S' rows of the control totals, then the last-date
    // check; the review opens only after all three.
    checkControlTotals();
    checkLastDate(pass, rules);
    Q_UNUSED(variant);
    host_.review(*this);
}

int StatementImport::inconsistencyCount() const
{
    db::Query q;
    // Counts every row of the inconsistency table, whatever its kind.
    q.SQL() << QStringLiteral("SELECT COUNT(1) QTDE FROM TAVRO_FIN.TEMP_ERRO_EXTRATO_BANCARIO");
    q.Open();
    return int(q.Fields(0)->AsInteger());
}

void StatementImport::revalidate(const QString& bankLabel)
{
    {
        // This query lives in its own scope, so it is gone before validation starts.
        db::Query clear;
        clear.SQL() = import::staging::clearInconsistencies();
        clear.ExecSQL();
    }
    ExcluiClausulaIn(kConciliatedDaysKey);
    // revalidate always applies the Txt variant's rules, with the bank given by its label.
    const ValidationRules rules = readerRules(StagingVariant::Txt, bankLabel);
    const ValidationPass pass = checkRows(rules);
    // A conciliated day rolls back, which also drops the kept rows, then warns with the joined
    // days and stops.
    if (const std::optional<QString> days = VerificaDiasConciliados()) {
        DesfazTransacao();
        host_.message(MessageIcon::Warning,
                      QStringLiteral("Processo Cancelado!\r ATENÇÃO: este arquivo contem lançamentos do(s) dia(s) ")
                          + *days
                          + QStringLiteral(" conciliado(s). É Necessário Desfazer a Conciliação Manualmente. Por favor verifique!"));
        throw RoadStopped();
    }
    checkControlTotals();
    checkLastDate(pass, rules);
}

ValidationPass StatementImport::checkRows(const ValidationRules& rules, const std::function<void(qint64)>& onRow)
{
    ValidationPass pass = checkStagedRows(choice_.account, rules, onRow);
    // kept_ is replaced on every pass, so the commit uses only the rows of the latest validation.
    kept_ = pass.kept; // for the commit
    return pass;
}

void StatementImport::forgetKeptRows() noexcept
{
    // Both this object's handle and the connection's kept rows are dropped; a session with no
    // connection handle has nothing to forget.
    kept_.reset();
    if (db::Connection* connection = session().Handle())
        connection->ForgetKept();
}

void StatementImport::checkControlTotals() const
{
    // Each lot inconsistency is written on its own through GravaInconsistencia.
    for (const Inconsistency& i : controlTotalInconsistencies(lots_))
        GravaInconsistencia(i);
}

} // namespace finance
