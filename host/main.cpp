// erp-host: our stand-in for the ERP application. It opens the ERP database, leaves its
// connection parameters in the session table, loads the plug-in and calls its three entry
// points in the order the plug-in expects.
#include "db/connection.h"
#include "db/erp/demo_data.h"
#include "db/erp/session.h"
#include "db/error.h"
#include "db/params.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QWidget>

#include <dlfcn.h>
#include <csignal>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

using DBSyncFn = void (*)(void*, db::Connection*, void*);
using ExFExtratoBancarioFn = void (*)(void*, unsigned char);
using LibExitFn = void (*)();

// Filled by parseOptions, which always sets database and plugin and checks language and company.
struct Options {
    QString database;
    bool createDemo = false;
    int language = 1;
    int company = 1;
    bool modeless = false;
    QString plugin;
};

// Returns false after printing a message to stderr when language or company is bad;
// QCommandLineParser::process itself exits on --help or an unknown option.
bool parseOptions(const QApplication& app, Options& out)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Opens the ERP database and the bank statement plug-in."));
    parser.addHelpOption();
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("ERP database file (default: demo.db here)."),
                                      QStringLiteral("file"), QStringLiteral("demo.db"));
    const QCommandLineOption createOption(QStringLiteral("create-demo"),
                                          QStringLiteral("Create the demo database anew in that file (replaces it once the new one is complete)."));
    const QCommandLineOption languageOption(QStringLiteral("language"),
                                            QStringLiteral("1 Portuguese, 2 Spanish, 3 English."),
                                            QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption companyOption(QStringLiteral("company"), QStringLiteral("Default company code."),
                                           QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption modelessOption(QStringLiteral("modeless"),
                                            QStringLiteral("Open the statement window without waiting for it."));
    const QCommandLineOption pluginOption(QStringLiteral("plugin"),
                                          QStringLiteral("Plug-in library (default: libextrato.so beside this program)."),
                                          QStringLiteral("path"));
    parser.addOptions({dbOption, createOption, languageOption, companyOption, modelessOption, pluginOption});
    parser.process(app);

    bool ok = false;
    // toInt clears ok on text that is not a number; "4" converts but still fails the 1 to 3 range
    // check.
    out.language = parser.value(languageOption).toInt(&ok);
    if (!ok || out.language < 1 || out.language > 3) {
        std::fprintf(stderr, "erp-host: --language must be 1, 2 or 3\n");
        return false;
    }
    out.company = parser.value(companyOption).toInt(&ok);
    if (!ok) {
        std::fprintf(stderr, "erp-host: --company must be a number\n");
        return false;
    }
    // Stored as an absolute path, so the PATH session row does not depend on the working
    // directory.
    out.database = QFileInfo(parser.value(dbOption)).absoluteFilePath();
    out.createDemo = parser.isSet(createOption);
    out.modeless = parser.isSet(modelessOption);
    out.plugin = parser.isSet(pluginOption)
        ? parser.value(pluginOption)
        : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libextrato.so"));
    return true;
}

// The demo is created when asked for or when there is no file yet (an empty file holds
// nothing to lose); a file that is there otherwise is opened as it is.
void prepareDatabase(const Options& options)
{
    const QFileInfo file(options.database);
    // A zero-byte file counts as missing, so it is filled with the demo database.
    if (options.createDemo || !file.exists() || file.size() == 0)
        db::erp::createDatabase(options.database, true, QDate::currentDate(), true);
}

// What the ERP does when its user logs in: the session's language settings and current
// company, which the plug-in finds in force on the connection it adopts.
void startSession(db::Connection& conn, const Options& options)
{
    conn.Execute(QStringLiteral("BEGIN TAVRO.SET_NLS_PARAMETERS; END;"));
    // The parameter names are parsed from the same statement text that is executed below.
    db::Params params(conn.ParamNames(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(:empresa); END;")));
    params.ParamByName(QStringLiteral("empresa")).AsFloat(options.company);
    conn.Execute(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(:empresa); END;"), params);
}

// The host's connection parameters, as the plug-in reads them back in n_value order.
void writeSessionRows(db::Connection& conn, const Options& options)
{
    // Deletes any earlier rows with the "*BDE*" prefix, so repeated runs do not pile up rows;
    // every name inserted below carries the same prefix.
    conn.Execute(QStringLiteral("delete tavro.tavro_session where name like '*BDE*%'"));
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("LANGUAGE"), QString::number(options.language)},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(options.company)},
        {QStringLiteral("PATH"), options.database},
        {QStringLiteral("USER NAME"), conn.userName()},
        {QStringLiteral("SQLPASSTHRU MODE"), QStringLiteral("SHARED AUTOCOMMIT")},
    };
    const QString insert = QStringLiteral(
        "insert into tavro.tavro_session (name, c_value, n_value) values (:name, :c_value, :n_value)");
    db::Params params(conn.ParamNames(insert));
    // n_value numbers the rows 1 to 5 in list order: LANGUAGE gets 1 and SQLPASSTHRU MODE gets 5.
    int order = 0;
    for (const auto& [name, value] : rows) {
        params.ParamByName(QStringLiteral("name")).AsString(QStringLiteral("*BDE*") + name);
        params.ParamByName(QStringLiteral("c_value")).AsString(value);
        params.ParamByName(QStringLiteral("n_value")).AsInteger(++order);
        conn.Execute(insert, params);
    }
}

bool anyWindowVisible()
{
    const auto windows = QApplication::topLevelWidgets();
    // True when at least one top-level widget is visible.
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* w) { return w->isVisible(); });
}

void report(const QString& text)
{
    std::fprintf(stderr, "erp-host: %s\n", qPrintable(text));
    // Without a screen nobody could close the box.
    const QString platform = QGuiApplication::platformName();
    // The offscreen and minimal platforms have no display, so the message goes only to stderr
    // there.
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        QMessageBox::critical(nullptr, QStringLiteral("erp-host"), text);
}

// A request to end (kill, Ctrl+C, the session closing) closes the windows as the person
// would, so a line being typed gets the plug-in's close question instead of being dropped.
int terminationPipe[2] = {-1, -1};

// Writing one byte is the handler's only work. The Qt calls happen later, in the event loop, when
// the notifier sees the byte.
void onTermination(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(terminationPipe[1], &byte, 1);
}

void closeWindowsOnTermination(QApplication& app)
{
    // If the pipe cannot be created, no handlers are installed and the signals keep their default
    // action.
    if (pipe(terminationPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte;
        [[maybe_unused]] const ssize_t got = read(terminationPipe[0], &byte, 1);
        // closeAllWindows sends each window a close event, so its close handling runs and may
        // refuse.
        QApplication::closeAllWindows();
    });
    struct sigaction action = {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    // All three signals share one handler and one pipe.
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

} // namespace

int main(int argc, char* argv[])
{
    // The plug-in's load-time block creates windows: the application object comes first.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("erp-host"));
    // The handlers go in before option parsing and database setup, so a signal during those steps
    // also goes through the pipe.
    closeWindowsOnTermination(app);
    Options options;
    // Exit status 2 marks a usage error; setup and plug-in failures return 1.
    if (!parseOptions(app, options))
        return 2;

    // Freed when main returns, after LibExit and dlclose, so the connection outlives the plug-in's
    // use of it.
    std::unique_ptr<db::Connection> conn;
    try {
        prepareDatabase(options);
        conn = db::erp::openErpDatabase(options.database);
        startSession(*conn, options);
        writeSessionRows(*conn, options);
    } catch (const db::erp::NotAnErpDatabase& e) {
        report(QStringLiteral("Não foi possível abrir o banco de dados %1:\n%2\n"
                              "Para criar nele o banco de demonstração, use a opção --create-demo.")
                   .arg(options.database, e.message()));
        return 1;
    } catch (const db::Error& e) {
        report(QStringLiteral("Não foi possível abrir o banco de dados %1:\n%2").arg(options.database, e.message()));
        return 1;
    } catch (const std::exception& e) {
        report(QStringLiteral("Não foi possível abrir o banco de dados %1:\n%2")
                   .arg(options.database, QString::fromUtf8(e.what())));
        return 1;
    }

    // RTLD_NOW resolves all of the plug-in's symbols at load, so an unresolved one fails here;
    // RTLD_LOCAL keeps its symbols out of the global namespace.
    void* library = dlopen(QFile::encodeName(options.plugin).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        report(QStringLiteral("Não foi possível carregar o plug-in: %1").arg(QString::fromLocal8Bit(dlerror())));
        return 1;
    }
    auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(library, "DBSync"));
    auto exFExtratoBancario = reinterpret_cast<ExFExtratoBancarioFn>(dlsym(library, "Ex_F_ExtratoBancario"));
    auto libExit = reinterpret_cast<LibExitFn>(dlsym(library, "LibExit"));
    // If any of the three entry points is missing, the library is closed and nothing in it is
    // called.
    if (!dbSync || !exFExtratoBancario || !libExit) {
        report(QStringLiteral("O plug-in %1 não exporta DBSync, Ex_F_ExtratoBancario e LibExit.").arg(options.plugin));
        dlclose(library);
        return 1;
    }

    int status = 0;
    try {
        // DBSync receives the connection before the statement window function runs.
        dbSync(nullptr, conn.get(), nullptr);
        // 1 means wait for the window to close; 0 means return once it is open.
        exFExtratoBancario(nullptr, options.modeless ? 0 : 1);
        // The event loop only runs when a window is open, because with none shown exec would wait
        // for a last-window close that never comes.
        if (options.modeless && anyWindowVisible())
            app.exec();
    } catch (const std::exception& e) {
        report(QString::fromUtf8(e.what()));
        status = 1;
    }
    // LibExit runs even after a caught exception, before the library is unloaded.
    libExit();
    dlclose(library);
    return status;
}
