// bench-deps: qx_classification
// The default time ranking over a heat held in memory (as the live feed keeps
// the running heat): a whole refresh on the keyed and on the literal sort,
// the update of one bib after a live line, and the category ranks of a page.
#include "Common/Qxlib/classification/qxclassification.h"
#include "Common/Qxlib/db/qxlibdbtimeinfos.h"
#include "tests/Common/Qxlib/db/test_records.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

// A heat of n competitors: about 5% did not start, 3% did not finish, 1% were
// disqualified; times within two minutes at hundredths, so that some tie,
// and a penalty for one in ten.
std::unique_ptr<TQXDbTimeInfos> MakeHeat(int n) {
    auto infos = std::make_unique<TQXDbTimeInfos>(false, "TTIMEINFOS_HEAT1");
    infos->SetStorageMode(TQXDbCustomTimeInfos::ModeCacheOnly);
    std::mt19937 random(static_cast<uint32_t>(n));
    for (int bib = 1; bib <= n; ++bib) {
        const int draw = static_cast<int>(random() % 100);
        const int status = draw < 5 ? 1 : draw < 8 ? 2 : draw < 9 ? 3 : 0;
        const int time = status == 1 ? 0 : 90000 + 10 * static_cast<int>(random() % 12000);
        const int penalty = random() % 10 == 0 ? 1000 * static_cast<int>(1 + random() % 5) : 0;
        infos->SetValues(bib, {{TQXDbTimeInfos::FieldStatus, std::to_string(status)},
                               {TQXDbTimeInfos::FieldTime, std::to_string(time)},
                               {TQXDbTimeInfos::FieldPenalty, std::to_string(penalty)}});
    }
    return infos;
}

TQXDbTimeInfos& Heat(int n) {
    static std::map<int, std::unique_ptr<TQXDbTimeInfos>> heats;
    auto& heat = heats[n];
    if (!heat)
        heat = MakeHeat(n);
    return *heat;
}

void RunRefresh(benchmark::State& state, bool literal) {
    const int n = static_cast<int>(state.range(0));
    TQXClassification ranking;
    ranking.SetTimeInfos(&Heat(n));
    ranking.SetLiteralSort(literal);
    for (auto _ : state) {
        ranking.Refresh();
        benchmark::DoNotOptimize(ranking.Count());
    }
    state.counters["ranked"] = ranking.Count();
}

void BM_TimeRankingRefreshKeyed(benchmark::State& state) { RunRefresh(state, false); }
BENCHMARK(BM_TimeRankingRefreshKeyed)
    ->Arg(300)
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

void BM_TimeRankingRefreshLiteral(benchmark::State& state) { RunRefresh(state, true); }
BENCHMARK(BM_TimeRankingRefreshLiteral)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);

// A refresh as the display makes it every tick: then the ranks and the
// category ranks of a page of 30 lines are read.
void BM_TimeRankingRefreshAndReadRanks(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TQXClassification ranking;
    ranking.SetTimeInfos(&Heat(n));
    for (auto _ : state) {
        ranking.Refresh();
        int sum = 0;
        for (int p = ranking.Count() - 29; p <= ranking.Count(); ++p)
            sum += ranking.Rank(p);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TimeRankingRefreshAndReadRanks)->Arg(10000)->Unit(benchmark::kMillisecond);

// The competitor table of an event of 10,000 in a private temporary folder,
// cached as the display keeps it; eight categories in the name field.
struct Competitors {
    Competitors() {
        db.Open(folder / u"event.qxdb", u"", u"", true);
        table.SetDb(&db);
        table.checkUnique = false;
        table.CreateTable();
        TQXDbTransactionGuard guard;
        guard.BeginDb(&db);
        for (int bib = 1; bib <= 10000; ++bib)
            table.AddRecord(Person(bib, platform::AsciiToWide("U" + std::to_string(bib % 8)), u""),
                            0);
        guard.Commit();
        table.SetCacheMode(true, true);
    }
    ~Competitors() { db.Close(); }
    TestFolder folder;
    TQXDb db{TQXDb::KindSqlite};
    TestRecords table;
};

// A refresh, then the category ranks of a page of 30 lines: the first page,
// or the last one, whose ranks need the whole list above it.
void RunCategoryRanks(benchmark::State& state, bool lastPage) {
    static Competitors competitors;
    TQXClassification ranking;
    ranking.SetTimeInfos(&Heat(10000));
    for (auto _ : state) {
        ranking.Refresh();
        const int first = lastPage ? ranking.Count() - 29 : 1;
        int sum = 0;
        for (int p = first; p < first + 30; ++p)
            sum += GetRankInGroup(ranking.Item(p), kName, &competitors.table, &ranking);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_TimeRankingCategoryRanksFirstPage(benchmark::State& state) {
    RunCategoryRanks(state, false);
}
BENCHMARK(BM_TimeRankingCategoryRanksFirstPage)->Unit(benchmark::kMillisecond);

void BM_TimeRankingCategoryRanksLastPage(benchmark::State& state) { RunCategoryRanks(state, true); }
BENCHMARK(BM_TimeRankingCategoryRanksLastPage)->Unit(benchmark::kMillisecond);

// A live line changes one bib's time; the ranking places that bib again.
void RunUpdate(benchmark::State& state, bool literal) {
    const int n = static_cast<int>(state.range(0));
    const std::unique_ptr<TQXDbTimeInfos> heat = MakeHeat(n); // changed here: not shared
    TQXDbTimeInfos& infos = *heat;
    TQXClassification ranking;
    ranking.SetTimeInfos(&infos);
    ranking.SetLiteralSort(literal);
    ranking.Refresh();
    std::mt19937 random(1);
    for (auto _ : state) {
        state.PauseTiming();
        const int bib = 1 + static_cast<int>(random() % static_cast<uint32_t>(n));
        infos.SetValues(bib, {{TQXDbTimeInfos::FieldStatus, "0"},
                              {TQXDbTimeInfos::FieldTime,
                               std::to_string(90000 + 10 * static_cast<int>(random() % 12000))}});
        state.ResumeTiming();
        ranking.Update(bib);
        benchmark::DoNotOptimize(ranking.RankOf(bib));
    }
}

void BM_TimeRankingUpdateKeyed(benchmark::State& state) { RunUpdate(state, false); }
BENCHMARK(BM_TimeRankingUpdateKeyed)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TimeRankingUpdateLiteral(benchmark::State& state) { RunUpdate(state, true); }
BENCHMARK(BM_TimeRankingUpdateLiteral)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
