/*
 * Sets up the shared data module. The constructor selects Portuguese, gives Database1 a connection
 * opener that passes the configured user name when one is set, hooks Database1AfterConnect to run
 * after each connect, and installs the key names and component texts. Each connect then sets the
 * session's role, format parameters and company, and SetEmpresa changes the company later on
 * Database1. The global pointer starts null.
 */
#include "plugin/datamodule_library.h"

#include "db/erp/session.h"
#include "db/error.h"
#include "db/query.h"
#include "finance/session_sql.h"
#include "framework/component_texts.h"
#include "framework/key_names.h"
#include "framework/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSettings>

TDataModule_Library* DataModule_Library = nullptr;

TDataModule_Library::TDataModule_Library(QObject* parent)
    : QObject(parent), siLangDispatcher_Main(fw::LanguageDispatcher::main())
{
    setObjectName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main.setActiveLanguage(fw::Portuguese);
    Database1.OpenConnection = [this](const QString& path) {
        const QString user = Database1.ParamValue(QStringLiteral("USER NAME"));
        // An empty "USER NAME" parameter selects the overload without a user.
        return user.isEmpty() ? db::erp::openErpDatabase(path) : db::erp::openErpDatabase(path, user);
    };
    Database1.AfterConnect = [this](db::Database& database) { Database1AfterConnect(database); };
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    // The host's connection is not ours to close.
    Database1.CloseDataSets();
    Database1.ReleaseHandle();
}

void TDataModule_Library::DataModuleCreate()
{
    // First, so the component-text file, asked before it, may still rename a key.
    fw::installKeyNames(this);
    cxLocalizer = fw::installComponentTexts(fw::componentTextsPath(), this);
}

QString rolePasswordSetting()
{
    // The environment variable wins even when the ini file also holds a password.
    const QString fromEnvironment = qEnvironmentVariable("EXTRATO_ROLE_PASSWORD");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("extrato.ini"));
    // A missing file, section or key yields an empty string.
    return QSettings(file, QSettings::IniFormat).value(QStringLiteral("database/role_password")).toString();
}

void TDataModule_Library::Database1AfterConnect(db::Database& database)
{
    const QString password = rolePasswordSetting();
    // The password is spliced into the statement text: allow nothing that could end it.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    // The pattern needs at least one character, so an empty setting also throws here, before any
    // statement runs.
    if (!plain.match(password).hasMatch())
        throw db::Error(QStringLiteral("Senha do papel TAVRO_USER não configurada ou inválida "
                                       "(EXTRATO_ROLE_PASSWORD ou extrato.ini)."));

    // One query object runs the three statements in turn, each replacing the previous text.
    db::Query q(&database);
    q.SQL() = finance::setRoleSql(password);
    q.ExecSQL();

    q.SQL() = finance::setNlsParametersSql();
    q.ExecSQL();

    bool ok = false;
    // A missing or non-numeric "DEFAULT COMPANY" fails the conversion, and company 1 is used
    // instead.
    double empresa = database.ParamValue(QStringLiteral("DEFAULT COMPANY")).toDouble(&ok);
    if (!ok)
        empresa = 1;
    q.SQL() = finance::setCompanySql();
    q.ParamByName(QStringLiteral("empresa")).AsFloat(empresa);
    q.ExecSQL();
}

void TDataModule_Library::SetEmpresa(double empresa)
{
    // Runs on Database1, not on a connection passed in, with the same statement and parameter as
    // at connect.
    db::Query q(&Database1);
    q.SQL() = finance::setCompanySql();
    q.ParamByName(QStringLiteral("empresa")).AsFloat(empresa);
    q.ExecSQL();
}
