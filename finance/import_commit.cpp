// "&Grava": the staged import becomes bank statements, one per account and date, and their
// lines, in one transaction that is undone as a whole when anything fails.
#include "finance/statement_import.h"

#include "db/database.h"
#include "db/error.h"
#include "db/field.h"
#include "db/query.h"
#include "finance/routines.h"
#include "finance/session.h"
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
    std::optional<double> account;
    forEachStagedRow([&](const StagedRow& row) {
        if (!account)
            account = numberOrZero(row.sequencial_conta_corrente);
    });
    return account;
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

} // namespace

CommitOutcome StatementImport::commit()
{
    committed_.clear();
    const std::optional<double> first = firstAccount();
    const double account = first.value_or(0);

    if (const std::optional<QString> days = VerificaDiasConciliados()) {
        host_.message(MessageIcon::Warning,
                      QStringLiteral("Processo Cancelado!\r ATENÇÃO: este arquivo contem lançamentos do(s) dia(s) ")
                          + *days
                          + QStringLiteral(" conciliado(s). É Necessário Desfazer a Conciliação Manualmente. Por favor verifique!"));
        return CommitOutcome::Refused;
    }

    // VerificaExtratoExistente: any statement of the account on a staged date.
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
            if (!existing.IsEmpty()) {
                host_.message(MessageIcon::Warning,
                              QStringLiteral("Já existe um Extrato Importado para a data ") + dayText(day)
                                  + QStringLiteral(" nesta mesma Conta Corrente! É necessário excluí-lo\r"
                                                   "para conseguir importa-lo novamete! Por favor, verifique!"));
                return CommitOutcome::Refused;
            }
        }
    }

    if (inconsistencyCount() > 0)
        return CommitOutcome::Refused;

    QString conciliatedDays;
    db::Database& d = session();
    // After a correction the session holds no transaction: the commit opens its own, so
    // that it is written whole or not at all.
    if (!d.InTransaction())
        d.StartTransaction();
    db::Connection& connection = *d.Handle();
    connection.BeginUnit();
    try {
        // The lines are written while the staged rows are read: the commit waits its turn
        // as the file's writer before it starts.
        connection.BeginWriting();
        writeCommit(account, conciliatedDays);
        connection.EndUnit();
        d.Commit();
    } catch (const std::exception& e) {
        connection.UndoUnit();
        committed_.clear();
        const db::Error* dbError = dynamic_cast<const db::Error*>(&e);
        // Only what the commit wrote is undone: the staged import stays for another try.
        host_.message(MessageIcon::Error, QStringLiteral("Processo Cancelado!\r")
                                              + (dbError ? dbError->message() : QString::fromUtf8(e.what())));
        return CommitOutcome::Failed;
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

void StatementImport::writeCommit(double chosenAccount, QString& conciliatedDays)
{
    db::Query create;
    create.SQL() = import::staging::createStatement();
    db::Query storeFile;
    storeFile.SQL() = import::staging::storeImportedFile();
    db::Query item;
    item.SQL() = import::staging::insertStatementLine();
    const QByteArray fileBytes = file_ ? file_->bytes() : QByteArray();

    double currentAccount = 0;
    QDate currentDate(1, 1, 1);
    double statementId = 0;
    std::map<QString, qint64> written; // cents by the direction of the lines' movement kinds
    const ValidationRules rules = readerRules(StagingVariant::Txt, choice_.bankText);

    forEachStagedRow([&](const StagedRow& row) {
        // The registers may have changed since the last validation: a row that would now
        // be inconsistent is not written with a guess.
        if (!checkRow(row, choice_.account, rules).empty())
            throw db::Error(QStringLiteral("O lançamento do documento ") + row.numero_documento
                            + QStringLiteral(" de ") + dayText(row.data_lancamento)
                            + QStringLiteral(" tem inconsistência desde a última validação. Por favor verifique!"));

        const double rowAccount = numberOrZero(row.sequencial_conta_corrente);
        if (committed_.empty() || rowAccount != currentAccount || row.data_lancamento != currentDate) {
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
                storeFile.ParamByName(QStringLiteral("ARQUIVO_IMPORTADO")).AsBlob(fileBytes);
                storeFile.ParamByName(QStringLiteral("ID_EXTRATO_BANCARIO")).AsFloat(statementId);
                storeFile.ExecSQL();
            }
            committed_.push_back({statementId, currentDate, 0});
        }

        // GravaItemExtrato
        item.ParamByName(QStringLiteral("ID_EXTRATO_BANCARIO")).AsFloat(statementId);
        item.ParamByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO")).AsFloat(numberOrZero(row.codigo_historico_bancario));
        item.ParamByName(QStringLiteral("DOCUMENTO")).AsString(row.numero_documento);
        item.ParamByName(QStringLiteral("VALOR")).AsFloat(numberOrZero(row.valor));
        item.ParamByName(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO")).AsString(row.codigo_especie_movimento);
        item.ParamByName(QStringLiteral("CODIGO_EMPENHO")).AsFloat(numberOrZero(row.codigo_empenho));
        item.ParamByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).AsFloat(numberOrZero(row.codigo_objeto_custo));
        item.ParamByName(QStringLiteral("ORIGEM")).AsString(QStringLiteral("A"));
        item.ExecSQL();
        written[row.tipo_especie_movimento] += centsOf(row.valor);
        ++committed_.back().lines;
    });

    if (committed_.empty())
        throw db::Error(QStringLiteral("Não há lançamentos importados para gravar."));
    // No bank line is left behind: what is written adds up, by direction, to what was staged.
    if (written != stagedAmounts())
        throw db::Error(QStringLiteral("Os valores gravados não conferem com os do arquivo importado."));
    Q_UNUSED(chosenAccount);
}

} // namespace finance
