#pragma once
// Windows-1252, the code page bank files arrive in. Qt's converters do not reliably offer
// it, and a table keeps the hot loop of the readers free of calls.
// The five bytes 1252 leaves undefined map to the C1 controls of the same value (as
// Windows does), so every byte survives a round trip.
#include <QByteArray>
#include <QString>
#include <string_view>

namespace import::cp1252 {

char16_t toUnicode(unsigned char byte);

// Overwrites out with the decoded bytes, reusing its buffer when it is not shared.
void decodeInto(QString &out, std::string_view bytes);
// Same, with ASCII letters a-z turned upper case (other letters are left alone).
void decodeUpperAsciiInto(QString &out, std::string_view bytes);
QString decode(std::string_view bytes);

// Characters outside the code page become '?'.
QByteArray encode(QStringView text);

} // namespace import::cp1252
