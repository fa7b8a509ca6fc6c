/*
 * Field reads and writes one column of its owning Query's current record by index, so each
 * accessor follows whichever record the query is on. Getters pass the stored variant through the
 * values helpers. Every setter funnels into setValue, which rejects read-only fields, normalises
 * the value to the field's type with converted, stores it through the query and sets Modified.
 */
#include "db/field.h"

#include "db/error.h"
#include "db/query.h"
#include "db/values.h"

namespace db {

Field::Field(Query& owner, int index, const QString& name, db::DataType type, int displayWidth)
    : DisplayLabel(name), DisplayWidth(displayWidth), owner_(owner), index_(index), name_(name), type_(type) {}

QVariant Field::AsVariant() const { return owner_.value(index_); }
bool Field::IsNull() const { return owner_.value(index_).isNull(); }
QString Field::AsString() const { return values::toText(owner_.value(index_)); }
double Field::AsFloat() const { return values::toDouble(owner_.value(index_)); }
qint64 Field::AsInteger() const { return values::toInteger(owner_.value(index_)); }
QDateTime Field::AsDateTime() const { return values::toDateTime(owner_.value(index_)); }
QVariant Field::OldValue() const { return owner_.oldValue(index_); }

QByteArray Field::AsBlob() const {
    const QVariant& v = owner_.value(index_);
    // Byte arrays are returned as they are; any other value is rendered as text and encoded as
    // UTF-8.
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : values::toText(v).toUtf8();
}

QVariant Field::converted(const QVariant& v) const {
    if (v.isNull()) return QVariant();
    // Null values and empty strings both become null, so setAsString("") on a float field clears
    // it instead of storing 0.
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty()) return QVariant();
    switch (type_) {
    case ftFloat: return values::toDouble(v);
    case ftInteger: return values::toInteger(v);
    // Keeps only the calendar date, dropping any time of day before calendarDateTime rebuilds the
    // value.
    case ftDate: return values::calendarDateTime(values::toDateTime(v).date());
    case ftDateTime: return values::toDateTime(v);
    case ftBlob: return v.typeId() == QMetaType::QByteArray ? v : QVariant(values::toText(v).toUtf8());
    default: {
        const QString text = v.typeId() == QMetaType::QString ? v.toString() : values::toText(v);
        // Non-string values are rendered by toText, and a rendering that comes out empty is stored
        // as null too.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    }
}

void Field::setValue(const QVariant& v) {
    if (ReadOnly) throw Error(QStringLiteral("Field '%1' cannot be modified").arg(name_));
    owner_.setValue(index_, converted(v));
    Modified = true;
}

void Field::setAsString(const QString& v) { setValue(v); }
void Field::setAsFloat(double v) { setValue(v); }
void Field::setAsInteger(qint64 v) { setValue(v); }
// An invalid date is stored as null instead of being converted.
void Field::setAsDateTime(const QDateTime& v) { setValue(v.date().isValid() ? QVariant(v) : QVariant()); }
void Field::setAsBlob(const QByteArray& v) { setValue(v); }
void Field::Clear() { setValue(QVariant()); }

} // namespace db
