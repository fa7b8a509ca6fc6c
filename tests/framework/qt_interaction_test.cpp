// The production message box: buttons and title in the active language, plain text.
#include "framework/interaction.h"
#include "framework/language.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// What the message box showed: its title, its text and the captions of all its buttons.
struct Seen {
    QString title, text;
    QStringList buttons;
};

// Reads the message box once it is up and presses the button with the given caption.
void pressWhenShown(Seen& seen, const QString& press) {
    // A zero-delay timer fires only once control is back in an event loop, which here is the
    // message box's own modal loop, so the box is already up. The captured seen must outlive that
    // call.
    QTimer::singleShot(0, [&seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.text = box->text();
        // Every caption is collected before any click, so the list is complete even though
        // clicking closes the box.
        for (QAbstractButton* b : box->buttons())
            seen.buttons.append(b->text());
        for (QAbstractButton* b : box->buttons())
            if (b->text() == press)
                b->click();
    });
}
} // namespace

TEST(QtInteraction, QuestionsUseTheActiveLanguagesCaptions) {
    const struct {
        int language;
        QString title, yes, no, cancel;
    } cases[] = {{fw::Portuguese, "Confirmação", "&Sim", "&Não", "Cancelar"},
                 {fw::English, "Confirm", "&Yes", "&No", "Cancel"}};
    for (const auto& c : cases) {
        // Tags each failure with the language being checked.
        SCOPED_TRACE(c.language);
        fw::LanguageDispatcher::main().setActiveLanguage(c.language);
        Seen seen;
        pressWhenShown(seen, c.no);
        // Angle brackets in the text must come back unchanged, which shows the box treats its text
        // as plain text, not markup. Pressing the No caption makes the call return Button::No.
        EXPECT_EQ(fw::askYesNoCancel("Dados <alterados>"), fw::Button::No);
        EXPECT_EQ(seen.title, c.title);
        EXPECT_EQ(seen.text, "Dados <alterados>");
        // Exactly three buttons: yes, no and cancel, in the active language.
        EXPECT_EQ(seen.buttons.size(), 3);
        for (const QString& caption : {c.yes, c.no, c.cancel})
            EXPECT_TRUE(seen.buttons.contains(caption)) << caption.toStdString();
    }
    // Restores Portuguese so later tests do not run in English.
    fw::LanguageDispatcher::main().setActiveLanguage(fw::Portuguese);
}
