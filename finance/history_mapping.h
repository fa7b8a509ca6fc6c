#pragma once
// Teaching the bank-history mapping from an import: the bank's description of a line,
// exactly or as a prefix, mapped to the histories used for its credits and debits. The
// review window's "Mapear histórico" and `extrato-import --map` both come here; the mapping
// is committed at once, whatever becomes of the import.
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace finance {

enum class MappingForm { Exact = 0, Prefix = 1 };

struct HistoryMapping {
    double bank = 0;
    QString text;               // the bank's description, or its beginning
    MappingForm form = MappingForm::Exact;
    std::optional<double> creditHistory; // codigo_historico_bancario
    std::optional<double> debitHistory;  // codigo_historico_bancario_deb
};

// The text as the mapping table compares it with a line's upper-cased description: upper
// case; an exact text without blanks around it, a prefix without blanks before it (one
// after it is part of the prefix).
QString mappingText(const QString& typed, MappingForm form);

// Why a mapping cannot be stored, as the person is told; nothing when it can.
std::optional<QString> mappingProblem(const HistoryMapping& mapping);

// Inserts one active row into the mapping table in a transaction of its own, committed on
// success. Refused with its message (nothing written) by mappingProblem(), which includes
// a row of the same bank, text and form already in the table.
struct MappingResult {
    bool inserted = false;
    QString refusal;
};
MappingResult insertHistoryMapping(HistoryMapping mapping);

// The description of a bank history; nothing when no such history exists.
std::optional<QString> historyDescription(double code);

// The staged line of this document (empty matching empty) and date has an 'H'
// inconsistency: no mapping applies to its description.
bool lineLacksMapping(const QString& document, const QDate& date);

} // namespace finance
