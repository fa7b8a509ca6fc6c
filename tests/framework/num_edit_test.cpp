// The numeric edit box under real key presses: what each typed key does to the text and the
// caret, the grouped display while unfocused, and the range check on leaving.
#include "framework/active_control.h"
#include "framework/num_edit.h"
#include "framework/scripted_interaction.h"
#include "tests/framework/window_helpers.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The plain line edit is only somewhere for focus to go. It is created after the box, so it
// follows the box in the default Tab order, and Tab out of the box lands there.
class NumEdit : public ::testing::Test {
protected:
    NumEdit() {
        auto* layout = new QVBoxLayout(&window);
        box = new TNumEdit(&window);
        box->setObjectName(QStringLiteral("box"));
        other = new QLineEdit(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        window.resize(320, 90);
        // Focus only moves inside an active window, and every test here depends on focus.
        EXPECT_TRUE(fwtest::showActive(window));
    }

    // The box focused, holding text with the caret at a position (or all selected).
    void start(const QString& text, int caret) {
        // Focus and its events come first, so whatever the box does on gaining focus (below it
        // selects all) cannot undo the text and caret set next.
        box->setFocus();
        QApplication::processEvents();
        box->setText(text);
        if (caret < 0)
            box->selectAll();
        else
            box->setCursorPosition(caret);
    }

    QWidget window;
    TNumEdit* box = nullptr;
    QLineEdit* other = nullptr;
    // Records beeps and messages instead of showing them; tests clear it just before the action
    // they check.
    fw::ScriptedInteraction ui;
};

// One typed key: the box's decimals, its starting text and caret, the key, and the text, caret and
// beeps expected after it.
struct KeyCase {
    const char* what;
    int decimals;
    const char* text;
    int caret;  // -1: the whole text selected
    Qt::Key key;
    char character;  // 0: the key has no character of its own (Backspace)
    const char* expected;
    int expectedCaret;
    int beeps;
};

// With 2 decimals, a comma at caret 1 of "12345" would leave four digits after it, so only two are
// kept: "1,23", with the caret after the comma. Refused keys leave the text and caret alone and
// beep once.
const KeyCase kKeyCases[] = {
    {"a point where a comma is moves the caret past it", 2, "12,34", 1, Qt::Key_Period, '.', "12,34", 3, 0},
    {"a comma where a comma is moves the caret past it", 2, "12,34", 0, Qt::Key_Comma, ',', "12,34", 3, 0},
    {"a digit among full decimals pushes the last one out", 2, "12,34", 4, Qt::Key_9, '9', "12,39", 5, 0},
    {"a digit after full decimals is refused", 2, "12,34", 5, Qt::Key_9, '9', "12,34", 5, 1},
    {"a digit into decimals that are not full goes in", 2, "12,3", 4, Qt::Key_4, '4', "12,34", 5, 0},
    {"backspace among full decimals erases as usual", 2, "12,34", 4, Qt::Key_Backspace, 0, "12,4", 3, 0},
    {"minus makes a positive number negative", 2, "150", 1, Qt::Key_Minus, '-', "-150", 2, 0},
    {"minus makes a negative number positive", 2, "-150", 2, Qt::Key_Minus, '-', "150", 1, 0},
    {"minus leaves zero alone", 2, "0", 1, Qt::Key_Minus, '-', "0", 1, 0},
    {"minus over the whole text replaces it", 2, "150", -1, Qt::Key_Minus, '-', "-", 1, 0},
    {"minus at the very start of a negative number still toggles", 2, "-150", 0, Qt::Key_Minus, '-', "150", 0, 0},
    {"nothing is typed before the minus sign", 2, "-15", 0, Qt::Key_5, '5', "-15", 0, 0},
    {"a comma is refused without decimals", 0, "15", 2, Qt::Key_Comma, ',', "15", 2, 1},
    {"a point is refused without decimals", 0, "15", 2, Qt::Key_Period, '.', "15", 2, 1},
    {"a letter is refused", 2, "15", 2, Qt::Key_A, 'a', "15", 2, 1},
    {"a blank is refused", 2, "15", 2, Qt::Key_Space, ' ', "15", 2, 1},
    {"a comma cuts what would exceed the decimals", 2, "12345", 1, Qt::Key_Comma, ',', "1,23", 2, 0},
    {"a comma keeps digits that fit the decimals", 2, "1234", 2, Qt::Key_Comma, ',', "12,34", 3, 0},
    {"a point is typed as a comma", 2, "12", 2, Qt::Key_Period, '.', "12,", 3, 0},
    {"a comma over the whole text replaces it", 2, "12,34", -1, Qt::Key_Comma, ',', ",", 1, 0},
};

// One box serves every row, so each row resets the decimals, text and caret and clears the beeps.
TEST_F(NumEdit, EachTypedKeyKeepsTheTextANumber) {
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.what);
        box->setDecimals(c.decimals);
        start(QString::fromLatin1(c.text), c.caret);
        ui.clear();
        if (c.character)
            QTest::keyClick(box, c.character);
        else
            QTest::keyClick(box, c.key);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.expected));
        EXPECT_EQ(box->cursorPosition(), c.expectedCaret);
        EXPECT_EQ(ui.beeps(), c.beeps);
    }
}

// Minus over the selection leaves a lone "-", which reads as 0.
TEST_F(NumEdit, WholeTextReplacedByMinusReadsZero) {
    start(QStringLiteral("150"), -1);
    QTest::keyClick(box, '-');
    EXPECT_EQ(box->Value(), 0);
}

// Focus is given away before the value is set, so the value is first shown unfocused; focus then
// comes back by Tab, which also selects all. Only the unfocused form is grouped.
TEST_F(NumEdit, ShowsThousandsOnlyWhileUnfocused) {
    struct {
        double value;
        bool separator;
        const char* unfocused;
        const char* focused;
    } cases[] = {
        {1234.5, true, "1.234,50", "1234,50"},
        {1234.5, false, "1234,50", "1234,50"},
        {-1234567.891, true, "-1.234.567,89", "-1234567,89"},
        {0, true, "0,00", "0,00"},
    };
    for (const auto& c : cases) {
        other->setFocus();
        QApplication::processEvents();
        box->setShowSeparator(c.separator);
        box->setValue(c.value);
        EXPECT_EQ(box->DisplayedText(), QString::fromLatin1(c.unfocused));
        box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(box->DisplayedText(), QString::fromLatin1(c.focused));
        EXPECT_EQ(box->selectedText(), box->text());
    }
}

// The typed point becomes a comma. Only after Tab does the display gain grouping and a second
// decimal, and the value stays the same.
TEST_F(NumEdit, TypedValueIsShownGroupedAfterLeaving) {
    start(QString(), 0);
    QTest::keyClicks(box, "1234567.5");
    EXPECT_EQ(box->text(), "1234567,5");
    QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_FALSE(box->hasFocus());
    EXPECT_EQ(box->DisplayedText(), "1.234.567,50");
    EXPECT_DOUBLE_EQ(box->Value(), 1234567.5);
}

// Fewer decimals round the value: 2.750 with no decimals shows "3", not "2".
TEST_F(NumEdit, DecimalsRewriteTheText) {
    box->setValue(2.75);
    box->setDecimals(3);
    EXPECT_EQ(box->text(), "2,750");
    box->setDecimals(0);
    EXPECT_EQ(box->text(), "3");
}

// The bounds are 1..10 with "0" in the box, so Tab is refused. Events are processed twice so that
// work queued by the first pass also runs.
TEST_F(NumEdit, OutOfRangeKeepsTheFocusAndBeeps) {
    box->MinValue = 1;
    box->MaxValue = 10;
    QSignalSpy exits(box, &TNumEdit::exited);
    start(QStringLiteral("0"), 1);
    QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText(), box->text());
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_EQ(exits.count(), 0);

    // The window's own way out of a control (Enter, OK) is refused the same way.
    EXPECT_THROW(fw::ClearActiveControl(window), fw::SilentAbort);
    EXPECT_TRUE(box->hasFocus());

    int handled = 0;
    // A handler set here is called on the refusal in place of the beep.
    box->OnOutOfRange = [&](TNumEdit&) { ++handled; };
    ui.clear();
    QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(ui.beeps(), 0);
    EXPECT_TRUE(box->hasFocus());

    // A refusal leaves the whole text selected, so '7' replaces the "0". The value is now in
    // range, so Tab leaves and exited fires once.
    QTest::keyClick(box, '7');
    QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(exits.count(), 1);
}

// MinValue and MaxValue both at 0 mean no range, so even -99999 leaves without a beep.
TEST_F(NumEdit, NoRangeWhenBothBoundsAreZero) {
    QSignalSpy exits(box, &TNumEdit::exited);
    start(QStringLiteral("-99999"), 0);
    QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(exits.count(), 1);
    EXPECT_EQ(ui.beeps(), 0);
}

// Pasted text is kept unfiltered, while Value reads only the digits and the first comma:
// "1a2,5x6,7" gives 12 before the comma and 567 after it, which is 12.567.
TEST_F(NumEdit, PastedTextReadsAsItsDigitsAndFirstSeparator) {
    QGuiApplication::clipboard()->setText(QStringLiteral("R$ 1a2,5x6,7"));
    start(QString(), 0);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "R$ 1a2,5x6,7");
    EXPECT_DOUBLE_EQ(box->Value(), 12.567);
    EXPECT_EQ(ui.beeps(), 0);
}

// At 60 pixels wide the box fills up. Each refused digit beeps, so the beeps and the kept
// characters add up to 20.
TEST_F(NumEdit, TypingStopsWhenTheBoxIsFull) {
    box->setFixedWidth(60);
    box->setDecimals(0);
    start(QString(), 0);
    QTest::keyClicks(box, "12345678901234567890");
    const QString kept = box->text();
    EXPECT_LT(kept.size(), 20);
    EXPECT_TRUE(QString::fromLatin1("12345678901234567890").startsWith(kept));
    EXPECT_EQ(ui.beeps(), 20 - kept.size());
}

// The first click selects the whole text, shown ungrouped as "1234,50".
TEST_F(NumEdit, ClickIntoTheUnfocusedBoxSelectsAll) {
    box->setValue(1234.5);
    other->setFocus();
    QApplication::processEvents();
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText(), "1234,50");
    // A second click, now focused, places the caret as usual.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
    EXPECT_FALSE(box->hasSelectedText());
}

// OnKeyPress sees each typed character by reference before the box does. Set to null, the key is
// dropped without a beep; replaced, the new character is typed instead, so "17x" gives "18".
TEST_F(NumEdit, OwnKeyPressEventRunsFirstAndMayDropTheKey) {
    box->OnKeyPress = [](TNumEdit&, QChar& key) {
        if (key == u'7')
            key = QChar();
        else if (key == u'x')
            key = u'8';
    };
    start(QString(), 0);
    QTest::keyClicks(box, "17x");
    EXPECT_EQ(box->text(), "18");
    EXPECT_EQ(ui.beeps(), 0);
}

} // namespace
