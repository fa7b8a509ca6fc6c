// The scripted interaction and the failure guard: what later window tests stand on.
#include "framework/failure.h"
#include "framework/scripted_interaction.h"
#include "window_helpers.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using fw::Button;
using fw::MessageKind;

// Scripted answers are used in the order given: No goes to the first question, Cancel to the
// second.
TEST(ScriptedInteraction, RecordsMessagesAndAnswersQuestionsInOrder) {
    fw::ScriptedInteraction ui;
    ui.answer(Button::No);
    ui.answer(Button::Cancel);

    fw::showWarning("Conta inválida");
    // askYesNo is false when the answer is No.
    EXPECT_FALSE(fw::askYesNo("Deseja excluir registro?"));
    EXPECT_EQ(fw::askYesNoCancel("Dados alterados. Deseja gravar o registro?"), Button::Cancel);
    // A message sent straight through the current interaction is recorded with its caption, along
    // with the messages sent through the helpers.
    fw::Interaction::current().message(MessageKind::Information, "Pronto", {Button::Ok}, "Título");

    ASSERT_EQ(ui.messages().size(), 4);
    EXPECT_EQ(ui.messages()[0].kind, MessageKind::Warning);
    EXPECT_EQ(ui.messages()[0].buttons, QList<Button>{Button::Ok});
    EXPECT_EQ(ui.messages()[1].kind, MessageKind::Confirmation);
    EXPECT_EQ(ui.messages()[1].buttons, (QList<Button>{Button::Yes, Button::No}));
    EXPECT_EQ(ui.messages()[2].buttons, (QList<Button>{Button::Yes, Button::No, Button::Cancel}));
    EXPECT_EQ(ui.messages()[3].caption, "Título");
    EXPECT_EQ(ui.messageTexts(), (QStringList{"Conta inválida", "Deseja excluir registro?",
                                              "Dados alterados. Deseja gravar o registro?", "Pronto"}));
}

TEST(ScriptedInteraction, RecordsClipboardShellAndFileDialogs) {
    fw::ScriptedInteraction ui;
    // File answers are used in order. The empty one stands for a dialog the user left without
    // choosing.
    ui.answerFile("/tmp/extrato.ret");
    ui.answerFile(QString());
    auto& seam = fw::Interaction::current();
    EXPECT_EQ(seam.openFileName("Abrir", "*.ret", "/tmp"), "/tmp/extrato.ret");
    EXPECT_EQ(seam.openFileName("Abrir", "*.ret", "/tmp"), QString());
    seam.setClipboardText("um");
    seam.setClipboardText("dois");
    // Makes the next shellOpen report failure, while the opened path is still recorded.
    ui.setShellOpenResult(false);
    EXPECT_FALSE(seam.shellOpen("/tmp/relatorio.pdf"));
    EXPECT_EQ(ui.clipboard(), (QStringList{"um", "dois"}));
    EXPECT_EQ(ui.shellOpened(), QStringList{"/tmp/relatorio.pdf"});
    EXPECT_EQ(ui.fileDialogs(), (QStringList{"Abrir", "Abrir"}));
}

// Each unscripted question, file dialog or modal throws ScriptError and is recorded as a problem.
TEST(ScriptedInteraction, UnscriptedQuestionFileOrModalFailsLoudly) {
    fwtest::CaptureProblems problems;
    {
        fw::ScriptedInteraction ui;
        EXPECT_THROW(fw::askYesNo("Continuar?"), fw::ScriptError);
        EXPECT_THROW(ui.openFileName("Abrir", "", ""), fw::ScriptError);
        QDialog dialog;
        dialog.setObjectName("F_Qualquer");
        EXPECT_THROW(ui.showModal(dialog), fw::ScriptError);
        EXPECT_EQ(ui.problems().size(), 3);
        // The problem for the modal names the dialog by its object name.
        EXPECT_TRUE(ui.problems()[2].contains("F_Qualquer"));
        ui.answer(Button::Yes);  // never used: reported when the script ends
    }
    // The answer left unused is reported when the interaction is destroyed, which makes it the
    // fourth problem.
    ASSERT_EQ(problems.seen.size(), 4);
    EXPECT_TRUE(problems.seen[3].contains("never used"));
}

TEST(ScriptedInteraction, AnswerThatIsNotOneOfTheButtonsIsAFault) {
    fwtest::CaptureProblems problems;
    fw::ScriptedInteraction ui;
    ui.answer(Button::Cancel);
    // Cancel is not among the buttons of a yes/no question, so using it throws and is reported
    // once.
    EXPECT_THROW(fw::askYesNo("Continuar?"), fw::ScriptError);
    EXPECT_EQ(problems.seen.size(), 1);
}

TEST(ScriptedInteraction, ModalHandlerDrivesTheShownWindowAndGivesItsResult) {
    fw::ScriptedInteraction ui;
    QDialog dialog;
    dialog.setObjectName("F_Teste");
    auto* edit = new QLineEdit(&dialog);
    bool wasVisible = false;
    // The handler sees the dialog already shown and may change its widgets. Its return value
    // becomes the result.
    ui.onModal([&](QDialog& shown) {
        wasVisible = shown.isVisible();
        edit->setText("digitado");
        return 7;
    });
    EXPECT_EQ(ui.showModal(dialog), 7);
    EXPECT_TRUE(wasVisible);
    // After the handler the dialog is hidden, and its result holds the returned 7.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 7);
    EXPECT_EQ(ui.modals(), QStringList{"F_Teste"});
    EXPECT_EQ(edit->text(), "digitado");
}

TEST(ScriptedInteraction, InstallsItselfAndRestoresThePreviousOne) {
    // Each interaction installs itself as current and, on destruction, puts back the one it
    // replaced.
    fw::ScriptedInteraction outer;
    {
        fw::ScriptedInteraction inner;
        fw::showInformation("dentro");
        EXPECT_EQ(inner.messages().size(), 1);
    }
    fw::showInformation("fora");
    EXPECT_EQ(outer.messageTexts(), QStringList{"fora"});
}

class Guard : public ::testing::Test {
protected:
    // FailureHandler is shared by all tests, so it is reset to keep a handler from leaking into
    // later tests.
    void TearDown() override { fw::FailureHandler() = nullptr; }
    fw::ScriptedInteraction ui;
};

TEST_F(Guard, SilentAbortIsIgnoredAndOtherFailuresReachTheHandler) {
    QStringList handled;
    fw::FailureHandler() = [&](const std::exception& e) { handled.append(QString::fromUtf8(e.what())); };
    bool ranAfterAbort = false;
    fw::guarded([&] {
        // Abort leaves the guarded code at once, so the next line never runs, and neither the
        // handler nor a message sees it.
        fw::Abort();
        ranAfterAbort = true;
    });
    fw::guarded([] { throw std::runtime_error("ORA-00001: unique constraint violated"); });
    EXPECT_FALSE(ranAfterAbort);
    EXPECT_EQ(handled, QStringList{"ORA-00001: unique constraint violated"});
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(Guard, WithoutHandlerTheRawTextIsShownAsAnError) {
    // Without a handler, the exception's text is shown unchanged as an error message.
    fw::guarded([] { throw std::runtime_error("tabela não existe"); });
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.messages()[0].text, "tabela não existe");
}

TEST_F(Guard, AHandlerThatFailsShowsBothRawTextsInstead) {
    fw::FailureHandler() = [](const std::exception&) { throw std::runtime_error("tradução falhou"); };
    fw::guarded([] { throw std::runtime_error("falha original"); });
    ASSERT_EQ(ui.messages().size(), 1);
    // When the handler itself throws, the two texts are shown together, separated by a blank line.
    EXPECT_EQ(ui.messages()[0].text, "falha original\n\ntradução falhou");
}

struct ClickTarget : QObject {
    int clicks = 0;
    bool abort = false;
    // Every click throws. With abort set, Abort comes first, so the throw after it is never
    // reached.
    void B_NovoClick() {
        ++clicks;
        if (abort)
            fw::Abort();
        throw std::runtime_error("falhou no clique");
    }
};

TEST_F(Guard, ButtonsBoundWithOnClickedRouteTheirFailures) {
    QStringList handled;
    fw::FailureHandler() = [&](const std::exception& e) { handled.append(QString::fromUtf8(e.what())); };
    ClickTarget target;
    QPushButton button;
    // onClicked binds the button through the failure guard, so failures from the slot go to the
    // handler instead of leaving the click.
    fw::onClicked(&button, &target, &ClickTarget::B_NovoClick);
    button.click();
    target.abort = true;
    button.click();
    EXPECT_EQ(target.clicks, 2);
    // Both clicks ran, but only the first, non-aborting one reached the handler.
    EXPECT_EQ(handled, QStringList{"falhou no clique"});
}
