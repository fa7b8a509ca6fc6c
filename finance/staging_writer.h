#pragma once
// The staging tables of an import, written the way each reader writes them: the clearing
// block, one line-insert block per staged line, the inconsistency insert, and the lookups
// over the staged dates and the conciliated days.
#include "db/query.h"
#include "import/core/staged_line.h"
#include "import/staging/staging_sql.h"

#include <QDate>
#include <QString>
#include <optional>

namespace finance {

using StagingVariant = import::staging::Variant;

// One staged line of an OFX file: its amounts are the file's, signed as read.
struct OfxStagingLine {
    double banco = 0;
    std::optional<double> agencia;
    QString digito_agencia;
    double conta = 0;
    QString digito_conta;
    QDate data_lancamento;
    double valor = 0;
    QString tipo;
    QString historico;
    QString numero_documento;
    QString id;
    double total_debito = 0;
    double total_credito = 0;
    qint64 linha = 0; // the file line of the transaction
};

class StagingWriter {
public:
    explicit StagingWriter(StagingVariant variant);

    // LimpaTabelasTemporarias: empties the lines and the inconsistencies.
    void clear();
    // One block per line, each on the reader's own text (some commit the session).
    void insert(const import::StagedLine& line);
    void insert(const OfxStagingLine& line);

private:
    StagingVariant variant_;
    db::Query lineInsert_;
};

// One inconsistency row; an empty text is stored as NULL.
struct Inconsistency {
    QString erro;
    QString solucao;
    QString tipo;
    QDate data_movimento;
    QString numero_documento;
    QString historico; // kind 'E' only
    QString linha;     // the file lines concerned ("12, 57"); empty for none
};

// GravaInconsistencia: the block ends with a commit of the whole session.
void GravaInconsistencia(const Inconsistency& inconsistency);

// UltimaDataExtrato: the number of distinct staged dates and the latest.
struct StagedDates {
    int count = 0;
    QDate last;
};
StagedDates UltimaDataExtrato(StagingVariant variant);

// The statement of an account on a date, when there is one.
struct StatementOfDay {
    double id = 0;
    bool conciliated = false;
};
std::optional<StatementOfDay> statementOfDay(double account, const QDate& date);

// VerificaDiasConciliados: the conciliated days recorded under clause key 7, joined by ","
// in text order; nothing when none is recorded.
std::optional<QString> VerificaDiasConciliados();

// Key 7 of the clause list: the import's conciliated days.
inline constexpr int kConciliatedDaysKey = 7;

} // namespace finance
