// bench-deps: qx_comm
// Frame assembly of the live feed: lines per second through the framing base,
// byte by byte as the tick reads them.
#include "Common/Qxlib/comm/qxlibcomm.h"

#include "tests/support/net/memory_link.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A burst of typical live lines (about 45 bytes each).
std::string Burst(int lines) {
    std::string s;
    for (int i = 1; i <= lines; ++i)
        s += "T;" + std::to_string(i) + ";1;0:01:23.456;2;DUPONT Jean;FRA\n";
    return s;
}

void BM_ReadFrameTextLiveLines(benchmark::State& state) {
    const int lines = 10000;
    nettest::MemoryLink link;
    link.SetFrameMarkers("", "\n", 0);
    link.Feed(Burst(lines));
    std::string text;
    for (auto _ : state) {
        link.Rewind();
        int n = 0;
        while (link.ReadFrameText(text))
            ++n;
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_ReadFrameTextLiveLines);

// Overlong lines skipped up to their line feed, between valid ones.
void BM_ReadFrameTextSkippingOverlongLines(benchmark::State& state) {
    std::string input;
    for (int i = 0; i < 100; ++i)
        input += std::string(5000, 'x') + "\nT;1;1\n";
    nettest::MemoryLink link;
    link.SetFrameMarkers("", "\n", 0);
    link.Feed(input);
    std::string text;
    for (auto _ : state) {
        link.Rewind();
        while (link.ReadFrameText(text))
            benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(input.size()));
}
BENCHMARK(BM_ReadFrameTextSkippingOverlongLines);

} // namespace
