/*
 * Reads the user's three rights with one query on the "Data_Base" connection, from the current row
 * after Open; each flag is true only when its column reads exactly 1.
 */
#include "framework/user_rights.h"

#include "db/field.h"
#include "db/query.h"
#include "framework/grid_sql.h"

namespace fw {

UserRights readUserRights() {
    db::Query rights(QStringLiteral("Data_Base"));
    rights.SQL() = userRightsSql();
    rights.Open();
    UserRights result;
    result.noInsert = rights.FieldByName(QStringLiteral("NO_INSERT"))->AsInteger() == 1;
    result.noUpdate = rights.FieldByName(QStringLiteral("NO_UPDATE"))->AsInteger() == 1;
    result.noDelete = rights.FieldByName(QStringLiteral("NO_DELETE"))->AsInteger() == 1;
    return result;
}

} // namespace fw
