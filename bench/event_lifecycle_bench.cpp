// bench-deps: qx_event qx_sample_event
// What the mediator's loading of an event costs: opening an existing event
// (the stores and tables rebound, the format checks), opening a heat's start
// list and time infos at the size of a large event, and a judge's score of a
// judged heat read from the score records kept by the time-info table, beside
// the opening of those records that each score used to cost. Also the
// writing of the sample race.

#include "bench/event_bench_event.h"
#include "Common/Qxlib/db/qxlibdbscorerecords.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "event/dbtimeinfos.h"
#include "tests/support/sample/sample_event.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A sample race of `competitors` in the bench folder's events folder, opened
// by the bench's context; heat 1 written whole.
struct SampleRace : BenchEvent {
    explicit SampleRace(int competitors, int discipline = 2) {
        TSampleEventOptions options;
        options.competitors = competitors;
        options.discipline = discipline;
        options.heats = 1;
        options.writtenInCurrentHeat = competitors;
        built = BuildSampleEvent(folder / u"Events", options);
        context->GetSettings()->WriteWideString("EVENT_DIRECTORY", folder / u"Events/");
        opened = built && context->OpenEvent(false, 1, true);
    }

    // False, with the reason on the benchmark, when the race is not there.
    bool Ready(benchmark::State& state) const {
        if (!opened)
            state.SkipWithError("no sample race");
        return opened;
    }

    bool built = false;
    bool opened = false;
};

void BM_OpenExistingEvent(benchmark::State& state) {
    SampleRace race(static_cast<int>(state.range(0)));
    if (!race.Ready(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(race.context->OpenEvent(false, 1, true));
}
BENCHMARK(BM_OpenExistingEvent)->Arg(60)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_OpenHeatTimeInfos(benchmark::State& state) {
    SampleRace race(static_cast<int>(state.range(0)));
    if (!race.Ready(state))
        return;
    for (auto _ : state) {
        std::unique_ptr<TDbTimeInfos> times(race.context->OpenTimeInfos(1, 0));
        benchmark::DoNotOptimize(times->StatusOf(1));
    }
}
BENCHMARK(BM_OpenHeatTimeInfos)->Arg(60)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_OpenHeatStartList(benchmark::State& state) {
    SampleRace race(static_cast<int>(state.range(0)));
    if (!race.Ready(state))
        return;
    for (auto _ : state) {
        std::unique_ptr<TQXDbStartList> list(race.context->OpenStartList(1));
        benchmark::DoNotOptimize(list->Count());
    }
}
BENCHMARK(BM_OpenHeatStartList)->Arg(60)->Arg(2000)->Unit(benchmark::kMillisecond);

// A halfpipe (judged): the scores a grid cell asks, one by one.
void BM_JudgeScoreOfAKeptTable(benchmark::State& state) {
    SampleRace race(60, 84);
    if (!race.Ready(state))
        return;
    std::unique_ptr<TDbTimeInfos> times(race.context->OpenTimeInfos(1, 0));
    int bib = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(times->JudgeScoreOf(1 + bib++ % 60, 1, 1));
}
BENCHMARK(BM_JudgeScoreOfAKeptTable)->Unit(benchmark::kMicrosecond);

void BM_JudgeScoreOpeningTheRecords(benchmark::State& state) {
    SampleRace race(60, 84);
    if (!race.Ready(state))
        return;
    int bib = 0;
    for (auto _ : state) {
        std::unique_ptr<TQXDbScoreRecords> scores(race.context->OpenScoreRecords(1));
        benchmark::DoNotOptimize(scores->ScoreOf(1 + bib++ % 60, 1, 1));
    }
}
BENCHMARK(BM_JudgeScoreOpeningTheRecords)->Unit(benchmark::kMicrosecond);

void BM_BuildSampleEvent(benchmark::State& state) {
    BenchEvent bench;
    TSampleEventOptions options;
    options.competitors = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildSampleEvent(bench.folder / u"Events", options));
}
BENCHMARK(BM_BuildSampleEvent)->Arg(60)->Unit(benchmark::kMillisecond);

} // namespace
