// Screenshots of the base windows for a person to look at, written where EXTRATO_SHOTS
// names a folder:
//   EXTRATO_SHOTS=/tmp/shots build/bin/framework_tests --gtest_filter='Look.*'
#include "framework/data_grid.h"
#include "framework/detail_grid5.h"
#include "framework/filter5.h"
#include "framework/global_form5.h"
#include "framework/language.h"
#include "framework/single_form5.h"

#include <QDateEdit>
#include <QDir>
#include <QTemporaryDir>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A single-form sample with a print button and two filled fields, so the screenshot shows a
// populated window.
class TF_Amostra : public TF_Single_Form5 {
public:
    TF_Amostra() {
        addToolButton("B_Imprime", {"&Imprime", "&Imprime", "&Print"},
                      {"Imprimir o relatório", "Imprimir el informe", "Print the report"},
                      QStyle::SP_FileDialogDetailedView);
        siLang->caption("", {"Janela simples", "Ventana simple", "Single window"});
        auto* form = new QFormLayout(ClientArea);
        form->addRow("Empresa:", new QLineEdit("1 - Tavro Demonstração Ltda", ClientArea));
        form->addRow("Período:", new QLineEdit("01/03/2026 a 31/03/2026", ClientArea));
    }
};

// A filter sample with a group of radio buttons, a file field and a date.
class TF_AmostraFiltro : public TFilter5 {
public:
    TF_AmostraFiltro() {
        siLang->caption("", {"Importação de Extrato", "Importación", "Statement import"});
        auto* form = new QFormLayout(ClientArea);
        auto* layouts = new QGroupBox("Layout", ClientArea);
        auto* row = new QHBoxLayout(layouts);
        for (const char* name : {"Padrão Febraban", "OFX", "TXT"})
            row->addWidget(new QRadioButton(QString::fromUtf8(name), layouts));
        form->addRow(layouts);
        form->addRow("Arquivo:", new QLineEdit("/home/financeiro/extrato.ret", ClientArea));
        auto* de = new QDateEdit(QDate(2026, 3, 1), ClientArea);
        de->setDisplayFormat("dd/MM/yyyy");
        form->addRow("Data inicial:", de);
    }
};

// A detail window sample. The QStandardItemModel member feeds the grid and holds three rows, each
// with its value cell aligned right.
class TF_AmostraDetalhe : public TF_DetailGrid5 {
public:
    TF_AmostraDetalhe() {
        setWindowTitle("Extrato Bancário");
        auto* column = new QVBoxLayout(ClientArea);
        auto* form = new QFormLayout;
        form->addRow("Conta:", new QLineEdit("001 1234-5 12345-6 CONTA MOVIMENTO", ClientArea));
        auto* de = new QDateEdit(QDate(2026, 3, 2), ClientArea);
        de->setDisplayFormat("dd/MM/yyyy");
        form->addRow("Data:", de);
        column->addLayout(form);
        model.setHorizontalHeaderLabels({"Histórico", "Descrição", "Valor"});
        const char* rows[][3] = {{"10", "Tarifas bancárias", "12,34"},
                                 {"20", "Depósito", "100,00"},
                                 {"11", "Pagamento a fornecedor", "7,66"}};
        for (const auto& row : rows) {
            QList<QStandardItem*> items;
            for (const char* cell : row)
                items << new QStandardItem(QString::fromUtf8(cell));
            items.last()->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            model.appendRow(items);
        }
        auto* grid = new fw::DataGrid(ClientArea);
        grid->setModel(&model);
        grid->horizontalHeader()->setStretchLastSection(true);
        // Widens the description column and sets a minimum size so that all three columns show in
        // the shot.
        grid->setColumnWidth(1, 220);
        grid->setMinimumSize(460, 140);
        column->addWidget(grid);
    }
    QStandardItemModel model;
};

// Shows the window, grabs it to a pixmap, saves it under dir with the given name, then hides it.
// The format comes from the name's ".png" suffix.
void save(QWidget& window, const QString& dir, const QString& name) {
    window.show();
    ASSERT_TRUE(window.grab().save(QDir(dir).filePath(name)));
    window.hide();
}

} // namespace

// This is a plain TEST with no TearDown, so the language is set back to Portuguese by hand at the
// end.
TEST(Look, BaseWindows) {
    // Without EXTRATO_SHOTS the windows still render, into a scratch folder.
    QTemporaryDir scratch;
    // Falls back to the scratch folder when EXTRATO_SHOTS is not set; mkpath creates the folder if
    // it does not exist yet.
    const QString dir = qEnvironmentVariable("EXTRATO_SHOTS", scratch.path());
    QDir().mkpath(dir);
    for (int language : {fw::Portuguese, fw::English}) {
        // Each window is created after the switch, so it starts in that language. English files
        // get the "_en" suffix so they do not overwrite the Portuguese ones.
        fw::LanguageDispatcher::main().setActiveLanguage(language);
        const QString suffix = language == fw::English ? "_en.png" : ".png";
        TF_Global_Form5 global;
        save(global, dir, "global_form5" + suffix);
        TF_Amostra single;
        save(single, dir, "single_form5" + suffix);
        TF_AmostraFiltro filter;
        save(filter, dir, "filter5" + suffix);
        TF_AmostraDetalhe detail;
        save(detail, dir, "detail_grid5" + suffix);
    }
    fw::LanguageDispatcher::main().setActiveLanguage(fw::Portuguese);
}
