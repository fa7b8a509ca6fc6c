// lookup-demo FILE: opens the account lookup dialog on an ERP database file (e.g. the demo
// database) and prints the chosen account's key; exit status 0 when a row was chosen, 1 when
// cancelled.
#include "lookup/globals.h"
#include "lookup/pesquisa_global5.h"

#include "db/database.h"
#include "db/erp/session.h"

#include <QApplication>
#include <cstdio>

namespace {

int runDemo(const QString& databasePath)
{
    auto connection = db::erp::openErpDatabase(databasePath);
    db::Database database(QStringLiteral("Data_Base"));
    database.AdoptHandle(connection.get());
    createLookupGlobals();
    struct Release {
        ~Release() { destroyLookupGlobals(); }
    } release;
    const QVariant chosen = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT C.SEQUENCIAL_CONTA_CORRENTE \"Código\", C.NOME \"Descrição\", "
                       "C.NUMERO_CONTA \"Conta\", A.CODIGO_AGENCIA \"Agência\", A.CODIGO_BANCO \"Banco\" "
                       "FROM TAVRO_FIN.CONTA_CORRENTE C, TAVRO_FIN.AGENCIA A "
                       "WHERE A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"),
        1, 2, 3, pgWordSearch);
    std::printf("%s\n", chosen.isNull() ? "(nenhum)" : qPrintable(chosen.toString()));
    return chosen.isNull() ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: lookup-demo FILE\n");
        return 2;
    }
    return runDemo(QString::fromLocal8Bit(argv[1]));
}
