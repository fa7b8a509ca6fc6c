#pragma once
// The rules a statement line must pass, with no widget: the window shows the refusal,
// moves the focus and aborts; tests call the rules on a line query directly.
#include "finance/extrato_bancario_detalhe_sql.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace db {
class Query;
}

namespace statement {

// Grid columns of a statement line, in display order.
enum class ItemColumn {
    Origem, Historico, Descricao, Documento, Especie, Valor, Empenho, ObjetoCusto, Cliente
};

// What the line is checked against: values of the list window and the configuration.
struct LineContext {
    QString situacao;              // SITUACAO of the statement
    double codigoEmpresa = 0;      // the chosen company
    qint64 planoContasUnificado = 0;
};

enum class RefusalKind { Warning, Error };

struct Refusal {
    RefusalKind kind = RefusalKind::Error;
    QString text;
    std::optional<ItemColumn> focus;  // the cell to focus; none leaves the focus where it is
    bool focusGrid = true;
    bool modifyLine = false;          // the window runs its modify-line action first
};

// Settings of one bank history (Q_Verifica); exists false when there is no such history.
struct HistorySettings {
    bool exists = false;
    QVariant gerarMovimentoBancario, geraCreditoIndefinido, permiteAlterarEspecie,
        codigoEspecieMovimento, permiteAlterarEmpenho, codigoEmpenho,
        permiteAlterarObjetoCusto, codigoObjetoCusto, descricao;
};
HistorySettings readHistory(const QVariant& codigoHistorico);

// Q_ContaContabil's first row; found false when the code is no account of the company.
struct LedgerAccount {
    bool found = false;
    QVariant possuiCentroCusto, possuiObjetoCusto, codigoObjetoCusto, codigoContaContabil;
};
LedgerAccount readLedgerAccount(qint64 codigoEmpenho, double codigoEmpresa);

// A line's code as the rules read it: an integer, 0 when empty or not a whole number.
qint64 codeAsInteger(const QVariant& value);

// The fields a history's defaults write (description, kind, document, commitment, cost
// object), to put back when the history is refused.
QVariantList historyDefaultsOf(db::Query& item);
void restoreHistoryDefaults(db::Query& item, const QVariantList& values);

// True when the history's movement kind (as text) differs from the line's.
bool especieDifereHistorico(db::Query& item, const QVariant& codigoHistorico);

// Defaults of the chosen history into the line being inserted, or edited with a new history.
void aplicaPadraoHistorico(db::Query& item);

// Checks of the cell just left. May change the line (description, defaults, history put
// back, cleared codes) as the rules say. editorActive: the cell's editor was open.
std::optional<Refusal> checkLeftCell(db::Query& item, ItemColumn lost, bool editorActive,
                                     const LineContext& context);

// Checks before the line is written. May clear the cost object (unified mode without cost centre).
std::optional<Refusal> checkBeforePost(db::Query& item, const LineContext& context);

} // namespace statement
