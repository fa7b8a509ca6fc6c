/*
 * Returns fixed statement texts. Each is a single-element list, except the inconsistency query,
 * whose lines are spread over several elements and order the rows by date and kind.
 */
#include "finance/error_sql.h"

namespace finance {

QStringList errorMessageSql()
{
    return {QStringLiteral("select tavro.pkg_erro.mensagem_erro(:1) mensagem from dual")};
}

QStringList recordInconsistenciesSql()
{
    // The parts are joined into one string, so the block goes to the server as a single anonymous
    // block.
    return {QStringLiteral("BEGIN") + QStringLiteral("  TAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;")
            + QStringLiteral("END;")};
}

QStringList resetInconsistenciesSql()
{
    return {QStringLiteral("BEGIN") + QStringLiteral("  TAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;")
            + QStringLiteral("  DELETE TAVRO_FIS.INCONSISTENCIA_CONTABILIZACAO;") + QStringLiteral("END;")};
}

QStringList accountingInconsistenciesSql()
{
    return {QStringLiteral("select i.*,"), QStringLiteral(" substr(i.descricao_erro, 1, 250) descricao"),
            QStringLiteral(" from tavro_fis.inconsistencia_contabilizacao i"), QStringLiteral("order by i.data,"),
            QStringLiteral(" i.especie"), QStringLiteral(" ")};
}

} // namespace finance
