/*
 * Splits a device's bytes into lines through one reused buffer. next() scans the unread span
 * [begin_, end_) for LF, and when none is there, fill() shifts that span to the front and reads
 * more behind it. A returned view points into the buffer, so the next call's shift or read
 * overwrites it.
 */
#include "import/core/line_reader.h"

#include "import/core/read_error.h"

#include <cstring>

namespace import {

namespace {

// A small file needs no more than its own size (and a fuzzer runs many small files).
size_t bufferSizeFor(const QIODevice &device)
{
    // The extra byte keeps a file that is one unbroken line from filling the buffer and being
    // reported as oversized. For example, a 100-byte file gets 4096 bytes, and a 10 MB file gets
    // kLineBufferSize.
    const qint64 size = device.isSequential() ? kLineBufferSize : device.size() + 1;
    return size_t(qBound<qint64>(4096, size, kLineBufferSize));
}

} // namespace

LineReader::LineReader(QIODevice &device) : device_(device), buffer_(bufferSizeFor(device)) {}

bool LineReader::fill()
{
    if (eof_)
        return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, size_t(end_ - begin_));
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == qsizetype(buffer_.size()))
        return false;
    const qint64 got = device_.read(buffer_.data() + end_, qint64(buffer_.size()) - end_);
    if (got < 0)
        throw ReadError(QStringLiteral("Erro ao ler o arquivo: %1").arg(device_.errorString()));
    // A zero-byte read is taken as the end, and every later call returns false without reading.
    if (got == 0) {
        eof_ = true;
        return false;
    }
    end_ += got;
    return true;
}

bool LineReader::next(std::string_view &line, bool &oversized)
{
    oversized = false;
    qsizetype searched = begin_;
    for (;;) {
        const char *from = buffer_.data() + searched;
        const void *lf = std::memchr(from, '\n', size_t(end_ - searched));
        if (lf) {
            const qsizetype at = static_cast<const char *>(lf) - buffer_.data();
            qsizetype stop = at;
            if (stop > begin_ && buffer_[size_t(stop - 1)] == '\r')
                --stop;
            line = oversized ? std::string_view()
                             : std::string_view(buffer_.data() + begin_, size_t(stop - begin_));
            begin_ = at + 1;
            ++lineNumber_;
            return true;
        }
        if (end_ - begin_ == qsizetype(buffer_.size())) {
            // No break within a full buffer: drop what we have and keep looking for it.
            oversized = true;
            begin_ = end_ = 0;
        }
        // These are the bytes already scanned. After fill() moves them to offset 0, the search
        // resumes right behind them instead of rescanning them.
        const qsizetype kept = end_ - begin_;
        if (!fill()) {
            if (begin_ == end_ && !oversized)
                return false;
            // At the end of the file, leftover bytes without a break form the last line, and no CR
            // is removed from it.
            line = oversized ? std::string_view()
                             : std::string_view(buffer_.data() + begin_, size_t(end_ - begin_));
            begin_ = end_;
            ++lineNumber_;
            return true;
        }
        searched = begin_ + kept;
    }
}

} // namespace import
