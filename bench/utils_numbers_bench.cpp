// bench-deps: qx_utils
// The number and date readers run once per cell when a federation list of
// thousands of competitors is imported, and date texts are written for every
// row of a list view.
#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "platform/core/locale_settings.h"

#include <benchmark/benchmark.h>

namespace {

void BM_StrToFloatAny(benchmark::State& state) {
    const AnsiString texts[] = {"12.5", "-0.25", "1234,75", "87.123456", "7"};
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(StrToFloatAny(texts[i++ % 5], false));
}
BENCHMARK(BM_StrToFloatAny);

void BM_ParseDateText(benchmark::State& state) {
    platform::SetLocaleSettings({',', "dd.mm.yyyy"});
    const WideString texts[] = {u"31.12.2014", u"01/02/1999", u"15-06-2031"};
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseDateText(texts[i++ % 3]));
}
BENCHMARK(BM_ParseDateText);

void BM_DateDaysToText(benchmark::State& state) {
    platform::SetLocaleSettings({',', "dd.mm.yyyy"});
    int32_t day = 30000;
    for (auto _ : state)
        benchmark::DoNotOptimize(DateDaysToText(day++ % 60000 + 1));
}
BENCHMARK(BM_DateDaysToText);

} // namespace
