// bench-deps: qx_containers
#include "Common/Qxlib/containers/qxlistunique.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

constexpr int kSize = 10000;

std::vector<int> ShuffledBibs() {
    std::vector<int> v(kSize);
    for (int i = 0; i < kSize; ++i)
        v[i] = i * 3 + 1;
    std::shuffle(v.begin(), v.end(), std::mt19937(7));
    return v;
}

// Filling a ranking of 10,000 bibs (one Add each, duplicates refused).
void BM_UniqueAdd10k(benchmark::State& state) {
    auto bibs = ShuffledBibs();
    for (auto _ : state) {
        TQXIntListUnique l;
        for (int b : bibs)
            l.Add(b);
        benchmark::DoNotOptimize(l.Count());
    }
    state.SetItemsProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_UniqueAdd10k);

// Position lookups in a list of 10,000 (hits and misses).
void BM_UniqueLookup10k(benchmark::State& state) {
    auto bibs = ShuffledBibs();
    TQXIntListUnique l;
    for (int b : bibs)
        l.Add(b);
    int64_t sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSize; ++i)
            sum += l.PositionOf(i);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_UniqueLookup10k);

// Deleting at random positions of a list of 10,000, re-adding to keep the size.
void BM_UniqueDelete10k(benchmark::State& state) {
    auto bibs = ShuffledBibs();
    TQXIntListUnique l;
    for (int b : bibs)
        l.Add(b);
    std::mt19937 rng(3);
    for (auto _ : state) {
        int pos = 1 + int(rng() % kSize);
        int v = l.Get(pos);
        l.Delete(pos);
        l.Add(v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UniqueDelete10k);

// Narrow names as the competitor lists hold them: upper-case surnames with
// accents, first names, some long club texts, in a fixed shuffled order.
std::vector<AnsiString> Names() {
    const char* surnames[] = {"MARTIN",    "B\xC9RARD", "DUPONT",    "\xC9TIENNE",
                              "M\xDCLLER", "ODERMATT",  "PINTURAULT"};
    const char* firstNames[] = {"Jean", "\xC9lodie", "Marco", "Lara", "J\xF6rg", "Tessa"};
    std::vector<AnsiString> v;
    v.reserve(kSize);
    for (int i = 0; i < kSize; ++i) {
        AnsiString name = surnames[i % 7];
        name += ' ';
        name += firstNames[i / 7 % 6];
        name += ' ' + std::to_string(i);
        if (i % 50 == 0)
            name += std::string(140, 'x'); // past the short-text fast path
        v.push_back(name);
    }
    std::shuffle(v.begin(), v.end(), std::mt19937(11));
    return v;
}

// Sorting 10,000 narrow names by the locale collation.
void BM_SortAnsiNames10k(benchmark::State& state) {
    const auto names = Names();
    for (auto _ : state) {
        state.PauseTiming();
        TQXAnsiStringList l;
        for (const auto& n : names)
            l.Add(n);
        state.ResumeTiming();
        l.Sort();
        benchmark::DoNotOptimize(l.Count());
    }
    state.SetItemsProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_SortAnsiNames10k)->Unit(benchmark::kMillisecond);

} // namespace
