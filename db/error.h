#pragma once
// Errors raised by the data-access layer and the dialect engine.
#include <QString>
#include <stdexcept>

namespace db {

// A failure reported by the database or by the engine. message() is the text shown to a
// user (the database's own message first); statementLine() is the first line of the
// statement that failed, when there was one.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, const QString& statementLine = QString())
        : std::runtime_error(compose(message, statementLine).toStdString()),
          message_(message), statementLine_(statementLine) {}

    const QString& message() const { return message_; }
    const QString& statementLine() const { return statementLine_; }

private:
    static QString compose(const QString& m, const QString& line) {
        return line.isEmpty() ? m : m + QStringLiteral("\n[") + line + QStringLiteral("]");
    }
    QString message_;
    QString statementLine_;
};

} // namespace db
