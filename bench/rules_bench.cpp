// bench-deps: qx_rules qx_sample_event
// The rankings of the race rules at the sizes of large events, as the
// display asks for them every 100 ms: the refresh of a heat ranking (a heat
// run whole, and a heat on course ranked by intermediates too), the same in a
// cross qualification where equal times go by points, and the final ranking
// of two heats (the first stored, the second live in memory). The keyed sort
// beside the literal one. Also the first ranking of a freshly opened event
// whose tie-break reads the competitors' points.

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibdbtimeinfos.h"
#include "bench/event_bench_event.h"
#include "event/dbtimeinfos.h"
#include "rules/eventtimeclassification.h"
#include "rules/heatclassification.h"
#include "tests/support/sample/sample_event.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

// One heat of n competitors: 5% DNS, 3% DNF, 1% DSQ; times at hundredths
// within two minutes (some tie), a penalty for one in ten. On course, a
// third has no finish time yet, of whom most passed one or two
// intermediates.
void FillHeat(TQXDbTimeInfos& infos, int n, uint32_t seed, bool onCourse) {
    std::mt19937 random(seed);
    for (int bib = 1; bib <= n; ++bib) {
        const int draw = static_cast<int>(random() % 100);
        const int status = draw < 5 ? 1 : draw < 8 ? 2 : draw < 9 ? 3 : 0;
        const bool running = onCourse && random() % 3 == 0;
        const int time =
            status == 1 || running ? 0 : 90000 + 10 * static_cast<int>(random() % 12000);
        const int penalty = random() % 10 == 0 ? 1000 * static_cast<int>(1 + random() % 5) : 0;
        const int passed = running ? static_cast<int>(random() % 3) : onCourse ? 2 : 0;
        TQXDbCustomTimeInfos::TQXFieldValues values{
            {TQXDbTimeInfos::FieldStatus, std::to_string(status)},
            {TQXDbTimeInfos::FieldTime, std::to_string(time)},
            {TQXDbTimeInfos::FieldPenalty, std::to_string(penalty)}};
        for (int inter = 1; inter <= passed; ++inter)
            values[TQXDbTimeInfos::FieldFirstInter + inter - 1] =
                std::to_string(30000 * inter + 10 * static_cast<int>(random() % 3000));
        infos.AddRow(bib);
        infos.SetValues(bib, values);
    }
}

TQXDbTimeInfos& MemoryHeat(int n, bool onCourse) {
    static std::map<std::pair<int, bool>, std::unique_ptr<TQXDbTimeInfos>> heats;
    auto& heat = heats[{n, onCourse}];
    if (!heat) {
        heat = std::make_unique<TQXDbTimeInfos>(false, "TTIMEINFOS_HEAT1");
        heat->SetStorageMode(TQXDbCustomTimeInfos::ModeCacheOnly);
        FillHeat(*heat, n, static_cast<uint32_t>(n), onCourse);
    }
    return *heat;
}

void RunHeatRefresh(benchmark::State& state, bool onCourse, bool literal) {
    const int n = static_cast<int>(state.range(0));
    THeatTimeClassification ranking;
    ranking.SetInterCount(onCourse ? 2 : 0);
    ranking.SetTimeInfos(&MemoryHeat(n, onCourse));
    ranking.SetLiteralSort(literal);
    for (auto _ : state) {
        ranking.Refresh();
        benchmark::DoNotOptimize(ranking.Count());
    }
    state.counters["ranked"] = ranking.Count();
}

void BM_HeatRankingRefresh(benchmark::State& state) { RunHeatRefresh(state, false, false); }
BENCHMARK(BM_HeatRankingRefresh)->Arg(300)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_HeatRankingRefreshLiteral(benchmark::State& state) { RunHeatRefresh(state, false, true); }
BENCHMARK(BM_HeatRankingRefreshLiteral)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_HeatRankingOnCourseRefresh(benchmark::State& state) { RunHeatRefresh(state, true, false); }
BENCHMARK(BM_HeatRankingOnCourseRefresh)
    ->Arg(300)
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

void BM_HeatRankingOnCourseRefreshLiteral(benchmark::State& state) {
    RunHeatRefresh(state, true, true);
}
BENCHMARK(BM_HeatRankingOnCourseRefreshLiteral)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);

// An event of n competitors with points in the event's points field (many
// equal), heat 1 stored in the event's files.
struct RaceEvent : BenchEvent {
    RaceEvent(int n, const char* discipline, const char* disciplineType) {
        if (!Open())
            return;
        TQXDbParameters& event = *context->GetDbParameters();
        {
            TQXDbTransactionGuard guard;
            guard.Begin(&event);
            event.WriteWideString("DISCIPLINE", platform::AsciiToWide(discipline));
            event.WriteWideString("DISCIPLINE_TYPE", platform::AsciiToWide(disciplineType));
            event.WriteInteger("LEVEL", 0);
            event.WriteInteger("TIME_ACCURACY", 4);
            event.WriteInteger("FINAL_RANKING_TYPE", 0);
            event.WriteInteger("FINAL_RANKING_USE_HEAT1", 1);
            event.WriteInteger("FINAL_RANKING_USE_HEAT2", 1);
            guard.Commit();
        }
        context->ClearCache();
        TQXDbCompetitors& competitors = *context->GetDbCompetitors();
        const int pointsField = context->GetPointsFieldNumber();
        competitors.SetFieldActive(pointsField, true);
        {
            TQXDbTransactionGuard guard;
            guard.Begin(&competitors);
            for (int bib = 1; bib <= n; ++bib)
                competitors.AddRecord({{1, Dec(bib)},
                                       {4, u"NAME" + Dec(bib)},
                                       {pointsField, Dec(10 * (bib * 7 % 50))}},
                                      0);
            guard.Commit();
        }
        std::unique_ptr<TDbTimeInfos> stored(context->OpenTimeInfos(1, 0));
        {
            TQXDbTransactionGuard guard;
            guard.Begin(stored.get());
            FillHeat(*stored, n, 1, false);
            guard.Commit();
        }
        live.reset(context->OpenTimeInfos(2, 0));
        live->SetStorageMode(TQXDbCustomTimeInfos::ModeCacheOnly);
        FillHeat(*live, n, 2, true);
        ok = true;
    }
    ~RaceEvent() { live.reset(); }
    static WideString Dec(int value) { return platform::AsciiToWide(std::to_string(value)); }

    std::unique_ptr<TDbTimeInfos> live;
    bool ok = false;
};

RaceEvent& Event(int n, bool cross) {
    // The events put the working folder back when they go, at exit: the
    // folder's cache must be made before them so that it goes after them.
    static_cast<void>(CurrentDirectory());
    static std::map<std::pair<int, bool>, std::unique_ptr<RaceEvent>> events;
    auto& event = events[{n, cross}];
    if (!event)
        event = std::make_unique<RaceEvent>(n, cross ? "141" : "2", "41");
    return *event;
}

// The stored heat 1 ranked with equal times by points.
void RunPointsRefresh(benchmark::State& state, bool literal) {
    const int n = static_cast<int>(state.range(0));
    RaceEvent& event = Event(n, true);
    if (!event.ok) {
        state.SkipWithError("the event could not be made");
        return;
    }
    std::unique_ptr<TDbTimeInfos> heat(event.context->OpenTimeInfos(1, 0));
    std::unique_ptr<THeatClassification> ranking(event.context->CreateHeatClassification(1));
    ranking->SetTimeInfos(heat.get());
    ranking->SetLiteralSort(literal);
    for (auto _ : state) {
        ranking->Refresh();
        benchmark::DoNotOptimize(ranking->Count());
    }
    state.counters["ranked"] = ranking->Count();
}

void BM_HeatRankingPointsRefresh(benchmark::State& state) { RunPointsRefresh(state, false); }
BENCHMARK(BM_HeatRankingPointsRefresh)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_HeatRankingPointsRefreshLiteral(benchmark::State& state) { RunPointsRefresh(state, true); }
BENCHMARK(BM_HeatRankingPointsRefreshLiteral)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);

// The final ranking as the display holds it while heat 2 is on course:
// heat 1 loaded from the files, heat 2 added as the current heat.
void RunEventRefresh(benchmark::State& state, bool cross, bool literal) {
    const int n = static_cast<int>(state.range(0));
    RaceEvent& event = Event(n, cross);
    if (!event.ok) {
        state.SkipWithError("the event could not be made");
        return;
    }
    THeatTimeClassification current;
    current.SetParameters(event.context.get());
    current.SetTimeInfos(event.live.get());
    std::unique_ptr<TEventClassification> ranking(event.context->CreateEventClassification(1));
    ranking->AddCurrentHeat(&current);
    ranking->SetLiteralSort(literal);
    for (auto _ : state) {
        ranking->Refresh();
        benchmark::DoNotOptimize(ranking->Count());
    }
    state.counters["ranked"] = ranking->Count();
}

void BM_EventRankingRefresh(benchmark::State& state) { RunEventRefresh(state, false, false); }
BENCHMARK(BM_EventRankingRefresh)->Arg(300)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_EventRankingRefreshLiteral(benchmark::State& state) { RunEventRefresh(state, false, true); }
BENCHMARK(BM_EventRankingRefreshLiteral)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);

// Cross qualification: tie-break by the heat times, then points.
void BM_EventRankingCrossRefresh(benchmark::State& state) { RunEventRefresh(state, true, false); }
BENCHMARK(BM_EventRankingCrossRefresh)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_EventRankingCrossRefreshLiteral(benchmark::State& state) {
    RunEventRefresh(state, true, true);
}
BENCHMARK(BM_EventRankingCrossRefreshLiteral)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);

// A live line changes one bib of the current heat; the final ranking places
// that bib again.
void BM_EventRankingUpdate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    RaceEvent& event = Event(n, false);
    if (!event.ok) {
        state.SkipWithError("the event could not be made");
        return;
    }
    THeatTimeClassification current;
    current.SetTimeInfos(event.live.get());
    std::unique_ptr<TEventClassification> ranking(event.context->CreateEventClassification(1));
    ranking->AddCurrentHeat(&current);
    ranking->Refresh();
    std::mt19937 random(3);
    for (auto _ : state) {
        state.PauseTiming();
        const int bib = 1 + static_cast<int>(random() % static_cast<uint32_t>(n));
        event.live->SetValues(bib,
                              {{TQXDbTimeInfos::FieldStatus, "0"},
                               {TQXDbTimeInfos::FieldTime,
                                std::to_string(90000 + 10 * static_cast<int>(random() % 12000))}});
        state.ResumeTiming();
        ranking->Update(bib);
        benchmark::DoNotOptimize(ranking->RankOf(bib));
    }
}
BENCHMARK(BM_EventRankingUpdate)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A cross qualification of n (DISCIPLINE 141: equal times go by the
// competitors' points) run whole, in the bench folder's events folder.
struct PointsQualification : BenchEvent {
    explicit PointsQualification(int n) {
        TSampleEventOptions options;
        options.competitors = n;
        options.discipline = 141;
        options.heats = 1;
        options.writtenInCurrentHeat = n;
        options.onlineFile = false;
        built = BuildSampleEvent(folder / u"Events", options);
        context->GetSettings()->WriteWideString("EVENT_DIRECTORY", folder / u"Events/");
    }
    bool built = false;
};

PointsQualification& Qualification(int n) {
    static_cast<void>(CurrentDirectory());
    static std::map<int, std::unique_ptr<PointsQualification>> events;
    auto& event = events[n];
    if (!event)
        event = std::make_unique<PointsQualification>(n);
    return *event;
}

// The first ranking of a freshly opened event, as the display and a
// qualifying ranking meet it: nothing of the competitors read yet, the
// event's final ranking made and refreshed once; the key of every candidate
// holds its points. With `withOpening` the event's opening is timed too.
void RunFirstRanking(benchmark::State& state, bool withOpening) {
    PointsQualification& event = Qualification(static_cast<int>(state.range(0)));
    TParameters& context = *event.context;
    if (!event.built || !context.OpenEvent(false, 1, true)) {
        state.SkipWithError("the event could not be made");
        return;
    }
    for (auto _ : state) {
        if (!withOpening)
            state.PauseTiming();
        const bool opened = context.OpenEvent(false, 1, true);
        if (!withOpening)
            state.ResumeTiming();
        if (!opened) {
            state.SkipWithError("the event does not open");
            return;
        }
        std::unique_ptr<TEventClassification> ranking(
            context.CreateEventClassification(context.GetHeatNumber()));
        ranking->Refresh();
        benchmark::DoNotOptimize(ranking->Count());
        state.counters["ranked"] = ranking->Count();
    }
}

void BM_FirstRankingWithPoints(benchmark::State& state) { RunFirstRanking(state, false); }
BENCHMARK(BM_FirstRankingWithPoints)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_EventLoadToFirstRankingWithPoints(benchmark::State& state) { RunFirstRanking(state, true); }
BENCHMARK(BM_EventLoadToFirstRankingWithPoints)
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// The same event's opening alone.
void BM_OpenPointsQualification(benchmark::State& state) {
    PointsQualification& event = Qualification(static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (!event.built || !event.context->OpenEvent(false, 1, true)) {
            state.SkipWithError("the event could not be made");
            return;
        }
}
BENCHMARK(BM_OpenPointsQualification)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
