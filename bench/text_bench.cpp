// bench-deps: qx_utils
#include "Common/Qxlib/utils/qxlibutils_text.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A live timing line of a dozen fields, read field by field as the feed reader
// does on every tick.
const AnsiString kLine = "T;12;145;1;0:01:23.456;2;DUPONT Jean;FRA;SC Chamonix;M;1998;0\r\n";

void BM_SeparatedFieldsOfALine(benchmark::State& state) {
    for (auto _ : state)
        for (int32_t n = 1; n <= 12; ++n)
            benchmark::DoNotOptimize(GetSeparatedFieldAnsi(kLine, n, ";", "", true));
}
BENCHMARK(BM_SeparatedFieldsOfALine);

// Replacing the decimal separator all through a 100 kB text.
void BM_ReplaceAllLongText(benchmark::State& state) {
    AnsiString text;
    while (text.size() < 100000)
        text += "1.25;O'Brien;3.5;";
    for (auto _ : state)
        benchmark::DoNotOptimize(StringReplaceAllAnsi(text, ".", ","));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReplaceAllLongText);

void BM_CaseModeNames(benchmark::State& state) {
    const WideString name = u"JEAN-PIERRE DE LA FONTAINE";
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertCaseWide(name, 1));
}
BENCHMARK(BM_CaseModeNames);

} // namespace
