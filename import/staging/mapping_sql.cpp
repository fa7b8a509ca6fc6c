/*
 * Returns the SQL texts for the history-mapping table as lists of lines, with every value bound
 * through a named placeholder. The statements look up or add a mapping row, count the 'H'
 * inconsistencies of a staged line and fetch a bank history's description.
 */
#include "import/staging/mapping_sql.h"

namespace import::staging {

QStringList existingMapping()
{
    return {QStringLiteral("SELECT hc.id_historico_conciliacao_extrato"),
            QStringLiteral("  FROM tavro_fin.historico_conciliacao_extrato hc"),
            QStringLiteral(" WHERE hc.codigo_banco = :codigo_banco"),
            QStringLiteral("   AND hc.historico_correspondente = :historico_correspondente"),
            QStringLiteral("   AND nvl(hc.forma_busca_hist_bancario,0) = :forma_busca_hist_bancario")};
}

QStringList insertMapping()
{
    return {QStringLiteral("INSERT INTO tavro_fin.historico_conciliacao_extrato"),
            QStringLiteral("  (id_historico_conciliacao_extrato,"),
            QStringLiteral("   codigo_banco,"),
            QStringLiteral("   historico_correspondente,"),
            QStringLiteral("   forma_busca_hist_bancario,"),
            QStringLiteral("   atualiza_extrato,"),
            QStringLiteral("   codigo_historico_bancario,"),
            QStringLiteral("   codigo_historico_bancario_deb)"),
            QStringLiteral("SELECT nvl(max(hc.id_historico_conciliacao_extrato),0) + 1,"),
            QStringLiteral("       :codigo_banco,"),
            QStringLiteral("       :historico_correspondente,"),
            QStringLiteral("       :forma_busca_hist_bancario,"),
            QStringLiteral("       1,"),
            QStringLiteral("       :codigo_historico_bancario,"),
            QStringLiteral("       :codigo_historico_bancario_deb"),
            QStringLiteral("  FROM tavro_fin.historico_conciliacao_extrato hc")};
}

QStringList historyInconsistenciesOfLine()
{
    return {QStringLiteral("SELECT count(1) qtde"),
            QStringLiteral("  FROM tavro_fin.temp_erro_extrato_bancario e"),
            QStringLiteral(" WHERE e.tipo = 'H'"),
            QStringLiteral("   AND (e.numero_documento = :numero_documento"),
            QStringLiteral("        or (e.numero_documento is null and :numero_documento is null))"),
            QStringLiteral("   AND e.data_movimento = :data_movimento")};
}

QStringList historyDescription()
{
    return {QStringLiteral("SELECT h.descricao"),
            QStringLiteral("  FROM tavro_fin.historico_bancario h"),
            QStringLiteral(" WHERE h.codigo_historico_bancario = :codigo_historico_bancario")};
}

} // namespace import::staging
