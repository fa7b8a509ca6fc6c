/*
 * Builds the reader exceptions. Each constructor formats its Portuguese message once and hands it,
 * with the line number, to ReadError, which keeps it as the UTF-8 what() of std::runtime_error.
 */
#include "import/core/read_error.h"

namespace import {

ReadError::ReadError(const QString &message, qint64 lineNumber)
    : std::runtime_error(message.toStdString()), line_(lineNumber)
{
}

StructureError::StructureError(qint64 lineNumber, qint64 actualLength, int expectedLength)
    : ReadError(QString::fromUtf8(structureErrorText()), lineNumber),
      actual_(actualLength), expected_(expectedLength)
{
}

QString StructureError::detail() const
{
    // A negative actual length is the marker forEachLine passes for a line that LineReader flagged
    // as oversized, so the text says more than 1 MiB instead of giving a count.
    const QString length = actual_ < 0 ? QStringLiteral("mais de 1 MiB")
                                       : QString::number(actual_);
    return QStringLiteral("linha %1 tem %2 caracteres; o leiaute exige %3")
        .arg(lineNumber()).arg(length).arg(expected_);
}

// Passing text and expected in a single arg call substitutes %5 and %6 at once, so a %6 inside the
// file's own text is left as it is.
FieldError::FieldError(qint64 lineNumber, const QString &field, int position, int width,
                       const QString &text, const QString &expected)
    : ReadError(QStringLiteral("Linha %1, campo %2 (posição %3, %4 caracteres): \"%5\" não é %6.")
                    .arg(lineNumber).arg(field).arg(position).arg(width).arg(text, expected),
                lineNumber)
{
}

FieldError::FieldError(qint64 lineNumber, const QString &field, const QString &text,
                       const QString &expected)
    : ReadError(QStringLiteral("Linha %1, campo %2: \"%3\" não é %4.")
                    .arg(lineNumber).arg(field, text, expected),
                lineNumber)
{
}

} // namespace import
