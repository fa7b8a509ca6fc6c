#pragma once
// Readers of the fixed-width statement files: CNAB 240 (Febraban standard, Bradesco and
// Sofisa variants) and the 200-character TXT layout.
//
// How an import uses one:
//
//     auto reader = import::StatementReader::open(import::Layout::Febraban, path, period);
//     const import::OpeningTotals totals = reader->readTotals();   // first pass
//     reader->readRecords([&](const import::StagedLine &line) {    // second pass
//         stage(line);                                              // lines of the period only
//     });
//
// readTotals() checks every line's length before anything else is yielded and keeps
// nothing per line. Every rejection is an import::ReadError: StructureError for a line of
// the wrong length, FieldError for a field that does not convert (raised when the pass
// reaches it, so records before it may already have been yielded). The record passed to
// the callback is reused; copy what you keep. Each record carries the number of its line.
#include "import/core/staged_line.h"

#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace import {

enum class Layout { Febraban, Bradesco, Sofisa, Txt };

using RecordSink = std::function<void(const StagedLine &)>;

class StatementReader {
public:
    // Opens the file (ReadError when it cannot be opened).
    static std::unique_ptr<StatementReader> open(Layout layout, const QString &path,
                                                 Period period = {});
    // Reads an open, seekable device that outlives the reader (tests, fuzzing).
    static std::unique_ptr<StatementReader> open(Layout layout, QIODevice &device,
                                                 Period period = {});

    virtual ~StatementReader();

    // First pass: structure check, opening balance and totals.
    const OpeningTotals &readTotals();
    // Second pass: one call per statement line within the period. Runs the first pass
    // itself when it has not run yet.
    void readRecords(const RecordSink &sink);

    // The lots whose trailer declares totals, each with what its detail lines add up to,
    // over the whole file whatever the period (known after the first pass). Empty when the
    // file has no such trailer, or when the layout has none (TXT).
    virtual const std::vector<LotTotals> &lotTotals() const;

    // Told the number of the line a pass has reached, every few thousand lines; it may
    // throw to stop the pass (a long import the person cancels).
    using LineObserver = std::function<void(qint64 lineNumber)>;
    void setLineObserver(LineObserver observer) { observer_ = std::move(observer); }

protected:
    StatementReader(int lineLength, Period period);

    // First pass over one line of the right length.
    virtual void scanLine(const class FixedRecord &line, OpeningTotals &totals) = 0;
    // Second pass: fills `out` and returns true when the line is a statement line of the
    // period. Fields the caller's totals give are filled by the caller.
    virtual bool readLine(const class FixedRecord &line, const Period &period,
                          StagedLine &out) = 0;

private:
    void attach(QIODevice &device, std::unique_ptr<QIODevice> owned);
    void rewind();
    // Every line of the file from the start, each checked for the layout's length.
    void forEachLine(const std::function<void(const FixedRecord &)> &visit);

    int lineLength_;
    Period period_;
    QIODevice *device_ = nullptr;
    std::unique_ptr<QIODevice> owned_;
    OpeningTotals totals_;
    bool scanned_ = false;
    LineObserver observer_;
};

} // namespace import
