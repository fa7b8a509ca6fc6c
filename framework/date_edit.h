#pragma once
// A date field typed as "dd/mm/yyyy" through an input mask. Empty means no date (NULL).
#include <QDate>
#include <QLineEdit>

namespace fw {

class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    // The typed date; invalid when the field is empty or holds no real date.
    QDate date() const;
    void setDate(const QDate& date); // an invalid date empties the field
    bool isEmpty() const;            // nothing typed (only the mask)
    // Empty, or a real date: what a window may accept when the person leaves the field.
    bool hasAcceptableDate() const { return isEmpty() || date().isValid(); }
};

// A field that must hold a real date (empty or 31/02 does not): says "Data inválida!", puts
// the focus back into the field and aborts the action.
void requireValidDate(DateEdit& field);

} // namespace fw
