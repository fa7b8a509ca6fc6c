/*
 * Runs one lookup over bank accounts joined to their agencies inside an RAII session. The session
 * registers the database file under the connection name the lookup queries use and keeps the
 * shared lookup dialogs alive for its scope. Both entry points build their SQL from the same
 * column and table texts and print what the dialog returned.
 */
#include "lookup/demo.h"

#include "lookup/globals.h"
#include "lookup/pesquisa_global5.h"
#include "lookup/pesquisa_global5_report.h"

#include "db/database.h"
#include "db/erp/session.h"

#include <cstdio>

namespace lookup {

namespace {

// The demo database as "Data_Base", with the lookup globals, for the life of the object.
class DemoSession {
public:
    // Members initialise in declaration order, so the connection exists before the Database adopts
    // its handle. The destructor body releases the dialogs before either member is destroyed.
    explicit DemoSession(const QString& databasePath)
        : connection_(db::erp::openErpDatabase(databasePath)), database_(QStringLiteral("Data_Base"))
    {
        database_.AdoptHandle(connection_.get());
        createLookupGlobals();
    }
    ~DemoSession() { destroyLookupGlobals(); }
    DemoSession(const DemoSession&) = delete;
    DemoSession& operator=(const DemoSession&) = delete;

private:
    std::unique_ptr<db::Connection> connection_;
    db::Database database_;
};

QString accountColumns()
{
    return QStringLiteral("C.SEQUENCIAL_CONTA_CORRENTE \"Código\", C.NOME \"Descrição\", "
                          "C.NUMERO_CONTA \"Conta\", A.CODIGO_AGENCIA \"Agência\", A.CODIGO_BANCO \"Banco\"");
}

QString accountTables()
{
    return QStringLiteral(" FROM TAVRO_FIN.CONTA_CORRENTE C, TAVRO_FIN.AGENCIA A "
                          "WHERE A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA");
}

} // namespace

int runDemo(const QString& databasePath) {
    DemoSession session(databasePath);
    // The returned QVariant is NULL when the lookup was cancelled, which prints "(nenhum)" and
    // gives exit code 1.
    const QVariant chosen =
        F_PesquisaGlobal5->Open(QStringLiteral("SELECT ") + accountColumns() + accountTables(), 1, 2, 3, pgWordSearch);
    std::printf("%s\n", chosen.isNull() ? "(nenhum)" : qPrintable(chosen.toString()));
    return chosen.isNull() ? 1 : 0;
}

int runReportDemo(const QString& databasePath, bool multiple, bool active) {
    DemoSession session(databasePath);
    QString sql = QStringLiteral("SELECT ");
    // A constant 0 column placed first gives every row an unmarked selection column.
    if (multiple)
        sql += QStringLiteral("0 SEL, ");
    sql += accountColumns();
    // ATIVO is 1 for C.ATIVA = 'S' and 0 for any other value, NULL included.
    if (active)
        sql += QStringLiteral(", DECODE(C.ATIVA, 'S', 1, 0) ATIVO");
    sql += accountTables();
    F_PesquisaGlobal5Report->parametrosPesquisa.Sql = sql;
    F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao = multiple;
    // An empty optional means cancelled. A confirmed dialog may still return an empty list, which
    // prints nothing and returns 0.
    const std::optional<QStringList> chosen = F_PesquisaGlobal5Report->Open();
    if (!chosen)
        return 1;
    for (const QString& value : *chosen)
        std::printf("%s\n", qPrintable(value));
    return 0;
}

} // namespace lookup
