#pragma once
// Named statement parameters: one Param per distinct name of the statement text.
#include "db/data_type.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace db {

// A blob of `size` zero bytes that SQLite stores without building it in memory; the row is
// then filled a piece at a time (Connection::WriteBlob).
struct ZeroBlob {
    qint64 size = 0;
};

class Param {
public:
    explicit Param(const QString& name = QString()) : name_(name) {}

    const QString& Name() const { return name_; }
    db::DataType DataType() const { return type_; }
    void setDataType(db::DataType type) { type_ = type; bound_ = true; }

    // Setters fix the type the value is bound with.
    void AsString(const QString& v) { set(ftString, v); }
    void AsInteger(qint64 v) { set(ftInteger, v); }
    void AsFloat(double v) { set(ftFloat, v); }
    void AsDate(const QDate& v) { set(ftDate, v.isValid() ? QVariant(v) : QVariant()); }
    void AsDate(const QDateTime& v) { AsDate(v.date()); }
    // Taken by its fields: a local time that its zone skips (midnight of a daylight-saving
    // start) is still the calendar date-time the caller meant.
    void AsDateTime(const QDateTime& v) { set(ftDateTime, v.date().isValid() ? QVariant(v) : QVariant()); }
    void AsBlob(const QByteArray& v) { set(ftBlob, v); }
    void AsZeroBlob(qint64 size) { set(ftBlob, QVariant::fromValue(ZeroBlob{size})); }
    // Keeps an explicit type; otherwise the type follows the value.
    void Value(const QVariant& v);
    // Binds NULL.
    void Clear() { value_ = QVariant(); bound_ = true; }

    // Whether the caller gave the parameter a value (NULL included) or a type. A statement
    // that uses a parameter nobody bound fails with ORA-01008, as on the server.
    bool Bound() const { return bound_; }

    const QVariant& Value() const { return value_; }
    bool IsNull() const;
    QString AsString() const;
    double AsFloat() const;
    qint64 AsInteger() const;
    QDateTime AsDateTime() const;

private:
    void set(db::DataType t, const QVariant& v) { type_ = t; value_ = v; bound_ = true; }

    QString name_;
    db::DataType type_ = ftUnknown;
    QVariant value_;
    bool bound_ = false;
};

class Params {
public:
    Params() = default;
    // One Param per name, in the given order (names are already distinct).
    explicit Params(const QStringList& names);

    int Count() const { return int(items_.size()); }
    Param& operator[](int i) { return items_[size_t(i)]; }
    const Param& operator[](int i) const { return items_[size_t(i)]; }
    Param& ParamByName(const QString& name); // throws db::Error "Parameter 'X' not found"
    Param* FindParam(const QString& name);
    const Param* FindParam(const QString& name) const;

    // Rebuilds for a new name list, keeping type and value of names that stay.
    void Rebuild(const QStringList& names);
    // The list this object was built from; shared with the connection's cache so that
    // Execute can match parameters by position without comparing names.
    const QStringList& SourceNames() const { return names_; }

private:
    QStringList names_;
    std::vector<Param> items_;
};

} // namespace db
