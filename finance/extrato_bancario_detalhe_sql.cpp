/*
 * Supplies the statement texts of the bank statement item screen: the item query with its insert,
 * modify and delete texts, validation lookups bound by named parameters, and search selects whose
 * quoted columns carry accented captions. Some search texts are completed by appending a fragment
 * built from numbers: pesquisaEmpenhoContaSql after pesquisaEmpenhoSql, and
 * pesquisaObjetoCustoContaSql after the cost object searches. Every text is rebuilt on each call.
 */
#include "finance/extrato_bancario_detalhe_sql.h"

namespace statement {

namespace {

// The lookups' texts carry accented captions; the source is UTF-8.
QString str(const char* text) { return QString::fromUtf8(text); }

} // namespace

QStringList itemSql()
{
    // Returns the items of statement :ID_EXTRATO_BANCARIO joined to their history and movement
    // kind, ordered by item id inside a view wrapped by SELECT *. Both joins are inner, so an item
    // without a matching history or kind is left out. A null ORIGEM reads as 'M', so DESC_ORIGEM
    // is 'Manual' for it, 'Automático' for 'A' and NULL for any other code.
    return {
        QStringLiteral("SELECT /*PRG #6420*/ *"),
        QStringLiteral("  FROM("),
        QStringLiteral("        SELECT I.ID_EXTRATO_BANCARIO_ITEM,"),
        QStringLiteral("               I.ID_EXTRATO_BANCARIO,"),
        QStringLiteral("               I.CODIGO_HISTORICO_BANCARIO,"),
        QStringLiteral("               I.DOCUMENTO,"),
        QStringLiteral("               I.VALOR,"),
        QStringLiteral("               I.ID_MOVIMENTO_GERADO,"),
        QStringLiteral("               I.CODIGO_ESPECIE_MOVIMENTO,"),
        QStringLiteral("               I.CODIGO_OBJETO_CUSTO,"),
        QStringLiteral("               I.CODIGO_EMPENHO,"),
        QStringLiteral("               H.DESCRICAO,"),
        QStringLiteral("               EM.COMPENSACAO,"),
        QStringLiteral("               NVL(I.ORIGEM,'M') ORIGEM,"),
        QStringLiteral("               DECODE(NVL(I.ORIGEM,'M'), 'M', 'Manual', 'A', 'Automático') DESC_ORIGEM,"),
        QStringLiteral("               I.CODIGO_CLIENTE"),
        QStringLiteral("          FROM TAVRO_FIN.HISTORICO_BANCARIO H,"),
        QStringLiteral("               TAVRO_FIN.ESPECIE_MOVIMENTO EM,"),
        QStringLiteral("               TAVRO_FIN.EXTRATO_BANCARIO_ITEM I"),
        QStringLiteral("         WHERE H.CODIGO_HISTORICO_BANCARIO = I.CODIGO_HISTORICO_BANCARIO"),
        QStringLiteral("           AND EM.CODIGO_ESPECIE_MOVIMENTO = I.CODIGO_ESPECIE_MOVIMENTO"),
        QStringLiteral("           AND I.ID_EXTRATO_BANCARIO       = :ID_EXTRATO_BANCARIO"),
        QStringLiteral("           /*FILTRO*/"),
        QStringLiteral("        ORDER BY I.ID_EXTRATO_BANCARIO_ITEM"),
        QStringLiteral("      )"),
    };
}

QStringList itemInsertSql()
{
    // ID_MOVIMENTO_GERADO and ORIGEM are not written by this insert. The server rounds VALOR to
    // two decimals.
    return {
        QStringLiteral("insert into /*PRG #6420*/ TAVRO_FIN.EXTRATO_BANCARIO_ITEM"),
        QStringLiteral("  (ID_EXTRATO_BANCARIO_ITEM,"),
        QStringLiteral("   ID_EXTRATO_BANCARIO,"),
        QStringLiteral("   CODIGO_HISTORICO_BANCARIO,"),
        QStringLiteral("   DOCUMENTO,"),
        QStringLiteral("   VALOR,"),
        QStringLiteral("   CODIGO_ESPECIE_MOVIMENTO,"),
        QStringLiteral("   CODIGO_EMPENHO,"),
        QStringLiteral("   CODIGO_OBJETO_CUSTO,"),
        QStringLiteral("   CODIGO_CLIENTE)"),
        QStringLiteral("values"),
        QStringLiteral("  (:ID_EXTRATO_BANCARIO_ITEM,"),
        QStringLiteral("   :ID_EXTRATO_BANCARIO,"),
        QStringLiteral("   :CODIGO_HISTORICO_BANCARIO,"),
        QStringLiteral("   :DOCUMENTO,"),
        QStringLiteral("   round(:VALOR,2),"),
        QStringLiteral("   :CODIGO_ESPECIE_MOVIMENTO,"),
        QStringLiteral("   :CODIGO_EMPENHO,"),
        QStringLiteral("   :CODIGO_OBJETO_CUSTO,"),
        QStringLiteral("   :CODIGO_CLIENTE)"),
    };
}

QStringList itemModifySql()
{
    // Rows are found by the original key values (the :OLD_ fields), and neither key column is in
    // SET, so an edited key never moves the row. VALOR is rounded as on insert.
    return {
        QStringLiteral("update /*PRG #6420*/ TAVRO_FIN.EXTRATO_BANCARIO_ITEM"),
        QStringLiteral("set"),
        QStringLiteral("  CODIGO_HISTORICO_BANCARIO = :CODIGO_HISTORICO_BANCARIO,"),
        QStringLiteral("  DOCUMENTO = :DOCUMENTO,"),
        QStringLiteral("  VALOR = round(:VALOR,2),"),
        QStringLiteral("  CODIGO_ESPECIE_MOVIMENTO = :CODIGO_ESPECIE_MOVIMENTO,"),
        QStringLiteral("  CODIGO_EMPENHO = :CODIGO_EMPENHO,"),
        QStringLiteral("  CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO ,"),
        QStringLiteral("  CODIGO_CLIENTE = :CODIGO_CLIENTE"),
        QStringLiteral("where"),
        QStringLiteral("  ID_EXTRATO_BANCARIO_ITEM = :OLD_ID_EXTRATO_BANCARIO_ITEM and"),
        QStringLiteral("  ID_EXTRATO_BANCARIO = :OLD_ID_EXTRATO_BANCARIO"),
    };
}

QStringList itemDeleteSql()
{
    // Deletes by the original key values, as the update does.
    return {
        QStringLiteral("delete from /*PRG #6420*/ TAVRO_FIN.EXTRATO_BANCARIO_ITEM"),
        QStringLiteral("where"),
        QStringLiteral("  ID_EXTRATO_BANCARIO_ITEM = :OLD_ID_EXTRATO_BANCARIO_ITEM and"),
        QStringLiteral("  ID_EXTRATO_BANCARIO = :OLD_ID_EXTRATO_BANCARIO"),
    };
}

QStringList verificaSql()
{
    // Reads one history's flags: whether it generates a movement or an undefined credit, and
    // whether especie, empenho and objeto de custo may be altered, each next to its default code.
    return {
        QStringLiteral("SELECT /*PRG #6420*/"),
        QStringLiteral("       gerar_movimento_bancario,"),
        QStringLiteral("       gera_credito_indefinido,"),
        QStringLiteral("       permite_alterar_especie, "),
        QStringLiteral("       codigo_especie_movimento,"),
        QStringLiteral("       permite_alterar_empenho,"),
        QStringLiteral("       codigo_empenho,"),
        QStringLiteral("       permite_alterar_objeto_custo,"),
        QStringLiteral("       codigo_objeto_custo,"),
        QStringLiteral("       descricao"),
        QStringLiteral("  FROM tavro_fin.historico_bancario"),
        QStringLiteral(" WHERE codigo_historico_bancario = :codigo_historico_bancario"),
    };
}

QStringList contaContabilSql()
{
    // Looks up accounts of empenho :codigo_empenho whose company is :codigo_empresa or one that
    // filial lists with it as codigo_empresa_filial. possui_objeto_custo counts the account's cost
    // object links. codigo_objeto_custo is filled only when that count is exactly 1: with one link
    // it is that object, and with 0 or 3 links it is NULL. The outer join then keeps the row with
    // descricao NULL.
    return {
        QStringLiteral("SELECT /*PRG# 3719*/"),
        QStringLiteral("       Tmp.*,"),
        QStringLiteral("       o.descricao"),
        QStringLiteral(" FROM("),
        QStringLiteral("      SELECT e.codigo_empenho,"),
        QStringLiteral("             c.possui_centro_custo,"),
        QStringLiteral("             (SELECT COUNT(1) FROM tavro_fis.conta_contabil_objeto_custo co"),
        QStringLiteral("               WHERE co.codigo_conta_contabil = c.codigo_conta_contabil) possui_objeto_custo,"),
        QStringLiteral("             decode((SELECT COUNT(1) FROM tavro_fis.conta_contabil_objeto_custo co"),
        QStringLiteral("                      WHERE co.codigo_conta_contabil = c.codigo_conta_contabil),1,"),
        QStringLiteral("                    (SELECT co.codigo_objeto_custo FROM tavro_fis.conta_contabil_objeto_custo co"),
        QStringLiteral("                      WHERE co.codigo_conta_contabil = c.codigo_conta_contabil),NULL) codigo_objeto_custo,"),
        QStringLiteral("             c.codigo_conta_contabil,"),
        QStringLiteral("             c.conta"),
        QStringLiteral("        FROM tavro_ger.empenho e,"),
        QStringLiteral("             tavro_fis.conta_contabil c"),
        QStringLiteral("       WHERE e.codigo_empenho = c.conta"),
        QStringLiteral("         and e.codigo_empenho = :codigo_empenho"),
        QStringLiteral("         AND ((c.codigo_empresa = :codigo_empresa) OR"),
        QStringLiteral("                     (codigo_empresa IN (SELECT e.codigo_empresa"),
        QStringLiteral("                                           FROM tavro_fis.filial e"),
        QStringLiteral("                                          WHERE e.codigo_empresa_filial = :codigo_empresa)))"),
        QStringLiteral("     )tmp,"),
        QStringLiteral("     tavro_ger.objeto_custo o"),
        QStringLiteral("WHERE tmp.codigo_objeto_custo = o.codigo_objeto_custo(+)"),
    };
}

QStringList especieHistoricoSql()
{
    // Reads only the default movement kind of one history, a narrower form of verificaSql.
    return {
        QStringLiteral("SELECT CODIGO_ESPECIE_MOVIMENTO     "),
        QStringLiteral("  FROM TAVRO_FIN.HISTORICO_BANCARIO "),
        QStringLiteral("  WHERE CODIGO_HISTORICO_BANCARIO = :CODIGO_HISTORICO_BANCARIO "),
    };
}

QStringList verificaEmpenhoSql()
{
    // Reads whether one empenho is active, and its tipo_empenho_financeiro.
    return {
        QStringLiteral(" Select /*PRG #6420*/ ativo, tipo_empenho_financeiro from tavro_ger.empenho "),
        QStringLiteral("  Where codigo_empenho = :codigo_empenho "),
    };
}

QStringList objetoCustoUnificadoSql()
{
    // Accepts active cost object :codigo_objeto_custo when it links to no account, when its
    // account has no empenho, or when that empenho is :codigo_empenho. In the first two cases the
    // outer joins leave EM.Codigo_Empenho null, and NVL then compares the parameter with itself.
    // The query yields one row per matching link.
    return {
        QStringLiteral("SELECT /*PRG #6420*/ o.ativo "),
        QStringLiteral("  FROM TAVRO_GER.Objeto_Custo O, "),
        QStringLiteral("       TAVRO_FIS.Conta_Contabil_Objeto_Custo E, "),
        QStringLiteral("       tavro_ger.empenho EM "),
        QStringLiteral(" WHERE O.Codigo_Objeto_Custo = E.Codigo_Objeto_Custo (+) "),
        QStringLiteral("  and O.Codigo_Objeto_Custo = :codigo_objeto_custo "),
        QStringLiteral("  and O.Ativo               = 1 "),
        QStringLiteral("  AND E.Codigo_Conta_Contabil = EM.ID_CONTA_CONTABIL (+) "),
        QStringLiteral("  AND nvl(EM.Codigo_Empenho,:codigo_empenho ) = :codigo_empenho "),
    };
}

QStringList objetoCustoEmpenhoSql()
{
    // Returns ativo of the cost object when empenho_conta links it to :codigo_empenho, and no row
    // otherwise.
    return {
        QStringLiteral("SELECT /*PRG #6420*/ o.ativo from TAVRO_ger.objeto_custo o, tavro_ger.empenho_conta e"),
        QStringLiteral(" where o.codigo_objeto_custo = :codigo_objeto_custo  "),
        QStringLiteral("   and o.codigo_objeto_custo = e.codigo_objeto_custo "),
        QStringLiteral("   and e.codigo_empenho      = :codigo_empenho       "),
    };
}

QStringList verificaClienteSql()
{
    // Returns the code when client :CODIGO_CLIENTE exists, and no row otherwise.
    return {
        QStringLiteral(" SELECT c.CODIGO_CLIENTE FROM tavro_fin.cliente c "),
        QStringLiteral("  Where c.CODIGO_CLIENTE = :CODIGO_CLIENTE "),
    };
}

QStringList objetoCustoPermitidoSql()
{
    // Returns the cost object only when it is active and linked to account :codigo_conta_contabil.
    return {
        QStringLiteral("SELECT /*PRG #6420*/ O.CODIGO_OBJETO_CUSTO \"Objeto Custo\", O.DESCRICAO \"Descrição\" FROM TAVRO_GER.OBJETO_CUSTO O WHERE O.ATIVO = 1 "),
        QStringLiteral("   AND EXISTS (SELECT 1 FROM tavro_fis.conta_contabil_objeto_custo co WHERE co.codigo_objeto_custo = o.codigo_objeto_custo "),
        QStringLiteral("                  AND co.codigo_conta_contabil = :codigo_conta_contabil)"),
        QStringLiteral("   AND O.codigo_objeto_custo = :codigo_objeto_custo"),
    };
}

QStringList contaContabilValidaSql()
{
    // Returns the empenho only when it is active, has financial type 1, and is tied to an account
    // of the company, or of its filial companies as in contaContabilSql, that has no children,
    // meaning POSSUI_FILHOS returns 0.
    return {
        QStringLiteral(" SELECT /*PRG #6420*/ E.CODIGO_EMPENHO "),
        QStringLiteral("   FROM TAVRO_GER.EMPENHO E, TAVRO_FIS.CONTA_CONTABIL CC "),
        QStringLiteral("  WHERE E.ATIVO                   = 1 "),
        QStringLiteral("    AND E.TIPO_EMPENHO_FINANCEIRO = 1 "),
        QStringLiteral("    AND E.CODIGO_EMPENHO = CC.CONTA "),
        QStringLiteral("    AND ((CC.CODIGO_EMPRESA = :CODIGO_EMPRESA) OR      "),
        QStringLiteral("           (       CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA "),
        QStringLiteral("                                        FROM TAVRO_FIS.FILIAL E  "),
        QStringLiteral("                                       WHERE E.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))) "),
        QStringLiteral("       AND TAVRO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0       "),
        QStringLiteral("    AND E.CODIGO_EMPENHO = :CODIGO_EMPENHO "),
    };
}

QString pesquisaHistoricoSql()
{
    // Search texts are single strings passed through str, so their quoted captions keep their
    // accents.
    return str("SELECT /*PRG #6420*/ Codigo_Historico_Bancario \"Código\", Descricao "
               "\"Descrição\"   FROM TAVRO_FIN.HISTORICO_BANCARIO ");
}

QString pesquisaEspecieSql()
{
    return str("SELECT /*PRG #6420*/ Codigo_Especie_Movimento \"Código\", Tipo \"D/C\"   "
               "FROM TAVRO_FIN.ESPECIE_MOVIMENTO ");
}

QString pesquisaEmpenhoSql()
{
    // The select is wrapped as X so that pesquisaEmpenhoContaSql can append a table and a WHERE
    // that refer to x."Código". The quoted caption must match exactly, while the unquoted x
    // resolves to X.
    return str(" SELECT X.* FROM(  Select /*PRG #6420*/ e.codigo_empenho \"Código\", e.descricao "
               "\"Descrição\"   from TAVRO_GER.EMPENHO e  where e.ativo = 1    And "
               "e.tipo_empenho_financeiro = 1 )X ");
}

QString pesquisaEmpenhoContaSql(qint64 codigoEmpresa)
{
    // The company code is written into the text instead of being bound, so 12 appears as 12 in
    // both company tests, which mirror contaContabilValidaSql.
    const QString empresa = QString::number(codigoEmpresa);
    // Begins with a comma and carries its own WHERE, so it only completes a FROM clause that ends
    // with the aliased view of pesquisaEmpenhoSql.
    return QStringLiteral("         ,tavro_fis.conta_contabil cc ")
           + str("    WHERE x.\"Código\" = cc.conta ")
           + QStringLiteral("      AND ((cc.codigo_empresa = ") + empresa + QStringLiteral(") OR ")
           + QStringLiteral("           (       codigo_empresa IN (SELECT e.codigo_empresa ")
           + QStringLiteral("                                        FROM tavro_fis.filial e ")
           + QStringLiteral("                                       WHERE e.codigo_empresa_filial = ") + empresa
           + QStringLiteral("))) ")
           + QStringLiteral("      AND tavro_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) = 0 ");
}

QString pesquisaObjetoCustoSql()
{
    // Ends inside a WHERE, so pesquisaObjetoCustoContaSql can add its AND.
    return str("Select /*PRG #6420*/ O.codigo_objeto_custo \"Código\", O.descricao \"Descrição\"   from "
               "TAVRO_GER.OBJETO_CUSTO O  where O.Ativo = 1 ");
}

QString pesquisaObjetoCustoUnificadoSql()
{
    return str("Select /*PRG #6420*/ O.codigo_objeto_custo \"Código\", O.descricao \"Descrição\"   from "
               "tavro_ger.Objeto_custo O   where O.Ativo = 1 ");
}

QString pesquisaObjetoCustoEmpenhoSql(qint64 codigoEmpenho)
{
    // Lists active cost objects linked to one empenho through empenho_conta, with the empenho code
    // written at the end of the text.
    return str("Select /*PRG #6420*/ O.codigo_objeto_custo \"Código\", O.descricao \"Descrição\"   from "
               "tavro_ger.Objeto_custo O, tavro_ger.empenho_conta E  where O.Ativo = 1    and "
               "O.codigo_objeto_custo = E.codigo_objeto_custo    and E.codigo_empenho      = ")
           + QString::number(codigoEmpenho);
}

QString pesquisaObjetoCustoContaSql(qint64 codigoContaContabil, qint64 codigoEmpenho)
{
    // Starts with AND and refers to alias O, so it only extends a cost object search. The subquery
    // keeps objects linked to account codigoContaContabil whose conta is empenho codigoEmpenho,
    // and both numbers are written into the text.
    return QStringLiteral("   AND exists (select 1 from tavro_fis.conta_contabil_objeto_custo co, "
                          "tavro_fis.conta_contabil cc,tavro_ger.empenho E ")
           + QStringLiteral("                where co.codigo_objeto_custo   = O.codigo_objeto_custo ")
           + QStringLiteral("                  and e.codigo_empenho         = cc.conta ")
           + QStringLiteral("                  and co.codigo_conta_contabil = cc.codigo_conta_contabil ")
           + QStringLiteral("                  and co.codigo_conta_contabil = ")
           + QString::number(codigoContaContabil)
           + QStringLiteral("                  and E.Codigo_Empenho         = ") + QString::number(codigoEmpenho)
           + QStringLiteral(") ");
}

QString pesquisaClienteSql()
{
    // Client search with captions for the company name and the code.
    return str(" SELECT /*PRG # 6359*/ c.razao_social \"Razão Social\",         "
               "c.codigo_cliente \"Código\"    FROM tavro_fin.cliente c ");
}

} // namespace statement
