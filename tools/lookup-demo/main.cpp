// lookup-demo FILE: opens the account lookup dialog on an ERP database file (e.g. the demo
// database) and prints the chosen account's key; exit status 0 when a row was chosen, 1 when
// cancelled.
// lookup-demo --multi [--active] FILE, lookup-demo --active FILE: the report lookup over the
// same accounts, with marks and/or the "Ativos"/"Inativos" panel; prints each value it
// returned on a line.
#include "lookup/globals.h"
#include "lookup/pesquisa_global5.h"
#include "lookup/pesquisa_global5_report.h"

#include "db/database.h"
#include "db/erp/session.h"

#include <QApplication>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// The demo database as "Data_Base", with the lookup globals, for the life of the object.
class DemoSession {
public:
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


int runDemo(const QString& databasePath) {
    DemoSession session(databasePath);
    const QVariant chosen =
        F_PesquisaGlobal5->Open(QStringLiteral("SELECT ") + accountColumns() + accountTables(), 1, 2, 3, pgWordSearch);
    std::printf("%s\n", chosen.isNull() ? "(nenhum)" : qPrintable(chosen.toString()));
    return chosen.isNull() ? 1 : 0;
}

int runReportDemo(const QString& databasePath, bool multiple, bool active) {
    DemoSession session(databasePath);
    QString sql = QStringLiteral("SELECT ");
    if (multiple)
        sql += QStringLiteral("0 SEL, ");
    sql += accountColumns();
    if (active)
        sql += QStringLiteral(", DECODE(C.ATIVA, 'S', 1, 0) ATIVO");
    sql += accountTables();
    F_PesquisaGlobal5Report->parametrosPesquisa.Sql = sql;
    F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao = multiple;
    const std::optional<QStringList> chosen = F_PesquisaGlobal5Report->Open();
    if (!chosen)
        return 1;
    for (const QString& value : *chosen)
        std::printf("%s\n", qPrintable(value));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bool multiple = false;
    bool active = false;
    QString file;
    bool unknown = false;
    for (const QString& argument : QApplication::arguments().mid(1)) {
        if (argument == QLatin1String("--multi"))
            multiple = true;
        else if (argument == QLatin1String("--active"))
            active = true;
        else if (file.isEmpty() && !argument.startsWith(QLatin1String("--")))
            file = argument;
        else
            unknown = true;
    }
    if (file.isEmpty() || unknown) {
        std::fprintf(stderr, "usage: lookup-demo [--multi] [--active] FILE\n");
        return 2;
    }
    if (multiple || active)
        return runReportDemo(file, multiple, active);
    return runDemo(file);
}
