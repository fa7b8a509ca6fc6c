#pragma once
// GravaItemExtrato for the many lines of a commit. Lines are queued and written a batch at a
// time by one statement, for which the database sets up the table's checks once instead of
// once per line; a batch cut short is written line by line. The lines take their keys in
// the order they were added, as when each is written on its own.
#include "db/query.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace finance {

class StatementLineWriter {
public:
    StatementLineWriter();

    // Queues one line of statement `statementId`; writes the batch once it is full.
    void add(double statementId, const QVariant& historyCode, const QString& document, double amount,
             const QString& movementKind, double commitment, double costObject);
    // Writes whatever is queued. Call it before anything that must come after the lines
    // already added, and before their failure could be reported.
    void flush();

private:
    struct Line {
        double statementId = 0;
        double historyCode = 0;
        QString document;
        double amount = 0;
        QString movementKind;
        double commitment = 0;
        double costObject = 0;
    };

    std::vector<Line> queued_;
    db::Query batch_;
    db::Query single_;
};

} // namespace finance
