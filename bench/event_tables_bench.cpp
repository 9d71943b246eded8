// bench-deps: qx_event
// The event's tables at the sizes of a large event: adding competitors (each
// takes its category), the points of every competitor (what a ranking by
// points asks per recompute), a team selection by a competitor filter, and
// the format upgrade of an old competitor table when the event opens.

#include "bench/event_bench_event.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "event/dbteams.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Decimal text of an int, for field values and category names; Dec(42) gives u"42".
WideString Dec(int value) { return platform::AsciiToWide(std::to_string(value)); }

// A FIS alpine event (points in field 21) whose category grid has 46 rows,
// the last the only one for old competitors.
struct LargeEvent : BenchEvent {
    LargeEvent() {
        Open();
        TQXDbParameters& event = *context->GetDbParameters();
        TQXDbTransactionGuard guard;
        guard.Begin(&event);
        // Row r gets sex 1 + r % 2 (row 1 gives 2, row 2 gives 1) and a one-year span of 2000 + r
        // for both its minimum and its maximum.
        for (int row = 1; row <= TQXCategory::RowCount; ++row) {
            event.WriteInteger(CategoryKey("COMPETITORS", row, "_SEX"), 1 + row % 2);
            event.WriteInteger(CategoryKey("COMPETITORS", row, "_YEAR_MIN"), 2000 + row);
            event.WriteInteger(CategoryKey("COMPETITORS", row, "_YEAR_MAX"), 2000 + row);
            event.WriteWideString(CategoryKey("COMPETITORS", row, "_NAME"), u"C" + Dec(row));
        }
        event.WriteInteger(CategoryUpdateKey("COMPETITORS"), 1);
        event.WriteInteger("COMPETITORS_INFO_ACTIVE21", 1);
        guard.Commit();
        // Called after the commit, so the context does not answer from values it may have cached
        // before these writes.
        context->ClearCache();
    }

    void AddCompetitors(int count) {
        TQXDbCompetitors& competitors = *context->GetDbCompetitors();
        TQXDbTransactionGuard guard;
        guard.Begin(&competitors);
        // Every record goes through one transaction. Field 8 alternates 1 and 2, field 9 runs from
        // 1950 to 2049, every tenth record is in CLUB X, and field 21 is n * 7 % 99999; n = 2000
        // gives 14000.
        for (int n = 1; n <= count; ++n)
            competitors.AddRecord({{1, Dec(n)},
                                   {4, u"NAME" + Dec(n)},
                                   {5, u"First"},
                                   {8, Dec(1 + n % 2)},
                                   {9, Dec(1950 + n % 100)},
                                   {14, n % 10 == 0 ? u"CLUB X" : u"CLUB Y"},
                                   {21, Dec(n * 7 % 99999)}},
                                  0);
        guard.Commit();
    }
};

void BM_AddCompetitorsWithCategories(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Building and destroying the event are paused out of the timing, so only the adds are
        // measured, each time into an empty table of a new event.
        state.PauseTiming();
        auto event = std::make_unique<LargeEvent>();
        state.ResumeTiming();
        event->AddCompetitors(count);
        state.PauseTiming();
        event.reset();
        state.ResumeTiming();
    }
    // A rate: the added records of all iterations divided by the timed seconds.
    state.counters["competitors/s"] =
        benchmark::Counter(double(count) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AddCompetitorsWithCategories)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_PointsOfEveryCompetitor(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    LargeEvent event;
    event.AddCompetitors(count);
    TParameters& context = *event.context;
    // Each iteration asks the points of every bib from 1 to count.
    for (auto _ : state)
        for (int bib = 1; bib <= count; ++bib)
            benchmark::DoNotOptimize(context.GetCompetitorPoints(bib));
}
BENCHMARK(BM_PointsOfEveryCompetitor)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_TeamsOfAClub(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    LargeEvent event;
    event.AddCompetitors(count);
    TDbTeams& teams = *event.context->GetDbTeams();
    {
        TQXDbTransactionGuard guard;
        guard.Begin(&teams);
        // count / 4 teams are added, and team t refers to competitors 4t and 4t - 1; team 500
        // refers to 2000 and 1999.
        for (int t = 1; t <= count / 4; ++t)
            teams.AddRecord(
                {{1, Dec(t)}, {2, u"T" + Dec(t)}, {11, Dec(4 * t)}, {12, Dec(4 * t - 1)}}, 0);
        guard.Commit();
    }
    TQXCompetitorsFilter club;
    // A condition on the competitors' field 14 applied to the teams table; with every tenth bib in
    // CLUB X, only some teams have a member there.
    club.AddCondition(14, cfoEqual, u"CLUB X");
    TQXList2<int> sort;
    sort.Add(1);
    for (auto _ : state) {
        TQXList2<int> keys;
        teams.QuerySelect(keys, sort, &club);
        benchmark::DoNotOptimize(keys.Count());
    }
}
BENCHMARK(BM_TeamsOfAClub)->Arg(2000)->Unit(benchmark::kMillisecond);

// A table below format 2.00 (no version text), rebuilt at the opening.
void BM_UpgradeOfAnOldTable(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The old table is built with timing paused, so only the Open below is measured.
        state.PauseTiming();
        auto event = std::make_unique<BenchEvent>();
        {
            // The scope closes this connection before the event opens the same file.
            TQXDb old(TQXDb::KindSqlite);
            old.Open(event->folder / u"Event001.qxdb", u"", u"", true);
            // The table has C_IDX and 37 VARCHAR fields, with no version text.
            AnsiString create = "CREATE TABLE TCOMPETITORS (C_IDX INTEGER NOT NULL";
            for (int f = 1; f <= 37; ++f)
                create += ", C_F" + std::to_string(f) + " VARCHAR(60)";
            old.Exec(create + ", PRIMARY KEY(C_IDX))");
            // All inserts go in one transaction.
            old.BeginTransaction();
            for (int n = 1; n <= count; ++n)
                old.Exec("INSERT INTO TCOMPETITORS (C_IDX, C_F1, C_F2, C_F3, C_F4) VALUES (" +
                         std::to_string(n) + ", '" + std::to_string(n) + "', 'NAME', 'First', '" +
                         std::to_string(100000 + n) + "')");
            old.Commit();
        }
        state.ResumeTiming();
        // The rebuild of the old table happens inside this call, so its result is kept from being
        // optimized away.
        benchmark::DoNotOptimize(event->Open());
        state.PauseTiming();
        event.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UpgradeOfAnOldTable)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
