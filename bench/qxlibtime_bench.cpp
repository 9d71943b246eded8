// bench-deps: qx_utils
#include "Common/Qxlib/utils/qxlibtime.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr size_t kTimes = 4096;

// Times of day spread over a race day, as the grids show them.
std::vector<int32_t> DayTimes() {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int32_t> d(0, 86399999);
    std::vector<int32_t> v(kTimes);
    for (auto& t : v)
        t = d(rng);
    return v;
}

// One formatted cell: the thousandths pattern, leading units blanked.
void BM_FormatRaceTime(benchmark::State& state) {
    const auto times = DayTimes();
    const AnsiString pattern = RaceTimeFormatName(5, false);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatRaceTime(times[i], pattern, true));
        i = (i + 1) % kTimes;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatRaceTime);

// A signed gap, as the rankings show differences to the leader.
void BM_FormatRaceTimeSignedGap(benchmark::State& state) {
    const auto times = DayTimes();
    const AnsiString pattern = "+HHMMSSdc";
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatRaceTime(-(times[i] % 600000), pattern, true));
        i = (i + 1) % kTimes;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatRaceTimeSignedGap);

// Reading back a typed time with its separators.
void BM_ParseRaceTime(benchmark::State& state) {
    const auto times = DayTimes();
    std::vector<AnsiString> texts;
    for (int32_t t : times)
        texts.push_back(FormatRaceTime(t, "HHMMSSdcm", false));
    const AnsiString pattern = "HHhMM:SS.dcm";
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseRaceTime(texts[i], pattern));
        i = (i + 1) % kTimes;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseRaceTime);

void BM_ParseRaceTimeSigned(benchmark::State& state) {
    const AnsiString text = "-1:02:03.45";
    const AnsiString pattern = "+HH:MM:SS.dc";
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseRaceTime(text, pattern));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseRaceTimeSigned);

} // namespace
