// The statement list window and the lookups in a person's hands, through the loaded
// library: what the window shows after each key or click, and what its buttons may do.
#include "tests/plugin/host_road.h"

#include <QLabel>
#include <QListView>
#include <QScreen>

using namespace road;

namespace {

QString date(const QDate& day) { return day.toString(QStringLiteral("dd/MM/yyyy")); }

// Statements of their own days (from 40 days ahead on, where the demo has none).
void insertStatements(HostRoad& host, int account, const QList<QPair<int, const char*>>& statements)
{
    int id = 910000 + account * 100;
    for (const auto& [days, origem] : statements) {
        ++id;
        host.execute(QStringLiteral("INSERT INTO TAVRO_FIN.EXTRATO_BANCARIO (ID_EXTRATO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, "
                                    "DATA_MOVIMENTO, SITUACAO, ORIGEM) VALUES (%1, %2, TO_DATE('%3', 'DD/MM/YYYY'), 'A', '%4')")
                         .arg(id)
                         .arg(account)
                         .arg(date(QDate::currentDate().addDays(days)), QString::fromLatin1(origem)));
        host.execute(QStringLiteral("INSERT INTO TAVRO_FIN.EXTRATO_BANCARIO_ITEM (ID_EXTRATO_BANCARIO_ITEM, ID_EXTRATO_BANCARIO, "
                                    "CODIGO_HISTORICO_BANCARIO, DOCUMENTO, VALOR, CODIGO_ESPECIE_MOVIMENTO, CODIGO_EMPENHO, "
                                    "CODIGO_OBJETO_CUSTO, ORIGEM) VALUES (%1, %1, 11, 'D%2', %3, 'DEB', 310103, 3, '%4')")
                         .arg(id)
                         .arg(days)
                         .arg(1000 - days)
                         .arg(QString::fromLatin1(origem)));
    }
}

void typeInto(QWidget* field, const QString& text)
{
    focusOn(field);
    static_cast<QLineEdit*>(field)->selectAll();
    type(text);
}

// Period typed into both days and left with Tab, which searches.
void period(QWidget* list, int fromDays, int toDays)
{
    typeInto(child(list, QStringLiteral("AdrockDateTimeEdit1")),
             QDate::currentDate().addDays(fromDays).toString(QStringLiteral("ddMMyyyy")));
    press(Qt::Key_Tab);
    typeInto(child(list, QStringLiteral("AdrockDateTimeEdit2")),
             QDate::currentDate().addDays(toDays).toString(QStringLiteral("ddMMyyyy")));
    press(Qt::Key_Tab);
}

QTableView* gridOf(QWidget* list) { return child<QTableView>(list, QStringLiteral("DBGrid1")); }
bool enabled(QWidget* list, const char* button)
{
    return child<QToolButton>(list, QString::fromLatin1(button))->isEnabled();
}
QString text(QWidget* window, const char* name) { return child<QLineEdit>(window, QString::fromLatin1(name))->text(); }
QString label(QWidget* window, const char* name) { return child<QLabel>(window, QString::fromLatin1(name))->text(); }

// Types into the search box of the open lookup and presses Enter: a search that finds one
// row confirms it.
void search(QWidget& lookup, const QString& what)
{
    typeInto(child(&lookup, QStringLiteral("Word_Search")), what);
    press(Qt::Key_Return);
}

// Opens the lookup of a cell with F3 and searches in it.
void lookUp(Modals& modals, QTableView* grid, int column, const QString& what)
{
    clickCell(grid, grid->currentIndex().row(), column);
    modals.when(QStringLiteral("F_PesquisaGlobal5"), [what](QWidget& lookup) {
        search(lookup, what);
        if (lookup.isVisible())
            ADD_FAILURE() << "search " << what.toStdString() << " left "
                          << child<QTableView>(&lookup, QStringLiteral("DBGrid1"))->model()->rowCount() << " rows; box "
                          << text(&lookup, "Word_Search").toStdString() << " field "
                          << child<QComboBox>(&lookup, QStringLiteral("ComboBox1"))->currentText().toStdString();
    });
    press(Qt::Key_F3);
    EXPECT_FALSE(modals.pending()) << "no lookup for column " << column;
}

// Each of the six lookups, in a library loaded by this very process (its load-time block
// built them), lists its operators and searches; Esc over an open list closes the list only.
TEST(LoadedLookups, EverySearchWorksInTheLibraryAsItLoads)
{
    HostRoad host;
    Modals modals;
    QWidget* list = host.open();
    QStringList operators;
    bool openAfterEsc = false;
    modals.when(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget& lookup) {
        auto* box = child<QComboBox>(&lookup, QStringLiteral("ComboBox2"));
        for (int i = 0; i < box->count(); ++i)
            operators << box->itemText(i);
        focusOn(box);
        box->showPopup();
        press(Qt::Key_Escape);
        openAfterEsc = lookup.isVisible() && !box->view()->isVisible();
        search(lookup, QStringLiteral("678"));
    });
    QTest::mouseClick(child<QToolButton>(list, QStringLiteral("b_Conta")), Qt::LeftButton);
    EXPECT_EQ(operators, (QStringList{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                                      QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                                      QStringLiteral(">="), QStringLiteral("<>")}));
    EXPECT_TRUE(openAfterEsc);
    EXPECT_EQ(text(list, "Edit_Conta"), QStringLiteral("67890"));
    EXPECT_EQ(label(list, "L_ContaCorrente"), QStringLiteral("Bradesco Movimento"));

    const QString before = host.rows(QStringLiteral("SELECT MAX(ID_EXTRATO_BANCARIO) FROM TAVRO_FIN.EXTRATO_BANCARIO")).value(0);
    modals.when(QStringLiteral("F_ExtratoBancarioDetalhe"), [&](QWidget& editor) {
        auto* grid = child<QTableView>(&editor, QStringLiteral("grd_Item"));
        QTest::mouseClick(child<QToolButton>(&editor, QStringLiteral("b_Adiciona")), Qt::LeftButton);
        lookUp(modals, grid, 1, QStringLiteral("identificado"));
        lookUp(modals, grid, 4, QStringLiteral("PI"));
        lookUp(modals, grid, 8, QStringLiteral("Padaria"));
        clickCell(grid, 0, 5);
        type(QStringLiteral("5"));
        press(Qt::Key_Return);
        QTest::mouseClick(child<QToolButton>(&editor, QStringLiteral("b_Adiciona")), Qt::LeftButton);
        type(QStringLiteral("11"));
        press(Qt::Key_Tab);
        lookUp(modals, grid, 6, QStringLiteral("310102"));
        lookUp(modals, grid, 7, QStringLiteral("2"));
        clickCell(grid, 1, 5);
        type(QStringLiteral("7"));
        press(Qt::Key_Return);
        QTest::mouseClick(child<QToolButton>(&editor, QStringLiteral("B_Grava")), Qt::LeftButton);
    });
    QTest::mouseClick(child<QToolButton>(list, QStringLiteral("B_Novo")), Qt::LeftButton);
    EXPECT_EQ(modals.unexpected, QStringList());
    EXPECT_EQ(host.rows(QStringLiteral("SELECT I.CODIGO_HISTORICO_BANCARIO, I.CODIGO_ESPECIE_MOVIMENTO, I.CODIGO_CLIENTE, "
                                       "I.CODIGO_EMPENHO, I.CODIGO_OBJETO_CUSTO, I.VALOR FROM TAVRO_FIN.EXTRATO_BANCARIO_ITEM I, "
                                       "TAVRO_FIN.EXTRATO_BANCARIO E WHERE E.ID_EXTRATO_BANCARIO = I.ID_EXTRATO_BANCARIO "
                                       "AND E.ID_EXTRATO_BANCARIO > %1 ORDER BY I.ID_EXTRATO_BANCARIO_ITEM").arg(before)),
              (QStringList{QStringLiteral("22\tPIX\t2\t\t\t5"), QStringLiteral("11\tDEB\t\t310102\t2\t7")}));
}

// The list, its labels and its buttons follow what the account field shows: a cancelled
// lookup leaves a blank, which is no account, and "&Novo" then opens nothing.
TEST(StatementList, ButtonsAndListFollowTheAccountShown)
{
    HostRoad host;
    insertStatements(host, 2, {{41, "M"}, {42, "M"}});
    Modals modals;
    QWidget* list = host.open();
    chooseAccount(list, QStringLiteral("67890"));
    period(list, 40, 45);
    ASSERT_EQ(gridOf(list)->model()->rowCount(), 2);
    EXPECT_TRUE(enabled(list, "B_Altera"));

    // A number of no account of the company.
    modals.answer(QStringLiteral("OK"));
    chooseAccount(list, QStringLiteral("99999"));
    EXPECT_EQ(gridOf(list)->model()->rowCount(), 0);
    EXPECT_FALSE(enabled(list, "B_Altera"));
    EXPECT_FALSE(enabled(list, "B_Exclui"));
    EXPECT_EQ(label(list, "L_Banco"), QStringLiteral("-"));

    // An inactive account: counted, not found; the field keeps the number.
    chooseAccount(list, QStringLiteral("67890"));
    ASSERT_EQ(gridOf(list)->model()->rowCount(), 2);
    modals.answer(QStringLiteral("OK"));
    chooseAccount(list, QStringLiteral("22222"));
    EXPECT_EQ(gridOf(list)->model()->rowCount(), 0);
    EXPECT_FALSE(enabled(list, "B_Altera"));
    EXPECT_EQ(label(list, "L_ContaCorrente"), QStringLiteral("-"));
    EXPECT_EQ(modals.messages, (QStringList{u("Conta não encontrada ou não pertence a esta empresa! Por favor, verifique!"),
                                            u("Conta não encontrada! Por favor, verifique!")}));

    // 12345 names two accounts: the lookup offers both; the first is taken. "&Novo" checks
    // the field again, the lookup is cancelled, and no editor opens.
    const auto statements = [&] { return host.rows(QStringLiteral("SELECT COUNT(1) FROM TAVRO_FIN.EXTRATO_BANCARIO")); };
    const QStringList before = statements();
    int offered = 0;
    modals.when(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget& lookup) {
        offered = child<QTableView>(&lookup, QStringLiteral("DBGrid1"))->model()->rowCount();
        focusOn(child(&lookup, QStringLiteral("DBGrid1")));
        press(Qt::Key_Return);
    });
    chooseAccount(list, QStringLiteral("12345"));
    EXPECT_EQ(offered, 2);
    EXPECT_TRUE(enabled(list, "B_Novo"));
    modals.when(QStringLiteral("F_PesquisaGlobal5"), [](QWidget&) { press(Qt::Key_Escape); });
    QTest::mouseClick(child<QToolButton>(list, QStringLiteral("B_Novo")), Qt::LeftButton);
    EXPECT_EQ(text(list, "Edit_Conta"), QStringLiteral(" "));
    EXPECT_EQ(label(list, "L_Banco"), QStringLiteral("-"));
    EXPECT_FALSE(enabled(list, "B_Novo"));
    EXPECT_FALSE(enabled(list, "B_Altera"));
    EXPECT_EQ(modals.unexpected, QStringList());
    EXPECT_EQ(statements(), before);
}

// A shown account's empty period offers the import, whatever the rows listed before it.
TEST(StatementList, AnEmptyPeriodOffersTheImport)
{
    HostRoad host;
    insertStatements(host, 2, {{41, "A"}});
    QWidget* list = host.open();
    chooseAccount(list, QStringLiteral("67890"));
    period(list, 50, 55);
    ASSERT_EQ(gridOf(list)->model()->rowCount(), 0);
    EXPECT_EQ(child<QToolButton>(list, QStringLiteral("B_Importar"))->text(), QStringLiteral("I&mportar"));
    EXPECT_TRUE(enabled(list, "B_Importar"));
    period(list, 40, 45);
    ASSERT_EQ(gridOf(list)->model()->rowCount(), 1);
    EXPECT_EQ(child<QToolButton>(list, QStringLiteral("B_Importar"))->text(), QStringLiteral("Desfazer I&mportar"));
    period(list, 50, 55);
    EXPECT_TRUE(enabled(list, "B_Importar"));
}

// A click on a title sorts the list by that column (selecting nothing); after an edit the
// list stays on the statement worked on. The window opens showing fifteen rows or more on a
// 1366 x 768 screen, and is never so narrow that its toolbar captions overlap.
TEST(StatementList, TitlesSortAndTheRowWorkedOnStays)
{
    HostRoad host;
    insertStatements(host, 2, {{41, "M"}, {42, "M"}, {43, "A"}, {44, "M"}});
    Modals modals;
    QWidget* list = host.open();
    QTableView* grid = gridOf(list);
    const int rows = (grid->viewport()->height()) / grid->verticalHeader()->defaultSectionSize();
    EXPECT_GE(rows, 15);
    EXPECT_LE(list->frameGeometry().width(), 1366);
    EXPECT_LE(list->frameGeometry().height(), 768 - 40);
    EXPECT_LE(grid->verticalHeader()->defaultSectionSize(), grid->fontMetrics().height() + 8);

    chooseAccount(list, QStringLiteral("67890"));
    period(list, 40, 45);
    ASSERT_EQ(grid->model()->rowCount(), 4);
    // Total Débito grows as the date goes back: 959, 958, 957, 956 by date.
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(grid->horizontalHeader()->sectionViewportPosition(3) + 5, 5));
    QStringList debits;
    for (int row = 0; row < 4; ++row)
        debits << cellText(grid, row, 3);
    EXPECT_EQ(debits, (QStringList{QStringLiteral("956,00"), QStringLiteral("957,00"), QStringLiteral("958,00"),
                                   QStringLiteral("959,00")}));
    EXPECT_TRUE(grid->selectionModel()->selectedColumns().isEmpty());

    // The imported one (957,00) is current: its import button is the wide one.
    clickCell(grid, 1, 1);
    EXPECT_EQ(child<QToolButton>(list, QStringLiteral("B_Importar"))->text(), QStringLiteral("Desfazer I&mportar"));
    clickCell(grid, 2, 1);
    modals.when(QStringLiteral("F_ExtratoBancarioDetalhe"), [](QWidget& editor) {
        QTest::mouseClick(child<QToolButton>(&editor, QStringLiteral("B_Sair")), Qt::LeftButton);
    });
    QTest::mouseClick(child<QToolButton>(list, QStringLiteral("B_Altera")), Qt::LeftButton);
    EXPECT_EQ(grid->currentIndex().row(), 2);

    list->resize(list->minimumWidth(), list->height());
    QApplication::processEvents();
    QList<QRect> buttons;
    for (QToolButton* b : list->findChildren<QToolButton*>())
        if (b->isVisible() && b->objectName().startsWith(QLatin1String("B_")))
            buttons << b->geometry();
    for (int i = 0; i < buttons.size(); ++i)
        for (int j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(buttons[i].intersects(buttons[j]));
    EXPECT_EQ(modals.unexpected, QStringList());
}

// A period day that is no real date is said so, the focus stays in it and nothing is
// searched; Tab out of the account and of the last day goes on to the next control.
TEST(StatementList, DaysAreCheckedAndTabGoesOn)
{
    HostRoad host;
    insertStatements(host, 2, {{41, "M"}});
    Modals modals;
    QWidget* list = host.open();
    chooseAccount(list, QStringLiteral("67890"));
    EXPECT_EQ(list->focusWidget(), child(list, QStringLiteral("b_Conta")));
    period(list, 40, 45);
    EXPECT_EQ(list->focusWidget(), gridOf(list));
    ASSERT_EQ(gridOf(list)->model()->rowCount(), 1);

    modals.answer(QStringLiteral("OK"));
    typeInto(child(list, QStringLiteral("AdrockDateTimeEdit1")), QStringLiteral("31022027"));
    press(Qt::Key_Tab);
    EXPECT_EQ(modals.messages, QStringList{u("Data inválida!")});
    EXPECT_EQ(list->focusWidget(), child(list, QStringLiteral("AdrockDateTimeEdit1")));
    modals.answer(QStringLiteral("OK"));
    QTest::mouseClick(child<QToolButton>(list, QStringLiteral("B_Localiza")), Qt::LeftButton);
    EXPECT_EQ(modals.messages.size(), 2);
    EXPECT_EQ(gridOf(list)->model()->rowCount(), 1);
    EXPECT_EQ(modals.unexpected, QStringList());
}

// In every language the toolbar's accelerators are distinct, and an Alt+letter that
// matches no enabled button types nothing into the field.
TEST(StatementList, AcceleratorsAreDistinctAndStrayAltLettersTypeNothing)
{
    for (int language : {1, 2, 3}) {
        SCOPED_TRACE(language);
        HostRoad host(1, language);
        QWidget* list = host.open();
        QStringList letters;
        for (QToolButton* b : list->findChildren<QToolButton*>()) {
            const qsizetype amp = b->text().indexOf(QLatin1Char('&'));
            if (b->isVisible() && amp >= 0 && amp + 1 < b->text().size())
                letters << b->text().mid(amp + 1, 1).toLower();
        }
        QStringList distinct = letters;
        distinct.removeDuplicates();
        EXPECT_EQ(letters.size(), distinct.size()) << letters.join(QLatin1Char(' ')).toStdString();

        // Z is nobody's: Alt+Z types nothing into the field that has the keyboard.
        auto* account = child<QLineEdit>(list, QStringLiteral("Edit_Conta"));
        focusOn(account);
        type(QStringLiteral("123"));
        press(Qt::Key_Z, Qt::AltModifier);
        EXPECT_EQ(account->text(), QStringLiteral("123"));
        account->clear();
    }
}

// The company box and the account go together: a company change takes the account along,
// so the editor never locks or unlocks imported lines by another company than the list's.
TEST(StatementList, TheAccountFollowsTheCompany)
{
    HostRoad host(2);
    insertStatements(host, 8, {{41, "A"}});
    Modals modals;
    QWidget* list = host.open();
    chooseAccount(list, QStringLiteral("33333"));
    period(list, 40, 45);
    ASSERT_EQ(gridOf(list)->model()->rowCount(), 1);

    // The branch's lock: imported lines can be neither added nor deleted.
    clickCell(gridOf(list), 0, 1);
    bool addable = true;
    modals.when(QStringLiteral("F_ExtratoBancarioDetalhe"), [&](QWidget& editor) {
        addable = child<QToolButton>(&editor, QStringLiteral("b_Adiciona"))->isEnabled();
        QTest::mouseClick(child<QToolButton>(&editor, QStringLiteral("B_Sair")), Qt::LeftButton);
    });
    QTest::mouseClick(child<QToolButton>(list, QStringLiteral("B_Altera")), Qt::LeftButton);
    EXPECT_FALSE(addable);

    // Up in "Empresa": the head office has no account 33333.
    auto* company = child<QComboBox>(list, QStringLiteral("DBLookupComboBox1"));
    focusOn(company);
    press(Qt::Key_Up);
    EXPECT_EQ(company->currentData().toInt(), 1);
    EXPECT_TRUE(text(list, "Edit_Conta").trimmed().isEmpty());
    EXPECT_EQ(gridOf(list)->model()->rowCount(), 0);
    EXPECT_FALSE(enabled(list, "B_Altera"));
    EXPECT_EQ(modals.unexpected, QStringList());
}

// Shown again (modeless) and synchronised again, the window lists what its fields say.
TEST(StatementList, AReusedWindowShowsWhatItsFieldsSay)
{
    HostRoad host;
    Modals modals;
    QWidget* list = host.open();
    chooseAccount(list, QStringLiteral("67890"));
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const auto listed = [&] {
        return host.rows(QStringLiteral("SELECT COUNT(1) FROM TAVRO_FIN.EXTRATO_BANCARIO WHERE SEQUENCIAL_CONTA_CORRENTE = 2 "
                                        "AND DATA_MOVIMENTO BETWEEN TO_DATE('%1', 'DD/MM/YYYY') - 1 AND TO_DATE('%1', 'DD/MM/YYYY')")
                             .arg(today))
            .value(0)
            .toInt();
    };
    period(list, 40, 45);
    EXPECT_EQ(gridOf(list)->model()->rowCount(), 0);

    QTest::mouseClick(child<QToolButton>(list, QStringLiteral("B_Sair")), Qt::LeftButton);
    host.library().exFExtratoBancario(nullptr, 0);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(text(list, "AdrockDateTimeEdit2"), today);
    EXPECT_EQ(gridOf(list)->model()->rowCount(), listed());
    EXPECT_TRUE(enabled(list, "B_Novo"));

    host.library().dbSync(nullptr, &host.hostConnection(), nullptr);
    EXPECT_EQ(gridOf(list)->model()->rowCount(), listed());
    EXPECT_EQ(enabled(list, "B_Altera"), listed() > 0);
    if (listed() > 0) {
        QString account;
        modals.when(QStringLiteral("F_ExtratoBancarioDetalhe"), [&](QWidget& editor) {
            account = child<QLabel>(&editor, QStringLiteral("DBText_NumeroConta"))->text();
            QTest::mouseClick(child<QToolButton>(&editor, QStringLiteral("B_Sair")), Qt::LeftButton);
        });
        clickCell(gridOf(list), 0, 1);
        QTest::mouseClick(child<QToolButton>(list, QStringLiteral("B_Altera")), Qt::LeftButton);
        EXPECT_EQ(account, QStringLiteral("67890"));
    }
    EXPECT_EQ(modals.unexpected, QStringList());
}

} // namespace
