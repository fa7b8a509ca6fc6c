#pragma once
// Runs a fixed-width reader over bytes held in memory and keeps what it yields.
#include "import/core/statement_reader.h"

#include <QBuffer>
#include <ostream>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace testing_records {

struct ReadResult {
    import::OpeningTotals totals;
    std::vector<import::StagedLine> lines;
};

inline ReadResult readAll(import::Layout layout, const QByteArray &bytes,
                          import::Period period = {})
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    auto reader = import::StatementReader::open(layout, buffer, period);
    ReadResult result;
    result.totals = reader->readTotals();
    reader->readRecords([&](const import::StagedLine &line) { result.lines.push_back(line); });
    return result;
}

} // namespace testing_records
