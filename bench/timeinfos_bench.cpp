// bench-deps: qx_db
#include "Common/Qxlib/db/qxlibdbtimeinfos.h"
#include "platform/core/files.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kRows = 5000;

// An event database whose time-info table holds kRows competitors with a
// status, a time, intermediates, speeds and an occasional reason, written
// by the timing program.
struct HeatFile {
    HeatFile() : db(TQXDb::KindSqlite), infos(false, "TTIMEINFOS_HEAT1") {
        path = platform::PrivateTempDirectory() + u"timeinfos_bench.qxdb";
        platform::DeleteFile(path);
        db.Open(path, u"", u"", true);
        infos.SetDb(&db);
        infos.CreateTable();
        TQXDbTransactionGuard guard;
        guard.BeginDb(&db);
        for (int bib = 1; bib <= kRows; ++bib) {
            TQXDbCustomTimeInfos::TQXFieldValues values{{1, std::to_string(bib % 17 == 0 ? 2 : 0)},
                                                        {2, std::to_string(60000 + bib * 37)}};
            for (int n = 1; n <= 4; ++n) {
                values[3 + n] = std::to_string(15000 * n + bib);
                values[12 + n] = std::to_string(80000 + bib);
            }
            if (bib % 50 == 0)
                values[30] = "Missed gate 12";
            infos.AddRow(bib);
            infos.SetValues(bib, values);
        }
        guard.Commit();
    }
    ~HeatFile() {
        db.Close();
        platform::DeleteFile(path);
    }
    WideString path;
    TQXDb db;
    TQXDbTimeInfos infos;
};

HeatFile& File() {
    static HeatFile file;
    return file;
}

// A whole read of the table, as after each of the timing program's writes.
void BM_TimeInfosLoad5000(benchmark::State& state) {
    TQXDbTimeInfos& infos = File().infos;
    for (auto _ : state) {
        bool loaded = infos.Reload();
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["rows"] = kRows;
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_TimeInfosLoad5000)->Unit(benchmark::kMillisecond);

// The poll when nothing changed: one counter read.
void BM_TimeInfosLoadUnchanged(benchmark::State& state) {
    TQXDbTimeInfos& infos = File().infos;
    infos.Reload();
    for (auto _ : state) {
        bool loaded = infos.Load();
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_TimeInfosLoadUnchanged)->Unit(benchmark::kMicrosecond);

// What a ranking reads of every competitor on a refresh.
void BM_TimeInfosRankingReads5000(benchmark::State& state) {
    TQXDbTimeInfos& infos = File().infos;
    infos.Reload();
    TQXList2<int> bibs;
    for (auto _ : state) {
        infos.FillBibs(bibs);
        long long sum = 0;
        for (int k = 1; k <= bibs.Count(); ++k) {
            const int bib = bibs.Get(k);
            sum += infos.StatusOf(bib) + infos.TimeOf(bib) + infos.PenaltyOf(bib) +
                   infos.InterOf(bib, 2) + infos.SpeedOf(bib, 1);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_TimeInfosRankingReads5000)->Unit(benchmark::kMillisecond);

// One live timing line stored in the cache only.
void BM_TimeInfosLiveWrite(benchmark::State& state) {
    TQXDbTimeInfos& infos = File().infos;
    infos.Reload();
    infos.SetStorageMode(TQXDbCustomTimeInfos::ModeCacheOnly);
    int bib = 0;
    for (auto _ : state) {
        bib = bib % kRows + 1;
        infos.SetValues(bib, {{2, std::to_string(70000 + bib)}, {5, "30000"}});
    }
    infos.SetStorageMode(TQXDbCustomTimeInfos::ModeDatabaseAndCache);
}
BENCHMARK(BM_TimeInfosLiveWrite)->Unit(benchmark::kMicrosecond);

} // namespace
