#pragma once
// One column of an open dataset, reading and writing the dataset's current record.
#include "db/data_type.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

class Query;

class Field {
public:
    Field(Query& owner, int index, const QString& name, db::DataType type, int displayWidth);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    const QString& FieldName() const { return name_; }
    int Index() const { return index_; }
    db::DataType DataType() const { return type_; }
    Query& DataSet() const { return owner_; }

    // Numbers without needless decimals; dates "dd/mm/yyyy", with " hh:mm:ss" when not midnight.
    QString AsString() const;
    double AsFloat() const;
    qint64 AsInteger() const;
    QDateTime AsDateTime() const;
    QByteArray AsBlob() const;
    QVariant AsVariant() const;
    QVariant Value() const { return AsVariant(); }
    bool IsNull() const;
    // The value the record had when it was read (null for a new record).
    QVariant OldValue() const;

    // Only in edit or insert state; the value is converted to the field's type.
    void setAsString(const QString& v);
    void setAsFloat(double v);
    void setAsInteger(qint64 v);
    void setAsDateTime(const QDateTime& v);
    void setAsBlob(const QByteArray& v);
    void setValue(const QVariant& v);
    void Clear();

    QString DisplayFormat;
    QString DisplayLabel;
    bool ReadOnly = false;
    bool Visible = true;
    int DisplayWidth = 0;
    bool Modified = false; // written since the record entered edit or insert state
    int Tag = 0;

private:
    QVariant converted(const QVariant& v) const;

    Query& owner_;
    int index_;
    QString name_;
    db::DataType type_;
};

} // namespace db
