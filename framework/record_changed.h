#pragma once
// Whether a dataset's current record holds changes that are not posted yet: the question a
// window asks before it closes.
namespace db {
class Query;
}

namespace fw {

// False for no dataset, a closed one, one without a current record or one browsing.
// In edit state a field counts as changed when its value differs from the stored one as
// text (so a value changed and changed back is no change); in insert state any non-null
// field counts. Large objects count when written.
bool RegistroAlterado(db::Query* query);

} // namespace fw
