#pragma once
// Reads a file line by line through a fixed buffer, so memory stays flat whatever the
// file's size. A line ends at LF or CR LF; the break after the last line is optional, so
// "A\n" is one line and "A\n\n" is two (the second empty).
#include <QIODevice>
#include <string_view>
#include <vector>

namespace import {

inline constexpr qint64 kLineBufferSize = 1 << 20;

class LineReader {
public:
    explicit LineReader(QIODevice &device);

    // False at the end of the file. The view is valid until the next call. A line longer
    // than the buffer is skipped to its end and reported with oversized set (and an empty
    // view): its length is all a fixed-width reader needs to reject it.
    bool next(std::string_view &line, bool &oversized);
    qint64 lineNumber() const { return lineNumber_; }

private:
    bool fill();

    QIODevice &device_;
    std::vector<char> buffer_;
    qsizetype begin_ = 0;
    qsizetype end_ = 0;
    bool eof_ = false;
    qint64 lineNumber_ = 0;
};

} // namespace import
