// "&Grava": the staged import becomes bank statements, one per account and date, and their
// lines, in one transaction that is undone as a whole when anything fails.
#include "finance/statement_import.h"

#include "db/connection.h"
#include "db/database.h"
#include "db/error.h"
#include "db/field.h"
#include "db/query.h"
#include "finance/routines.h"
#include "finance/session.h"
#include "finance/statement_line_writer.h"
#include "import/staging/review_sql.h"

#include <cmath>
#include <map>

namespace finance {

namespace {

QString dayText(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

double numberOrZero(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

qint64 centsOf(const QVariant& v) { return std::llround(numberOrZero(v) * 100.0); }

// The first row's account, as the commit starts from it.
std::optional<double> firstAccount()
{
    if (const std::optional<StagedRow> row = firstStagedRow())
        return numberOrZero(row->sequencial_conta_corrente);
    return std::nullopt;
}

// The staged amounts by direction, straight from the staging table.
std::map<QString, qint64> stagedAmounts()
{
    db::Query q;
    q.SQL() << QStringLiteral("SELECT tipo, SUM(valor) valor FROM tavro_fin.temp_extrato_bancario GROUP BY tipo");
    q.Open();
    std::map<QString, qint64> amounts;
    for (q.First(); !q.Eof(); q.Next())
        amounts[q.Fields(0)->AsString()] = centsOf(q.Fields(1)->AsVariant());
    return amounts;
}

// VerificaExtratoExistente: the first staged date on which the account already holds a
// statement.
std::optional<QDate> dayWithStatement(double account)
{
    db::Query dates;
    dates.SQL() = import::staging::stagedDates(StagingVariant::Txt);
    dates.Open();
    db::Query existing;
    existing.SQL() = import::staging::existingStatement();
    for (dates.First(); !dates.Eof(); dates.Next()) {
        const QDate day = dates.Fields(0)->AsDateTime().date();
        existing.Close();
        existing.ParamByName(QStringLiteral("sequencial_conta_corrente")).AsFloat(account);
        existing.ParamByName(QStringLiteral("data_movimento")).AsDate(day);
        existing.Open();
        if (!existing.IsEmpty())
            return day;
    }
    return std::nullopt;
}

} // namespace

CommitOutcome StatementImport::commit()
{
    committed_.clear();

    if (const std::optional<QString> days = VerificaDiasConciliados()) {
        host_.message(MessageIcon::Warning,
                      QStringLiteral("Processo Cancelado!\r ATENÇÃO: este arquivo contem lançamentos do(s) dia(s) ")
                          + *days
                          + QStringLiteral(" conciliado(s). É Necessário Desfazer a Conciliação Manualmente. Por favor verifique!"));
        return CommitOutcome::Refused;
    }

    // Refused while inconsistencies remain, after the warning of a statement already held
    // on a staged date by the first row's account (which takes a pass over the rows).
    if (inconsistencyCount() > 0) {
        if (const std::optional<QDate> day = dayWithStatement(firstAccount().value_or(0)))
            warnStatementExists(*day);
        return CommitOutcome::Refused;
    }

    QString conciliatedDays;
    db::Database& d = session();
    // After a correction the session holds no transaction: the commit opens its own, so
    // that it is written whole or not at all.
    const bool ownTransaction = !d.InTransaction();
    if (ownTransaction)
        d.StartTransaction();
    db::Connection& connection = *d.Handle();
    connection.BeginUnit();
    std::optional<QDate> refusal; // a staged date on which the account holds a statement
    try {
        // The lines are written while the staged rows are read: the commit waits its turn
        // as the file's writer before it starts.
        connection.BeginWriting();
        refusal = writeCommit(conciliatedDays);
        if (refusal) {
            // Nothing was written; the session is left as it was found.
            connection.UndoUnit();
            if (ownTransaction)
                d.Rollback();
        } else {
            connection.EndUnit();
            d.Commit();
            forgetKeptRows(); // what was validated is written
        }
    } catch (const std::exception& e) {
        connection.UndoUnit();
        committed_.clear();
        const db::Error* dbError = dynamic_cast<const db::Error*>(&e);
        // Only what the commit wrote is undone: the staged import stays for another try.
        host_.message(MessageIcon::Error, QStringLiteral("Processo Cancelado!\r")
                                              + (dbError ? dbError->message() : QString::fromUtf8(e.what())));
        return CommitOutcome::Failed;
    }
    if (refusal) {
        committed_.clear();
        warnStatementExists(*refusal);
        return CommitOutcome::Refused;
    }

    if (!conciliatedDays.isEmpty())
        host_.message(MessageIcon::Information,
                      QStringLiteral("Arquivo Importado com Sucesso!\r ATENÇÃO: este arquivo continha lançamentos do dia ")
                          + conciliatedDays
                          + QStringLiteral(" e por isso a conciliação deste dia foi aberta, por favor, verifique o mesmo e o concilie novamente!"));
    else
        host_.message(MessageIcon::Information, QStringLiteral("Arquivo Importado com Sucesso! "));
    host_.closeImport();
    return CommitOutcome::Committed;
}

// The file as the import read it, in the new statement: its size in zeros first, then its
// bytes a piece at a time, so that a file of any size is stored in the same memory.
void StatementImport::storeImportedFile(db::Query& storeFile, double statementId)
{
    const qint64 size = file_ ? file_->size() : 0;
    storeFile.ParamByName(QStringLiteral("ARQUIVO_IMPORTADO")).AsZeroBlob(size);
    storeFile.ParamByName(QStringLiteral("ID_EXTRATO_BANCARIO")).AsFloat(statementId);
    storeFile.ExecSQL();
    if (size == 0)
        return;
    QIODevice& bytes = file_->device();
    if (!bytes.seek(0))
        throw db::Error(QStringLiteral("Erro ao reler o arquivo importado: %1").arg(bytes.errorString()));
    session().Handle()->WriteBlob(QStringLiteral("TAVRO_FIN.EXTRATO_BANCARIO"), QStringLiteral("ARQUIVO_IMPORTADO"),
                                  QStringLiteral("ID_EXTRATO_BANCARIO"), statementId, bytes);
}

void StatementImport::warnStatementExists(const QDate& day)
{
    host_.message(MessageIcon::Warning, QStringLiteral("Já existe um Extrato Importado para a data ") + dayText(day)
                                            + QStringLiteral(" nesta mesma Conta Corrente! É necessário excluí-lo\r"
                                                             "para conseguir importa-lo novamete! Por favor, verifique!"));
}

std::optional<QDate> StatementImport::writeCommit(QString& conciliatedDays)
{
    db::Query create;
    create.SQL() = import::staging::createStatement();
    db::Query storeFile;
    storeFile.SQL() = import::staging::storeImportedFile();
    StatementLineWriter lines;

    double currentAccount = 0;
    QDate currentDate(1, 1, 1);
    double statementId = 0;
    std::map<QString, qint64> written; // cents by the direction of the lines' movement kinds
    const ValidationRules rules = readerRules(StagingVariant::Txt, choice_.bankText);
    std::optional<QDate> refusal;
    bool first = true;

    readStagedRows([&](const StagedRow& row) {
        // VerificaExtratoExistente, for the first row's account, before anything is written.
        if (first) {
            first = false;
            refusal = dayWithStatement(numberOrZero(row.sequencial_conta_corrente));
            if (refusal)
                return false;
        }
        // The registers may have changed since the last validation: a row that would now
        // be inconsistent is not written with a guess.
        if (!checkRow(row, choice_.account, rules).empty()) {
            lines.flush(); // a line before this one that fails is said first
            throw db::Error(QStringLiteral("O lançamento do documento ") + row.numero_documento
                            + QStringLiteral(" de ") + dayText(row.data_lancamento)
                            + QStringLiteral(" tem inconsistência desde a última validação. Por favor verifique!"));
        }

        const double rowAccount = numberOrZero(row.sequencial_conta_corrente);
        if (committed_.empty() || rowAccount != currentAccount || row.data_lancamento != currentDate) {
            lines.flush(); // the statement's lines before the next statement
            currentAccount = rowAccount;
            currentDate = row.data_lancamento;
            // LocalizaExtratoBancario
            if (const std::optional<StatementOfDay> s = statementOfDay(currentAccount, currentDate)) {
                statementId = s->id;
                if (s->conciliated)
                    conciliatedDays += (conciliatedDays.isEmpty() ? QString() : QStringLiteral(", ")) + dayText(currentDate);
            } else {
                // CriaExtratoBancario
                statementId = ProximoSequencial(QStringLiteral("TAVRO_FIN.SQ_EXTRATO_BANCARIO"));
                create.ParamByName(QStringLiteral("ID_EXTRATO_BANCARIO")).AsFloat(statementId);
                create.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).AsFloat(currentAccount);
                create.ParamByName(QStringLiteral("DATA_MOVIMENTO")).AsDate(currentDate);
                create.ExecSQL();
                storeImportedFile(storeFile, statementId);
            }
            committed_.push_back({statementId, currentDate, 0});
        }

        // GravaItemExtrato
        lines.add(statementId, row.codigo_historico_bancario, row.numero_documento, numberOrZero(row.valor),
                  row.codigo_especie_movimento, numberOrZero(row.codigo_empenho), numberOrZero(row.codigo_objeto_custo));
        written[row.tipo_especie_movimento] += centsOf(row.valor);
        ++committed_.back().lines;
        return true;
    }, kept_);
    if (refusal)
        return refusal;
    lines.flush();

    if (first) {
        // No row: the statement check runs for no account, as it always has.
        if ((refusal = dayWithStatement(0)))
            return refusal;
    }
    if (committed_.empty())
        throw db::Error(QStringLiteral("Não há lançamentos importados para gravar."));
    // No bank line is left behind: what is written adds up, by direction, to what was staged.
    if (written != stagedAmounts())
        throw db::Error(QStringLiteral("Os valores gravados não conferem com os do arquivo importado."));
    return std::nullopt;
}

} // namespace finance
