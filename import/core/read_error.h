#pragma once
// Failures of the statement file readers. Every rejection of a file is one of these, with a
// message a person can act on; nothing else escapes a reader.
#include <QString>
#include <stdexcept>

namespace import {

class ReadError : public std::runtime_error {
public:
    explicit ReadError(const QString &message, qint64 lineNumber = 0);
    // 1-based line of the file the problem was found on; 0 when it concerns the whole file.
    qint64 lineNumber() const { return line_; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    qint64 line_;
};

// A line of the wrong length: the importing window shows the fixed text "Estrutura do
// arquivo inválida!" in a message box, so what() is exactly that text; detail() says where.
class StructureError : public ReadError {
public:
    StructureError(qint64 lineNumber, qint64 actualLength, int expectedLength);
    QString detail() const;

private:
    qint64 actual_;
    int expected_;
};

// A numeric or date field that does not convert (the importing window treats it as a
// conversion failure that reaches the error window).
class FieldError : public ReadError {
public:
    FieldError(qint64 lineNumber, const QString &field, int position, int width,
               const QString &text, const QString &expected);
    FieldError(qint64 lineNumber, const QString &field, const QString &text,
               const QString &expected);
};

inline const char *structureErrorText() { return "Estrutura do arquivo inválida!"; }

} // namespace import
