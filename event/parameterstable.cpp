/*
 * Builds setting keys, and frees an owned table when its holder goes or another table replaces it.
 */
#include "event/parameterstable.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"

#include <string>

AnsiString SettingKey(const char* prefix, const char* name, int field) {
    return AnsiString(prefix) + name + std::to_string(field);
}

TParametersTableHolder::~TParametersTableHolder() {
    if (owned_)
        delete table_;
}

void TParametersTableHolder::Attach(TQXDbParameters* table, bool owned) {
    // Attaching the table already held keeps it, changing only whether it is owned.
    if (owned_ && table_ != table)
        delete table_;
    table_ = table;
    owned_ = owned;
}
