/*
 * Drives both passes of every fixed-width reader. open() builds the layout's concrete reader and
 * attaches the device. readTotals() walks the file once through scanLine and caches the totals.
 * readRecords() walks it again through readLine, stamping those totals and each line number on one
 * reused StagedLine. forEachLine is where lines are read in both passes: it rewinds first, rejects
 * any line whose length is not the layout's, and reports progress to the observer.
 */
#include "import/core/statement_reader.h"

#include "import/core/cnab240_reader.h"
#include "import/core/fixed_fields.h"
#include "import/core/line_reader.h"
#include "import/core/read_error.h"
#include "import/core/txt_reader.h"

#include <QFile>

namespace import {
namespace {

std::unique_ptr<StatementReader> make(Layout layout, Period period)
{
    switch (layout) {
    case Layout::Febraban:
        return std::make_unique<Cnab240Reader>(Cnab240Variant::Febraban, period);
    case Layout::Bradesco:
        return std::make_unique<Cnab240Reader>(Cnab240Variant::Bradesco, period);
    case Layout::Sofisa:
        return std::make_unique<Cnab240Reader>(Cnab240Variant::Sofisa, period);
    case Layout::Txt:
        return std::make_unique<TxtReader>(period);
    }
    // Reached only when layout is none of the four enumerators.
    return nullptr;
}

} // namespace

StatementReader::StatementReader(int lineLength, Period period)
    : lineLength_(lineLength), period_(period)
{
}

StatementReader::~StatementReader() = default;

std::unique_ptr<StatementReader> StatementReader::open(Layout layout, const QString &path,
                                                       Period period)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw ReadError(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                            .arg(path, file->errorString()));
    // The file is opened before the reader is built, so an unreadable path fails with the path and
    // the device's reason.
    auto reader = make(layout, period);
    // The reference is taken before the move, since file is empty afterwards while the reader owns
    // the QFile.
    QIODevice &device = *file;
    reader->attach(device, std::move(file));
    return reader;
}

std::unique_ptr<StatementReader> StatementReader::open(Layout layout, QIODevice &device,
                                                       Period period)
{
    auto reader = make(layout, period);
    // No owner is passed, so the caller's device must outlive the reader.
    reader->attach(device, nullptr);
    return reader;
}

void StatementReader::attach(QIODevice &device, std::unique_ptr<QIODevice> owned)
{
    device_ = &device;
    owned_ = std::move(owned);
}

void StatementReader::rewind()
{
    // Both passes start from byte 0, so the device must be seekable; a seek failure becomes a
    // ReadError carrying the device's error text.
    if (!device_->seek(0))
        throw ReadError(QStringLiteral("Erro ao reler o arquivo: %1").arg(device_->errorString()));
}

const OpeningTotals &StatementReader::readTotals()
{
    // Cached only after a complete scan: a pass that throws leaves scanned_ false, so the next
    // call scans again from the start.
    if (scanned_)
        return totals_;
    // Scanning into a local keeps totals_ unchanged when a line throws midway.
    OpeningTotals totals;
    forEachLine([&](const FixedRecord &line) { scanLine(line, totals); });
    totals_ = totals;
    scanned_ = true;
    return totals_;
}

void StatementReader::readRecords(const RecordSink &sink)
{
    // Makes sure every line's length has been checked and totals_ is filled before any record
    // reaches the sink.
    readTotals();
    // One record serves the whole pass. A field readLine does not set on a line keeps the previous
    // line's value, and the three totals are set only once, here.
    StagedLine record;
    record.saldo_inicial = totals_.saldo_inicial;
    record.total_debito = totals_.total_debito;
    record.total_credito = totals_.total_credito;
    // The file was checked by the first pass; a change since then is still refused.
    forEachLine([&](const FixedRecord &line) {
        // readLine returns false for non-statement lines and for lines outside the period, and
        // those never reach the sink.
        if (readLine(line, period_, record)) {
            record.linha = line.lineNumber();
            sink(record);
        }
    });
}

const std::vector<LotTotals> &StatementReader::lotTotals() const
{
    // Default for layouts without lot trailers; a function-local static so the returned reference
    // stays valid.
    static const std::vector<LotTotals> none;
    return none;
}

void StatementReader::forEachLine(const std::function<void(const FixedRecord &)> &visit)
{
    rewind();
    LineReader lines(*device_);
    std::string_view line;
    bool oversized = false;
    while (lines.next(line, oversized)) {
        // An oversized line is reported with length -1. A 199-byte line in the 200-character TXT
        // layout, for example, throws StructureError with 199 and 200.
        if (oversized || qsizetype(line.size()) != lineLength_)
            throw StructureError(lines.lineNumber(), oversized ? -1 : qint64(line.size()),
                                 lineLength_);
        visit(FixedRecord(line, lines.lineNumber()));
        // Progress is reported every 4096 lines, after the line is visited; an exception from the
        // observer ends the pass like any read error.
        if (observer_ && lines.lineNumber() % 4096 == 0)
            observer_(lines.lineNumber());
    }
}

} // namespace import
