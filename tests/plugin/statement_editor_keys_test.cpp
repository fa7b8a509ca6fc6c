// The statement editor in a person's hands, through the loaded library: keys and clicks on
// the real grid and its cell editors, and what the database holds afterwards.
#include "tests/plugin/host_road.h"

#include <QKeySequence>
#include <QLocale>
#include <QScrollBar>

using namespace road;

namespace {

constexpr int kOrigem = 0, kHistorico = 1, kDescricao = 2, kDocumento = 3, kValor = 5, kEmpenho = 6;

// A statement of account 67890 on a day of its own, with three manual lines.
struct Statement {
    QDate day = QDate::currentDate().addDays(40);
    void insert(HostRoad& host) const
    {
        host.execute(QStringLiteral("INSERT INTO TAVRO_FIN.EXTRATO_BANCARIO (ID_EXTRATO_BANCARIO, "
                                    "SEQUENCIAL_CONTA_CORRENTE, DATA_MOVIMENTO, SITUACAO, ORIGEM) VALUES "
                                    "(900001, 2, TO_DATE('%1', 'DD/MM/YYYY'), 'A', 'M')")
                         .arg(day.toString(QStringLiteral("dd/MM/yyyy"))));
        const char* lines[] = {
            "(900011, 900001, 10, 'A1', 61.62, 'TAR', 310101, 1)",
            "(900012, 900001, 12, 'A2', 16601.05, 'TED', 310103, NULL)",
            "(900013, 900001, 20, 'A3', 100, 'DEP', NULL, NULL)",
        };
        for (const char* line : lines)
            host.execute(QStringLiteral("INSERT INTO TAVRO_FIN.EXTRATO_BANCARIO_ITEM (ID_EXTRATO_BANCARIO_ITEM, "
                                        "ID_EXTRATO_BANCARIO, CODIGO_HISTORICO_BANCARIO, DOCUMENTO, VALOR, "
                                        "CODIGO_ESPECIE_MOVIMENTO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO) VALUES ")
                         + QString::fromLatin1(line));
    }
};

void typeDate(QWidget* field, const QDate& day)
{
    focusOn(field);
    static_cast<QLineEdit*>(field)->selectAll();
    type(day.toString(QStringLiteral("ddMMyyyy")));
}

// Account 67890 and the statement's day as the period, typed; the list then holds it alone.
void listTheStatement(QWidget* list, const Statement& statement)
{
    chooseAccount(list, QStringLiteral("67890"));
    typeDate(child(list, QStringLiteral("AdrockDateTimeEdit1")), statement.day);
    press(Qt::Key_Tab);
    typeDate(child(list, QStringLiteral("AdrockDateTimeEdit2")), statement.day);
    press(Qt::Key_Tab);
    auto* grid = child<QTableView>(list, QStringLiteral("DBGrid1"));
    ASSERT_EQ(grid->model()->rowCount(), 1);
    clickCell(grid, 0, 1);
}

// "&Altera" on the listed statement, with step run inside the editor (which it must close).
void alter(QWidget* list, Modals& modals, std::function<void(QWidget&)> step)
{
    modals.when(QStringLiteral("F_ExtratoBancarioDetalhe"), std::move(step));
    QTest::mouseClick(child<QToolButton>(list, QStringLiteral("B_Altera")), Qt::LeftButton);
    EXPECT_FALSE(modals.pending()) << "the editor did not open";
}

QTableView* linesOf(QWidget& editor) { return child<QTableView>(&editor, QStringLiteral("grd_Item")); }

// The open cell editor of the grid's current cell.
QLineEdit* cellEditor(QTableView* grid)
{
    return qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
}

void save(QWidget& editor) { QTest::mouseClick(child<QToolButton>(&editor, QStringLiteral("B_Grava")), Qt::LeftButton); }
void leave(QWidget& editor) { QTest::mouseClick(child<QToolButton>(&editor, QStringLiteral("B_Sair")), Qt::LeftButton); }

class EditorKeys : public ::testing::Test {
protected:
    EditorKeys()
    {
        statement.insert(host);
        list = host.open();
    }
    ~EditorKeys() override { QLocale::setDefault(QLocale::c()); }

    QString line(int id, const char* columns = "DOCUMENTO, VALOR, CODIGO_HISTORICO_BANCARIO")
    {
        return host.rows(QStringLiteral("SELECT %1 FROM TAVRO_FIN.EXTRATO_BANCARIO_ITEM WHERE ID_EXTRATO_BANCARIO_ITEM = %2")
                             .arg(QString::fromLatin1(columns))
                             .arg(id))
            .value(0);
    }

    HostRoad host;
    Statement statement;
    QWidget* list = nullptr;
    Modals modals;
    QtWarnings warnings;
};

// Amounts are Brazilian whatever the process's locale says, and "1234.56" types the same
// amount as "1234,56"; codes are whole numbers while edited.
TEST_F(EditorKeys, AmountsAndCodesReadTheSameUnderEveryLocale)
{
    const QLocale locales[] = {QLocale::c(), QLocale(QLocale::Portuguese, QLocale::Brazil),
                               QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German)};
    listTheStatement(list, statement);
    for (const QLocale& locale : locales) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        QStringList shown;
        alter(list, modals, [&](QWidget& editor) {
            QTableView* grid = linesOf(editor);
            clickCell(grid, 0, kValor);
            press(Qt::Key_F2);
            if (QLineEdit* cell = cellEditor(grid))
                shown << cell->text();
            press(Qt::Key_A, Qt::ControlModifier);
            type(QStringLiteral("1234,56"));
            press(Qt::Key_Return);
            clickCell(grid, 1, kValor);
            press(Qt::Key_F2);
            press(Qt::Key_A, Qt::ControlModifier);
            type(QStringLiteral("1234.56"));
            press(Qt::Key_Return);
            clickCell(grid, 0, kHistorico);
            press(Qt::Key_F2);
            if (QLineEdit* cell = cellEditor(grid))
                shown << cell->text();
            press(Qt::Key_Escape);
            clickCell(grid, 1, kEmpenho);
            press(Qt::Key_F2);
            if (QLineEdit* cell = cellEditor(grid))
                shown << cell->text();
            press(Qt::Key_Escape);
            save(editor);
        });
        EXPECT_EQ(shown, (QStringList{QStringLiteral("61,62"), QStringLiteral("10"), QStringLiteral("310103")}));
        EXPECT_EQ(line(900011), QStringLiteral("A1\t1234.56\t10"));
        EXPECT_EQ(line(900012), QStringLiteral("A2\t1234.56\t12"));
        host.execute(QStringLiteral("UPDATE TAVRO_FIN.EXTRATO_BANCARIO_ITEM SET VALOR = 61.62 WHERE ID_EXTRATO_BANCARIO_ITEM = 900011"));
        host.execute(QStringLiteral("UPDATE TAVRO_FIN.EXTRATO_BANCARIO_ITEM SET VALOR = 16601.05 WHERE ID_EXTRATO_BANCARIO_ITEM = 900012"));
    }
    EXPECT_EQ(modals.unexpected, QStringList());
}

// Up and Down in an open cell editor move between the lines; the value stays as typed.
TEST_F(EditorKeys, UpAndDownInACellMoveBetweenLines)
{
    listTheStatement(list, statement);
    QList<int> rows;
    alter(list, modals, [&](QWidget& editor) {
        QTableView* grid = linesOf(editor);
        clickCell(grid, 1, kValor);
        press(Qt::Key_F2);
        press(Qt::Key_Down);
        rows << grid->currentIndex().row();
        press(Qt::Key_F2);
        press(Qt::Key_Up);
        rows << grid->currentIndex().row();
        clickCell(grid, 1, kHistorico);
        press(Qt::Key_F2);
        press(Qt::Key_Up);
        rows << grid->currentIndex().row();
        save(editor);
    });
    EXPECT_EQ(rows, (QList<int>{2, 1, 0}));
    EXPECT_EQ(line(900012), QStringLiteral("A2\t16601.05\t12"));
    EXPECT_EQ(line(900013), QStringLiteral("A3\t100\t20"));
    EXPECT_EQ(modals.unexpected, QStringList());
    EXPECT_EQ(warnings.seen, QStringList());
}

// An edited line is posted when the focus leaves it, whatever takes it (a click on another
// line's Descrição, a button); leaving the window with a change asks, and the answer counts.
TEST_F(EditorKeys, AnEditedLineIsPostedOrAskedForWhateverWayItIsLeft)
{
    listTheStatement(list, statement);
    QStringList indicators;
    alter(list, modals, [&](QWidget& editor) {
        QTableView* grid = linesOf(editor);
        clickCell(grid, 0, kDocumento);
        type(QStringLiteral("B2"));
        press(Qt::Key_Tab);
        indicators << grid->model()->headerData(0, Qt::Vertical).toString();
        clickCell(grid, 1, kDescricao);
        indicators << grid->model()->headerData(0, Qt::Vertical).toString()
                   << grid->model()->headerData(1, Qt::Vertical).toString();
        // Typed and left by the mouse for a toolbar button: the window asks.
        clickCell(grid, 2, kDocumento);
        type(QStringLiteral("B3"));
        modals.answer(QStringLiteral("&Sim"));
        leave(editor);
    });
    EXPECT_EQ(indicators, (QStringList{u("\u270E"), QString(), u("\u25B6")}));
    EXPECT_EQ(line(900011), QStringLiteral("B2\t61.62\t10"));
    EXPECT_EQ(line(900013), QStringLiteral("B3\t100\t20"));
    EXPECT_EQ(modals.messages, QStringList{u("Dados alterados. Deseja gravar o registro?")});

    // No: nothing of the line is written. Cancel: the window stays with the typing.
    modals.messages.clear();
    alter(list, modals, [&](QWidget& editor) {
        QTableView* grid = linesOf(editor);
        clickCell(grid, 0, kDocumento);
        type(QStringLiteral("C1"));
        modals.answer(QStringLiteral("Cancelar"));
        leave(editor);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(cellText(grid, 0, kDocumento), QStringLiteral("C1"));
        modals.answer(QStringLiteral("&Não"));
        leave(editor);
    });
    EXPECT_EQ(line(900011), QStringLiteral("B2\t61.62\t10"));
    EXPECT_EQ(modals.messages.size(), 2);
    EXPECT_EQ(modals.unexpected, QStringList());
    EXPECT_EQ(warnings.seen, QStringList());
}

// A history code that does not exist never reaches the database, neither through the
// window nor past it.
TEST_F(EditorKeys, AHistoryThatDoesNotExistIsNeverStored)
{
    listTheStatement(list, statement);
    alter(list, modals, [&](QWidget& editor) {
        QTableView* grid = linesOf(editor);
        clickCell(grid, 0, kHistorico);
        type(QStringLiteral("99"));
        modals.answer(QStringLiteral("OK"));
        press(Qt::Key_Tab);
        EXPECT_EQ(grid->currentIndex().column(), kHistorico);
        modals.answer(QStringLiteral("OK"));
        press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(editor.isVisible());
        modals.answer(QStringLiteral("&Não"));
        leave(editor);
    });
    EXPECT_EQ(modals.messages, (QStringList{u("Histórico Bancário inexistente !"), u("Histórico Bancário inexistente !"),
                                            u("Dados alterados. Deseja gravar o registro?")}));
    EXPECT_EQ(line(900011), QStringLiteral("A1\t61.62\t10"));
    EXPECT_THROW(host.execute(QStringLiteral("UPDATE TAVRO_FIN.EXTRATO_BANCARIO_ITEM SET CODIGO_HISTORICO_BANCARIO = 99 "
                                             "WHERE ID_EXTRATO_BANCARIO_ITEM = 900011")),
                 std::exception);
    EXPECT_THROW(host.execute(QStringLiteral("UPDATE TAVRO_FIN.EXTRATO_BANCARIO_ITEM SET CODIGO_ESPECIE_MOVIMENTO = 'ZZZ' "
                                             "WHERE ID_EXTRATO_BANCARIO_ITEM = 900011")),
                 std::exception);
    EXPECT_EQ(line(900011, "CODIGO_HISTORICO_BANCARIO, CODIGO_ESPECIE_MOVIMENTO"), QStringLiteral("10\tTAR"));
}

// Down on the last line starts a new one; Up leaves it untouched and it goes without a word.
// Typing on a column that takes no input (Origem, Descrição) changes nothing.
TEST_F(EditorKeys, AnUntouchedNewLineGoesQuietlyAndReadOnlyCellsTakeNoTyping)
{
    listTheStatement(list, statement);
    QList<int> counts;
    QStringList texts;
    alter(list, modals, [&](QWidget& editor) {
        QTableView* grid = linesOf(editor);
        clickCell(grid, 2, kDocumento);
        QTest::mouseClick(child<QToolButton>(&editor, QStringLiteral("b_Adiciona")), Qt::LeftButton);
        counts << grid->model()->rowCount();
        texts << grid->model()->headerData(3, Qt::Vertical).toString();
        press(Qt::Key_Up);
        counts << grid->model()->rowCount() << grid->currentIndex().row();
        press(Qt::Key_Down);
        counts << grid->model()->rowCount();
        press(Qt::Key_Up);
        counts << grid->model()->rowCount() << grid->currentIndex().row();
        clickCell(grid, 1, kOrigem);
        texts << grid->model()->headerData(1, Qt::Vertical).toString();
        type(QStringLiteral("x3"));
        texts << cellText(grid, 1, kOrigem) << grid->model()->headerData(1, Qt::Vertical).toString();
        leave(editor);
    });
    EXPECT_EQ(counts, (QList<int>{4, 3, 2, 4, 3, 2}));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("*"), u("\u25B6"), QStringLiteral("Manual"), u("\u25B6")}));
    EXPECT_EQ(modals.messages, QStringList());
    EXPECT_EQ(host.rows(QStringLiteral("SELECT COUNT(1) FROM TAVRO_FIN.EXTRATO_BANCARIO_ITEM WHERE ID_EXTRATO_BANCARIO = 900001")),
              QStringList{QStringLiteral("3")});
}

// A new statement: a date that is no date is said so and nothing is stored; once the
// header is stored its date is locked, since the statement's update does not write it.
TEST_F(EditorKeys, ANewStatementsDateIsCheckedAndLockedOnceStored)
{
    chooseAccount(list, QStringLiteral("67890"));
    bool lockedAfterStoring = false;
    QString focused;
    modals.when(QStringLiteral("F_ExtratoBancarioDetalhe"), [&](QWidget& editor) {
        auto* date = child<QLineEdit>(&editor, QStringLiteral("AdrockDBDateTimeEdit1"));
        typeDate(date, QDate(2026, 2, 28));
        date->selectAll();
        type(QStringLiteral("31022026"));
        modals.answer(QStringLiteral("OK"));
        press(Qt::Key_S, Qt::ControlModifier);
        focused = editor.focusWidget() ? editor.focusWidget()->objectName() : QString();
        typeDate(date, statement.day.addDays(1));
        QTest::mouseClick(child<QToolButton>(&editor, QStringLiteral("b_Adiciona")), Qt::LeftButton);
        lockedAfterStoring = date->isReadOnly();
        save(editor);
    });
    QTest::mouseClick(child<QToolButton>(list, QStringLiteral("B_Novo")), Qt::LeftButton);
    EXPECT_EQ(modals.messages, QStringList{u("Data inválida!")});
    EXPECT_EQ(focused, QStringLiteral("AdrockDBDateTimeEdit1"));
    EXPECT_TRUE(lockedAfterStoring);
    EXPECT_EQ(host.rows(QStringLiteral("SELECT TO_CHAR(DATA_MOVIMENTO, 'DD/MM/YYYY') FROM TAVRO_FIN.EXTRATO_BANCARIO "
                                       "WHERE SEQUENCIAL_CONTA_CORRENTE = 2 AND ID_EXTRATO_BANCARIO <> 900001 "
                                       "AND DATA_MOVIMENTO > TRUNC(SYSDATE) + 30")),
              QStringList{statement.day.addDays(1).toString(QStringLiteral("dd/MM/yyyy"))});
    EXPECT_EQ(modals.unexpected, QStringList());
}

// The row indicator stays readable while the person works down the lines: after a line is
// posted by leaving it, the next line shows its mark in a header as wide as the mark.
TEST_F(EditorKeys, TheRowMarkStaysVisibleAfterALineIsPosted)
{
    listTheStatement(list, statement);
    QStringList marks;
    QList<bool> wideEnough;
    alter(list, modals, [&](QWidget& editor) {
        QTableView* grid = linesOf(editor);
        QHeaderView* rows = grid->verticalHeader();
        auto look = [&] {
            QApplication::processEvents();
            const QString mark = grid->model()->headerData(grid->currentIndex().row(), Qt::Vertical).toString();
            marks << mark;
            wideEnough << (rows->isVisible() && rows->width() >= rows->fontMetrics().horizontalAdvance(mark) + 4);
        };
        look();
        clickCell(grid, 0, kValor);
        press(Qt::Key_F2);
        press(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("1234,56"));
        press(Qt::Key_Return);
        look();
        press(Qt::Key_Down);
        look();
        press(Qt::Key_Down);
        look();
        save(editor);
    });
    EXPECT_EQ(marks, (QStringList{u("\u25B6"), u("\u270E"), u("\u25B6"), u("\u25B6")}));
    EXPECT_EQ(wideEnough, (QList<bool>{true, true, true, true}));
    EXPECT_EQ(line(900011), QStringLiteral("A1\t1234.56\t10"));
    EXPECT_EQ(modals.unexpected, QStringList());
}

// At its opening size the editor shows its nine columns whole, without scrolling sideways.
TEST_F(EditorKeys, TheNineColumnsFitTheOpeningSize)
{
    listTheStatement(list, statement);
    alter(list, modals, [&](QWidget& editor) {
        QTableView* grid = linesOf(editor);
        QHeaderView* header = grid->horizontalHeader();
        QFont bold = header->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        int total = 0;
        for (int i = 0; i < header->count(); ++i) {
            const QString title = grid->model()->headerData(i, Qt::Horizontal).toString();
            EXPECT_GE(header->sectionSize(i), metrics.horizontalAdvance(title)) << title.toStdString();
            total += header->sectionSize(i);
        }
        EXPECT_LE(total, grid->viewport()->width());
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
        leave(editor);
    });
}

// The host quitting while a line is being typed asks the close question like any close.
TEST_F(EditorKeys, QuittingTheHostWithALineBeingTypedAsks)
{
    listTheStatement(list, statement);
    alter(list, modals, [&](QWidget& editor) {
        QTableView* grid = linesOf(editor);
        clickCell(grid, 0, kDocumento);
        type(QStringLiteral("Q1"));
        modals.answer(QStringLiteral("&Sim"));
        // What an application that quits does first.
        QApplication::closeAllWindows();
    });
    EXPECT_EQ(modals.messages, QStringList{u("Dados alterados. Deseja gravar o registro?")});
    EXPECT_EQ(line(900011), QStringLiteral("Q1\t61.62\t10"));
}

// What the editor shows in words follows the user's language: the hints of the line buttons
// and the key names beside menu entries ("Enter", never Qt's "Return").
TEST(EditorTexts, LineButtonHintsAndKeyNamesInTheUsersLanguage)
{
    struct Case {
        int language;
        QStringList hints;
        QString enter;
    } cases[] = {
        {1, {u("Inclui itens de Critério"), u("Altera item de Critério"), u("Exclui item de Critério")}, u("Enter")},
        {2, {u("Incluye ítems de criterio"), u("Modifica ítem de criterio"), u("Borra ítem de criterio")}, u("Intro")},
        {3, {u("Adds criterion items"), u("Changes the criterion item"), u("Deletes the criterion item")}, u("Enter")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        HostRoad host(1, c.language);
        Statement statement;
        statement.insert(host);
        QWidget* list = host.open();
        Modals modals;
        listTheStatement(list, statement);
        QStringList hints;
        alter(list, modals, [&](QWidget& editor) {
            for (const char* name : {"b_Adiciona", "b_Modifica", "b_Exclui"})
                hints << child<QToolButton>(&editor, QString::fromLatin1(name))->toolTip();
            leave(editor);
        });
        EXPECT_EQ(hints, c.hints);
        EXPECT_EQ(QKeySequence(Qt::Key_Return).toString(QKeySequence::NativeText), c.enter);
        EXPECT_EQ(modals.unexpected, QStringList());
    }
}

} // namespace
