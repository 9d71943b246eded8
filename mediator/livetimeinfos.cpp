#include "mediator/livetimeinfos.h"

#include "Common/Qxlib/db/qxlibdbcustomtimeinfos.h"

void TLiveTimeInfos::Bind(TQXDbCustomTimeInfos* table) {
    table_ = table;
    values_.clear();
    // A table just loaded remembers the counter its rows were read at; one
    // that could not be read remembers -1, which the next reload moves past.
    databaseCounter_ = table && table->IsLoaded() ? table->LastUpdateValue() : -1;
}

void TLiveTimeInfos::NoteWrite(int bib, std::initializer_list<int> fields) {
    if (!table_ || bib == 0)
        return;
    std::map<int, AnsiString>& row = values_[bib];
    if (fields.size() == 0) {
        for (int field = 1; field <= table_->FieldCount(); ++field)
            row[field] = table_->ValueText(bib, field);
        return;
    }
    for (const int field : fields)
        row[field] = table_->ValueText(bib, field);
}

void TLiveTimeInfos::NoteCleared() { values_.clear(); }

bool TLiveTimeInfos::Reload() {
    if (!table_)
        return false;
    int counter = 0;
    try {
        counter = table_->GetUpdateValue(table_->TableName());
    } catch (const TQXDbException&) {
        return false;
    }
    // The lines' own writes move the table's memory counter, never the
    // database's: only the timing program's writes call for a read.
    if (counter == databaseCounter_)
        return false;
    if (!table_->Reload())
        return false;
    databaseCounter_ = table_->LastUpdateValue();
    if (values_.empty())
        return true;

    const int mode = table_->StorageMode();
    table_->SetStorageMode(TQXDbCustomTimeInfos::ModeCacheOnly);
    for (auto row = values_.begin(); row != values_.end();) {
        const int bib = row->first;
        TQXDbCustomTimeInfos::TQXFieldValues missing;
        for (auto value = row->second.begin(); value != row->second.end();) {
            if (table_->ValueText(bib, value->first) == value->second) {
                value = row->second.erase(value);
            } else {
                missing.insert(*value);
                ++value;
            }
        }
        if (missing.empty()) {
            row = values_.erase(row);
            continue;
        }
        table_->AddRow(bib);
        table_->SetValues(bib, missing);
        ++row;
    }
    table_->SetStorageMode(mode);
    return true;
}
