// The language dispatcher, the translation tables of the bases and the component texts.
#include "framework/component_texts.h"
#include "framework/filter5.h"
#include "framework/language.h"
#include "framework/single_form5.h"

#include <QAction>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class Language : public ::testing::Test {
protected:
    // The dispatcher from main() is one shared object, so each test puts it back to Portuguese;
    // otherwise the last language set would carry into the tests that follow.
    void TearDown() override { fw::LanguageDispatcher::main().setActiveLanguage(fw::Portuguese); }
};

// A derived window replacing the base caption and adding a button and a named string.
class TF_Exemplo : public TF_Single_Form5 {
public:
    TF_Exemplo() {
        B_Imprime = addToolButton("B_Imprime", {"&Imprime", "&Imprime", "&Print"},
                                  {"Imprimir o relatório", "Imprimir el informe", "Print the report"},
                                  QStyle::SP_FileIcon);
        siLang->caption("", {"Inconsistências Contábeis", "Inconsistencias Contables",
                             "Accounting Inconsistencies"});
        siLang->string("IDS_0", {"Listagem ", "Listado", "Report"});
    }
    QToolButton* B_Imprime;
};

} // namespace

// Both windows are created before any change, so each switch must re-apply their texts. Languages
// 0 and 4 give the Portuguese texts of language 1, so an index outside 1 to 3 falls back to the
// first column of each table.
TEST_F(Language, BaseCaptionsFollowTheDispatcherInEachLanguage) {
    // One row per language with the expected text of every checked control; "&Imprime" is the same
    // in Portuguese and Spanish, and "&OK" is the same in all three.
    struct Case {
        int language;
        QString sair, imprime, hint, title, ok, cancela, ids0;
    };
    const Case cases[] = {
        {1, "&Sair", "&Imprime", "Imprimir o relatório", "Inconsistências Contábeis", "&OK", "&Cancela", "Listagem "},
        {2, "&Salir", "&Imprime", "Imprimir el informe", "Inconsistencias Contables", "&OK", "&Cancela", "Listado"},
        {3, "E&xit", "&Print", "Print the report", "Accounting Inconsistencies", "&OK", "&Cancel", "Report"},
        {0, "&Sair", "&Imprime", "Imprimir o relatório", "Inconsistências Contábeis", "&OK", "&Cancela", "Listagem "},
        {4, "&Sair", "&Imprime", "Imprimir o relatório", "Inconsistências Contábeis", "&OK", "&Cancela", "Listagem "},
    };
    TF_Exemplo window;  // exists before the changes: it re-applies its table
    TFilter5 dialog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        fw::LanguageDispatcher::main().setActiveLanguage(c.language);
        EXPECT_EQ(window.B_Sair->text(), c.sair);
        // Sair1 must carry the same caption as the B_Sair button in every language.
        EXPECT_EQ(window.Sair1->text(), c.sair);
        EXPECT_EQ(window.B_Imprime->text(), c.imprime);
        EXPECT_EQ(window.B_Imprime->toolTip(), c.hint);
        EXPECT_EQ(window.windowTitle(), c.title);
        // Named strings change with the language just as captions do.
        EXPECT_EQ(window.siLang->GetTextOrDefault("IDS_0"), c.ids0);
        EXPECT_EQ(dialog.SpeedButton2->text(), c.ok);
        EXPECT_EQ(dialog.SpeedButton1->text(), c.cancela);
    }
}

// The dispatcher is switched before the window exists, so the window's constructor must read the
// active language. The shared message captions follow the dispatcher as well.
TEST_F(Language, WindowCreatedAfterTheChangeStartsInTheActiveLanguage) {
    fw::LanguageDispatcher::main().setActiveLanguage(fw::English);
    TF_Single_Form5 window;
    EXPECT_EQ(window.B_Sair->text(), "E&xit");
    EXPECT_EQ(window.windowTitle(), "<Insert a Title>");
    EXPECT_EQ(fw::messageCaptions().yes, "&Yes");
}

// "; textos dos controles" is a comment line in the text. Sections are listed in file order, and
// the second one, Portuguese, is the one selected.
TEST(ComponentTexts, SecondSectionAnswersWithContextEntriesFirst) {
    fw::ComponentTextTranslator translator;
    translator.loadText("; textos dos controles\n"
                        "[English]\n&Copy=&Copy\n"
                        "[Portuguese]\n"
                        "&Copy = &Copiar\n"
                        "QLineEdit|&Undo=&Desfazer\n"
                        "Line\\nBreak=Quebra\\nde linha\n"
                        "[Spanish]\n&Copy=&Copiar (es)\n");
    EXPECT_EQ(translator.sections(), (QStringList{"English", "Portuguese", "Spanish"}));
    EXPECT_EQ(translator.selectedSection(), "Portuguese");
    // The spaces around "=" are trimmed, and an entry with no context answers for any context.
    EXPECT_EQ(translator.translate("QWidgetTextControl", "&Copy"), "&Copiar");
    // An entry written "QLineEdit|&Undo" answers only for that context, so the QTextEdit lookup
    // below gets a null string.
    EXPECT_EQ(translator.translate("QLineEdit", "&Undo"), "&Desfazer");
    EXPECT_EQ(translator.translate("QTextEdit", "&Undo"), QString());  // Qt keeps its own text
    // The text "\n" in the file becomes a real newline on both the key side and the value side of
    // the entry.
    EXPECT_EQ(translator.translate("X", "Line\nBreak"), "Quebra\nde linha");
}

TEST(ComponentTexts, InstalledFileTranslatesQtTextsAndAMissingFileIsIgnored) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("traducaodevexpress.ini");
    // When the file does not exist, nothing is installed and the result is null.
    EXPECT_EQ(fw::installComponentTexts(missing, nullptr), nullptr);

    QFile file(missing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Here too the second section is selected. Its header is compared with a UTF-8 "Português" at
    // the check below, so the file must be read as UTF-8.
    file.write("[Default]\n[Portugu\xc3\xaas]\nQLineEdit|Select All=Selecionar tudo\n");
    file.close();
    QObject owner;
    auto* translator = fw::installComponentTexts(missing, &owner);
    ASSERT_NE(translator, nullptr);
    EXPECT_EQ(translator->selectedSection(), QString::fromUtf8("Português"));
    // Once installed, the translator answers QCoreApplication::translate for the whole
    // application.
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "Select All"), "Selecionar tudo");
    // The check that follows relies on deleting the translator removing it from the application,
    // so Qt's own text comes back.
    delete translator;  // leaves the application with it
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "Select All"), "Select All");
}
