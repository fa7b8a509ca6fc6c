// libFuzzer target for the OFX reader. The first two bytes choose the account settings
// (a format mask and a memo end position); the rest is the file.
#include "import/core/ofx_reader.h"
#include "import/core/read_error.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    static const char *masks[] = {"", "XXCCCCD", "XXXXCCCCCD", "CCCC", "D", "XXXX"};
    const QString mask = QString::fromLatin1(masks[data[0] % 6]);
    const int memoEnd = int(data[1]) - 40; // negative, zero and positive positions
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    import::TQZOFXReader reader;
    try {
        reader.processBytes(bytes, mask, memoEnd);
        for (int i = 0; i < reader.Count(); ++i)
            (void)reader.Get(i).Desc.size();
    } catch (const import::ReadError &e) {
        if (e.message().isEmpty() || reader.Count() != 0)
            std::abort();
    }
    return 0;
}
