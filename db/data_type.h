#pragma once
// Value types of parameters and fields, named as the window code knows them.

namespace db {

enum DataType { ftUnknown, ftString, ftInteger, ftFloat, ftDate, ftDateTime, ftBlob };

} // namespace db
