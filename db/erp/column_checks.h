#pragma once
// Oracle's column rules on SQLite tables. SQLite keeps whatever it is given in a column of
// any declared type; the ERP database must hold only what an Oracle table could. Each
// CREATE TABLE of a DDL text gets, per column, a named CHECK constraint for its declared
// type (NUMBER holds numbers within its precision, DATE holds valid dates, VARCHAR2(n) and
// CHAR(n) hold at most n characters, BLOB holds bytes) and NOT NULL on its primary key.
// The constraint's name carries the Oracle error and the column, for oracleMessage().
#include <QString>

namespace db::erp {

// The DDL text with the column constraints added to each CREATE TABLE; other statements
// are left as they are.
QString withColumnChecks(const QString& ddl);

} // namespace db::erp
