/*
 * Queues statement lines and writes them kBatch at a time through one multi-row insert, using a
 * single-row insert for whatever remains. The constructor throws db::Error unless the value list
 * names kValues values and the batch text has exactly kBatch times kValues parameters, because
 * flush binds the batch's parameters by position. add turns a null history code into zero and
 * flushes as soon as the queue is full; the caller flushes the tail.
 */
#include "finance/statement_line_writer.h"

#include "db/error.h"
#include "import/staging/review_sql.h"

#include <array>

namespace finance {

namespace {

// Long enough that setting the checks up is a small part of a batch, short enough that
// its statement compiles quickly.
constexpr int kBatch = 50;
constexpr int kValues = 8; // a line's values, in the order of statementLineValues()

using LineParams = std::array<db::Param*, kValues>;

void bind(const LineParams& p, double statementId, double historyCode, const QString& document, double amount,
          const QString& movementKind, double commitment, double costObject)
{
    // The eight values go by position: statement id, history code, document, amount, movement
    // kind, commitment and cost object.
    p[0]->AsFloat(statementId);
    p[1]->AsFloat(historyCode);
    p[2]->AsString(document);
    p[3]->AsFloat(amount);
    p[4]->AsString(movementKind);
    p[5]->AsFloat(commitment);
    p[6]->AsFloat(costObject);
    // Every line gets "A" as its eighth value.
    p[7]->AsString(QStringLiteral("A"));
}

} // namespace

StatementLineWriter::StatementLineWriter()
{
    batch_.SQL() = import::staging::insertStatementLines(kBatch);
    single_.SQL() = import::staging::insertStatementLine();
    queued_.reserve(kBatch);
    if (import::staging::statementLineValues().size() != kValues || batch_.Params().Count() != kBatch * kValues)
        throw db::Error(QStringLiteral("GravaItemExtrato: the batch statement does not name its values as expected"));
}

void StatementLineWriter::add(double statementId, const QVariant& historyCode, const QString& document,
                              double amount, const QString& movementKind, double commitment, double costObject)
{
    queued_.push_back({statementId, historyCode.isNull() ? 0.0 : historyCode.toDouble(), document, amount,
                       movementKind, commitment, costObject});
    // The queue is flushed at exactly kBatch, so flush sees a full batch here and a shorter queue
    // only when called by hand.
    if (int(queued_.size()) == kBatch)
        flush();
}

void StatementLineWriter::flush()
{
    std::vector<Line> lines;
    // The queue is emptied before anything is written, so a write that throws leaves nothing
    // queued.
    lines.swap(queued_);
    queued_.reserve(kBatch);
    auto bindLine = [](const LineParams& p, const Line& l) {
        bind(p, l.statementId, l.historyCode, l.document, l.amount, l.movementKind, l.commitment, l.costObject);
    };
    if (int(lines.size()) == kBatch) {
        // The batch's values are named line after line, each line's in one order.
        db::Params& params = batch_.Params();
        for (int i = 0; i < kBatch; ++i) {
            LineParams p;
            for (int v = 0; v < kValues; ++v)
                p[size_t(v)] = &params[i * kValues + v];
            bindLine(p, lines[size_t(i)]);
        }
        batch_.ExecSQL();
        return;
    }
    if (lines.empty())
        return;
    // A short tail runs the single insert once per line: 120 lines give two batches through add
    // and 20 single inserts on the last flush.
    const QStringList names = import::staging::statementLineValues();
    LineParams p;
    for (int v = 0; v < kValues; ++v)
        p[size_t(v)] = &single_.ParamByName(names[v]);
    for (const Line& line : lines) {
        bindLine(p, line);
        single_.ExecSQL();
    }
}

} // namespace finance
