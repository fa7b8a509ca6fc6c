/*
 * Converts Windows-1252 bytes through two 256-entry tables built at compile time, one plain and
 * one with a-z raised to A-Z. Decoding writes straight into the QString's UTF-16 buffer. Encoding
 * passes the ranges shared with Latin-1 through and searches the 32-entry high table for every
 * other character.
 */
#include "import/core/windows1252.h"

#include <array>

namespace import::cp1252 {
namespace {

// 0x80..0x9F; every other byte is the Unicode code point of the same value.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

using Table = std::array<char16_t, 256>;

constexpr Table makeTable(bool upperAscii)
{
    Table t{};
    for (int b = 0; b < 256; ++b)
        t[size_t(b)] = (b >= 0x80 && b < 0xA0) ? kHigh[size_t(b - 0x80)] : char16_t(b);
    if (upperAscii)
        for (int b = 'a'; b <= 'z'; ++b)
            t[size_t(b)] = char16_t(b - 'a' + 'A');
    return t;
}

constexpr Table kPlain = makeTable(false);
constexpr Table kUpperAscii = makeTable(true);

// Reuses out's buffer when it already has the size and is not shared: the readers refill
// the same record for every line.
inline void decodeWith(const Table &table, QString &out, std::string_view bytes)
{
    // Resizes only when the length differs. data() still detaches a shared buffer, so the writes
    // never reach another QString.
    if (out.size() != qsizetype(bytes.size()))
        out.resize(qsizetype(bytes.size()));
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    const unsigned char *src = reinterpret_cast<const unsigned char *>(bytes.data());
    for (size_t i = 0, n = bytes.size(); i < n; ++i)
        dst[i] = table[src[i]];
}

} // namespace

char16_t toUnicode(unsigned char byte)
{
    return kPlain[byte];
}

void decodeInto(QString &out, std::string_view bytes)
{
    decodeWith(kPlain, out, bytes);
}

void decodeUpperAsciiInto(QString &out, std::string_view bytes)
{
    decodeWith(kUpperAscii, out, bytes);
}

QString decode(std::string_view bytes)
{
    QString out;
    decodeInto(out, bytes);
    return out;
}

QByteArray encode(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        // Code points below 0x80 and from 0xA0 to 0xFF are their own byte.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.append(char(c));
            continue;
        }
        char mapped = '?';
        // Linear search of the 32 high entries; the index found gives the byte 0x80 plus that
        // index.
        for (int i = 0; i < 32; ++i) {
            if (kHigh[i] == c) {
                mapped = char(0x80 + i);
                break;
            }
        }
        // Any character not found becomes '?', so the output always has exactly one byte per
        // UTF-16 unit of the input.
        out.append(mapped);
    }
    return out;
}

} // namespace import::cp1252
