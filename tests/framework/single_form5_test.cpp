// Keys of the single window base: Esc goes through "Sair", Enter walks the controls.
#include "framework/data_grid.h"
#include "framework/failure.h"
#include "framework/scripted_interaction.h"
#include "framework/single_form5.h"
#include "window_helpers.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A derived window that asks before closing, as the review window does.
class TF_Revisao : public TF_Single_Form5 {
public:
    // The controls are created in this order, which sets their default focus chain: the Enter
    // tests expect Edit1 to lead to Memo1, and OtherGrid to Edit2.
    TF_Revisao() {
        setObjectName("F_Revisao");
        auto* layout = new QVBoxLayout(ClientArea);
        Edit1 = new QLineEdit(ClientArea);
        Memo1 = new QPlainTextEdit(ClientArea);
        Grid = new fw::DataGrid(ClientArea);
        OtherGrid = new QTableView(ClientArea);
        Edit2 = new QLineEdit(ClientArea);
        for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Memo1),
                           static_cast<QWidget*>(Grid), static_cast<QWidget*>(OtherGrid),
                           static_cast<QWidget*>(Edit2)})
            layout->addWidget(w);
        // Both views share this 2×3 model, so the grid tests have a last column to wrap from and a
        // column to hide.
        model.setRowCount(2);
        model.setColumnCount(3);
        Grid->setModel(&model);
        OtherGrid->setModel(&model);
        // Runs once the controls and the model are in place.
        FormCreate();
    }
    // The counter rises before the question, so it counts declined attempts too. A No answer goes
    // to fw::Abort instead of the base handler, and the tests expect the window to stay open then.
    void B_SairClick() override {
        ++sairClicks;
        if (!fw::askYesNo("Deseja sair?"))
            fw::Abort();
        TF_Single_Form5::B_SairClick();
    }
    QLineEdit* Edit1;
    QPlainTextEdit* Memo1;
    fw::DataGrid* Grid;
    QTableView* OtherGrid;
    QLineEdit* Edit2;
    QStandardItemModel model;
    int sairClicks = 0;
};

class SingleForm5 : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fwtest::showActive(window)); }
    // Members are built in declaration order and destroyed in reverse, so ui exists before the
    // window and is destroyed after it.
    fw::ScriptedInteraction ui;
    TF_Revisao window;
};

} // namespace

// The same key twice: the first No keeps the window open, the second answer Yes lets the base
// handler hide it. Both questions are recorded in order.
TEST_F(SingleForm5, EscRunsTheDerivedSairWithItsQuestion) {
    ui.answer(fw::Button::No);
    QTest::keyClick(window.Edit1, Qt::Key_Escape);
    EXPECT_EQ(window.sairClicks, 1);
    EXPECT_TRUE(window.isVisible());

    ui.answer(fw::Button::Yes);
    QTest::keyClick(window.Edit1, Qt::Key_Escape);
    EXPECT_EQ(window.sairClicks, 2);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(ui.messageTexts(), (QStringList{"Deseja sair?", "Deseja sair?"}));
}

// The event goes straight to the window, not to a focused child, so the window's own key handling
// must route Esc through B_SairClick.
TEST_F(SingleForm5, EscOnAnInactiveWindowStillGoesThroughSair) {
    ui.answer(fw::Button::No);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &esc);  // no shortcut involved
    EXPECT_EQ(window.sairClicks, 1);
    EXPECT_TRUE(window.isVisible());
}

// Return in a line edit moves focus, but Enter in the plain-text edit inserts a line break, giving
// "a\nb", and focus stays in Memo1.
TEST_F(SingleForm5, EnterMovesToTheNextControlButKeepsLineBreaksInText) {
    window.Edit1->setFocus();
    QTest::keyClick(window.Edit1, Qt::Key_Return);
    EXPECT_EQ(window.focusWidget(), window.Memo1);

    QTest::keyClicks(window.Memo1, "a");
    QTest::keyClick(window.Memo1, Qt::Key_Enter);
    QTest::keyClicks(window.Memo1, "b");
    EXPECT_EQ(window.Memo1->toPlainText(), "a\nb");
    EXPECT_EQ(window.focusWidget(), window.Memo1);
}

// From (1,1), Return moves to (1,2), the last column, and then wraps to (1,0) in the same row
// without leaving the grid.
TEST_F(SingleForm5, EnterInTheDataGridWalksColumnsAndWrapsToTheFirst) {
    window.Grid->setFocus();
    window.Grid->setCurrentIndex(window.model.index(1, 1));
    QTest::keyClick(window.Grid, Qt::Key_Return);
    EXPECT_EQ(window.Grid->currentIndex(), window.model.index(1, 2));
    QTest::keyClick(window.Grid, Qt::Key_Return);
    EXPECT_EQ(window.Grid->currentIndex(), window.model.index(1, 0));
    EXPECT_EQ(window.focusWidget(), window.Grid);
}

// With column 2 hidden, column 1 is the last visible one, so Return from (0,1) wraps straight to
// (0,0).
TEST_F(SingleForm5, EnterSkipsHiddenGridColumns) {
    window.Grid->setColumnHidden(2, true);
    window.Grid->setFocus();
    window.Grid->setCurrentIndex(window.model.index(0, 1));
    QTest::keyClick(window.Grid, Qt::Key_Return);
    EXPECT_EQ(window.Grid->currentIndex(), window.model.index(0, 0));
}

// Only fw::DataGrid walks columns: a plain QTableView hands focus on to Edit2 and keeps its
// current index at (0,2).
TEST_F(SingleForm5, EnterLeavesAnOrdinaryTableView) {
    window.OtherGrid->setFocus();
    window.OtherGrid->setCurrentIndex(window.model.index(0, 2));
    QTest::keyClick(window.OtherGrid, Qt::Key_Return);
    EXPECT_EQ(window.focusWidget(), window.Edit2);
    EXPECT_EQ(window.OtherGrid->currentIndex(), window.model.index(0, 2));
}

// Clears whatever SetUp left focused, so the key arrives with no focus widget and must land on
// Edit1, the first control.
TEST_F(SingleForm5, EnterWithNothingFocusedFocusesTheFirstControl) {
    if (QWidget* focused = window.focusWidget())
        focused->clearFocus();
    ASSERT_EQ(window.focusWidget(), nullptr);
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(window.focusWidget(), window.Edit1);
}

// A bare base window, shown modally. The onModal callback runs while it is up, clicks B_Sair and
// returns the dialog's result, which must be Rejected. FormShow must have run exactly once.
TEST(SingleForm5Plain, SairClosesAndFormShowRunsOnShow) {
    struct Shown : TF_Single_Form5 {
        int shows = 0;
        void FormShow() override {
            TF_Single_Form5::FormShow();
            ++shows;
        }
    } window;
    fw::ScriptedInteraction ui;
    ui.onModal([&](QDialog&) {
        window.B_Sair->click();
        EXPECT_FALSE(window.isVisible());
        return window.result();
    });
    EXPECT_EQ(ui.showModal(window), QDialog::Rejected);
    EXPECT_EQ(window.shows, 1);
}
