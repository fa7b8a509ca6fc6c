// The parameter dialog base: OK and Cancela finish the pending edit first; Enter walks.
#include "framework/active_control.h"
#include "framework/failure.h"
#include "framework/filter5.h"
#include "framework/scripted_interaction.h"
#include "window_helpers.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class TF_Parametros : public TFilter5 {
public:
    TF_Parametros() {
        setObjectName("F_Parametros");
        auto* layout = new QVBoxLayout(ClientArea);
        E_Data = new QLineEdit(ClientArea);
        Memo1 = new QPlainTextEdit(ClientArea);
        E_Conta = new QLineEdit(ClientArea);
        layout->addWidget(E_Data);
        layout->addWidget(Memo1);
        layout->addWidget(E_Conta);
        // The date's exit check: what a date editor does when it is left.
        fw::setExitCheck(E_Data, [this] {
            ++checks;
            if (E_Data->text() == "31/02/2026")
                throw std::runtime_error("'31/02/2026' is not a valid date");
        });
    }
    QLineEdit* E_Data;
    QPlainTextEdit* Memo1;
    QLineEdit* E_Conta;
    int checks = 0;
};

class Filter5 : public ::testing::Test {
protected:
    void TearDown() override { fw::FailureHandler() = nullptr; }
    fw::ScriptedInteraction ui;
    TF_Parametros dialog;
};

} // namespace

TEST_F(Filter5, OkAndCancelaGiveTheirModalResultsAfterFinishingTheEdit) {
    const struct {
        QToolButton* TF_Parametros::*button;
        int result;
    } cases[] = {{&TFilter5::SpeedButton2, 1}, {&TFilter5::SpeedButton1, 2}};
    for (const auto& c : cases) {
        dialog.checks = 0;
        ui.onModal([&](QDialog&) {
            dialog.E_Data->setFocus();
            dialog.E_Data->setText("01/02/2026");
            (dialog.*c.button)->click();
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.focusWidget(), nullptr);
            return dialog.result();
        });
        EXPECT_EQ(ui.showModal(dialog), c.result);
        EXPECT_EQ(dialog.checks, 1);
    }
}

TEST_F(Filter5, FailingExitCheckKeepsTheDialogOpenWithoutResult) {
    QStringList handled;
    fw::FailureHandler() = [&](const std::exception& e) { handled.append(QString::fromUtf8(e.what())); };
    ui.onModal([&](QDialog&) {
        dialog.E_Data->setFocus();
        dialog.E_Data->setText("31/02/2026");
        dialog.SpeedButton2->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(dialog.focusWidget(), dialog.E_Data);
        dialog.E_Data->setText("28/02/2026");
        dialog.SpeedButton2->click();
        return dialog.result();
    });
    EXPECT_EQ(ui.showModal(dialog), 1);
    EXPECT_EQ(handled, QStringList{"'31/02/2026' is not a valid date"});
}

TEST_F(Filter5, EnterLeavesEveryControlIncludingMultiLineText) {
    ASSERT_TRUE(fwtest::showActive(dialog));
    dialog.E_Data->setFocus();
    QTest::keyClick(dialog.E_Data, Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.Memo1);
    QTest::keyClick(dialog.Memo1, Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.E_Conta);
    EXPECT_EQ(dialog.Memo1->toPlainText(), QString());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(Filter5, EnterOnAFailingExitCheckStaysQuietlyInTheControl) {
    ASSERT_TRUE(fwtest::showActive(dialog));
    dialog.E_Data->setFocus();
    dialog.E_Data->setText("31/02/2026");
    QTest::keyClick(dialog.E_Data, Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.E_Data);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(Filter5, EscAndEnterWithoutFocusDoNothing) {
    ASSERT_TRUE(fwtest::showActive(dialog));
    if (QWidget* focused = dialog.focusWidget())
        focused->clearFocus();
    QTest::keyClick(&dialog, Qt::Key_Return);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.focusWidget(), nullptr);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(Filter5, ClosingTheWindowAnswersCancela) {
    ui.onModal([&](QDialog&) {
        dialog.close();
        return dialog.result();
    });
    EXPECT_EQ(ui.showModal(dialog), TFilter5::mrCancel);
}
