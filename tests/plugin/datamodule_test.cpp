// The data module: its own connect when no host handle was adopted, and SetEmpresa.
#include "db/error.h"
#include "plugin/datamodule_library.h"
#include "finance/routines.h"
#include "plugin_session.h"

#include <utility>

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    // A null value unsets the variable, while an empty but non-null value sets it empty.
    ScopedEnvironment(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Puts back the exact earlier state, unset included, so later tests see the environment as
    // before.
    ~ScopedEnvironment()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

} // namespace

using DataModule = PluginSession;

TEST_F(DataModule, OwnConnectMakesTheDefaultCompanyCurrent)
{
    ScopedEnvironment password("EXTRATO_ROLE_PASSWORD", "SEDZA2MT7JLDML5FW6SBLAK314518");
    db::Database& database = DataModule_Library->Database1;
    const struct {
        const char* company;
        int current;
    } cases[] = {{nullptr, 1}, {"12", 12}, {"x", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.company ? c.company : "absent");
        // Closing first, so that EmpresaAtual has to open the module's own connection with the new
        // params.
        database.Close();
        QStringList params{QStringLiteral("PATH=") + fx.path(), QStringLiteral("USER NAME=USUARIO_TESTE")};
        if (c.company)
            params << QStringLiteral("DEFAULT COMPANY=") + QString::fromLatin1(c.company);
        database.setParams(params);
        EXPECT_EQ(EmpresaAtual(), QVariant(c.current));
        ASSERT_TRUE(database.Connected());
        // The handle differs from the fixture's, so this connection was not taken from the host.
        EXPECT_NE(database.Handle(), &fx.connection()); // a connection of its own
        EXPECT_EQ(UsuarioBanco(), QStringLiteral("USUARIO_TESTE"));
    }
}

TEST_F(DataModule, OwnConnectNeedsAPlainRolePasswordSetting)
{
    db::Database& database = DataModule_Library->Database1;
    database.setParams({QStringLiteral("PATH=") + fx.path()});
    // An unset password and one containing a semicolon and a blank both make EmpresaAtual throw
    // db::Error without connecting.
    for (const QByteArray& value : {QByteArray(), QByteArray("SENHA; DROP")}) {
        ScopedEnvironment password("EXTRATO_ROLE_PASSWORD", value);
        EXPECT_THROW(EmpresaAtual(), db::Error) << value.constData();
        EXPECT_FALSE(database.Connected());
    }
}

TEST_F(DataModule, SetEmpresaChangesTheSessionsCompany)
{
    // Syncing hands the fixture's connection to the plug-in before SetEmpresa changes the company.
    plugin::DBSync(&fx.connection());
    DataModule_Library->SetEmpresa(125);
    EXPECT_EQ(EmpresaAtual(), QVariant(125));
    // No component-text file beside the test program: nothing is installed.
    EXPECT_EQ(DataModule_Library->cxLocalizer, nullptr);
}
