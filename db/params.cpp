/*
 * Param holds one named value together with the type it is bound with, and Params keeps one Param
 * per name in the order given, found by name. A type fixed by a typed setter or by setDataType
 * stays in place, while a plain Value only fills in a type that is still unknown. Rebuild carries
 * values over by name when the statement's name list changes.
 */
#include "db/params.h"

#include "db/error.h"
#include "db/values.h"

namespace db {

namespace {

// Maps the value's Qt type to a bind type. Any other type, an invalid QVariant included, gives
// ftUnknown.
db::DataType typeOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QString: return ftString;
    case QMetaType::Double:
    case QMetaType::Float: return ftFloat;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return ftInteger;
    case QMetaType::QDate: return ftDate;
    case QMetaType::QDateTime: return ftDateTime;
    case QMetaType::QByteArray: return ftBlob;
    default: return ftUnknown;
    }
}

} // namespace

void Param::Value(const QVariant& v) {
    if (type_ == ftUnknown) type_ = typeOf(v);
    value_ = v;
    bound_ = true;
}

bool Param::IsNull() const {
    // An empty string counts as NULL as well, so a parameter given AsString("") reads back as
    // null.
    return value_.isNull() || (value_.typeId() == QMetaType::QString && value_.toString().isEmpty());
}

QString Param::AsString() const { return values::toText(value_); }
double Param::AsFloat() const { return values::toDouble(value_); }
qint64 Param::AsInteger() const { return values::toInteger(value_); }
QDateTime Param::AsDateTime() const { return values::toDateTime(value_); }

Params::Params(const QStringList& names) : names_(names) {
    items_.reserve(size_t(names.size()));
    for (const QString& n : names) items_.emplace_back(n);
}

Param* Params::FindParam(const QString& name) {
    for (Param& p : items_) // the exact spelling is the usual case and much cheaper to compare
        if (p.Name() == name) return &p;
    // This is the case-insensitive second pass. The size test rules out most names before the
    // comparison runs.
    for (Param& p : items_)
        if (p.Name().size() == name.size() && p.Name().compare(name, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

const Param* Params::FindParam(const QString& name) const {
    return const_cast<Params*>(this)->FindParam(name);
}

Param& Params::ParamByName(const QString& name) {
    if (Param* p = FindParam(name)) return *p;
    throw Error(QStringLiteral("Parameter '%1' not found").arg(name));
}

void Params::Rebuild(const QStringList& names) {
    Params fresh(names);
    for (Param& p : fresh.items_) {
        // The old entry is found by name, so a parameter that moved to a new position keeps its
        // value. Names that were never bound start fresh in the new list.
        if (const Param* old = FindParam(p.Name()); old && old->Bound()) {
            p.setDataType(old->DataType());
            p.Value(old->Value());
        }
    }
    *this = std::move(fresh);
}

} // namespace db
