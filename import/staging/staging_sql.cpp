/*
 * Builds each staging statement as a list of text pieces for the caller to send, with every value
 * left as a named parameter. The staging flow empties the two temporary tables, inserts one row
 * per file line and one per inconsistency found, and then reads back several things: the distinct
 * staged dates, the day's existing statement, the conciliated days and the resolved, summed lines.
 * The Variant argument changes only small parts of otherwise equal texts. These are an embedded
 * comment, whether a commit follows an insert, and how OFX values are normalised.
 */
#include "import/staging/staging_sql.h"

namespace import::staging {

// Both deletes run in one anonymous block with no commit, so the emptying lasts only once the
// session commits later. The variants differ only in the comment inside the first delete.
QStringList clearStagingTables(Variant v)
{
    QString linesDelete;
    // Every enumerator has a case. A Variant added without one leaves linesDelete empty, and the
    // block then deletes only from the error table.
    switch (v) {
    case Variant::Febraban:
    case Variant::Bradesco: linesDelete = QStringLiteral(" DELETE /*PRG# 26216*/ FROM tavro_fin.temp_extrato_bancario; "); break;
    case Variant::Sofisa: linesDelete = QStringLiteral(" DELETE /*PRG# 0000*/ FROM tavro_fin.temp_extrato_bancario; "); break;
    case Variant::Txt:
    case Variant::Ofx: linesDelete = QStringLiteral(" DELETE FROM tavro_fin.temp_extrato_bancario; "); break;
    }
    return {QStringLiteral(" BEGIN  "), linesDelete,
            QStringLiteral(" DELETE FROM tavro_fin.temp_erro_extrato_bancario; "), QStringLiteral(" END; ")};
}

// The column list is the same for every variant; only the value expressions and the closing commit
// differ.
QStringList lineInsert(Variant v)
{
    // OFX takes the most normalising expressions below, so the flag is tested at each of them.
    const bool ofx = v == Variant::Ofx;
    QStringList s;
    switch (v) {
    case Variant::Febraban:
    case Variant::Bradesco: s << QStringLiteral(" BEGIN  /*PRG# 26216*/ "); break;
    case Variant::Sofisa: s << QStringLiteral(" BEGIN  /*PRG# 0000*/ "); break;
    case Variant::Txt: s << QStringLiteral(" BEGIN   "); break;
    case Variant::Ofx: s << QStringLiteral(" BEGIN  "); break;
    }
    s << QStringLiteral(" INSERT INTO tavro_fin.temp_extrato_bancario ")
      << QStringLiteral("   (banco, ") << QStringLiteral("    agencia, ") << QStringLiteral("    digito_agencia, ")
      << QStringLiteral("    conta, ") << QStringLiteral("    digito_conta, ") << QStringLiteral("    data_lancamento, ")
      << QStringLiteral("    valor, ") << QStringLiteral("    tipo, ") << QStringLiteral("    historico, ")
      << QStringLiteral("    numero_documento, ") << QStringLiteral("    saldo_inicial, ")
      << QStringLiteral("    total_debito, ") << QStringLiteral("    total_credito, ") << QStringLiteral("    linha) ")
      << QStringLiteral(" VALUES ")
      << QStringLiteral("   (:banco, ") << QStringLiteral("    :agencia, ");
    // For the Febraban and OFX variants, decode turns a single blank agency digit into NULL, so '
    // ' is stored as NULL while '5' stays '5'. The other variants store the digit as given.
    if (v == Variant::Febraban || ofx)
        s << QStringLiteral("    decode(:digito_agencia, ' ', null, :digito_agencia), ");
    else
        s << QStringLiteral("    :digito_agencia, ");
    s << QStringLiteral("    :conta, ");
    // Only OFX normalises a blank account digit to NULL the same way.
    s << (ofx ? QStringLiteral("    decode(:digito_conta, ' ', null, :digito_conta), ")
              : QStringLiteral("    :digito_conta, "));
    s << QStringLiteral("    :data_lancamento, ");
    // For OFX the sign is dropped, so -150.00 is stored as 150.00 and the direction lives only in
    // :tipo.
    s << (ofx ? QStringLiteral("    abs(:valor), ") : QStringLiteral("    :valor, "));
    // The history is trimmed for every variant. stagedLinesQuery compares upper(historico) with
    // the mapping texts for equality, so surrounding blanks would make an exact mapping miss.
    s << QStringLiteral("    :tipo, ") << QStringLiteral("    trim(:historico), ");
    // The document number depends on the variant. Febraban only trims it. OFX trims it and, when
    // that yields NULL, uses the trimmed :id. The rest strip leading zeros, so '000123' is stored
    // as '123'.
    if (v == Variant::Febraban)
        s << QStringLiteral("    trim(:numero_documento), ");
    else if (ofx)
        s << QStringLiteral("    nvl(trim(:numero_documento),trim(:id)) , ");
    else
        s << QStringLiteral("    ltrim(:numero_documento,0), ");
    s << QStringLiteral("    :saldo_inicial, ");
    // For OFX only the debit total is made absolute; the initial balance and credit total go in as
    // given.
    s << (ofx ? QStringLiteral("    abs(:total_debito), ") : QStringLiteral("    :total_debito, "));
    s << QStringLiteral("    :total_credito, ") << QStringLiteral("    :linha); ");
    // Febraban, Sofisa and OFX commit inside the block, so each line is persisted as soon as it is
    // inserted. That commit also makes the earlier clearStagingTables deletes permanent. The
    // Bradesco and Txt variants leave committing to the caller.
    if (v == Variant::Febraban || v == Variant::Sofisa || ofx)
        s << QStringLiteral("commit;");
    s << QStringLiteral("   END; ");
    return s;
}

// The inconsistency row is committed inside its own block, so it persists even if later steps of
// the session fail. The order of the values does not matter because each one is bound by name.
QStringList inconsistencyInsert()
{
    return {QStringLiteral("BEGIN "), QStringLiteral("INSERT INTO tavro_fin.temp_erro_extrato_bancario "),
            QStringLiteral("  (erro, "), QStringLiteral("   solucao, "), QStringLiteral("   tipo , "),
            QStringLiteral("   historico , "), QStringLiteral("   numero_documento , "),
            QStringLiteral("   data_movimento, "), QStringLiteral("   linha) "), QStringLiteral("VALUES "),
            QStringLiteral("  (:erro, "), QStringLiteral("   :solucao, "), QStringLiteral("   :tipo ,   "),
            QStringLiteral("   :historico ,   "), QStringLiteral("   :numero_documento ,   "),
            QStringLiteral("   :data_movimento ,   "), QStringLiteral("   :linha ); "),
            QStringLiteral("   commit; "), QStringLiteral("END; ")};
}

QStringList stagedDates(Variant v)
{
    // Txt and OFX keep this plain text; the other variants replace it only to carry an embedded
    // comment.
    QString first = QStringLiteral("SELECT DISTINCT DATA_LANCAMENTO  ");
    if (v == Variant::Febraban || v == Variant::Bradesco)
        first = QStringLiteral("SELECT /*PRG# 26216*/ DISTINCT DATA_LANCAMENTO  ");
    else if (v == Variant::Sofisa)
        first = QStringLiteral("SELECT /*PRG# 0000*/ DISTINCT DATA_LANCAMENTO  ");
    // DISTINCT with ascending order returns each staged date once, so the first row is the
    // earliest date and the last row the latest.
    return {first, QStringLiteral("  FROM TAVRO_FIN.TEMP_EXTRATO_BANCARIO          "),
            QStringLiteral(" ORDER BY DATA_LANCAMENTO                       ")};
}

// All columns of the statements of one account on one day. No match yields an empty result rather
// than an error.
QStringList statementOfDay()
{
    return {QStringLiteral("SELECT E.*                   "),
            QStringLiteral("  FROM TAVRO_FIN.EXTRATO_BANCARIO E         "),
            QStringLiteral(" WHERE E.DATA_MOVIMENTO = :DATA_MOVIMENTO   "),
            QStringLiteral("   AND E.SEQUENCIAL_CONTA_CORRENTE = :CONTA ")};
}

// The CARACTER values are read as text. NULLs are dropped, GROUP BY removes duplicates, and the
// ordering is by character, so the order follows how the values are written, not calendar order.
QStringList conciliatedDays()
{
    return {QStringLiteral("SELECT E.CARACTER DADOS        "), QStringLiteral("  FROM TAVRO.CLAUSULA_IN E     "),
            QStringLiteral(" WHERE E.CHAVE = 7             "), QStringLiteral("   AND E.CARACTER IS NOT NULL  "),
            QStringLiteral(" GROUP BY E.CARACTER           "), QStringLiteral(" ORDER BY E.CARACTER           ")};
}

// The mapping is chosen in two inner layers. The first computes, per staged line, the lowest key
// of an exact (forma_busca_hist_bancario 0) mapping of its bank, and the length of the longest
// matching prefix (forma 1) mapping. The next layer falls back to the lowest key among prefix
// mappings of exactly that length. Only mappings with atualiza_extrato NULL or 1 count, but the
// check that blocks prefixes ignores that flag and the bank. Example: for history 'Tarifa pacote'
// with prefixes 'TAR' (key 9) and 'TARIFA' (keys 7 and 4), the length is 6 and the key is 4.
QStringList stagedLinesQuery()
{
    // The outer layer left-joins (+) the chosen mapping to its credit and debit bank histories and
    // their movement kinds; each decode(t.tipo,'C',...) takes the credit side for 'C' and the
    // debit side otherwise. ContaDebitoCredito is 'N' only for an exact mapping whose chosen side
    // has no movement kind, and it then shows a credit or debit label; otherwise it is NULL. The
    // over() totals span all staged lines before grouping, using the mapped kind's direction, or
    // the line's tipo when unmapped. listagg truncates overflow with '...' and a count.
    return {
    QStringLiteral("SELECT /*PRG# 8738*/  t.banco,"),
    QStringLiteral("       t.agencia,"),
    QStringLiteral("       t.conta,"),
    QStringLiteral("       t.saldo_inicial,"),
    QStringLiteral("       t.total_debito,"),
    QStringLiteral("       t.total_credito,"),
    QStringLiteral("       t.sequencial_agencia,"),
    QStringLiteral("       t. sequencial_conta_corrente,"),
    QStringLiteral("       t.data_lancamento,"),
    QStringLiteral("       t.numero_documento,"),
    QStringLiteral("       sum(t.valor) valor,"),
    QStringLiteral("       t.tipo,"),
    QStringLiteral("       t.desc_tipo,"),
    QStringLiteral("       case when t.ContaDebitoCredito = 'N' then"),
    QStringLiteral("         case t.tipo "),
    QStringLiteral("            when 'C' then 'Histórico Bancário Crédito'"),
    QStringLiteral("            when 'D' then 'Histórico Bancário Débito'"),
    QStringLiteral("         else"),
    QStringLiteral("           null"),
    QStringLiteral("         end       "),
    QStringLiteral("       end ContaDebitoCredito ,"),
    QStringLiteral("       t.historico,"),
    QStringLiteral("       t.codigo_especie_movimento,       "),
    QStringLiteral("       t.tipo_especie_movimento,"),
    QStringLiteral("       t.desc_tipo_especie_movimento,"),
    QStringLiteral("       t.total_credito_importado,"),
    QStringLiteral("       t.total_debito_importado,"),
    QStringLiteral("       t.codigo_historico_bancario,"),
    QStringLiteral("       t.codigo_especie_movimento,       "),
    QStringLiteral("       t.codigo_objeto_custo,       "),
    QStringLiteral("       t.codigo_empenho,                     "),
    QStringLiteral("       --as linhas do arquivo somadas nesta linha"),
    QStringLiteral("       listagg(t.linha, ', ' on overflow truncate '...' with count) within group (order by t.linha) linha"),
    QStringLiteral(" FROM("),
    QStringLiteral("    SELECT t.*,"),
    QStringLiteral("           (SELECT cc.sequencial_conta_corrente"),
    QStringLiteral("                FROM tavro_fin.conta_corrente cc"),
    QStringLiteral("               WHERE cc.sequencial_agencia = t.sequencial_agencia"),
    QStringLiteral("                 AND cc.numero_conta = t.numero_conta"),
    QStringLiteral("                 AND nvl(cc.digito,'0') = nvl(trim(t.digito_conta),'0')) sequencial_conta_corrente"),
    QStringLiteral("      FROM(    "),
    QStringLiteral("      SELECT "),
    QStringLiteral("             t.banco,"),
    QStringLiteral("             t.agencia || decode(t.digito_agencia,null,'','-') || t.digito_agencia agencia,  "),
    QStringLiteral("             t.conta || decode(t.digito_conta, null, '', '-') || t.digito_conta conta,           "),
    QStringLiteral("             t.saldo_inicial,"),
    QStringLiteral("             t.total_debito,"),
    QStringLiteral("             t.total_credito,"),
    QStringLiteral("             t.digito_conta,"),
    QStringLiteral("             t.conta numero_conta,"),
    QStringLiteral("             (SELECT a.sequencial_agencia"),
    QStringLiteral("                FROM tavro_fin.agencia a"),
    QStringLiteral("               WHERE t.banco = a.codigo_banco"),
    QStringLiteral("                 AND t.agencia = a.codigo_agencia"),
    QStringLiteral("                 AND nvl(t.digito_agencia,0) = nvl(a.digito,0)) sequencial_agencia,             "),
    QStringLiteral("             t.data_lancamento,"),
    QStringLiteral("             t.numero_documento,"),
    QStringLiteral("             t.valor,"),
    QStringLiteral("             t.linha,"),
    QStringLiteral("             t.tipo,"),
    QStringLiteral("             decode(t.tipo,'D','Débito','C','Crédito', t.tipo) desc_tipo,"),
    QStringLiteral("             case when hc.id_historico_conciliacao_extrato is null then"),
    QStringLiteral("                 'S'"),
    QStringLiteral("              when( t.historico_banco = (hc.historico_correspondente)) and (decode(t.tipo,'C',hbc.codigo_especie_movimento ,hbd.codigo_especie_movimento) is not null )then"),
    QStringLiteral("                 'S'"),
    QStringLiteral("              when hc.forma_busca_hist_bancario = 1 then"),
    QStringLiteral("                 'S'"),
    QStringLiteral("              else"),
    QStringLiteral("                 'N'"),
    QStringLiteral("             end ContaDebitoCredito,"),
    QStringLiteral("             --Ora crédito ora Débito"),
    QStringLiteral("             decode(t.tipo,'C',hbc.codigo_historico_bancario,hbd.codigo_historico_bancario)codigo_historico_bancario,"),
    QStringLiteral("             decode(t.tipo,'C',hbc.codigo_especie_movimento ,hbd.codigo_especie_movimento) codigo_especie_movimento,"),
    QStringLiteral("             decode(t.tipo,'C',hbc.codigo_objeto_custo      ,hbd.codigo_objeto_custo)      codigo_objeto_custo,"),
    QStringLiteral("             decode(t.tipo,'C',hbc.codigo_empenho           ,hbd.codigo_empenho)           codigo_empenho,"),
    QStringLiteral("             --"),
    QStringLiteral("             t.historico_banco historico,"),
    QStringLiteral("             decode(t.tipo,'C',ec.tipo,ed.tipo) tipo_especie_movimento,"),
    QStringLiteral("             decode(t.tipo,'C',decode("),
    QStringLiteral("                                      ec.tipo,'D','Débito','C','Crédito', ec.tipo),"),
    QStringLiteral("                               decode(ed.tipo,'D','Débito','C','Crédito', ed.tipo)"),
    QStringLiteral("                   ) desc_tipo_especie_movimento,"),
    QStringLiteral("             --sem histórico correspondente vale o tipo da própria linha"),
    QStringLiteral("             sum(decode(decode(hc.id_historico_conciliacao_extrato,null,t.tipo,decode(t.tipo,'C',ec.tipo,ed.tipo)),'C',valor,0) ) over() total_credito_importado,"),
    QStringLiteral("             sum(decode(decode(hc.id_historico_conciliacao_extrato,null,t.tipo,decode(t.tipo,'C',ec.tipo,ed.tipo)),'D',valor,0) ) over() total_debito_importado"),
    QStringLiteral("        FROM (SELECT m.*,"),
    QStringLiteral("                     --um único histórico correspondente por linha: o exato, senão o prefixo mais longo"),
    QStringLiteral("                     nvl(m.id_exato,"),
    QStringLiteral("                         (SELECT min(hc.id_historico_conciliacao_extrato)"),
    QStringLiteral("                            FROM tavro_fin.historico_conciliacao_extrato hc"),
    QStringLiteral("                           WHERE hc.codigo_banco = m.banco"),
    QStringLiteral("                             AND hc.forma_busca_hist_bancario = 1"),
    QStringLiteral("                             AND length(hc.historico_correspondente) = m.tamanho_prefixo"),
    QStringLiteral("                             AND m.historico_banco LIKE (hc.historico_correspondente||'%')"),
    QStringLiteral("                             AND ((hc.atualiza_extrato is not null) and (hc.atualiza_extrato = 1)"),
    QStringLiteral("                              or (hc.atualiza_extrato is null)))) id_mapeamento"),
    QStringLiteral("                FROM (SELECT t.*,"),
    QStringLiteral("                             upper(t.historico) historico_banco,"),
    QStringLiteral("                             (SELECT min(hc.id_historico_conciliacao_extrato)"),
    QStringLiteral("                                FROM tavro_fin.historico_conciliacao_extrato hc"),
    QStringLiteral("                               WHERE hc.codigo_banco = t.banco"),
    QStringLiteral("                                 AND hc.forma_busca_hist_bancario = 0"),
    QStringLiteral("                                 AND hc.historico_correspondente = upper(t.historico)"),
    QStringLiteral("                                 AND ((hc.atualiza_extrato is not null) and (hc.atualiza_extrato = 1)"),
    QStringLiteral("                                  or (hc.atualiza_extrato is null))) id_exato,"),
    QStringLiteral("                             --o prefixo não vale quando algum banco tem o texto exato"),
    QStringLiteral("                             case when not exists (SELECT 1"),
    QStringLiteral("                                                     FROM tavro_fin.historico_conciliacao_extrato hc1"),
    QStringLiteral("                                                    WHERE hc1.forma_busca_hist_bancario = 0"),
    QStringLiteral("                                                      AND hc1.historico_correspondente = upper(t.historico)) then"),
    QStringLiteral("                               (SELECT max(length(hc.historico_correspondente))"),
    QStringLiteral("                                  FROM tavro_fin.historico_conciliacao_extrato hc"),
    QStringLiteral("                                 WHERE hc.codigo_banco = t.banco"),
    QStringLiteral("                                   AND hc.forma_busca_hist_bancario = 1"),
    QStringLiteral("                                   AND upper(t.historico) LIKE (hc.historico_correspondente||'%')"),
    QStringLiteral("                                   AND ((hc.atualiza_extrato is not null) and (hc.atualiza_extrato = 1)"),
    QStringLiteral("                                    or (hc.atualiza_extrato is null)))"),
    QStringLiteral("                             end tamanho_prefixo"),
    QStringLiteral("                        FROM tavro_fin.temp_extrato_bancario t) m"),
    QStringLiteral("             ) t,"),
    QStringLiteral("             tavro_fin.historico_conciliacao_extrato hc,"),
    QStringLiteral("             tavro_fin.historico_bancario hbc,"),
    QStringLiteral("             tavro_fin.historico_bancario hbd,             "),
    QStringLiteral("             tavro_fin.especie_movimento ec,"),
    QStringLiteral("             tavro_fin.especie_movimento ed"),
    QStringLiteral("       WHERE t.id_mapeamento                  = hc.id_historico_conciliacao_extrato (+)"),
    QStringLiteral("         AND hc.codigo_historico_bancario     = hbc.codigo_historico_bancario (+)"),
    QStringLiteral("         AND hc.codigo_historico_bancario_deb = hbd.codigo_historico_bancario (+)"),
    QStringLiteral("         AND hbc.codigo_especie_movimento     = ec.codigo_especie_movimento (+)"),
    QStringLiteral("         AND hbd.codigo_especie_movimento     = ed.codigo_especie_movimento (+)"),
    QStringLiteral("        )t"),
    QStringLiteral("      )t"),
    QStringLiteral("GROUP BY t.banco,"),
    QStringLiteral("       t.agencia,"),
    QStringLiteral("       t.conta,"),
    QStringLiteral("       t.saldo_inicial,"),
    QStringLiteral("       t.total_debito,"),
    QStringLiteral("       t.total_credito,"),
    QStringLiteral("       t.sequencial_agencia,"),
    QStringLiteral("       t.sequencial_conta_corrente,"),
    QStringLiteral("       t.data_lancamento,"),
    QStringLiteral("       t.numero_documento,"),
    QStringLiteral("       t.tipo,"),
    QStringLiteral("       t.desc_tipo,"),
    QStringLiteral("       t.ContaDebitoCredito,"),
    QStringLiteral("       t.historico,"),
    QStringLiteral("       t.tipo_especie_movimento,"),
    QStringLiteral("       t.desc_tipo_especie_movimento,"),
    QStringLiteral("       t.total_credito_importado,"),
    QStringLiteral("       t.total_debito_importado,"),
    QStringLiteral("       t.codigo_historico_bancario,       "),
    QStringLiteral("       t.codigo_especie_movimento,"),
    QStringLiteral("       t.codigo_objeto_custo,"),
    QStringLiteral("       t.codigo_empenho"),
    QStringLiteral("order by t.sequencial_conta_corrente, t.data_lancamento"),
    };
}

} // namespace import::staging
