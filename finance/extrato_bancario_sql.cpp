/*
 * Returns the query texts of the statement list window as lists of lines, plus two plain strings
 * for the account lookup that the caller finishes by concatenation. The lookup text stops just
 * after "c.codigo_empresa =", so a company code has to be appended to it, and
 * pesquisaContaNumeroSql can then narrow it to one account number. The update and delete texts
 * find their row through :OLD_ID_EXTRATO_BANCARIO. The last two texts are PL/SQL blocks that call
 * package procedures rather than plain statements.
 */
#include "finance/extrato_bancario_sql.h"

namespace statement {

// A company appears only when it has a row in tavro_fin.parametros and permissao_empresa returns 1
// for it. A null blocking flag becomes 0. to_char with '09' keeps a leading sign blank, so code 5
// reads "( 05) " before the company name. Sorting on that composed text therefore follows the code
// order for codes below 100.
QStringList empresasSql()
{
    return {
        QStringLiteral("select * from("),
        QStringLiteral("    select empresa.codigo_empresa,"),
        QStringLiteral("     '('||to_char(empresa.codigo_empresa,'09')||') '||empresa.razao_social razao_social,"),
        QStringLiteral("     nvl(parametros.bloquear_alteracao_extrato_imp,0) bloquear_alteracao_extrato_imp"),
        QStringLiteral("      from tavro_fis.empresa,"),
        QStringLiteral("           tavro_fin.parametros"),
        QStringLiteral("     where parametros.codigo_empresa = empresa.codigo_empresa"),
        QStringLiteral("       and tavro.permissao_empresa(empresa.codigo_empresa) = 1"),
        QStringLiteral(")order by razao_social"),
    };
}

// Returns nothing for an inactive account, since ativa must be 'S'. decode matches a null digit,
// so number 12345 with digit 6 gives '12345-6', and with a null digit gives just '12345'.
QStringList contaSql()
{
    return {
        QStringLiteral("select C.sequencial_conta_corrente,"),
        QStringLiteral("       C.numero_conta,"),
        QStringLiteral("       C.nome nome_conta,"),
        QStringLiteral("       C.numero_conta||decode(c.digito,null,'','-'||c.digito)contadigito,"),
        QStringLiteral("       B.codigo_banco,"),
        QStringLiteral("       B.nome nome_banco,"),
        QStringLiteral("       A.codigo_agencia,"),
        QStringLiteral("       A.nome nome_agencia,"),
        QStringLiteral("       A.sequencial_agencia"),
        QStringLiteral("from tavro_fin.conta_corrente C,"),
        QStringLiteral("     tavro_fin.agencia A,"),
        QStringLiteral("     tavro_fin.banco B"),
        QStringLiteral("where C.sequencial_conta_corrente = :sequencial_conta_corrente"),
        QStringLiteral("  and A.sequencial_agencia = C.sequencial_agencia"),
        QStringLiteral("  and B.codigo_banco       = A.codigo_banco"),
        QStringLiteral("  and C.ativa              = 'S'"),
    };
}

// The inner query groups by statement and by the movement direction ES.TIPO, so a statement gives
// one row per direction. The outer query then adds those rows together. Example: three debit lines
// worth 100 and two credit lines worth 40 become the inner rows (3, 100, 0) and (2, 0, 40), and
// then the single row 5, 100, 40. The outer join keeps a statement with no lines as 0, 0, 0. A
// line whose kind is missing is still counted, but its value lands in neither column. A null
// origin shows as 'Manual', and BETWEEN includes both dates.
QStringList listaExtratosSql()
{
    return {
        QStringLiteral("SELECT *"),
        QStringLiteral("FROM ("),
        QStringLiteral("SELECT ID_EXTRATO_BANCARIO,"),
        QStringLiteral("       SEQUENCIAL_CONTA_CORRENTE,"),
        QStringLiteral("       DATA_CRIACAO,"),
        QStringLiteral("       USUARIO_CRIACAO,"),
        QStringLiteral("       DATA_MOVIMENTO,"),
        QStringLiteral("       SITUACAO,"),
        QStringLiteral("       ORIGEM,"),
        QStringLiteral("       DATA_CONCILIACAO,"),
        QStringLiteral("       USUARIO_CONCILIACAO,"),
        QStringLiteral("       CODIGO_BANCO, NOME_BANCO,"),
        QStringLiteral("       CODIGO_AGENCIA, NOME_AGENCIA,"),
        QStringLiteral("       NUMERO_CONTA,"),
        QStringLiteral("       DIGITO,"),
        QStringLiteral("       NOME_CONTA,"),
        QStringLiteral("       DESCRICAO_SITUACAO,"),
        QStringLiteral("       SUM(LANCAMENTO) LANCAMENTO,"),
        QStringLiteral("       SUM(VALOR_DEBITO) VALOR_DEBITO,"),
        QStringLiteral("       SUM(VALOR_CREDITO) VALOR_CREDITO ,"),
        QStringLiteral("       DECODE(NVL(ORIGEM,'M'), 'M', 'Manual', 'A', 'Automático') DESC_ORIGEM"),
        QStringLiteral("  FROM ("),
        QStringLiteral("SELECT EX.ID_EXTRATO_BANCARIO,"),
        QStringLiteral("       EX.SEQUENCIAL_CONTA_CORRENTE,"),
        QStringLiteral("       EX.DATA_CRIACAO,"),
        QStringLiteral("       EX.USUARIO_CRIACAO,"),
        QStringLiteral("       EX.DATA_MOVIMENTO,"),
        QStringLiteral("       EX.SITUACAO,"),
        QStringLiteral("       EX.ORIGEM,"),
        QStringLiteral("       EX.DATA_CONCILIACAO,"),
        QStringLiteral("       EX.USUARIO_CONCILIACAO,"),
        QStringLiteral("       DECODE(EX.SITUACAO,'A','Aberto','D','Divergente','C','Conciliado') DESCRICAO_SITUACAO,"),
        QStringLiteral("       COUNT(DISTINCT IT.ID_EXTRATO_BANCARIO_ITEM) LANCAMENTO,"),
        QStringLiteral("       DECODE(ES.TIPO,'D',SUM(IT.VALOR) ,0) VALOR_DEBITO,"),
        QStringLiteral("       DECODE(ES.TIPO,'C',SUM(IT.VALOR) ,0) VALOR_CREDITO,"),
        QStringLiteral("       BA.CODIGO_BANCO, BA.NOME NOME_BANCO,"),
        QStringLiteral("       AG.CODIGO_AGENCIA, AG.NOME NOME_AGENCIA,"),
        QStringLiteral("       CC.NUMERO_CONTA,"),
        QStringLiteral("       CC.DIGITO,"),
        QStringLiteral("       CC.NOME NOME_CONTA"),
        QStringLiteral("  FROM TAVRO_FIN.BANCO BA,"),
        QStringLiteral("       TAVRO_FIN.AGENCIA AG,"),
        QStringLiteral("       TAVRO_FIN.CONTA_CORRENTE CC,"),
        QStringLiteral("       TAVRO_FIN.ESPECIE_MOVIMENTO ES,"),
        QStringLiteral("       TAVRO_FIN.EXTRATO_BANCARIO_ITEM IT,"),
        QStringLiteral("       TAVRO_FIN.EXTRATO_BANCARIO EX"),
        QStringLiteral(" WHERE BA.CODIGO_BANCO              = AG.CODIGO_BANCO"),
        QStringLiteral("   AND AG.SEQUENCIAL_AGENCIA        = CC.SEQUENCIAL_AGENCIA"),
        QStringLiteral("   AND CC.SEQUENCIAL_CONTA_CORRENTE = EX.SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("   AND ES.CODIGO_ESPECIE_MOVIMENTO (+) = IT.CODIGO_ESPECIE_MOVIMENTO"),
        QStringLiteral("   AND EX.ID_EXTRATO_BANCARIO       = IT.ID_EXTRATO_BANCARIO (+)"),
        QStringLiteral("   AND EX.DATA_MOVIMENTO        BETWEEN :DATA_INICIAL AND :DATA_FINAL"),
        QStringLiteral("   AND EX.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral(" GROUP BY EX.ID_EXTRATO_BANCARIO,"),
        QStringLiteral("          EX.SEQUENCIAL_CONTA_CORRENTE,"),
        QStringLiteral("          EX.DATA_CRIACAO,"),
        QStringLiteral("          EX.USUARIO_CRIACAO,"),
        QStringLiteral("          EX.DATA_MOVIMENTO,"),
        QStringLiteral("          EX.SITUACAO,"),
        QStringLiteral("          EX.ORIGEM,"),
        QStringLiteral("          EX.DATA_CONCILIACAO,"),
        QStringLiteral("          EX.USUARIO_CONCILIACAO,"),
        QStringLiteral("          ES.TIPO,"),
        QStringLiteral("          BA.CODIGO_BANCO, BA.NOME,"),
        QStringLiteral("          AG.CODIGO_AGENCIA, AG.NOME,"),
        QStringLiteral("          CC.NUMERO_CONTA,"),
        QStringLiteral("          CC.DIGITO,"),
        QStringLiteral("          CC.NOME"),
        QStringLiteral(")"),
        QStringLiteral("GROUP BY ID_EXTRATO_BANCARIO,"),
        QStringLiteral("       SEQUENCIAL_CONTA_CORRENTE,"),
        QStringLiteral("       DATA_CRIACAO,"),
        QStringLiteral("       USUARIO_CRIACAO,"),
        QStringLiteral("       DATA_MOVIMENTO,"),
        QStringLiteral("       SITUACAO,"),
        QStringLiteral("       ORIGEM,"),
        QStringLiteral("       DATA_CONCILIACAO,"),
        QStringLiteral("       USUARIO_CONCILIACAO,"),
        QStringLiteral("       CODIGO_BANCO, NOME_BANCO,"),
        QStringLiteral("       CODIGO_AGENCIA, NOME_AGENCIA,"),
        QStringLiteral("       NUMERO_CONTA,"),
        QStringLiteral("       DIGITO,"),
        QStringLiteral("       NOME_CONTA,"),
        QStringLiteral("       DESCRICAO_SITUACAO"),
        QStringLiteral("ORDER BY DATA_MOVIMENTO       "),
        QStringLiteral(")"),
    };
}

// TRUNC drops any time of day from the movement date, so 10:30 on a day is stored as that day at
// midnight. The creation date and user are not among the columns set here.
QStringList extratoInsertSql()
{
    return {
        QStringLiteral("insert into TAVRO_FIN.EXTRATO_BANCARIO"),
        QStringLiteral("  (ID_EXTRATO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, "),
        QStringLiteral("   DATA_MOVIMENTO, SITUACAO, ORIGEM, DATA_CONCILIACAO, "),
        QStringLiteral("USUARIO_CONCILIACAO)"),
        QStringLiteral("values"),
        QStringLiteral("  (:ID_EXTRATO_BANCARIO, :SEQUENCIAL_CONTA_CORRENTE, "),
        QStringLiteral("   TRUNC(:DATA_MOVIMENTO), :SITUACAO, :ORIGEM, :DATA_CONCILIACAO, "),
        QStringLiteral(":USUARIO_CONCILIACAO)"),
    };
}

// Neither the movement date nor the id is in the set list, so this statement never changes a
// statement's day or key. The row is located by the :OLD_ID_EXTRATO_BANCARIO parameter.
QStringList extratoModifySql()
{
    return {
        QStringLiteral("update TAVRO_FIN.EXTRATO_BANCARIO"),
        QStringLiteral("set"),
        QStringLiteral("  SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE,"),
        QStringLiteral("  SITUACAO = :SITUACAO,"),
        QStringLiteral("  ORIGEM = :ORIGEM,"),
        QStringLiteral("  DATA_CONCILIACAO = :DATA_CONCILIACAO,"),
        QStringLiteral("  USUARIO_CONCILIACAO = :USUARIO_CONCILIACAO"),
        QStringLiteral("where"),
        QStringLiteral("  ID_EXTRATO_BANCARIO = :OLD_ID_EXTRATO_BANCARIO"),
    };
}

// Removes the single statement row whose id is bound to :OLD_ID_EXTRATO_BANCARIO.
QStringList extratoDeleteSql()
{
    return {
        QStringLiteral("delete from TAVRO_FIN.EXTRATO_BANCARIO"),
        QStringLiteral("where"),
        QStringLiteral("  ID_EXTRATO_BANCARIO = :OLD_ID_EXTRATO_BANCARIO"),
    };
}

// COUNT always returns exactly one row, 0 when nothing matches. IN with a single bind compares
// against one value, like an equality. Inactive accounts are counted too, and the join leaves out
// an account whose agency row is missing.
QStringList quantidadeContasSql()
{
    return {
        QStringLiteral("SELECT COUNT(1) QTDE                "),
        QStringLiteral("  FROM TAVRO_FIN.CONTA_CORRENTE C,                "),
        QStringLiteral("       TAVRO_FIN.AGENCIA A                        "),
        QStringLiteral(" WHERE C.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA"),
        QStringLiteral("   AND C.NUMERO_CONTA       IN (:CONTA)           "),
        QStringLiteral("   AND C.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
    };
}

// The quoted aliases become the lookup's column headings, and only active accounts are listed. The
// text ends open after the equals sign, so it is not valid on its own until a company code is
// appended.
QString pesquisaContaSql()
{
    return QStringLiteral("SELECT NUMERO_CONTA \"Número Conta\",  c.nome \"Nome\", a.nome \"Agência\", "
                          "C.SEQUENCIAL_CONTA_CORRENTE \"ID\"    FROM TAVRO_FIN.CONTA_CORRENTE c, "
                          "TAVRO_FIN.AGENCIA a  WHERE c.sequencial_agencia = a.sequencial_agencia    "
                          "AND c.ativa              = 'S'   AND c.codigo_empresa     = ");
}

// The leading blank keeps this clause apart from the appended company code, as in "= 3 AND
// c.numero_conta = :CONTA".
QString pesquisaContaNumeroSql()
{
    return QStringLiteral(" AND c.numero_conta = :CONTA");
}

// The COMMIT inside the block makes the deletion permanent at once, together with any other
// pending work of the same session.
QStringList desfazImportacaoSql()
{
    return {
        QStringLiteral(" begin "),
        QStringLiteral("   tavro_fin.pkg_extrato_bancario.exclui_extrato_bancario(:id_extrato_bancario);"),
        QStringLiteral("   commit; "),
        QStringLiteral(" end; "),
    };
}

// This block has no COMMIT, so the caller's transaction decides whether the undone reconciliation
// is kept.
QStringList desfazConciliacaoSql()
{
    return {
        QStringLiteral("begin  "),
        QStringLiteral("  tavro_fin.pkg_extrato_bancario_item.desfazer_conciliacao(:id_extrato_bancario); "),
        QStringLiteral("end;  "),
    };
}

} // namespace statement
