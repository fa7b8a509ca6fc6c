/*
 * Copies a statement file into a private temporary file in 1 MiB chunks, counting bytes and line
 * breaks as it goes. It then hands out the copy's content as a memory mapping or, when mapping
 * fails, as a full read. take builds the whole object and leaves the copy rewound. bytes maps
 * lazily and keeps its mapping for later calls.
 */
#include "finance/imported_file.h"

#include "import/core/read_error.h"

#include <QDir>
#include <algorithm>
#include <QFile>

namespace finance {

std::unique_ptr<ImportedFile> ImportedFile::take(const QString& path, const LineObserver& observer)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        throw import::ReadError(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                                    .arg(path, source.errorString()));
    std::unique_ptr<ImportedFile> file(new ImportedFile);
    file->sourcePath_ = path;
    // QTemporaryFile fills in the XXXXXX part, so concurrent imports get copies with distinct
    // names.
    file->copy_.setFileTemplate(QDir::tempPath() + QStringLiteral("/extrato-importado-XXXXXX"));
    if (!file->copy_.open())
        throw import::ReadError(QStringLiteral("Não foi possível copiar o arquivo %1: %2")
                                    .arg(path, file->copy_.errorString()));

    constexpr qint64 kChunk = 1 << 20;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    qint64 lines = 0;
    qint64 reported = 0;
    // Starts as a break so that an empty file counts 0 lines rather than 1.
    char last = '\n';
    for (;;) {
        const qint64 n = source.read(chunk.data(), kChunk);
        if (n < 0)
            throw import::ReadError(QStringLiteral("Erro ao ler o arquivo %1: %2").arg(path, source.errorString()));
        if (n == 0)
            break;
        if (file->copy_.write(chunk.constData(), n) != n)
            throw import::ReadError(QStringLiteral("Não foi possível copiar o arquivo %1: %2")
                                        .arg(path, file->copy_.errorString()));
        // Only '\n' is counted, so a file with CRLF endings counts each line once.
        lines += std::count(chunk.constData(), chunk.constData() + n, '\n');
        last = chunk.at(n - 1);
        file->size_ += n;
        // A report is made once at least 4096 lines have passed since the last one; a single chunk
        // can carry many more.
        if (observer && lines - reported >= 4096) {
            reported = lines;
            observer(lines);
        }
    }
    // For content a, line break, b: one break is counted and the unfinished last line adds one,
    // giving 2.
    if (last != '\n')
        ++lines;
    file->lines_ = lines;
    if (!file->copy_.flush() || !file->copy_.seek(0))
        throw import::ReadError(QStringLiteral("Não foi possível copiar o arquivo %1: %2")
                                    .arg(path, file->copy_.errorString()));
    return file;
}

QByteArray ImportedFile::bytes()
{
    // An empty copy returns an empty array without any attempt to map it.
    if (size_ == 0)
        return QByteArray("", 0);
    if (!mapped_) {
        mapped_ = copy_.map(0, size_);
        if (!mapped_) {
            // Without a mapping the content is read as a whole.
            copy_.seek(0);
            // mapped_ stays null here, so a later call tries the mapping again.
            return copy_.readAll();
        }
    }
    return QByteArray::fromRawData(reinterpret_cast<const char*>(mapped_), size_);
}

} // namespace finance
