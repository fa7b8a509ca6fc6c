/*
 * Builds a 160 by 48 RGB PNG in memory without an image library. Pixel colours come from plain
 * geometry, rows stay unfiltered, qCompress supplies the zlib stream, and each chunk gets its
 * length and CRC by hand.
 */
#include "db/erp/demo_logo.h"

#include <QtEndian>
#include <array>
#include <cmath>

namespace db::erp {

namespace {

// CRC-32 in the form PNG chunks need it; the lookup table is built once, on the first call, and
// then reused.
quint32 crc32(const QByteArray& data) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : data)
        c = table[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void appendBigEndian(QByteArray& out, quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

void appendChunk(QByteArray& png, const char* type, const QByteArray& data) {
    appendBigEndian(png, quint32(data.size()));
    QByteArray typed(type, 4);
    typed += data;
    png += typed;
    // The CRC covers the type letters and the data but not the length field, so IEND with no data
    // still gets a CRC over its four letters.
    appendBigEndian(png, crc32(typed));
}

} // namespace

// 160 x 48 RGB: a navy band with an orange sun rising over it ("Aurora").
QByteArray demoLogoPng() {
    constexpr int width = 160, height = 48;
    QByteArray raw;
    // Each row holds one filter byte plus three bytes per pixel: (160 * 3 + 1) * 48 = 23088 bytes.
    raw.reserve((width * 3 + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.append('\0'); // filter: none
        for (int x = 0; x < width; ++x) {
            const double dx = x - 24.0, dy = y - 40.0;
            const bool sun = dx * dx + dy * dy < 22.0 * 22.0 && y < 40;
            const bool band = y >= 40;
            // Rays are alternate slices of the angle times eight. At x = 55, y = 30: dx = 31 and
            // dy = -10, and the squared distance 1061 lies between the sun's 484 and the rays'
            // 1156. Then int(0.31 * 8) = 2 is even, so the pixel is a ray. Above the band -dy is
            // positive, so the angle is never negative.
            const bool ray = !sun && !band && x < 60 && int(std::atan2(-dy, dx) * 8) % 2 == 0 &&
                             dx * dx + dy * dy < 34.0 * 34.0;
            const char r = sun ? char(245) : band ? char(20) : ray ? char(252) : char(255);
            const char g = sun ? char(130) : band ? char(40) : ray ? char(200) : char(255);
            const char b = sun ? char(30) : band ? char(100) : ray ? char(120) : char(255);
            raw.append(r).append(g).append(b);
        }
    }
    QByteArray header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header.append(char(8)).append(char(2)).append('\0').append('\0').append('\0'); // 8-bit RGB

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", qCompress(raw, 9).mid(4)); // qCompress prefixes the length to a zlib stream
    appendChunk(png, "IEND", QByteArray());
    return png;
}

} // namespace db::erp
