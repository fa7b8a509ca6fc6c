#pragma once
// The inconsistencies of an import in a plain read-only list: type, error and solution, as
// the inconsistency query gives them.
#include "framework/single_form5.h"

namespace db {
class Query;
}

class TF_InconsistenciasImportacao : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_InconsistenciasImportacao(db::Query& inconsistencias, QWidget* parent = nullptr);
};
