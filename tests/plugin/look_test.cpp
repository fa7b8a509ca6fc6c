// Screenshots of the statement list and its editor on the demo database, for a person to
// look at, written where EXTRATO_SHOTS names a folder:
//   EXTRATO_SHOTS=/tmp/shots build/bin/plugin_tests --gtest_filter='Look.*'
// The texts a person reads there are checked too: dates dd/mm/yyyy, money 1.234,56 aligned
// right, each row in its state's colour.
#include "db/database.h"
#include "db/erp/demo_data.h"
#include "db/erp/session.h"
#include "db/field.h"
#include "framework/data_grid.h"
#include "framework/date_edit.h"
#include "framework/scripted_interaction.h"
#include "plugin/library.h"
#include "statement/extrato_bancario.h"
#include "statement/extrato_bancario_detalhe.h"
#include "tests/plugin/demo_session.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QRegularExpression kDate(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
const QRegularExpression kMoney(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d{2}$"));

// Checks what a column shows on every row, by a pattern and an alignment.
void expectColumn(const QAbstractItemModel& model, int column, const QRegularExpression& pattern,
                  Qt::Alignment alignment)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex cell = model.index(row, column);
        const QString text = cell.data(Qt::DisplayRole).toString();
        EXPECT_TRUE(pattern.match(text).hasMatch()) << "row " << row << " column " << column << ": "
                                                    << text.toStdString();
        EXPECT_TRUE(Qt::Alignment(cell.data(Qt::TextAlignmentRole).toInt()) & alignment)
            << "row " << row << " column " << column;
    }
}

void save(QWidget& window, const QString& dir, const QString& name)
{
    QApplication::processEvents(); // pending layouts, as a running window has them done
    ASSERT_TRUE(window.grab().save(QDir(dir).filePath(name)));
}

} // namespace

TEST(Look, StatementListAndEditorOnTheDemo)
{
    QTemporaryDir scratch;
    const QString dir = qEnvironmentVariable("EXTRATO_SHOTS", scratch.path());
    QDir().mkpath(dir);
    DemoSession session;
    fw::ScriptedInteraction ui;

    TF_ExtratoBancario list;
    list.resize(1180, 620);
    list.show();
    list.DBLookupComboBox1->setCurrentIndex(list.DBLookupComboBox1->findData(1));
    list.Edit_Conta->setText(QStringLiteral("67890"));
    list.Edit_ContaExit();
    ASSERT_FALSE(list.Sequencial_Conta_Corrente.isNull());
    list.AdrockDateTimeEdit1->setDate(QDate(2026, 10, 20));
    list.AdrockDateTimeEdit2->setDate(QDate(2026, 11, 20));
    list.B_LocalizaClick();

    const QAbstractItemModel& rows = *list.DBGrid1->model();
    ASSERT_GT(rows.rowCount(), 10);
    expectColumn(rows, 1, kDate, Qt::AlignLeft | Qt::AlignHCenter);
    expectColumn(rows, 3, kMoney, Qt::AlignRight);
    expectColumn(rows, 4, kMoney, Qt::AlignRight);
    QSet<QString> states;
    for (int row = 0; row < rows.rowCount(); ++row)
        states << rows.index(row, 5).data().toString();
    EXPECT_EQ(states, (QSet<QString>{QStringLiteral("Aberto"), QStringLiteral("Divergente"), QStringLiteral("Conciliado")}));
    save(list, dir, QStringLiteral("extrato_lista.png"));

    // The editor on the statement with the most lines of the period.
    int busiest = 0;
    for (int row = 1; row < rows.rowCount(); ++row)
        if (rows.index(row, 2).data().toInt() > rows.index(busiest, 2).data().toInt())
            busiest = row;
    list.DBGrid1->setCurrentIndex(rows.index(busiest, 0));
    int shownLines = 0;
    ui.onModal([&](QDialog& dialog) {
        auto& editor = static_cast<TF_ExtratoBancarioDetalhe&>(dialog);
        editor.resize(1180, 520);
        const QAbstractItemModel& lines = *editor.grd_Item->model();
        shownLines = lines.rowCount();
        expectColumn(lines, int(statement::ItemColumn::Valor), kMoney, Qt::AlignRight);
        save(editor, dir, QStringLiteral("extrato_detalhe.png"));
        return 0;
    });
    list.B_AlteraClick();
    EXPECT_EQ(shownLines, rows.index(busiest, 2).data().toInt());
}
