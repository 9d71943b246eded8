// The per-heat tables of the open event (start lists, time infos, judges'
// score records) and its timing settings. The tables belong to the timing
// program: the display opens them by the names the timing program gives
// them, character for character, and makes a missing one empty.
//
// Opening a table waits out a file that the timing program holds busy, as
// the database layer does (the writers' bounds); a file that refuses to make
// or read the table for any other reason, or stays busy past the bounds,
// gives the caller an empty table instead of holding the display up.

#include "event/parameters.h"

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibdbscorerecords.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "event/dbcompetitors.h"
#include "event/dbtimeinfos.h"
#include "event/modeparallel.h"
#include "platform/core/clock.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The characters a table name keeps, as the timing program filters them:
// its lower-case run lacks "g" and "q" and holds "j" and "k" twice, so those
// two are written twice and "g" and "q" dropped. The names stored in the
// timing program's files depend on it.
constexpr const char* kTableNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefjhijklmnopkrstuvwxyz0123456789_";

constexpr uint32_t kLoadPauseMs = 80;

AnsiString Decimal(int n) { return std::to_string(n); }

// Loads a table just made: repeated 80 ms apart while the file is busy or
// locked, within the writers' bounds. False when it gives up: the table is
// missing or the file answers with another error.
template <typename Table> bool LoadFreshTable(Table& table, const AnsiString& name) {
    for (int attempt = 1;; ++attempt) {
        if (table.Load())
            return true;
        if (attempt >= DbWriteAttempts)
            return false;
        try {
            if (!table.GetDb() || !table.GetDb()->HasTable(name))
                return false;
        } catch (const TQXDbException& e) {
            if (!e.IsBusyOrLocked())
                return false;
        }
        platform::Pause(kLoadPauseMs);
    }
}

// Binds a per-heat table to its file, makes it when missing and loads it;
// a table the file refuses stays empty.
template <typename Table> void PrepareHeatTable(Table& table, TQXDb* db, const AnsiString& name) {
    table.SetDb(db);
    try {
        table.CreateTable();
    } catch (const TQXDbException&) {
        return;
    }
    LoadFreshTable(table, name);
}

// One zone (grid column) of the display's default layout.
struct TZone {
    int content;
    int width;
    int align;
};

} // namespace

AnsiString TParameters::CodexSuffix() {
    AnsiString category = modeParallel_->GetCategory();
    if (category == "*")
        category.clear();
    return "_" + category + "_" + Decimal(modeParallel_->GetSex());
}

bool TParameters::HeatTableName(THeatTable table, int heat, int run, AnsiString& name) {
    if (heat < 1)
        return false;
    const int discipline = GetDiscipline();
    const bool parallel = IsParallelDiscipline(discipline);
    const bool cross = IsCrossDiscipline(discipline);
    const AnsiString prefix = table == THeatTable::StartList ? "TSTARTLIST" : "TTIMEINFOS";
    AnsiString raw;
    if (parallel || cross) {
        // A knock-out round is named by its level, counted from the final.
        const int level = modeParallel_->GetFinalCount() - heat + 1;
        if (level < 1)
            return false;
        raw = prefix + (parallel ? "_PARF_HEAT" : "_SC_HEAT") + Decimal(level);
        if (parallel && table == THeatTable::TimeInfos && run != 0) {
            // "_RUN-1" would lose its sign to the filter and name run 1.
            if (run < 0)
                return false;
            raw += "_RUN" + Decimal(run);
        }
        raw += CodexSuffix();
    } else if (IsParallelQualifDiscipline(discipline) && table == THeatTable::StartList) {
        raw = prefix + "_PARQ_HEAT" + Decimal(heat);
    } else {
        raw = prefix + "_HEAT" + Decimal(heat);
    }
    name = KeepCharsAnsi(raw, kTableNameCharacters);
    return true;
}

TQXDbStartList* TParameters::OpenStartList(int heat) {
    AnsiString name;
    const bool named = IsEventOpen() && HeatTableName(THeatTable::StartList, heat, 0, name);
    auto table = std::make_unique<TQXDbStartList>(false, name);
    if (named)
        PrepareHeatTable(*table, HeatDb(), name);
    return table.release();
}

TDbTimeInfos* TParameters::OpenTimeInfos(int heat, int run) {
    AnsiString name;
    const bool named = IsEventOpen() && HeatTableName(THeatTable::TimeInfos, heat, run, name);
    auto table = std::make_unique<TDbTimeInfos>(this, false, name, heat, GetDiscipline());
    table->SetTimePrecision(GetTimeAccuracy());
    table->SetSpeedPrecision(GetSpeedAccuracy());
    table->SetPenaltyIsTime();
    if (named)
        PrepareHeatTable(*table, HeatDb(), name);
    return table.release();
}

TQXDbScoreRecords* TParameters::OpenScoreRecords(int heat) {
    const bool named = IsEventOpen() && heat >= 1;
    const AnsiString name = named ? "TSCORERECORDS_HEAT" + Decimal(heat) : AnsiString();
    auto table = std::make_unique<TQXDbScoreRecords>(false, name);
    if (named)
        PrepareHeatTable(*table, HeatDb(), name);
    return table.release();
}

// The heat plays no part: one table per event, in the main file.
TQXDbParameters* TParameters::OpenTimingParameters(int /*heat*/) {
    const int discipline = GetDiscipline();
    const bool parallel = IsParallelDiscipline(discipline);
    const bool cross = IsCrossDiscipline(discipline);
    const AnsiString name = parallel ? "TTIMEPARAMETERS_PAR"
                            : cross  ? "TTIMEPARAMETERS_SC"
                                     : "TTIMEPARAMETERS";
    auto table = std::make_unique<TQXDbParameters>(false, name, "");
    table->SetDb(&mainDb_);
    try {
        // Existing settings are never overwritten.
        if (!IsEventOpen() || !table->CreateTable())
            return table.release();
    } catch (const TQXDbException&) {
        return table.release();
    }

    // The display's default zones: a knock-out event shows its rounds'
    // competitors and rank; any other event its ranking with the times.
    const TQXDbCompetitors& competitors = *competitors_;
    const int number = competitors.NumberField();
    const int joinedName = competitors.FieldCount() + 1;
    const int category = competitors.CategoryField();
    const int level = GetLevel();
    std::vector<TZone> zones;
    if (parallel || cross) {
        zones = {{number, competitors.DisplayWidth(number), 1},
                 {joinedName, competitors.DisplayWidth(joinedName), 0},
                 {category, competitors.DisplayWidth(category), 1},
                 {101, 10, 1}};
    } else {
        zones = {{101, 5, 1},
                 {number, competitors.DisplayWidth(number), 1},
                 {joinedName, competitors.DisplayWidth(joinedName), 0}};
        if (level != 2 && competitors.IsFieldActive(category)) {
            zones.push_back({category, competitors.DisplayWidth(category), 2});
            zones.push_back({161, 5, 0});
        }
        for (int inter = 1; inter <= GetInterNumber(); ++inter)
            zones.push_back({200 + inter, 10, 2});
        zones.push_back({102, 10, 2});
        zones.push_back({103, 10, 2});
        if (level == 2)
            zones.push_back({131, 10, 2});
    }

    // A table that keeps refusing the defaults stays as made: the readers of
    // its keys have defaults of their own.
    RetryWhileBusy(
        [&] {
            TQXDbTransactionGuard guard;
            guard.Begin(table.get());
            TQXDbParameters& timing = *table;
            for (const char* key : {"TIMING_DISPLAY_SQUARE_NEXT_TIME", "TIMING_INVERT_GRID",
                                    "TIMING_DISPLAY_READY_GRIDS", "TIMING_DISPLAY_NET_TIME",
                                    "TIMING_ASK_NUM", "TIMING_MESSAGE_INSERT_START_LIST"})
                timing.WriteBool(key, true);
            timing.WriteInteger("TIMING_FORERUNNERS_FIRST_BIB", 901);
            timing.WriteInteger("TIMING_FORERUNNERS_LAST_BIB", 909);
            timing.WriteBool("TIMING_FORERUNNERS_SHOW", false);
            timing.WriteInteger("TIMING_CURRENT_CLASSIFICATION", level == 2 ? 1 : 2);
            timing.WriteInteger("TIMING_NET_TIME_FROM", 1);
            int n = 0;
            for (const TZone& zone : zones) {
                ++n;
                timing.WriteInteger("PANOVIS_ZONE" + Decimal(n), zone.content);
                timing.WriteInteger("PANOVIS_ZONE_WIDTH" + Decimal(n), zone.width);
                timing.WriteInteger("PANOVIS_ZONE_ALIGN" + Decimal(n), zone.align);
            }
            timing.WriteInteger("PANOVIS_ZONE_COUNT", n);
            guard.Commit();
        },
        DbWriteAttempts, DbWritePauseMs);
    return table.release();
}
