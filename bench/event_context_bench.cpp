// bench-deps: qx_event
// The event context as the display asks it while it draws every cell of every
// refresh: the cached settings of a cell, the heat name of a grid title (read
// from the event file on every call) and the field rules of a list's table.

#include "bench/event_bench_event.h"
#include "event/listfields.h"

#include <benchmark/benchmark.h>

namespace {

// The event with the settings that a cell and a grid title ask.
struct SettingsEvent : BenchEvent {
    SettingsEvent() {
        Open();
        TQXDbParameters* event = context->GetDbParameters();
        event->WriteInteger("TIME_ACCURACY", 4);
        event->WriteInteger("DISCIPLINE", 3);
        event->WriteInteger("HEAT_NUMBER", 2);
        event->WriteWideString("HEAT1_NAME", u"Manche 1");
    }
};

void BM_CachedSettingsOfACell(benchmark::State& state) {
    SettingsEvent event;
    TParameters& context = *event.context;
    for (auto _ : state) {
        benchmark::DoNotOptimize(context.GetTimeAccuracy());
        benchmark::DoNotOptimize(context.GetDiscipline());
        benchmark::DoNotOptimize(context.IsHandicapRace());
        benchmark::DoNotOptimize(context.GetLengthUnit());
    }
}
BENCHMARK(BM_CachedSettingsOfACell);

void BM_HeatNameWithCount(benchmark::State& state) {
    SettingsEvent event;
    for (auto _ : state)
        benchmark::DoNotOptimize(event.context->GetHeatName(1, true));
}
BENCHMARK(BM_HeatNameWithCount)->Unit(benchmark::kMicrosecond);

// Every field of every list number, as the lists' tables switch their fields.
void BM_FieldsOfEveryList(benchmark::State& state) {
    SettingsEvent event;
    for (auto _ : state)
        for (int list = 0; list <= 70; ++list)
            for (int field = 1; field <= 38; ++field)
                benchmark::DoNotOptimize(IsFieldUsedByList(list, field));
    state.counters["lookups/s"] =
        benchmark::Counter(71.0 * 38 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FieldsOfEveryList)->Unit(benchmark::kMicrosecond);

void BM_CaptionsOfAList(benchmark::State& state) {
    SettingsEvent event;
    for (auto _ : state)
        for (int field = 1; field <= 38; ++field)
            benchmark::DoNotOptimize(GetInfoFieldCaption(5, field));
}
BENCHMARK(BM_CaptionsOfAList)->Unit(benchmark::kMicrosecond);

} // namespace
