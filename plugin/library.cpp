#include "plugin/library.h"

#include "db/connection.h"
#include "db/error.h"
#include "db/values.h"
#include "framework/entry_grid5.h"
#include "framework/failure.h"
#include "framework/interaction.h"
#include "framework/language.h"
#include "framework/listagem5.h"
#include "lookup/globals.h"
#include "plugin/datamodule_library.h"
#include "plugin/erro.h"
#include "finance/routines.h"
#include "statement/extrato_bancario.h"
#include "statement_import/extrato_bancario_importar.h"

#include <QImage>
#include <QApplication>
#include <QDateTime>

#include <memory>

namespace plugin {

namespace {

template <class T>
void destroyGlobal(T*& global)
{
    T* object = global;
    global = nullptr;
    delete object;
}

// The server reports whole seconds of its wall clock as a calendar date-time; so does our
// side of the comparison.
QDateTime localClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    return db::values::calendarDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

// "I&mportar" of the list window: the import dialog over it, released when it closes.
void openImportDialog(TF_ExtratoBancario& list)
{
    TF_ExtratoBancarioImportar dialog(&list);
    fw::Interaction::current().showModal(dialog);
}

} // namespace

void Load()
{
    if (!QApplication::instance())
        throw db::Error(QStringLiteral("O aplicativo deve criar o seu QApplication antes de carregar o plug-in."));
    if (DataModule_Library)
        return;
    fw::FailureHandler() = nullptr;
    createLookupGlobals();
    F_Erro = new TF_Erro();
    TF_ExtratoBancario::OpenImportDialog = openImportDialog;
    // The list windows' default listing prints the session company's logo.
    TF_EntryGrid5::setDefaultListing([](QTableView& grid, const QString& title) {
        fw::showDefaultListing(grid, title, [] { return QImage::fromData(LogotipoEmpresa()); });
    });
    // Last: the windows' translation tables follow its language dispatcher.
    DataModule_Library = new TDataModule_Library();
}

void DBSync(db::Connection* handle)
{
    if (!handle)
        throw db::Error(QStringLiteral("DBSync: nenhuma conexão aberta foi passada."));
    if (!DataModule_Library || !F_Erro)
        throw db::Error(QStringLiteral("DBSync: o plug-in não está carregado."));

    fw::FailureHandler() = [](const std::exception& failure) {
        if (F_Erro)
            F_Erro->Translate(nullptr, failure);
    };

    db::Database& database = DataModule_Library->Database1;
    database.CloseDataSets();
    database.Close();
    database.AdoptHandle(handle);

    const QString parameters = ParametrosSessao();

    // The parameter list can only be replaced while the database is closed.
    database.ReleaseHandle();
    database.setParams(parameters.isEmpty() ? QStringList() : parameters.split(QLatin1Char('\n')));
    database.AdoptHandle(handle);

    bool ok = false;
    int language = database.ParamValue(QStringLiteral("LANGUAGE")).toInt(&ok);
    if (!ok)
        language = fw::Portuguese;
    DataModule_Library->siLangDispatcher_Main.setActiveLanguage(language);

    // A statement window kept open (modeless) had its queries closed with the old
    // connection: it shows again what its fields ask for.
    if (F_ExtratoBancario)
        fw::guarded([] { F_ExtratoBancario->refreshList(); });
}

void Ex_F_ExtratoBancario(bool modal)
{
    // One statement window at a time: its companions find it through F_ExtratoBancario, so a
    // second window would steal them. A call while one is alive brings that one forward.
    if (F_ExtratoBancario) {
        F_ExtratoBancario->show();
        F_ExtratoBancario->raise();
        F_ExtratoBancario->activateWindow();
        return;
    }

    auto window = std::make_unique<TF_ExtratoBancario>();
    F_ExtratoBancario = window.get();
    struct ClearGlobalOnExit {
        bool active;
        ~ClearGlobalOnExit() { if (active) F_ExtratoBancario = nullptr; }
    } clearGlobal{true};

    const QDateTime server = DataHoraServidor();
    const QDateTime local = localClock();

    if (!modal) {
        window.release()->show();
        clearGlobal.active = false;
        return;
    }

    if (server.addSecs(-kMaxClockDifferenceSeconds) > local || server.addSecs(kMaxClockDifferenceSeconds) < local)
        fw::showWarning(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    else
        fw::Interaction::current().showModal(*window);
}

void LibExit()
{
    fw::FailureHandler() = nullptr;
    // A modeless statement window still open goes too: once the library is unloaded
    // nothing could run its code any more.
    destroyGlobal(F_ExtratoBancario);
    TF_EntryGrid5::setDefaultListing(nullptr);
    destroyLookupGlobals();
    destroyGlobal(F_Erro);
    destroyGlobal(DataModule_Library);
}

} // namespace plugin
