// The built shared library as the host loads and calls it.
#include "db/connection.h"
#include "db/database.h"
#include "tests/plugin/loaded_library.h"
#include "tests/support/erp_fixture.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QWidget* visibleWindowTitled(const QString& title)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title)
            return w;
    return nullptr;
}

} // namespace

TEST(SharedLibrary, TheHostsCallingOrderWorks)
{
    testsupport::ErpFixture fx;
    fx.database().setDatabaseName(QString()); // the library's data module takes the name
    fx.sqlite(QStringLiteral("INSERT INTO tavro__tavro_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '3', 1)"));

    const LoadedLibrary library;
    ASSERT_TRUE(library.complete()) << dlerror();
    const auto [handle, dbSync, exFExtratoBancario, libExit] = library;

    dbSync(nullptr, &fx.connection(), nullptr);
    EXPECT_EQ(fx.count(QStringLiteral("tavro__tavro_session")), 0);
    exFExtratoBancario(nullptr, 0); // modeless: shown, and the call returns at once
    QPointer<QWidget> window = visibleWindowTitled(QStringLiteral("Bank Statement Entry"));
    EXPECT_TRUE(window);

    libExit();
    EXPECT_FALSE(window);
    EXPECT_EQ(db::Database::Find(QStringLiteral("Data_Base")), nullptr);
    EXPECT_EQ(dlclose(handle), 0);
}

TEST(SharedLibrary, ExportsExactlyTheThreeEntryPoints)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(EXTRATO_PLUGIN_SO)});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0);
    QStringList exported;
    const auto lines = QString::fromLocal8Bit(nm.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines)
        exported << line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).last();
    exported.sort();
    EXPECT_EQ(exported, (QStringList{QStringLiteral("DBSync"), QStringLiteral("Ex_F_ExtratoBancario"),
                                     QStringLiteral("LibExit")}));
}

// The load-time block runs while the library is being initialised, file by file in link
// order. Any other file's namespace-scope object with a constructor would be built after it
// had been set by the block (the import dialog's hook was reset that way, and "I&mportar"
// never came on in the host), so the block must be the library's only such code.
TEST(SharedLibrary, NothingButTheLoadTimeBlockRunsWhileLoading)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("--defined-only"), QStringLiteral(EXTRATO_PLUGIN_SO)});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0);
    QStringList initialisers;
    const QRegularExpression initialiser(QStringLiteral("\\s_GLOBAL__sub_I_(\\S+?)(\\.cold)?$"));
    for (const QString& line : QString::fromLocal8Bit(nm.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = initialiser.match(line);
        if (m.hasMatch() && !initialisers.contains(m.captured(1)))
            initialisers << m.captured(1);
    }
    EXPECT_EQ(initialisers, QStringList{QStringLiteral("exports.cpp")});
}
