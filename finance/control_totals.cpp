/*
 * Formats cent amounts with dot thousands and comma decimals, and turns each lot whose declared
 * trailer totals differ from the read ones into an 'S' inconsistency that points at the trailer
 * line.
 */
#include "finance/control_totals.h"

namespace finance {

QString moneyText(import::Cents cents)
{
    const bool negative = cents < 0;
    // Magnitude as unsigned, so that the most negative amount prints too.
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(cents)
                                                  : static_cast<unsigned long long>(cents);
    QString whole = QString::number(magnitude / 100);
    // Dots are inserted from the right every three digits, so the earlier positions stay valid:
    // "1234567" gets a dot at 4, then at 1, giving "1.234.567". 123456 cents prints "1.234,56" and
    // -5 prints "-0,05".
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char('.'));
    return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char(',')
           + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

std::vector<Inconsistency> controlTotalInconsistencies(const std::vector<import::LotTotals>& lots)
{
    std::vector<Inconsistency> found;
    for (const import::LotTotals& lot : lots) {
        if (lot.matches())
            continue;
        Inconsistency i;
        i.erro = QStringLiteral("Os totais declarados no arquivo não conferem com os lançamentos lidos (débitos: declarado ")
                 + moneyText(lot.declaredDebit) + QStringLiteral(", lido ") + moneyText(lot.readDebit)
                 + QStringLiteral("; créditos: declarado ") + moneyText(lot.declaredCredit) + QStringLiteral(", lido ")
                 + moneyText(lot.readCredit) + QStringLiteral(")!");
        i.solucao = QStringLiteral("O arquivo pode estar incompleto ou alterado. Obtenha o arquivo novamente junto ao banco. ");
        i.tipo = QStringLiteral("S");
        // The message gives the declared and read debits and credits, and linha is the trailer's
        // line number as text. An empty lot list yields no inconsistencies.
        i.linha = QString::number(lot.trailerLine);
        found.push_back(std::move(i));
    }
    return found;
}

} // namespace finance
