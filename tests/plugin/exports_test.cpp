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
