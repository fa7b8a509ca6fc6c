// Load, DBSync, Ex_F_ExtratoBancario and LibExit as the host calls them.
#include "db/error.h"
#include "db/query.h"
#include "framework/failure.h"
#include "framework/language.h"
#include "plugin/datamodule_library.h"
#include "plugin/erro.h"
#include "plugin_session.h"
#include "statement/extrato_bancario.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <utility>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// Counts the application's top-level widgets that are statement list windows; the bool from the
// cast adds 0 or 1, so the result shows whether a window was destroyed or reused.
int statementWindows()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += qobject_cast<TF_ExtratoBancario*>(w) != nullptr;
    return n;
}

} // namespace

using DBSyncTest = PluginSession;

TEST_F(DBSyncTest, WithoutSessionRowsTheParametersAreEmptyAndTheLanguagePortuguese)
{
    // Set to English first, so that Portuguese afterwards can only come from DBSync.
    fw::LanguageDispatcher::main().setActiveLanguage(fw::English);
    plugin::DBSync(&fx.connection());
    // With no session rows the parameter list is empty, the data module's database wraps the
    // host's connection and is found under the name data_base.
    EXPECT_TRUE(std::as_const(DataModule_Library->Database1).Params().isEmpty());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.ActiveLanguage(), fw::Portuguese);
    EXPECT_EQ(DataModule_Library->Database1.Handle(), &fx.connection());
    EXPECT_EQ(db::Database::Find(QStringLiteral("data_base")), &DataModule_Library->Database1);
}

TEST_F(DBSyncTest, TakesTheHostRowsInOrderAndConsumesThem)
{
    // Rows are written with n_value 1 to 5 in this order; the expected list shows the prefix
    // stripped wherever it appears, a null value giving an empty right side, and the row without
    // the prefix left out.
    hostWrites({{QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3")},
                {QStringLiteral("*BDE*USER*BDE* NAME"), QStringLiteral("TAVRO")},
                {QStringLiteral("OTHER PARAMETER"), QStringLiteral("kept")},
                {QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2")},
                {QStringLiteral("*BDE*PATH"), QString()}});
    // Moving PATH to n_value 0 is why PATH= comes first: the rows are taken in the order of that
    // column, not of insertion.
    fx.sqlite(QStringLiteral("UPDATE tavro__tavro_session SET n_value = 0 WHERE name = '*BDE*PATH'"));

    plugin::DBSync(&fx.connection());
    EXPECT_EQ(std::as_const(DataModule_Library->Database1).Params(),
              (QStringList{QStringLiteral("PATH="), QStringLiteral("LANGUAGE=3"), QStringLiteral("USER NAME=TAVRO"),
                           QStringLiteral("LANGUAGE=2")}));
    // Equal names: the first one counts.
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.ActiveLanguage(), fw::English);
    // One row remains, the one whose name lacks the prefix; the rows that were taken are gone from
    // the table.
    EXPECT_EQ(fx.count(QStringLiteral("tavro__tavro_session")), 1);

    // Built while English is active; its title follows the later switch back to Portuguese without
    // the window being rebuilt.
    TF_ExtratoBancario window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Bank Statement Entry"));

    // The rows were consumed: a second DBSync empties the list and keeps the connection.
    db::Query open;
    open.SQL() << QStringLiteral("select * from dual");
    // An open query, checked after the second DBSync, which leaves it inactive.
    open.Open();
    plugin::DBSync(&fx.connection());
    EXPECT_TRUE(std::as_const(DataModule_Library->Database1).Params().isEmpty());
    EXPECT_FALSE(open.Active());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.ActiveLanguage(), fw::Portuguese);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Lançamento de Extrato Bancário"));
}

TEST_F(DBSyncTest, ALanguageThatIsNoNumberIsPortuguese)
{
    // A non-number, a null value and 9 all give Portuguese; Spanish is set before each round so
    // the result cannot be left over from the previous one.
    for (const QString& value : {QStringLiteral("x"), QString(), QStringLiteral("9")}) {
        fw::LanguageDispatcher::main().setActiveLanguage(fw::Spanish);
        hostWrites({{QStringLiteral("*BDE*LANGUAGE"), value}});
        plugin::DBSync(&fx.connection());
        EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.ActiveLanguage(), fw::Portuguese) << value.toStdString();
    }
}

TEST_F(DBSyncTest, AFailureIsRaisedToTheHost)
{
    // Without the session table DBSync's read fails and the exception reaches the caller; a null
    // connection fails as well.
    fx.sqlite(QStringLiteral("DROP TABLE tavro__tavro_session"));
    EXPECT_THROW(plugin::DBSync(&fx.connection()), std::exception);
    EXPECT_THROW(plugin::DBSync(nullptr), std::exception);
}

TEST_F(DBSyncTest, AfterDBSyncFailuresOfHandlersReachTheErrorWindow)
{
    // Answers the error window and fails the test if any other modal comes up.
    ui.onModal([](QDialog& shown) {
        EXPECT_EQ(shown.objectName(), QStringLiteral("F_Erro"));
        return 1;
    });
    plugin::DBSync(&fx.connection());
    // The database error's text lands in the error window's memo, while the Abort on the next line
    // shows nothing, so only one modal is recorded.
    fw::guarded([] { throw db::Error(QStringLiteral("falha de teste")); });
    fw::guarded([] { fw::Abort(); }); // a silent abort shows nothing
    EXPECT_EQ(ui.modals(), QStringList{QStringLiteral("F_Erro")});
    EXPECT_EQ(F_Erro->Memo1->toPlainText(), QStringLiteral("falha de teste"));
    EXPECT_TRUE(ui.messages().isEmpty());
}

class ClockCheck : public PluginSession {
protected:
    // Both clocks are read within microseconds; start early in a second so that no second
    // boundary falls between them.
    static void awaitStartOfSecond()
    {
        // Waits in 10 ms steps until at most 700 ms of the current second have passed, leaving
        // about 300 ms before the next boundary.
        while (QTime::currentTime().msec() > 700)
            QThread::msleep(10);
    }
};

TEST_F(ClockCheck, AModalCallOpensWithinThreeHoursAndWarnsBeyond)
{
    plugin::DBSync(&fx.connection());
    const struct {
        qint64 offset;
        bool opens;
    } cases[] = {{0, true}, {10800, true}, {-10800, true}, {10801, false}, {-10801, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        ui.clear();
        // The server's clock is shifted from the local one by the case's offset.
        fx.connection().setClockOffsetSeconds(c.offset);
        if (c.opens)
            ui.onModal([](QDialog& shown) {
                EXPECT_EQ(shown.windowTitle(), QStringLiteral("Lançamento de Extrato Bancário"));
                EXPECT_EQ(F_ExtratoBancario, &shown);
                return 1;
            });
        awaitStartOfSecond();
        // true asks for a modal call; when the window opens the handler answers 1 and the modal
        // ends.
        plugin::Ex_F_ExtratoBancario(true);
        if (c.opens) {
            EXPECT_EQ(ui.modals(), QStringList{QStringLiteral("F_ExtratoBancario")});
            EXPECT_TRUE(ui.messages().isEmpty());
        } else {
            EXPECT_TRUE(ui.modals().isEmpty());
            ASSERT_EQ(ui.messages().size(), 1);
            EXPECT_EQ(ui.messages()[0].kind, fw::MessageKind::Warning);
            EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        }
        // After a modal call, shown or refused, the global pointer is cleared and no list window
        // remains.
        EXPECT_EQ(F_ExtratoBancario, nullptr);
        EXPECT_EQ(statementWindows(), 0);
    }
}

TEST_F(ClockCheck, AModelessWindowIsReusedUntilLibExit)
{
    plugin::DBSync(&fx.connection());
    fx.connection().setClockOffsetSeconds(86400); // not compared without a modal call
    plugin::Ex_F_ExtratoBancario(false);
    QPointer<TF_ExtratoBancario> first = F_ExtratoBancario;
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(ui.messages().isEmpty());

    first->B_Sair->click(); // closing only hides it
    EXPECT_FALSE(first->isVisible());
    ASSERT_TRUE(first);

    // Neither call builds a second window: both show the hidden one, and with the window already
    // there even the call with true runs no modal and gives no clock warning.
    plugin::Ex_F_ExtratoBancario(false);
    plugin::Ex_F_ExtratoBancario(true);
    EXPECT_EQ(F_ExtratoBancario, first.data());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(statementWindows(), 1);
    EXPECT_TRUE(ui.modals().isEmpty());

    // LibExit destroys the window and clears the globals F_Erro and DataModule_Library.
    plugin::LibExit();
    EXPECT_FALSE(first);
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
    plugin::Load(); // for the fixture's own LibExit
}
