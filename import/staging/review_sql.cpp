/*
 * Returns the SQL texts of the staging review as lists of lines with named placeholders. They read
 * the staging table and its inconsistency table, correct a staged history, match the file's
 * account to a registered one, and create the statement with its items. insertStatementLine adds
 * one item per execution. insertStatementLines builds a single insert of many items whose
 * placeholders carry a per-row suffix, and statementLineValues gives the names both share.
 */
#include "import/staging/review_sql.h"

namespace import::staging {

QStringList sessionProbe()
{
    // A one-row query against dual that shows whether the session still answers.
    return {QStringLiteral("select /*PRG# 8738*/  1 from dual")};
}

QStringList existingStatement()
{
    // Any row returned means a statement already exists for that account on that day.
    return {QStringLiteral("SELECT /*PRG# 8738*/  e.id_extrato_bancario"),
            QStringLiteral("  FROM tavro_fin.extrato_bancario e"),
            QStringLiteral(" WHERE e.sequencial_conta_corrente = :sequencial_conta_corrente"),
            QStringLiteral("   AND e.data_movimento = :data_movimento"),
            QStringLiteral(" ")};
}

QStringList inconsistencies()
{
    // The outer select exists only to order the grouped rows by the decoded type label.
    return {QStringLiteral("select * from("),
            QStringLiteral("SELECT /*PRG# 8738*/  erro,"),
            QStringLiteral("       solucao,"),
            QStringLiteral("       decode(tipo, 'B','Banco', 'A', 'Agência', 'C', 'Conta', 'E', 'Espécie de Movimento', 'H', 'Histórico','S', 'Saldo') tipo,"),
            QStringLiteral("       --as linhas do arquivo de cada inconsistência, pela primeira de cada grupo"),
            QStringLiteral("       listagg(linha, ', ' on overflow truncate '...' with count)"),
            QStringLiteral("         within group (order by to_number(substr(linha || ',', 1, instr(linha || ',', ',') - 1))) linha"),
            QStringLiteral("  FROM tavro_fin.temp_erro_extrato_bancario"),
            QStringLiteral(" GROUP BY erro, solucao, tipo"),
            QStringLiteral(") ORDER BY tipo")};
}

QStringList ofxAccountSettings()
{
    // A NULL memo end position comes back as 0.
    return {QStringLiteral("SELECT C.FORMATO_CONTA_ARQUIVO_OFX,"),
            QStringLiteral("       NVL(C.POSICAO_FINAL_TAG_MEMO_OFX,0) POSICAO_FINAL_TAG_MEMO_OFX"),
            QStringLiteral("  FROM TAVRO_FIN.CONTA_CORRENTE C"),
            QStringLiteral(" WHERE C.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE")};
}

QStringList movementKindDirection()
{
    // Returns no row for an unknown movement kind code.
    return {QStringLiteral("SELECT TIPO FROM TAVRO_FIN.ESPECIE_MOVIMENTO WHERE CODIGO_ESPECIE_MOVIMENTO = :CODIGO_ESPECIE_MOVIMENTO")};
}

QStringList accountsByFileNumber()
{
    // Four branches joined by UNION, each matching one way a file may write the account; UNION
    // also drops an account found by more than one branch.
    return {
        QStringLiteral("SELECT a.codigo_agencia,"),
        QStringLiteral("       a.digito,"),
        QStringLiteral("       c.digito digito_conta,"),
        QStringLiteral("       c.numero_conta"),
        QStringLiteral("  FROM tavro_fin.conta_corrente c,"),
        QStringLiteral("       tavro_fin.agencia a"),
        QStringLiteral(" WHERE c.sequencial_agencia = a.sequencial_agencia"),
        QStringLiteral("   AND a.codigo_banco = decode(:codigo_banco,0,a.codigo_banco,:codigo_banco)"),
        QStringLiteral("   AND c.numero_conta = :numero_conta"),
        QStringLiteral("   AND nvl(c.digito,'0') = nvl(trim(:digito_conta),'0')"),
        QStringLiteral("   AND a.sequencial_agencia = decode(:sequencial_agencia, null, a.sequencial_agencia, :sequencial_agencia)"),
        QStringLiteral("UNION"),
        QStringLiteral("--para os bancos que nao mandam o digito da conta no arquivo"),
        QStringLiteral("SELECT a.codigo_agencia,"),
        QStringLiteral("       a.digito,"),
        QStringLiteral("       c.digito digito_conta,"),
        QStringLiteral("       c.numero_conta"),
        QStringLiteral("  FROM tavro_fin.conta_corrente c,"),
        QStringLiteral("       tavro_fin.agencia a"),
        QStringLiteral(" WHERE c.sequencial_agencia = a.sequencial_agencia"),
        QStringLiteral("   AND a.codigo_banco = decode(:codigo_banco,0,a.codigo_banco,:codigo_banco)"),
        QStringLiteral("   AND c.numero_conta = :numero_conta"),
        QStringLiteral(" AND a.sequencial_agencia = decode(:sequencial_agencia, null, a.sequencial_agencia, :sequencial_agencia)"),
        QStringLiteral("UNION "),
        QStringLiteral("--para os bancos que concatenam agencia e conta com 2 digitos"),
        QStringLiteral("SELECT a.codigo_agencia,"),
        QStringLiteral("       a.digito,"),
        QStringLiteral("       c.digito digito_conta,"),
        QStringLiteral("       c.numero_conta"),
        QStringLiteral("  FROM tavro_fin.conta_corrente c,"),
        QStringLiteral("       tavro_fin.agencia a"),
        QStringLiteral(" WHERE c.sequencial_agencia = a.sequencial_agencia"),
        QStringLiteral("   AND a.codigo_banco = decode(:codigo_banco,0,a.codigo_banco,:codigo_banco)"),
        QStringLiteral("   and tavro.so_numero(a.codigo_agencia||nvl(a.digito,'00')||c.numero_conta||nvl(c.digito,'00')) = :agencia_conta"),
        QStringLiteral(""),
        QStringLiteral("UNION "),
        QStringLiteral("--para os bancos que concatenam agencia e conta"),
        QStringLiteral("SELECT a.codigo_agencia,"),
        QStringLiteral("       a.digito,"),
        QStringLiteral("       c.digito digito_conta,"),
        QStringLiteral("       c.numero_conta"),
        QStringLiteral("  FROM tavro_fin.conta_corrente c,"),
        QStringLiteral("       tavro_fin.agencia a"),
        QStringLiteral(" WHERE c.sequencial_agencia = a.sequencial_agencia"),
        QStringLiteral("   AND a.codigo_banco = decode(:codigo_banco,0,a.codigo_banco,:codigo_banco)"),
        QStringLiteral("   AND (tavro.so_numero(a.codigo_agencia||c.numero_conta||nvl(c.digito,'00')) = :agencia_conta OR"),
        QStringLiteral("        tavro.so_numero(a.codigo_agencia||NVL(a.digito,0)||c.numero_conta||nvl(c.digito,'00')) = :agencia_conta)")};
}

QStringList clearInconsistencies()
{
    // Deletes every inconsistency row in an anonymous block. Its COMMIT also commits whatever else
    // the session has pending.
    return {QStringLiteral(" BEGIN  "), QStringLiteral(" DELETE FROM tavro_fin.temp_erro_extrato_bancario; "),
            QStringLiteral(" COMMIT; END; ")};
}

QStringList stagedDays()
{
    // One row per distinct staged date in ascending order. rownum is taken over the already sorted
    // subquery, so TabIndex numbers the days from 1.
    return {QStringLiteral("select tabela.data_lancamento  data"),
            QStringLiteral(",       rownum TabIndex"),
            QStringLiteral(" from (select data_lancamento"),
            QStringLiteral("         from tavro_fin.temp_extrato_bancario"),
            QStringLiteral("        group by data_lancamento"),
            QStringLiteral("         order by data_lancamento"),
            QStringLiteral("      )tabela")};
}

QStringList dayMovements()
{
    return {
        QStringLiteral("select banco,"),
        QStringLiteral("       conta,"),
        QStringLiteral("       digito_conta,"),
        QStringLiteral("       data_lancamento,"),
        QStringLiteral("       valor,"),
        QStringLiteral("       tipo,"),
        QStringLiteral("       decode(tipo,'D','Débito','C','Crédito', tipo) desc_tipo,"),
        QStringLiteral("       historico,"),
        QStringLiteral("       numero_documento,"),
        QStringLiteral("       linha,"),
        QStringLiteral("       (select decode(count(case when e.historico =  t.historico then 1 else null end),"),
        QStringLiteral("                      0,"),
        QStringLiteral("                      decode(count(e.historico),0,'N','I'),"),
        QStringLiteral("                     'E')tipo"),
        QStringLiteral("        from tavro_fin.temp_erro_extrato_bancario e"),
        QStringLiteral("       where (e.numero_documento = t.numero_documento"),
        QStringLiteral("              or (e.numero_documento is null and t.numero_documento is null))"),
        QStringLiteral("         and e.data_movimento   = t.data_lancamento"),
        QStringLiteral("         and not exists (select 1"),
        QStringLiteral("                           from tavro_fin.historico_conciliacao_extrato hc"),
        QStringLiteral("                          where ((hc.forma_busca_hist_bancario = 0 and"),
        QStringLiteral("                                  upper(t.historico) = hc.historico_correspondente) or"),
        QStringLiteral("                                  (hc.forma_busca_hist_bancario = 1 and"),
        QStringLiteral("                                  upper(t.historico) like (hc.historico_correspondente||'%')))"),
        QStringLiteral("                            and ((hc.atualiza_extrato is not null) and (hc.atualiza_extrato = 1)"),
        QStringLiteral("                             or (hc.atualiza_extrato is null))"),
        QStringLiteral("                            and hc.codigo_banco = t.banco"),
        QStringLiteral("                        )"),
        QStringLiteral("      )inconsistencia"),
        QStringLiteral("from tavro_fin.temp_extrato_bancario t"),
        QStringLiteral("where t.data_lancamento =  :data_movimento")};
}

// Rewrites the history of every staged row with the old document, history, date, account and bank,
// so identical lines of the day change together.
QStringList correctHistory()
{
    return {QStringLiteral("update tavro_fin.temp_extrato_bancario"),
            QStringLiteral("   set historico = :historico"),
            QStringLiteral(" where (numero_documento = :old_numero_documento"),
            QStringLiteral("        or (numero_documento is null and :old_numero_documento is null))"),
            QStringLiteral("   and historico        = :old_historico"),
            QStringLiteral("   and data_lancamento  = :old_data_lancamento"),
            QStringLiteral("   and conta            = :old_conta"),
            QStringLiteral("   and banco            = :old_banco")};
}

QStringList stagedTotals()
{
    // Sums debits and credits into one row. The analytic count gives every row the total number of
    // lines, which then serves as the group key, so an empty staging table returns no row rather
    // than zeros.
    return {QStringLiteral("select sum(tabela.Debito)total_debito"),
            QStringLiteral(",      sum(tabela.Credito)total_credito"),
            QStringLiteral(",      tabela.qtde_lancamento"),
            QStringLiteral("from ( select decode(tipo,'D',Valor,0) Debito"),
            QStringLiteral("       ,      decode(tipo,'C',Valor,0) Credito"),
            QStringLiteral("       ,      count(1)over()qtde_lancamento"),
            QStringLiteral("         from tavro_fin.temp_extrato_bancario"),
            QStringLiteral("     )tabela"),
            QStringLiteral("group by tabela.qtde_lancamento")};
}

QStringList createStatement()
{
    // Inserts the statement header with a key the caller chooses, the date truncated to the day
    // and both status columns fixed to 'A'.
    return {QStringLiteral(" begin "),
            QStringLiteral(" insert into TAVRO_FIN.EXTRATO_BANCARIO "),
            QStringLiteral("   (ID_EXTRATO_BANCARIO,  "),
            QStringLiteral("    SEQUENCIAL_CONTA_CORRENTE, "),
            QStringLiteral("    DATA_MOVIMENTO,  "),
            QStringLiteral("    SITUACAO, "),
            QStringLiteral("    ORIGEM) "),
            QStringLiteral(" values "),
            QStringLiteral("   (:ID_EXTRATO_BANCARIO, "),
            QStringLiteral("    :SEQUENCIAL_CONTA_CORRENTE, "),
            QStringLiteral("    TRUNC(:DATA_MOVIMENTO),  "),
            QStringLiteral("    'A', "),
            QStringLiteral("    'A' ); "),
            QStringLiteral(" end; ")};
}

QStringList storeImportedFile()
{
    // Meant to run after createStatement, using the same key.
    return {QStringLiteral("UPDATE TAVRO_FIN.EXTRATO_BANCARIO "),
            QStringLiteral("   SET ARQUIVO_IMPORTADO  = :ARQUIVO_IMPORTADO"),
            QStringLiteral(" WHERE ID_EXTRATO_BANCARIO = :ID_EXTRATO_BANCARIO")};
}

QStringList insertStatementLine()
{
    // The item key comes from the sequence, VALOR is rounded to two decimals, and a CODIGO_EMPENHO
    // or CODIGO_OBJETO_CUSTO of 0 is stored as NULL.
    return {QStringLiteral(" begin "),
            QStringLiteral(" insert into TAVRO_FIN.EXTRATO_BANCARIO_ITEM "),
            QStringLiteral("   (ID_EXTRATO_BANCARIO_ITEM, "),
            QStringLiteral("    ID_EXTRATO_BANCARIO, "),
            QStringLiteral("    CODIGO_HISTORICO_BANCARIO, "),
            QStringLiteral("    DOCUMENTO, "),
            QStringLiteral("    VALOR, "),
            QStringLiteral("    CODIGO_ESPECIE_MOVIMENTO, "),
            QStringLiteral("    CODIGO_EMPENHO, "),
            QStringLiteral("    CODIGO_OBJETO_CUSTO,"),
            QStringLiteral("    ORIGEM  ) "),
            QStringLiteral(" values "),
            QStringLiteral("   (TAVRO_FIN.SQ_EXTRATO_BANCARIO_ITEM.NEXTVAL, "),
            QStringLiteral("    :ID_EXTRATO_BANCARIO, "),
            QStringLiteral("    :CODIGO_HISTORICO_BANCARIO, "),
            QStringLiteral("    :DOCUMENTO, "),
            QStringLiteral("    round(:VALOR,2), "),
            QStringLiteral("    :CODIGO_ESPECIE_MOVIMENTO, "),
            QStringLiteral("    DECODE(:CODIGO_EMPENHO,0,NULL,:CODIGO_EMPENHO), "),
            QStringLiteral("    DECODE(:CODIGO_OBJETO_CUSTO,0,NULL,:CODIGO_OBJETO_CUSTO),"),
            QStringLiteral("    :ORIGEM ); "),
            QStringLiteral(" end; ")};
}

QStringList statementLineValues()
{
    // The bind names of one item, which are also the column aliases of each row in
    // insertStatementLines.
    return {QStringLiteral("ID_EXTRATO_BANCARIO"), QStringLiteral("CODIGO_HISTORICO_BANCARIO"),
            QStringLiteral("DOCUMENTO"), QStringLiteral("VALOR"), QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"),
            QStringLiteral("CODIGO_EMPENHO"), QStringLiteral("CODIGO_OBJETO_CUSTO"), QStringLiteral("ORIGEM")};
}

// Builds one insert for lines items from a subquery of single-row selects on dual; row n binds
// :NAME_n under the alias NAME. For lines = 2 the subquery starts with select
// :ID_EXTRATO_BANCARIO_1 ID_EXTRATO_BANCARIO, and its second row is union all select
// :ID_EXTRATO_BANCARIO_2 ID_EXTRATO_BANCARIO, and so on.
QStringList insertStatementLines(int lines)
{
    QStringList sql{QStringLiteral("insert into TAVRO_FIN.EXTRATO_BANCARIO_ITEM "),
                    QStringLiteral("  (ID_EXTRATO_BANCARIO_ITEM, ID_EXTRATO_BANCARIO, CODIGO_HISTORICO_BANCARIO, DOCUMENTO, VALOR,"),
                    QStringLiteral("   CODIGO_ESPECIE_MOVIMENTO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, ORIGEM) "),
                    QStringLiteral("select TAVRO_FIN.SQ_EXTRATO_BANCARIO_ITEM.NEXTVAL, "),
                    QStringLiteral("       l.ID_EXTRATO_BANCARIO, "),
                    QStringLiteral("       l.CODIGO_HISTORICO_BANCARIO, "),
                    QStringLiteral("       l.DOCUMENTO, "),
                    QStringLiteral("       round(l.VALOR,2), "),
                    QStringLiteral("       l.CODIGO_ESPECIE_MOVIMENTO, "),
                    QStringLiteral("       DECODE(l.CODIGO_EMPENHO,0,NULL,l.CODIGO_EMPENHO), "),
                    QStringLiteral("       DECODE(l.CODIGO_OBJETO_CUSTO,0,NULL,l.CODIGO_OBJETO_CUSTO), "),
                    QStringLiteral("       l.ORIGEM "),
                    QStringLiteral("  from (")};
    const QStringList values = statementLineValues();
    // When lines is 0 or less the loop adds nothing, and the subquery holds no select.
    for (int line = 1; line <= lines; ++line) {
        QStringList columns;
        for (const QString& v : values)
            columns << QStringLiteral(":%1_%2 %1").arg(v).arg(line);
        // The first row opens the subquery with select and each later one joins with union all,
        // which keeps identical rows that union would merge.
        sql << (line == 1 ? QStringLiteral("        select ") : QStringLiteral("        union all select "))
                   + columns.join(QStringLiteral(", ")) + QStringLiteral(" from dual");
    }
    // Closes the subquery under the alias l, from which the outer select reads every column.
    sql << QStringLiteral("       ) l");
    return sql;
}

} // namespace import::staging
