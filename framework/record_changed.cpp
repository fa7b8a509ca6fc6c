/*
 * Decides whether a dataset's current record differs from its stored state by testing each field.
 * The test is chosen per field: blob fields by their Modified flag whatever the state, other
 * fields by text comparison in edit state and by non-null value in insert state.
 */
#include "framework/record_changed.h"

#include "db/field.h"
#include "db/query.h"
#include "db/values.h"

namespace fw {

bool RegistroAlterado(db::Query* query) {
    if (!query || !query->Active() || query->IsEmpty())
        return false;
    const auto state = query->State();
    for (int i = 0; i < query->FieldCount(); ++i) {
        const db::Field* field = query->Fields(i);
        if (field->DataType() == db::ftBlob) {
            if (field->Modified)
                return true;
        } else if (state == db::Query::State::Edit) {
            // Both values are compared as text through db::values::toText, so the result depends
            // on how that function renders each type.
            if (db::values::toText(field->AsVariant()) != db::values::toText(field->OldValue()))
                return true;
        } else if (state == db::Query::State::Insert) {
            if (!field->IsNull())
                return true;
        }
    }
    return false;
}

} // namespace fw
