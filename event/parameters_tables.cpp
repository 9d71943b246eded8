// The per-heat tables of the open event (start lists, time infos, judges'
// score records) and its timing settings. The tables belong to the timing
// program: the display opens them by the names the timing program gives
// them, character for character, and makes a missing one empty.
//
// Opening a table waits out a file that the timing program holds busy, as
// the database layer does (the writers' bounds). A table that gave up under
// the lock says so: it stays bound to its file and not loaded (IsLoaded is
// false), and the caller opens it again later. A table that the file
// refuses for any other reason (a damaged page, an I/O error, missing from
// an event the display may only read) is answered empty at once, and noted
// to be read again until it reads (NoteRefusedTable). One whose name could
// not be read is answered empty and bound to no file, as for a bad number.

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

// A table the file refused, read again later as it was opened: made when
// missing, then loaded. It counts as read only once a read of the file
// completed: the live lines may have written its memory meanwhile, which
// marks it loaded, while what the file holds has not come in.
template <typename Table>
void NoteRefused(Table& table, TQXDb& db, bool mayCreate, const WideString& why) {
    NoteRefusedTable(table, platform::AnsiToWide(table.TableName()) + u" of " + db.FileName(), why,
                     [&table, mayCreate] {
                         try {
                             if (mayCreate)
                                 table.CreateTable();
                         } catch (const TQXDbException& e) {
                             NoteDbGiveUp(e);
                             return false;
                         }
                         const TQXDbGiveUpWatch watch;
                         if (table.Load())
                             return true;
                         // Nothing to read: memory holds the file's table,
                         // read since by another of its readers.
                         return !watch.GaveUp() && table.LoadRefusal().empty() && table.IsLoaded();
                     });
}

// Loads a table just made: repeated 80 ms apart while the file is busy or
// locked, within the writers' bounds; a give-up leaves it bound and
// unloaded, for its caller to open again. A load the file refused for
// another reason (a damaged page, an I/O error, a column it lacks) is not
// repeated in the caller's pass: the table answers empty and is read again
// at the display's database polls until it reads.
template <typename Table> void LoadFreshTable(Table& table, TQXDb& db, bool mayCreate) {
    for (int attempt = 1;; ++attempt) {
        const TQXDbGiveUpWatch watch;
        if (table.Load())
            return;
        if (!watch.GaveUp()) {
            NoteRefused(table, db, mayCreate, table.LoadRefusal());
            return;
        }
        const int64_t left = DbWaitLeftMs();
        if (attempt >= DbWriteAttempts || (left >= 0 && left < kLoadPauseMs))
            return;
        platform::Pause(kLoadPauseMs);
    }
}

// Binds a per-heat table to its file, makes it when missing (unless the
// display may only read the event) and loads it.
template <typename Table> void PrepareHeatTable(Table& table, TQXDb* db, bool mayCreate) {
    table.SetDb(db);
    try {
        if (mayCreate)
            table.CreateTable();
    } catch (const TQXDbException& e) {
        NoteDbGiveUp(e);
        if (!e.IsBusyOrLocked())
            NoteRefused(table, *db, mayCreate, e.Reason());
        return;
    }
    LoadFreshTable(table, *db, mayCreate);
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
    return "_" + category + "_" + std::to_string(modeParallel_->GetSex());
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
        raw = prefix + (parallel ? "_PARF_HEAT" : "_SC_HEAT") + std::to_string(level);
        if (parallel && table == THeatTable::TimeInfos && run != 0) {
            // "_RUN-1" would lose its sign to the filter and name run 1.
            if (run < 0)
                return false;
            raw += "_RUN" + std::to_string(run);
        }
        raw += CodexSuffix();
    } else if (IsParallelQualifDiscipline(discipline) && table == THeatTable::StartList) {
        raw = prefix + "_PARQ_HEAT" + std::to_string(heat);
    } else {
        raw = prefix + "_HEAT" + std::to_string(heat);
    }
    name = KeepCharsAnsi(raw, kTableNameCharacters);
    return true;
}

// A name built from a setting that gave up (the discipline, the codex) might
// name another table: nothing is made or read under it.
TQXDbStartList* TParameters::OpenStartList(int heat) {
    const TQXDbGiveUpWatch watch;
    AnsiString name;
    const bool named = IsEventOpen() && HeatTableName(THeatTable::StartList, heat, 0, name);
    auto table = std::make_unique<TQXDbStartList>(false, name);
    if (named && !watch.GaveUp())
        PrepareHeatTable(*table, HeatDb(), !readOnlyEvent_);
    return table.release();
}

TDbTimeInfos* TParameters::OpenTimeInfos(int heat, int run) {
    const TQXDbGiveUpWatch watch;
    AnsiString name;
    const bool named = IsEventOpen() && HeatTableName(THeatTable::TimeInfos, heat, run, name);
    auto table = std::make_unique<TDbTimeInfos>(this, false, name, heat, GetDiscipline());
    table->SetTimePrecision(GetTimeAccuracy());
    table->SetSpeedPrecision(GetSpeedAccuracy());
    table->SetPenaltyIsTime();
    if (named && !watch.GaveUp())
        PrepareHeatTable(*table, HeatDb(), !readOnlyEvent_);
    return table.release();
}

TQXDbScoreRecords* TParameters::OpenScoreRecords(int heat) {
    const bool named = IsEventOpen() && heat >= 1;
    const AnsiString name = named ? "TSCORERECORDS_HEAT" + std::to_string(heat) : AnsiString();
    auto table = std::make_unique<TQXDbScoreRecords>(false, name);
    if (named)
        PrepareHeatTable(*table, HeatDb(), !readOnlyEvent_);
    return table.release();
}

// The heat plays no part: one table per event, in the main file. The table
// and its defaults are made in one transaction, and only from settings that
// were read: a discipline, level or field flag that gave up leaves the table
// unmade (and unbound when its name is in doubt), for a later opening.
TQXDbParameters* TParameters::OpenTimingParameters(int /*heat*/) {
    const TQXDbGiveUpWatch watch;
    const int discipline = GetDiscipline();
    const bool parallel = IsParallelDiscipline(discipline);
    const bool cross = IsCrossDiscipline(discipline);
    const AnsiString name = parallel ? "TTIMEPARAMETERS_PAR"
                            : cross  ? "TTIMEPARAMETERS_SC"
                                     : "TTIMEPARAMETERS";
    auto table = std::make_unique<TQXDbParameters>(false, name, "");
    table->SetDb(&mainDb_);
    if (watch.GaveUp()) {
        table->SetDb(nullptr);
        return table.release();
    }
    try {
        // Existing settings are never overwritten.
        if (!IsEventOpen() || readOnlyEvent_ || mainDb_.HasTable(name))
            return table.release();
    } catch (const TQXDbException& e) {
        // A look that met the lock is a read that gave up: the caller opens
        // the settings again rather than show a layout of no zones.
        NoteDbGiveUp(e);
        return table.release();
    }

    // The display's default zones: a knock-out event shows its rounds'
    // competitors and rank; any other event its ranking with the times.
    const TQXDbCompetitors& competitors = *competitors_;
    const int number = competitors.NumberField();
    const int joinedName = competitors.FieldCount() + 1;
    const int category = competitors.CategoryField();
    int level = 0;
    std::vector<TZone> zones;
    try {
        level = GetLevel();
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
    } catch (const TQXDbException& e) {
        // A field flag read without retries met the lock.
        NoteDbGiveUp(e);
        return table.release();
    }
    if (watch.GaveUp())
        return table.release();

    try {
        table->CreateTable([&] {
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
                timing.WriteInteger("PANOVIS_ZONE" + std::to_string(n), zone.content);
                timing.WriteInteger("PANOVIS_ZONE_WIDTH" + std::to_string(n), zone.width);
                timing.WriteInteger("PANOVIS_ZONE_ALIGN" + std::to_string(n), zone.align);
            }
            timing.WriteInteger("PANOVIS_ZONE_COUNT", n);
        });
    } catch (const TQXDbException& e) {
        // A file that keeps refusing leaves the table unmade: the next
        // opening makes it, and a lock counts as a give-up so that there is
        // a next opening.
        NoteDbGiveUp(e);
    }
    return table.release();
}
