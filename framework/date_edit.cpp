/*
 * Implements the masked date field, which reads and writes dates as dd/MM/yyyy and counts a mask
 * with no digits as empty, and requireValidDate, which refuses a field without a real date by
 * showing an error, refocusing the field and calling Abort.
 */
#include "framework/date_edit.h"

#include "framework/interaction.h"

namespace fw {

namespace {
QString format() { return QStringLiteral("dd/MM/yyyy"); }
}

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999;_"));
    // The width fits one character more than the mask, plus 16 pixels of margin.
    setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
}

QDate DateEdit::date() const {
    // An unfilled mask returns an invalid date at once instead of parsing separators alone.
    if (isEmpty()) return {};
    return QDate::fromString(text(), format());
}

void DateEdit::setDate(const QDate& date) {
    if (date.isValid()) setText(date.toString(format()));
    else clear();
}

// With a mask, text() leaves out the blanks but keeps the separators.
bool DateEdit::isEmpty() const {
    QString digits = text();
    digits.remove(QLatin1Char('/'));
    return digits.trimmed().isEmpty();
}

} // namespace fw

namespace fw {

void requireValidDate(DateEdit& field) {
    if (field.date().isValid())
        return;
    showError(QStringLiteral("Data inválida!"));
    field.setFocus(Qt::OtherFocusReason);
    field.selectAll();
    Abort();
}

} // namespace fw
