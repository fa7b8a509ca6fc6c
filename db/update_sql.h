#pragma once
// The insert, modify and delete statements through which a dataset writes its changed rows.
// In them :X is the row's current value of field X and :OLD_X its original value.
#include <QStringList>

namespace db {

class UpdateSql {
public:
    QStringList& InsertSQL() { return insert_; }
    QStringList& ModifySQL() { return modify_; }
    QStringList& DeleteSQL() { return delete_; }
    const QStringList& InsertSQL() const { return insert_; }
    const QStringList& ModifySQL() const { return modify_; }
    const QStringList& DeleteSQL() const { return delete_; }

private:
    QStringList insert_;
    QStringList modify_;
    QStringList delete_;
};

} // namespace db
