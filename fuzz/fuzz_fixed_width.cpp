// libFuzzer target for the CNAB 240 and TXT readers. The first byte picks the layout and
// the rest is the file. Any rejection must be an import::ReadError; anything else escaping,
// a crash, a hang or a leak is a finding.
#include "import/core/read_error.h"
#include "import/core/statement_reader.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const import::Layout layouts[] = {import::Layout::Febraban, import::Layout::Bradesco,
                                             import::Layout::Sofisa, import::Layout::Txt};
    const import::Layout layout = layouts[data[0] % 4];
    QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    import::Period period;
    if (data[0] & 4) // now and then a narrow period, to take the skip path too
        period = {QDate(2026, 12, 1), QDate(2026, 12, 5)};
    try {
        auto reader = import::StatementReader::open(layout, buffer, period);
        reader->readTotals();
        long long total = 0;
        reader->readRecords([&](const import::StagedLine &l) {
            // Every record the reader yields must be usable as staged.
            if (!l.data_lancamento.isValid() || l.valor < 0 || l.tipo.isEmpty())
                std::abort();
            total += l.historico.size();
        });
        (void)total;
    } catch (const import::ReadError &e) {
        if (e.message().isEmpty())
            std::abort();
    }
    return 0;
}
