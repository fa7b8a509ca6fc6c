// The manual-entry road through the built shared library, as a user walks it: the host
// loads the plug-in, opens the statement window, and everything after that is widgets only
// (the library keeps its own copy of the windows, so the test reaches them by name).
#include "db/connection.h"
#include "db/database.h"
#include "db/erp/demo_data.h"
#include "db/erp/session.h"
#include "tests/plugin/loaded_library.h"
#include "tests/support/erp_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>

namespace fx = testsupport::fx;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QWidget* topLevelNamed(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

template <class T>
T* child(QWidget* parent, const char* name)
{
    T* found = parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Types into a grid cell through its editor and leaves the cell with Tab, as a user does.
void typeInCell(QTableView* grid, int column, const QString& text)
{
    const QModelIndex cell = grid->model()->index(grid->currentIndex().row(), column);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    QWidget* editor = grid->indexWidget(cell) ? grid->indexWidget(cell) : QApplication::focusWidget();
    auto* line = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(line, nullptr) << "no cell editor in column " << column;
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Tab);
}

QString cellText(QAbstractItemView* grid, int row, int column)
{
    return grid->model()->index(row, column).data(Qt::DisplayRole).toString();
}

// Closes whatever message or error window turns up unexpectedly, keeping its text, so that
// a failing road ends in a failed test instead of a window nobody answers.
class UnexpectedWindows {
public:
    UnexpectedWindows()
    {
        timer_.setInterval(100);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() == QLatin1String("F_ExtratoBancarioDetalhe"))
                return;
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                seen << box->text();
            else
                seen << modal->windowTitle();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        timer_.start();
    }

    QStringList seen;

private:
    QTimer timer_;
};

// What a database offers for the road: the company, an account number it owns alone, two
// histories (a debit and a credit) with what choosing them shows in the line.
struct Road {
    int empresa;
    QString conta;
    QString debito, debitoShown, credito, creditoShown;
};

// The host's calls, then the user's: account, "&Novo", two lines typed in the grid, "&Grava";
// the list shows the new statement of yesterday with its totals.
void walkTheManualRoad(db::Connection& connection, const Road& road)
{
    const LoadedLibrary library;
    ASSERT_TRUE(library.complete()) << dlerror();
    const auto [handle, dbSync, exFExtratoBancario, libExit] = library;
    UnexpectedWindows unexpected;

    dbSync(nullptr, &connection, nullptr);
    exFExtratoBancario(nullptr, 0);
    QPointer<QWidget> window = topLevelNamed(QStringLiteral("F_ExtratoBancario"));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Lançamento de Extrato Bancário"));
    window->activateWindow();
    QApplication::setActiveWindow(window);

    // The company, then the account number typed and left.
    auto* company = child<QComboBox>(window, "DBLookupComboBox1");
    company->setCurrentIndex(company->findData(road.empresa));
    auto* account = child<QLineEdit>(window, "Edit_Conta");
    auto* novo = child<QToolButton>(window, "B_Novo");
    account->setFocus();
    QTest::keyClicks(account, road.conta);
    child<QWidget>(window, "AdrockDateTimeEdit1")->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(novo->isEnabled()) << "the account was not taken";
    auto* list = child<QTableView>(window, "DBGrid1");
    const int rowsBefore = list->model()->rowCount();

    // "&Novo" opens the editor; the user adds two lines there and saves.
    QStringList editorSteps;
    QTimer::singleShot(0, [&] {
        QWidget* editor = QApplication::activeModalWidget();
        if (!editor || editor->objectName() != QLatin1String("F_ExtratoBancarioDetalhe")) {
            editorSteps << QStringLiteral("no editor");
            return;
        }
        auto* grid = child<QTableView>(editor, "grd_Item");
        auto* adiciona = child<QToolButton>(editor, "b_Adiciona");
        constexpr int kHistorico = 1, kValor = 5;

        QTest::mouseClick(adiciona, Qt::LeftButton);
        typeInCell(grid, kHistorico, road.debito);
        typeInCell(grid, kValor, QStringLiteral("1234,56"));
        editorSteps << cellText(grid, 0, 2) + QLatin1Char('|') + cellText(grid, 0, 4);

        QTest::mouseClick(adiciona, Qt::LeftButton);
        typeInCell(grid, kHistorico, road.credito);
        typeInCell(grid, kValor, QStringLiteral("100"));
        editorSteps << cellText(grid, 1, 2) + QLatin1Char('|') + cellText(grid, 1, 4);

        QTest::mouseClick(child<QToolButton>(editor, "B_Grava"), Qt::LeftButton);
        if (editor->isVisible()) {
            editorSteps << QStringLiteral("still open after saving");
            static_cast<QDialog*>(editor)->reject();
        }
    });
    QTest::mouseClick(novo, Qt::LeftButton);

    EXPECT_EQ(editorSteps, (QStringList{road.debitoShown, road.creditoShown}));
    EXPECT_EQ(unexpected.seen, QStringList());

    // The list was searched again over yesterday and today: one more row, the new statement
    // with its totals.
    ASSERT_EQ(list->model()->rowCount(), rowsBefore + 1);
    const QStringList expected{QStringLiteral("Manual"), QStringLiteral("2"), QStringLiteral("1.234,56"),
                               QStringLiteral("100,00"), QStringLiteral("Aberto")};
    int matching = 0;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QStringList shown{cellText(list, row, 0), cellText(list, row, 2), cellText(list, row, 3),
                                cellText(list, row, 4), cellText(list, row, 5)};
        if (shown == expected)
            ++matching;
    }
    EXPECT_EQ(matching, 1);

    libExit();
    EXPECT_FALSE(window);
    EXPECT_EQ(dlclose(handle), 0);
}

} // namespace

TEST(EndToEnd, ANewStatementWithTwoLinesIsSavedAndListedWithItsTotals)
{
    testsupport::ErpFixture fx;
    fx.database().setDatabaseName(QString()); // the library's data module takes the name
    fx.sqlite(QStringLiteral("INSERT INTO tavro__tavro_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '1', 1)"));
    walkTheManualRoad(fx.connection(), {fx::kEmpresaMatriz, QStringLiteral("98765"), QStringLiteral("10"),
                                        QStringLiteral("Tarifas bancárias|DEB"), QStringLiteral("20"),
                                        QStringLiteral("Depósito|CRE")});
    EXPECT_EQ(fx.count(QStringLiteral("tavro_fin__extrato_bancario"),
                       QStringLiteral("sequencial_conta_corrente = %1").arg(fx::kContaSemDigito)), 2);
}

// The same road on the demo database as the host creates it, in the unified chart of
// accounts, with the demo's own statements of the last days in the list.
TEST(EndToEnd, TheManualRoadWorksOnTheDemoDatabase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.db"));
    db::erp::createDatabase(path, true, QDate::currentDate());
    auto connection = db::erp::openErpDatabase(path);
    walkTheManualRoad(*connection, {1, QStringLiteral("67890"), QStringLiteral("10"),
                                    QStringLiteral("Tarifas bancárias|TAR"), QStringLiteral("20"),
                                    QStringLiteral("Depósito|DEP")});
}
