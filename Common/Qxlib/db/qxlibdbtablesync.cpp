#include "Common/Qxlib/db/qxlibdbtablesync.h"

bool TQXDbMemorySync::Refresh(const TQXDbCustomAccess& table, const AnsiString& tableName,
                              const std::function<void()>& reload) {
    try {
        const int counter = table.GetUpdateValue(tableName);
        if (counter == lastUpdateValue_ && !diverged_)
            return false;
        reload();
        lastUpdateValue_ = counter;
        diverged_ = false;
        refusal_.clear();
        return true;
    } catch (const TQXDbException& e) {
        // A load that met the lock is a read that gave up.
        NoteDbGiveUp(e);
        if (!e.IsBusyOrLocked())
            refusal_ = e.Reason();
        return false;
    }
}

bool TQXDbMemorySync::Load(const TQXDbCustomAccess& table, const AnsiString& tableName,
                           const AnsiString& select,
                           const std::function<void(const TQXDbQuery&)>& take) {
    return Refresh(table, tableName, [&] {
        TQXDbQuery query;
        query.SetDb(table.GetDb());
        query.Execute(select);
        take(query);
    });
}

bool TQXDbMemorySync::IsCurrent(const TQXDbCustomAccess& table, const AnsiString& tableName) const {
    if (!IsLoaded() || diverged_)
        return false;
    try {
        return table.GetUpdateValue(tableName) == lastUpdateValue_;
    } catch (const TQXDbException&) {
        return false;
    }
}

// Memory took part of the composite exactly when a write was noted during
// it: a composite refused before any write leaves memory as it was.
void TQXDbMemorySync::RunComposite(TQXDbCustomAccess& table, const std::function<void()>& writes) {
    const int before = lastUpdateValue_;
    try {
        table.RunWrite(writes);
    } catch (...) {
        if (lastUpdateValue_ != before)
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
