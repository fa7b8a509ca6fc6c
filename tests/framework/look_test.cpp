// Screenshots of the base windows for a person to look at. Runs only when EXTRATO_SHOTS
// names a folder:
//   EXTRATO_SHOTS=/tmp/shots build/bin/framework_tests --gtest_filter='Look.*'
#include "framework/filter5.h"
#include "framework/global_form5.h"
#include "framework/language.h"
#include "framework/single_form5.h"

#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <gtest/gtest.h>

namespace {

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

void save(QWidget& window, const QString& dir, const QString& name) {
    window.show();
    ASSERT_TRUE(window.grab().save(QDir(dir).filePath(name)));
    window.hide();
}

} // namespace

TEST(Look, BaseWindows) {
    const QString dir = qEnvironmentVariable("EXTRATO_SHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "set EXTRATO_SHOTS to a folder to write the screenshots";
    QDir().mkpath(dir);
    for (int language : {fw::Portuguese, fw::English}) {
        fw::LanguageDispatcher::main().setActiveLanguage(language);
        const QString suffix = language == fw::English ? "_en.png" : ".png";
        TF_Global_Form5 global;
        save(global, dir, "global_form5" + suffix);
        TF_Amostra single;
        save(single, dir, "single_form5" + suffix);
        TF_AmostraFiltro filter;
        save(filter, dir, "filter5" + suffix);
    }
    fw::LanguageDispatcher::main().setActiveLanguage(fw::Portuguese);
}
