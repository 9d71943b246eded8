// bench-deps: qx_rules qx_sample_event
// The knock-out final ranking of a parallel and a cross event whose sixteen
// qualified competitors ran their rounds, beside the qualification that
// ranks all the others: its refresh, which the display runs on every tick
// and which sorts by the literal neighbour-exchange pass over the standings
// read at load, and its load (round managers, qualifying event, standings),
// which the display runs when the event's settings change.

#include "bench/event_bench_event.h"
#include "event/parameters.h"
#include "rules/eventparallelclassification.h"
#include "tests/support/sample/sample_event.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <utility>

namespace {

// A knock-out event 1 of `competitors` with its qualification, event 2, in
// the bench folder's events folder.
struct KnockOutRace : BenchEvent {
    KnockOutRace(int competitors, int discipline) {
        TSampleEventOptions options;
        options.competitors = competitors;
        options.discipline = discipline;
        options.qualifyingEvent = 2;
        built = BuildSampleEvent(folder / u"Events", options);
    }
    // Opens the race in the singleton context, which the rankings'
    // factories use.
    bool Show() {
        TParameters& displayed = *GetParameters();
        displayed.GetSettings()->WriteWideString("EVENT_DIRECTORY", folder / u"Events/");
        return built && displayed.OpenEvent(false, 1, true);
    }

    bool built = false;
};

KnockOutRace& Race(int competitors, int discipline) {
    static std::map<std::pair<int, int>, std::unique_ptr<KnockOutRace>> races;
    auto& race = races[{competitors, discipline}];
    if (!race)
        race = std::make_unique<KnockOutRace>(competitors, discipline);
    return *race;
}

std::unique_ptr<TEventParallelClassification> MakeRanking() {
    std::unique_ptr<TEventClassification> made(GetParameters()->CreateEventClassification(0));
    return std::unique_ptr<TEventParallelClassification>(
        dynamic_cast<TEventParallelClassification*>(made.release()));
}

void RunRefresh(benchmark::State& state, int discipline) {
    KnockOutRace& race = Race(static_cast<int>(state.range(0)), discipline);
    std::unique_ptr<TEventParallelClassification> ranking = race.Show() ? MakeRanking() : nullptr;
    if (!ranking) {
        state.SkipWithError("no knock-out race");
        return;
    }
    for (auto _ : state) {
        ranking->Refresh();
        benchmark::DoNotOptimize(ranking->Count());
    }
    state.counters["ranked"] = ranking->Count();
}

void BM_KnockOutRankingRefreshParallel(benchmark::State& state) { RunRefresh(state, 15); }
BENCHMARK(BM_KnockOutRankingRefreshParallel)
    ->Arg(64)
    ->Arg(300)
    ->Arg(600)
    ->Unit(benchmark::kMillisecond);

void BM_KnockOutRankingRefreshCross(benchmark::State& state) { RunRefresh(state, 142); }
BENCHMARK(BM_KnockOutRankingRefreshCross)->Arg(64)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_KnockOutRankingLoad(benchmark::State& state) {
    KnockOutRace& race = Race(static_cast<int>(state.range(0)), 142);
    if (!race.Show()) {
        state.SkipWithError("no knock-out race");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<TEventParallelClassification> ranking = MakeRanking();
        benchmark::DoNotOptimize(ranking.get());
    }
}
BENCHMARK(BM_KnockOutRankingLoad)->Arg(64)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace
