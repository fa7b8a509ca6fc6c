// The import road in a person's hands, through the loaded library: a file with an unmapped
// description is imported, the mapping is taught from the review window with the keyboard,
// and the import is saved without leaving it.
#include "tests/import/record_builder.h"
#include "tests/plugin/host_road.h"

#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>

using namespace road;

namespace {

// A Febraban detail of the demo account 1 (001, agency 1234-5, account 12345-6).
testing_records::Record detail(const char* ddmmyyyy, std::uint64_t cents, char direction, const char* history,
                               const char* document)
{
    // Starts from the builder's CNAB detail for the date, amount and direction, then writes the
    // history and the document as text at two fixed positions of the record, over whatever the
    // builder left there.
    testing_records::Record r = testing_records::Cnab::detail(ddmmyyyy, cents, direction);
    r.text(181, 21, history).text(202, 39, document);
    return r;
}

// Scans column 0 from the top and returns the first row whose text equals the history exactly, or
// -1 when none does; the caller asserts on -1 before using the row.
int rowHolding(QAbstractItemView* grid, const QString& history)
{
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (cellText(grid, row, 0) == history)
            return row;
    return -1;
}

TEST(ImportMappingKeys, TeachTheMappingAndSave)
{
    HostRoad host;
    Modals modals;
    QtWarnings warnings;
    QTemporaryDir dir;
    // Days far ahead, where the demo has no statement; the unmapped line is line 3.
    const QDate day = QDate::currentDate().addDays(60);
    // The same day in the eight-digit form the detail records carry.
    const std::string ddmmyyyy = day.toString(QStringLiteral("ddMMyyyy")).toStdString();
    const QString path = dir.filePath(QStringLiteral("extrato.ret"));
    {
        // The inner scope closes the file, so all of it is written before the import reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testing_records::joinLines({testing_records::Cnab::lotHeader(0, 'C'),
                                            detail(ddmmyyyy.c_str(), 1000, 'C', "DEPOSITO EM DINHEIRO", "1"),
                                            detail(ddmmyyyy.c_str(), 700, 'C', "ESTORNO DIVERSO 42", "2"),
                                            testing_records::Cnab::lotTrailer(0, 1700)},
                                           "\r\n"));
    }

    QWidget* list = host.open();
    ASSERT_NE(list, nullptr);
    chooseAccount(list, QStringLiteral("12345"));

    // Set inside the handlers and read after them: each handler runs while the call that opened
    // its window has not yet returned.
    bool reviewed = false, mapped = false;
    // The windows in the order they come up.
    modals.when(QStringLiteral("F_ExtratoBancarioImportar"), [&](QWidget& dialog) {
        // Types the path into the file field, then Alt+O starts the import of that file.
        auto* file = child<QLineEdit>(&dialog, QStringLiteral("edArquivo"));
        focusOn(file);
        type(path);
        press(Qt::Key_O, Qt::AltModifier);
        // Saving closed the dialog too.
    });
    modals.when(QStringLiteral("F_ExtratoBancarioImportacaoExtrato"), [&](QWidget& review) {
        reviewed = true;
        auto* status = child<QLabel>(&review, QStringLiteral("Lbl_Inconsistencia"));
        EXPECT_EQ(status->text(), QStringLiteral("Extrato Importado com Inconsistências! Por favor verifique!"));
        auto* grid = child<QTableView>(&review, QStringLiteral("View_Inconsistencia"));
        const int row = rowHolding(grid, QStringLiteral("ESTORNO DIVERSO 42"));
        ASSERT_GE(row, 0);
        EXPECT_EQ(cellText(grid, row, 1), QStringLiteral("3")) << "its line in the file";
        // Selecting a cell of the row is what lets Alt+M map that row's history.
        clickCell(grid, row, 2);
        auto* map = child<QToolButton>(&review, QStringLiteral("B_MapearHistorico"));
        EXPECT_TRUE(map->isEnabled());
        // Opens the mapping dialog; its handler runs before this press returns, which is why
        // mapped is already true on the next line.
        press(Qt::Key_M, Qt::AltModifier);
        EXPECT_TRUE(mapped);
        EXPECT_EQ(status->text(), QStringLiteral("Extrato Importado com Sucesso!"));
        EXPECT_FALSE(map->isEnabled());
        // Queued before Alt+G because the message box that saving raises appears inside that key
        // press.
        modals.answer(QStringLiteral("OK"));
        press(Qt::Key_G, Qt::AltModifier);
    });
    modals.when(QStringLiteral("F_MapeamentoHistorico"), [&](QWidget& dialog) {
        mapped = true;
        auto* text = child<QLineEdit>(&dialog, QStringLiteral("edHistorico"));
        EXPECT_EQ(text->text(), QStringLiteral("ESTORNO DIVERSO 42"));
        // The line is a credit: its history comes first.
        EXPECT_EQ(QApplication::focusWidget(), child(&dialog, QStringLiteral("edCredito")));
        // Typed into edCredito, which holds focus: the credit history code of the mapping.
        type(QStringLiteral("20"));
        // Shortened to a prefix, its form chosen.
        focusOn(text);
        press(Qt::Key_End);
        // Three backspaces from the end remove the 2, the 4 and the space, leaving ESTORNO
        // DIVERSO, the text the last query looks for.
        for (int i = 0; i < 3; ++i)
            press(Qt::Key_Backspace);
        QTest::mouseClick(child<QRadioButton>(&dialog, QStringLiteral("rbPrefixo")) , Qt::LeftButton,
                          Qt::NoModifier, QPoint(6, 6));
        EXPECT_TRUE(child<QRadioButton>(&dialog, QStringLiteral("rbPrefixo"))->isChecked());
        focusOn(text);
        press(Qt::Key_O, Qt::AltModifier);
    });
    // Starts the whole chain: every handler above runs, in the order its window comes up, before
    // this click returns.
    QTest::mouseClick(child<QToolButton>(list, QStringLiteral("B_Importar")), Qt::LeftButton);

    EXPECT_TRUE(reviewed);
    EXPECT_FALSE(modals.pending());
    // Exactly one message is expected, the success text with its trailing space, and no window may
    // come up without a handler.
    EXPECT_EQ(modals.messages, QStringList{u("Arquivo Importado com Sucesso! ")});
    EXPECT_EQ(modals.unexpected, QStringList());
    const QString iso = day.toString(QStringLiteral("dd/MM/yyyy"));
    // Both detail lines were stored in the statement of that account and day, the unmapped one
    // included.
    EXPECT_EQ(host.rows(QStringLiteral("SELECT COUNT(1) FROM TAVRO_FIN.EXTRATO_BANCARIO_ITEM I, TAVRO_FIN.EXTRATO_BANCARIO E "
                                       "WHERE I.ID_EXTRATO_BANCARIO = E.ID_EXTRATO_BANCARIO AND E.SEQUENCIAL_CONTA_CORRENTE = 1 "
                                       "AND E.DATA_MOVIMENTO = TO_DATE('%1', 'DD/MM/YYYY')").arg(iso)),
              QStringList{QStringLiteral("2")});
    // The mapping is stored under the shortened text, with form 1 after choosing the prefix button
    // and code 20 as typed.
    EXPECT_EQ(host.rows(QStringLiteral("SELECT FORMA_BUSCA_HIST_BANCARIO || '/' || CODIGO_HISTORICO_BANCARIO FROM "
                                       "TAVRO_FIN.HISTORICO_CONCILIACAO_EXTRATO WHERE CODIGO_BANCO = 1 AND "
                                       "HISTORICO_CORRESPONDENTE = 'ESTORNO DIVERSO'")),
              QStringList{QStringLiteral("1/20")});
}

} // namespace
