// bench-deps: qx_display_cells qx_sample_event
// The grid cells' share of a repaint: every cell of a page of the ranking
// grid (20 rows of eight columns: bib, name, nation, rank, time, gap,
// intermediate, category rank), without filters and in three filter groups,
// on sample races of 2,000 and 10,000 competitors shown as the display shows
// them; and the six rows of a running grid, which repaints every tick.

#include "Common/Qxlib/classification/qxclassification.h"
#include "bench/mediator_bench_race.h"
#include "display/cells/mediatorcells.h"
#include "event/dbcompetitors.h"
#include "platform/gui/recordingcanvas.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Thirds (or other shares) of the bibs, one filter each; none for 0.
void SetGroups(int groups, int competitors) {
    choiceDialog->filters.Clear();
    choiceDialog->owned.clear();
    for (int g = 0; g < groups; ++g) {
        auto filter = std::make_unique<TQXCompetitorsFilter>();
        filter->SetName(u"Group " + platform::AsciiToWide(std::to_string(g + 1)));
        const int from = 1 + g * competitors / groups;
        const int to = (g + 1) * competitors / groups;
        filter->AddCondition(
            cfNumber, cfoEqual,
            platform::AsciiToWide(std::to_string(from) + "|" + std::to_string(to)));
        choiceDialog->filters.Add(filter.get());
        choiceDialog->owned.push_back(std::move(filter));
    }
}

const std::vector<int> Codes = {cfNumber, cfLastName, cfNation, 101, 102, 103, 201, 161};

// Every cell of `rows` rows of a grid of the kind, as one repaint asks them.
void Repaint(benchmark::State& state, TMediatorCells& cells, int kind, int rows) {
    platform::TRecordingCanvas canvas;
    for (auto _ : state) {
        for (int row = 1; row <= rows; ++row)
            for (const int code : Codes) {
                WideString text = cells.GetZoneCellText(kind, code, row, {0, 0, 80, 20}, canvas);
                benchmark::DoNotOptimize(text);
            }
    }
    state.SetItemsProcessed(state.iterations() * rows * static_cast<int64_t>(Codes.size()));
}

// Arguments: competitors, filter groups, page (the last page of the
// ranking when 0).
void BM_RankingPageCells(benchmark::State& state) {
    const int competitors = static_cast<int>(state.range(0));
    if (!Race(state, competitors))
        return;
    TMediator& mediator = *GetMediator();
    TMediatorCells cells(mediator);
    choiceDialog->choice = 1;
    SetGroups(static_cast<int>(state.range(1)), competitors);
    mediator.LoadClassificationSettings();
    mediator.Tick();
    mediator.SetGridRowsPerPage(TMediator::GridRanking, 20);
    mediator.SetPaging(0, 99999, 99999);
    const int pages = state.range(2) != 0 ? static_cast<int>(state.range(2))
                                          : mediator.GetClassificationRowsDrawn() / 20 + 1;
    for (int page = 1; page < pages; ++page)
        mediator.HandleKey(TMediator::KeyPageDown);
    state.counters["ranked"] = mediator.GetRanking()->Count();
    state.counters["page"] = mediator.GetCurrentPage();
    Repaint(state, cells, TMediator::GridRanking, 20);
}
BENCHMARK(BM_RankingPageCells)
    ->Args({2000, 0, 1})
    ->Args({2000, 0, 0})
    ->Args({2000, 3, 1})
    ->Args({2000, 3, 0})
    ->Args({10000, 0, 0})
    ->Args({10000, 3, 0})
    ->Unit(benchmark::kMicrosecond);

// The running grid of six rows, three competitors on course.
void BM_RunningGridCells(benchmark::State& state) {
    if (!Race(state, static_cast<int>(state.range(0))))
        return;
    TMediator& mediator = *GetMediator();
    TMediatorCells cells(mediator);
    choiceDialog->choice = 1;
    SetGroups(0, 0);
    mediator.LoadClassificationSettings();
    mediator.SetGridRowsPerPage(TMediator::GridRunning, 6);
    for (const char* text : {"SYNC;36000000\n", "R;7;35950000;8;35970000;9;35990000\n"}) {
        AnsiString line = text;
        bool stop = false;
        mediator.ParseLiveLine(line, stop, false);
    }
    mediator.Tick();
    Repaint(state, cells, TMediator::GridRunning, 6);
}
BENCHMARK(BM_RunningGridCells)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
