// bench-deps: qx_import
// Importing an RFEDI edition of the largest size: six rankings of 5,000
// competitors each, half of every age ranking also ranked in the absolute
// one, so that the staging keeps 20,000 of the 30,000 lines. The
// spreadsheet program is replaced by a converter that copies the prepared
// text (the conversion is LibreOffice's time, not ours); the workbooks are
// written again before each run because the import renames them.
#include "event/dbcompetitorsimport.h"
#include "import/listdispatcher.h"
#include "import/spreadsheetlists.h"
#include "platform/core/files.h"

#include "bench/event_bench_event.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPerRanking = 5000;

const char16_t* const kDownloads[] = {
    u"3%C2%AA%202014%20ABS%20DAMAS_1.xlsx",
    u"3%C2%AA%202014%20ABS%20HOMBRES.xlsx",
    u"3%C2%AA%202014%20U-14%20%28%20INF.I%20%29%20DAMAS.xlsx",
    u"3%C2%AA%202014%20U-14%20%28%20INF.I%20%29%20HOMBRES.xlsx",
    u"3%C2%AA%202014%20U-16%20%28%20INF.II%20%29%20DAMAS.xlsx",
    u"3%C2%AA%202014%20U-16%20%28%20INF.II%20%29%20HOMBRES.xlsx",
};

// Ranking k: the absolute rankings (0, 1) hold codes of their own; each age
// ranking repeats half of the absolute ranking of its sex.
std::string Ranking(int k) {
    std::string text;
    for (int i = 1; i <= 8; ++i)
        text += "heading\r\n";
    const int sex = k % 2;
    for (int i = 0; i < kPerRanking; ++i) {
        const int code = k < 2 ? 100000 * (sex + 1) + i
                               : (i % 2 == 0 ? 100000 * (sex + 1) + i : 1000000 * k + i);
        text += "Equipo\tx\t" + std::to_string(i % 500) + "," + std::to_string(i % 100) + "\t" +
                std::to_string(code) + "\tGARCIA\tLOPEZ\tAna\t" + std::to_string(i % 100) +
                "\tCAT\tClub\tU21\r\n";
    }
    return text;
}

void BM_ImportRfediEdition(benchmark::State& state) {
    BenchEvent event;
    const WideString folder = event.folder.MakeFolder(u"lists") + u"/";
    std::vector<std::string> rankings;
    for (int k = 0; k < 6; ++k)
        rankings.push_back(Ranking(k));
    const TListSheetConverter previous =
        SetListSheetConverter([](const WideString& workbook, const WideString& text) {
            return platform::CopyFile(workbook, text, true);
        });
    std::unique_ptr<TDbCompetitorsImport> table(event.context->OpenImportList(44, true));
    for (auto _ : state) {
        state.PauseTiming();
        for (int k = 0; k < 6; ++k)
            platform::WriteFileReplacing(folder + kDownloads[k], rankings[k]);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ImportListByNumber(*table, 44, 314, folder));
    }
    state.counters["records"] = table->Count();
    SetListSheetConverter(previous);
}
BENCHMARK(BM_ImportRfediEdition)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
