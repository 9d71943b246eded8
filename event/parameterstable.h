#pragma once
// The parameters table of a record table (its field settings), lent by the
// event context or handed over with the table, as an imported list's own
// table is: an owned table goes when it is replaced and with its holder.

#include "platform/core/text.h"

class TQXDbParameters;

// The key of a field's setting in a record table's parameters table: the
// table's prefix, the setting's name and the field number ("COMPETITORS_INFO_",
// "NAME" and 4 give "COMPETITORS_INFO_NAME4").
AnsiString SettingKey(const char* prefix, const char* name, int field);

class TParametersTableHolder {
public:
    explicit TParametersTableHolder(TQXDbParameters* table) : table_(table) {}
    ~TParametersTableHolder();
    TParametersTableHolder(const TParametersTableHolder&) = delete;
    TParametersTableHolder& operator=(const TParametersTableHolder&) = delete;

    TQXDbParameters* Get() const { return table_; }
    TQXDbParameters* operator->() const { return table_; }
    explicit operator bool() const { return table_ != nullptr; }
    // Deletes the current table first when it is owned (and another one).
    void Attach(TQXDbParameters* table, bool owned);

private:
    TQXDbParameters* table_;
    bool owned_ = false;
};
