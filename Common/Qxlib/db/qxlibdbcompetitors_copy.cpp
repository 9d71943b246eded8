// Copying a whole record table and rebuilding it in a new field layout.

#include "Common/Qxlib/db/qxlibdbcompetitors.h"

#include "Common/Qxlib/utils/qxlibutils.h"

#include <string>
#include <vector>

// Scrambled fields are read in their stored form and handed to AddRecord,
// which scrambles again: they go over as plain text.
void TQXDbCompetitors::CopyFrom(TQXDbCompetitors& source) {
    TQXList2<int> keys;
    source.QuerySelect(keys, TQXList2<int>(), nullptr);
    for (int i = 1; i <= keys.Count(); ++i) {
        const int key = keys.Get(i);
        TQXFieldTextMap values;
        for (int f = 1; f <= fieldCount_; ++f) {
            const WideString stored = source.QueryFieldText(key, f);
            values[f] =
                source.FieldType(f) == qftScrambledText ? UnscrambleFieldText(stored) : stored;
        }
        AddRecord(values, key);
    }
}

// Each saved cell goes to the field that newFieldOf gives for its old field.
// A field keeps its type across a rebuild, so a cell bound for a scrambled
// field was stored scrambled and goes over as plain text. The records go back
// as they were stored, without the hooks and checks of a new record: a hook
// would change them (a category derived again), and a check would refuse
// a value the table already held (two records sharing a transponder),
// rolling back the whole rebuild at every attempt.
void TQXDbCompetitors::RestoreRows(TQXDbQuery& saved, const std::map<int, int>& newFieldOf) {
    for (int r = 1; r <= saved.RowCount(); ++r) {
        TQXFieldTextMap values;
        for (int old = 1; old < saved.ColumnCount(); ++old) {
            auto it = newFieldOf.find(old);
            if (it == newFieldOf.end())
                continue;
            const WideString cell = saved.CellWide(r, old + 1);
            values[it->second] =
                FieldType(it->second) == qftScrambledText ? UnscrambleFieldText(cell) : cell;
        }
        InsertRecord(values, StrToIntDef(saved.Cell(r, 1), 0));
    }
}

void TQXDbCompetitors::RestoreFieldSettings(int savedColumns, const std::map<int, int>& newFieldOf,
                                            const std::map<int, WideString>& captionOf,
                                            const std::map<int, bool>& activeOf,
                                            const std::map<int, bool>& optionOf) {
    for (int f = 1; f <= fieldCount_; ++f)
        SetCaption(f, DefaultCaption(f));
    // Old fields in ascending order, so that of two old fields mapped to one
    // new field the later one wins.
    auto forEachMapped = [&](const auto& of, auto apply) {
        for (int old = 1; old <= savedColumns; ++old) {
            auto target = newFieldOf.find(old);
            auto value = of.find(old);
            if (target != newFieldOf.end() && value != of.end())
                apply(target->second, value->second);
        }
    };
    forEachMapped(captionOf, [&](int f, const WideString& caption) { SetCaption(f, caption); });
    for (int f = 1; f <= fieldCount_; ++f) {
        SetFieldActive(f, false);
        SetFieldOption(f, false);
    }
    forEachMapped(activeOf, [&](int f, bool active) { SetFieldActive(f, active); });
    forEachMapped(optionOf, [&](int f, bool option) { SetFieldOption(f, option); });
}

// The old table is renamed, not dropped: it is the only copy of the records
// until the new one is filled. Renaming, creating, filling and dropping the
// old table form one transaction, so a failure at any point (a refused
// record, a full disk, the program stopped) leaves the table as it was.
void TQXDbCompetitors::RebuildTable(const std::map<int, int>& newFieldOf,
                                    const std::map<int, WideString>& captionOf,
                                    const std::map<int, bool>& activeOf,
                                    const std::map<int, bool>& optionOf) {
    TQXDb* db = GetDb();
    if (InTransaction() || !db || !db->IsOpen() || IsReadOnly())
        return;
    const bool cacheOn = cacheOn_;
    const bool loadRows = loadRows_;
    const AnsiString backup = tableName_ + "_REBUILD";
    auto rebuild = [&] {
        TQXDbTransactionGuard guard;
        guard.BeginDb(db);
        Exec("ALTER TABLE " + tableName_ + " RENAME TO " + backup);
        // Its indexes keep their names, which the new table's index may need.
        TQXDbQuery indexes;
        indexes.SetDb(db);
        indexes.Execute("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='" +
                        QuoteSql(backup) + "' AND sql IS NOT NULL");
        for (int r = 1; r <= indexes.RowCount(); ++r)
            Exec("DROP INDEX " + QuoteSqlName(indexes.Cell(r, 1)));
        CreateSchema();
        AfterCreateTable();
        TQXDbQuery saved;
        saved.SetDb(db);
        saved.Execute("SELECT * FROM " + backup, true);
        RestoreRows(saved, newFieldOf);
        RestoreFieldSettings(saved.ColumnCount(), newFieldOf, captionOf, activeOf, optionOf);
        Exec("DROP TABLE " + backup);
        guard.Commit();
    };
    // The cache holds rows of the old layout; it starts afresh either way.
    SetCacheMode(false, false);
    try {
        WriteWhileBusy(rebuild);
    } catch (...) {
        SetCacheMode(cacheOn, loadRows);
        throw;
    }
    SetCacheMode(cacheOn, loadRows);
}
