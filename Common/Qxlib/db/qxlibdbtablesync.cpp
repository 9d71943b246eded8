#include "Common/Qxlib/db/qxlibdbtablesync.h"

bool TQXDbMemorySync::Load(const TQXDbCustomAccess& table, const AnsiString& tableName,
                           const AnsiString& select,
                           const std::function<void(const TQXDbQuery&)>& take) {
    try {
        const int counter = table.GetUpdateValue(tableName);
        if (counter == lastUpdateValue_ && !diverged_)
            return false;
        TQXDbQuery query;
        query.SetDb(table.GetDb());
        query.Execute(select);
        take(query);
        lastUpdateValue_ = counter;
        diverged_ = false;
        return true;
    } catch (...) {
        return false;
    }
}

void TQXDbMemorySync::RunComposite(TQXDbCustomAccess& table, const std::function<void()>& writes) {
    try {
        table.RunWrite(writes);
    } catch (...) {
        diverged_ = true;
        throw;
    }
}

void WriteCounted(TQXDbCustomAccess& table, const AnsiString& tableName,
                  const std::function<void()>& statements) {
    table.RunWrite([&] {
        statements();
        table.IncrementUpdateValue(tableName);
    });
}
