#include "event/parameterstable.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"

TParametersTableHolder::~TParametersTableHolder() {
    if (owned_)
        delete table_;
}

void TParametersTableHolder::Attach(TQXDbParameters* table, bool owned) {
    if (owned_ && table_ != table)
        delete table_;
    table_ = table;
    owned_ = owned;
}
