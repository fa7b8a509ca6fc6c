#include "framework/date_edit.h"

namespace fw {

namespace {
const QString kFormat = QStringLiteral("dd/MM/yyyy");
}

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999;_"));
    setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
}

QDate DateEdit::date() const {
    if (isEmpty()) return {};
    return QDate::fromString(text(), kFormat);
}

void DateEdit::setDate(const QDate& date) {
    if (date.isValid()) setText(date.toString(kFormat));
    else clear();
}

// With a mask, text() leaves out the blanks but keeps the separators.
bool DateEdit::isEmpty() const {
    QString digits = text();
    digits.remove(QLatin1Char('/'));
    return digits.trimmed().isEmpty();
}

} // namespace fw
