// bench-deps: qx_containers
#include "Common/Qxlib/containers/qxlistunique.h"

#include <benchmark/benchmark.h>

#include <random>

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

} // namespace
