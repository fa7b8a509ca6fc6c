/*
 * Keeps a QLineEdit's text a number in fixed notation with Decimals places. Each typed character
 * goes from keyPressEvent to the caller's OnKeyPress, then to filterKey, which may edit the text
 * itself and decides whether the character is inserted. A width test then stops input once the box
 * is full. While unfocused, paintEvent draws DisplayedText, grouped when ShowSeparator is on, in
 * place of the raw text. Leaving the box runs InRange: a failure calls outOfRange and, on focus
 * loss, queues a return of the focus, while a pass emits exited.
 */
#include "framework/num_edit.h"

#include "framework/active_control.h"
#include "framework/interaction.h"
#include "framework/number_text.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// QLineEdit keeps this many pixels between its contents rectangle and the text.
constexpr int kTextMargin = 2;

// Clipboard commands and Backspace travel as single control characters, so OnKeyPress and
// filterKey can see, change or drop them like any typed key.
constexpr QChar kCopy = QChar(0x03);
constexpr QChar kPaste = QChar(0x16);
constexpr QChar kCut = QChar(0x18);
constexpr QChar kBackspace = QChar(0x08);

bool isClipboardKey(QChar key) {
    return key == kCopy || key == kPaste || key == kCut;
}

// Right justification is the fallback: taRightJustify, and any value outside the three cases, both
// reach the return below.
Qt::Alignment qtAlignment(TNumEdit::TAlignment alignment) {
    switch (alignment) {
    case TNumEdit::TAlignment::taLeftJustify: return Qt::AlignLeft | Qt::AlignVCenter;
    case TNumEdit::TAlignment::taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    case TNumEdit::TAlignment::taRightJustify: break;
    }
    return Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace

// alignment_ starts as taRightJustify, so the base class alignment is set from it here.
// setValue(0) then gives "0,00" with the default two decimals.
TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    QLineEdit::setAlignment(qtAlignment(alignment_));
    setValue(0);
    // Enter and the window's OK leave the box through this check too.
    fw::setExitCheck(this, [this] {
        // The exit check runs the same range test as focusOutEvent. outOfRange reports the failure
        // and selects the text before fw::Abort is called.
        if (!InRange()) {
            outOfRange();
            fw::Abort();
        }
    });
}

// Goes through parseNumberText, so an empty or sign-only text reads 0 and any thousands separators
// are skipped.
double TNumEdit::Value() const {
    return fw::parseNumberText(text());
}

// fixedNumberText rounds to decimals_ places. A focused box reselects everything so the next key
// replaces the value, and update() repaints the unfocused view.
void TNumEdit::setValue(double value) {
    setText(fw::fixedNumberText(value, decimals_));
    if (hasFocus())
        selectAll();
    update();
}

// The value is read before decimals_ changes and rewritten after it. For example, "12,75" with
// setDecimals(0) becomes "13". A negative count is clamped to 0.
void TNumEdit::setDecimals(int decimals) {
    const double value = Value();
    decimals_ = std::max(0, decimals);
    setValue(value);
}

void TNumEdit::setAlignment(TAlignment alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    QLineEdit::setAlignment(qtAlignment(alignment));
    if (hasFocus())
        selectAll();
}

void TNumEdit::setShowSeparator(bool show) {
    if (show == showSeparator_)
        return;
    showSeparator_ = show;
    update();
}

// Focused, the text appears as typed. Unfocused, it is rebuilt from Value(): 1234.5 with two
// decimals gives "1.234,50" with separators and "1234,50" without.
QString TNumEdit::DisplayedText() const {
    if (hasFocus())
        return text();
    return showSeparator_ ? fw::groupedNumberText(Value(), decimals_) : fw::fixedNumberText(Value(), decimals_);
}

// Both bounds at 0 switch the check off. Otherwise the bounds are inclusive, so with 1..10 both 1
// and 10 pass.
bool TNumEdit::InRange() const {
    if (MinValue == 0 && MaxValue == 0)
        return true;
    const double value = Value();
    return MinValue <= value && value <= MaxValue;
}

void TNumEdit::refuse() {
    fw::Interaction::current().beep();
}

// OnOutOfRange replaces the beep rather than adding to it. The text is selected in both cases so
// the next key replaces the rejected value.
void TNumEdit::outOfRange() {
    if (OnOutOfRange)
        OnOutOfRange(*this);
    else
        refuse();
    selectAll();
}

// A selection as long as the text means everything is selected. An empty text is never reported as
// all selected.
bool TNumEdit::allSelected() const {
    return hasSelectedText() && selectedText().size() == text().size();
}

// Measures against the area paintEvent draws in: the contents rectangle less the text margins, and
// kTextMargin on each side. A 60-pixel contents width leaves 56 pixels for the text.
bool TNumEdit::fitsBox(const QString& candidate) const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    return fontMetrics().horizontalAdvance(candidate) <= contents.width() - 2 * kTextMargin;
}

// Comma and period are both read as the decimal separator. Only ASCII digits, '-', the separator,
// Backspace and the clipboard keys pass; any other character beeps.
bool TNumEdit::filterKey(QChar& key) {
    if (key == u'.' || key == u',')
        key = fw::kDecimalSeparator;
    const bool allowed = key.isDigit() && key.unicode() < 128;
    if (!allowed && key != u'-' && key != fw::kDecimalSeparator && key != kBackspace && !isClipboardKey(key)) {
        refuse();
        return false;
    }
    // Nothing goes before the minus sign.
    if (Value() < 0 && cursorPosition() == 0 && !hasSelectedText() && key != u'-')
        return false;
    // With Decimals 0 the separator is refused, so the box holds whole numbers only.
    if (key == fw::kDecimalSeparator && decimals_ == 0) {
        refuse();
        return false;
    }

    QString now = text();
    // '-' toggles the sign in place instead of being inserted. A positive value gains a leading
    // '-', a negative one loses it, and zero is left alone. When the whole text is selected, the
    // '-' is inserted and replaces it.
    if (key == u'-') {
        if (allSelected())
            return true;  // replaces the whole text
        const int caret = cursorPosition();
        const qsizetype before = now.size();
        const double value = Value();
        if (value > 0)
            now.prepend(u'-');
        else if (value < 0)
            now.remove(0, 1);
        setText(now);
        // The caret keeps its place among the digits: "12,5" with the caret at 2 becomes "-12,5"
        // with the caret at 3.
        setCursorPosition(int(std::clamp<qsizetype>(caret + now.size() - before, 0, now.size())));
        return false;
    }

    if (key == fw::kDecimalSeparator) {
        const qsizetype separator = now.indexOf(fw::kDecimalSeparator);
        // An existing separator is never doubled. Unless all is selected, the key only moves the
        // caret just after it: in "12,50", the caret goes to 3.
        if (separator >= 0 && !allSelected()) {
            setCursorPosition(int(separator + 1));
            return false;
        }
        const int caret = cursorPosition();
        // A separator with more than Decimals characters after the caret cuts the excess. "12345"
        // with two decimals and the caret at 1 becomes "123", and inserting the separator gives
        // "1,23".
        if (!allSelected() && now.size() - caret > decimals_) {
            setText(now.left(caret + decimals_));
            setCursorPosition(caret);
        }
        return true;
    }

    // Clipboard keys and Backspace skip the decimals check; keyPressEvent hands them to QLineEdit.
    if (isClipboardKey(key) || key == kBackspace)
        return true;

    // The decimals never grow beyond Decimals: typing inside them pushes the last one out.
    const qsizetype separator = now.indexOf(fw::kDecimalSeparator);
    const int caret = cursorPosition();
    // When the decimals are full and the caret is inside them, the last decimal is dropped to make
    // room. "1,25" with the caret at 2 becomes "1,2", and typing 7 gives "1,72". At the end of
    // full decimals the digit is refused.
    if (separator >= 0 && caret > separator && !hasSelectedText() && now.size() - separator - 1 >= decimals_) {
        if (caret >= now.size()) {
            refuse();
            return false;
        }
        now.chop(1);
        setText(now);
        setCursorPosition(caret);
    }
    return true;
}

// Return, Enter, Escape, Tab, Backtab, Delete and keys with no single character keep a null key.
void TNumEdit::keyPressEvent(QKeyEvent* event) {
    QChar key;
    if (event->matches(QKeySequence::Copy))
        key = kCopy;
    else if (event->matches(QKeySequence::Paste))
        key = kPaste;
    else if (event->matches(QKeySequence::Cut))
        key = kCut;
    else if (event->key() == Qt::Key_Backspace)
        key = kBackspace;
    else if (event->text().size() == 1 && event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter &&
             event->key() != Qt::Key_Escape && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab &&
             event->key() != Qt::Key_Delete)
        key = event->text().front();
    if (key.isNull()) {
        // Navigation, Delete, Enter and the like are not typed characters.
        QLineEdit::keyPressEvent(event);
        return;
    }
    // OnKeyPress sees the key before the filter and may rewrite it; a null key after the call
    // drops the event.
    if (OnKeyPress) {
        OnKeyPress(*this, key);
        if (key.isNull())
            return;
    }
    if (!filterKey(key))
        return;
    // These go to QLineEdit with the original event, which carries the real key sequence.
    if (isClipboardKey(key) || key == kBackspace) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The box does not scroll: typing stops when the text fills it.
    QString candidate = text();
    // The candidate is the text with the key replacing the selection or inserted at the caret.
    // "123" with "2" selected and key 9 gives "193".
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    candidate.replace(start, hasSelectedText() ? selectedText().size() : 0, key);
    if (!fitsBox(candidate)) {
        refuse();
        return;
    }
    // insert replaces any selection with the key, matching the candidate that was measured.
    insert(QString(key));
}

// Rebuilds the text in fixed notation from Value(), which drops stray characters and separators,
// then selects it all.
void TNumEdit::rewriteText() {
    setText(fw::fixedNumberText(Value(), decimals_));
    selectAll();
}

// Focus reformats and selects the text. A mouse click would move the caret on press and release,
// so selectAllOnRelease_ keeps the selection through the click that brought the focus.
void TNumEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    rewriteText();
    selectAllOnRelease_ = event->reason() == Qt::MouseFocusReason;
}

// While the flag is set, the press keeps the whole text selected instead of placing the caret.
void TNumEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (selectAllOnRelease_)
        selectAll();
}

void TNumEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (selectAllOnRelease_) {
        selectAll();
        // The flag is cleared after the first release, so later clicks place the caret normally.
        selectAllOnRelease_ = false;
    }
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    // The reason is read before the base handler runs.
    const Qt::FocusReason reason = event->reason();
    QLineEdit::focusOutEvent(event);
    selectAllOnRelease_ = false;
    // Another program or a pop-up taking the screen is no leaving of the box.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
        update();
        return;
    }
    // Out of range, the focus is given back by a queued call that runs after this event returns,
    // and exited is not emitted.
    if (!InRange()) {
        outOfRange();
        QMetaObject::invokeMethod(
            this,
            [this] {
                setFocus(Qt::OtherFocusReason);
                selectAll();
            },
            Qt::QueuedConnection);
        return;
    }
    update();
    emit exited();
}

void TNumEdit::paintEvent(QPaintEvent* event) {
    // Focused, QLineEdit paints itself. Unfocused, the style draws the frame and DisplayedText is
    // drawn by hand, clipped to the contents area.
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const QRect area =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    painter.setClipRect(area);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const QString shown = DisplayedText();
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(shown);
    int x = area.left() + kTextMargin;
    // area.right() is inclusive, hence the +1. With left 0, right 99 and width 40: x = 100 - 40 -
    // 2 = 58. Centring ignores kTextMargin.
    if (alignment_ == TAlignment::taRightJustify)
        x = area.right() + 1 - width - kTextMargin;
    else if (alignment_ == TAlignment::taCenter)
        x = (area.left() + area.right() + 1 - width) / 2;
    // Centres the font height, then moves to the baseline. With top 0, height 20, font height 14
    // and ascent 11: y = 3 + 11 = 14.
    const int y = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(x, y, shown);
}
