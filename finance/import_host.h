#pragma once
// What the import road needs from whoever drives it. The import windows answer through the
// interaction seam; the command-line import answers as a clerk who presses "&Grava" would.
#include <QString>
#include <exception>

namespace finance {

class StatementImport;

enum class MessageIcon { Information, Warning, Error };

// Where a long import is; `done` of `total` units of the current phase.
enum class ImportPhase { Reading, Staging, Validating };

class ImportHost {
public:
    virtual ~ImportHost() = default;

    // A message box with one OK button.
    virtual void message(MessageIcon icon, const QString& text) = 0;
    // The review of the staged import (the review window); returns once it is over.
    virtual void review(StatementImport& import) = 0;
    // The import dialog is to close: after a commit, or when the file touches a
    // conciliated day.
    virtual void closeImport() = 0;
    // False when the person cancelled; the import then undoes everything it staged.
    virtual bool progress(ImportPhase phase, qint64 done, qint64 total) = 0;
};

// The road ended after saying why (or quietly, where the road says nothing): the caller
// stops what it was doing without a further message.
class RoadStopped : public std::exception {
public:
    const char* what() const noexcept override { return "import stopped"; }
};

} // namespace finance
