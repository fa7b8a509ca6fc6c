/*
 * Returns the query texts of the statement reports, each as a fresh list of lines with no shared
 * state, so they can be asked for in any order. One reads the lines of a single statement through
 * its bind parameter; the other two read the staging table of import errors, one raw and one
 * summarised by type.
 */
#include "finance/extrato_bancario_relatorio_sql.h"

namespace statement {

// The (+) outer joins keep a line that has no commitment, cost object or bank history, with that
// description coming back null. The join on the movement kind is inner, so a line whose kind has
// no row in especie_movimento is left out of the report.
QStringList linhasExtratoSql()
{
    return {
        QStringLiteral("select /*prg #6420*/ ext.*"),
        QStringLiteral("  from("),
        QStringLiteral("        select i.id_extrato_bancario_item,"),
        QStringLiteral("               i.id_extrato_bancario,"),
        QStringLiteral("               i.codigo_historico_bancario,"),
        QStringLiteral("               h.descricao descricao_hist_bancario,"),
        QStringLiteral("               i.documento,"),
        QStringLiteral("               i.valor,"),
        QStringLiteral("               i.id_movimento_gerado,"),
        QStringLiteral("               i.codigo_especie_movimento,"),
        QStringLiteral("               i.codigo_objeto_custo,"),
        QStringLiteral("               o.descricao descricao_objetocusto,"),
        QStringLiteral("               i.codigo_empenho,"),
        QStringLiteral("               e.descricao descricao_empenho,"),
        QStringLiteral("               em.compensacao"),
        QStringLiteral("          from tavro_ger.empenho               e,"),
        QStringLiteral("               tavro_ger.objeto_custo          o, "),
        QStringLiteral("               tavro_fin.historico_bancario    h,"),
        QStringLiteral("               tavro_fin.especie_movimento     em,"),
        QStringLiteral("               tavro_fin.extrato_bancario_item i"),
        QStringLiteral("         where e.codigo_empenho(+)            = i.codigo_empenho"),
        QStringLiteral("           and o.codigo_objeto_custo(+)       = i.codigo_objeto_custo"),
        QStringLiteral("           and h.codigo_historico_bancario(+) = i.codigo_historico_bancario"),
        QStringLiteral("           and em.codigo_especie_movimento    = i.codigo_especie_movimento"),
        QStringLiteral("           and i.id_extrato_bancario          = :id_extrato_bancario"),
        QStringLiteral("        order by i.id_extrato_bancario,"),
        QStringLiteral("                 i.id_extrato_bancario_item"),
        QStringLiteral("      ) ext"),
    };
}

// Every row and column of the error staging table, with no filter and no set order.
QStringList inconsistenciasImportacaoSql()
{
    return {QStringLiteral("SELECT *"), QStringLiteral("  FROM TAVRO_FIN.TEMP_ERRO_EXTRATO_BANCARIO")};
}

// DISTINCT works on the decoded type name, so an error repeated on many staged lines shows once. A
// type letter outside the six decoded gives a null name, which the ascending sort puts after
// 'Agência', 'Banco' and the rest.
QStringList inconsistenciasSql()
{
    return {
        QStringLiteral("select * from("),
        QStringLiteral("SELECT /*PRG# 8738*/  DISTINCT erro,"),
        QStringLiteral("       solucao,"),
        QStringLiteral("       decode(tipo, 'B','Banco', 'A', 'Agência', 'C', 'Conta', 'E', 'Espécie de Movimento', 'H', 'Histórico','S', 'Saldo') tipo"),
        QStringLiteral("  FROM tavro_fin.temp_erro_extrato_bancario"),
        QStringLiteral(") ORDER BY tipo"),
    };
}

} // namespace statement
