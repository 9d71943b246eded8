// bench-deps: qx_display_cells qx_sample_event
// The grid cells' share of a repaint: every cell of a page of the ranking
// grid (20 rows of eight columns: bib, name, nation, rank, time, gap,
// intermediate, category rank), without filters and in three filter groups,
// on sample races of 2,000 and 10,000 competitors shown as the display shows
// them; and the six rows of a running grid, which repaints every tick.

#include "Common/Qxlib/classification/qxclassification.h"
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "display/cells/mediatorcells.h"
#include "event/dbcompetitors.h"
#include "mediator/mediator.h"
#include "platform/gui/recordingcanvas.h"
#include "tests/support/sample/sample_event.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The ranking choice (the heat's ranking) and the filters the operator set.
struct FilterDialog : TRankingChoiceDialog {
    void SetCompetitors(TQXDbCompetitors*) override {}
    void SetClassifications(const std::map<int, WideString>&) override {}
    void SetCaption(const WideString&) override {}
    int ShowModal() override { return 1; }
    int GetClassification() override { return 1; }
    const TQXList2<TQXCompetitorsFilter*>& GetFiltersList() override { return list; }

    // Thirds of the bibs, one filter each; none when `groups` is 0.
    void SetGroups(int groups, int competitors) {
        list.Clear();
        owned.clear();
        for (int g = 0; g < groups; ++g) {
            auto filter = std::make_unique<TQXCompetitorsFilter>();
            filter->SetName(u"Group " + platform::AsciiToWide(std::to_string(g + 1)));
            const int from = 1 + g * competitors / groups;
            const int to = (g + 1) * competitors / groups;
            filter->AddCondition(
                cfNumber, cfoEqual,
                platform::AsciiToWide(std::to_string(from) + "|" + std::to_string(to)));
            list.Add(filter.get());
            owned.push_back(std::move(filter));
        }
    }

    TQXList2<TQXCompetitorsFilter*> list;
    std::vector<std::unique_ptr<TQXCompetitorsFilter>> owned;
};
FilterDialog* dialog = nullptr;

// A working folder with the race, the mediator showing it and the cells
// reading it; kept for the whole run (one race at a time).
struct ShownRace {
    explicit ShownRace(int competitors) : saved(platform::CurrentDirectoryPath()) {
        if (::chdir(platform::Utf16ToUtf8(folder.Path()).c_str()) != 0)
            return;
        ResetCurrentDirectoryCache();
        SetRankingChoiceDialogMaker([] {
            auto made = std::make_unique<FilterDialog>();
            dialog = made.get();
            return made;
        });
        TSampleEventOptions options;
        options.competitors = competitors;
        WideString reason;
        if (!BuildSampleEvent(folder / u"Race", options, &race, &reason)) {
            error = platform::Utf16ToUtf8(reason);
            return;
        }
        TMediator& mediator = *GetMediator();
        mediator.SetEventDirectoryAndServer(folder / u"Race", u"");
        mediator.Tick();
        ok = mediator.IsEventLoaded();
        if (!ok)
            error = "the mediator does not load the race";
        cells = std::make_unique<TMediatorCells>(mediator);
    }
    ~ShownRace() {
        cells.reset();
        DeleteMediator();
        if (::chdir(platform::Utf16ToUtf8(saved).c_str()) == 0)
            ResetCurrentDirectoryCache();
    }

    TestFolder folder;
    WideString saved;
    TSampleEvent race;
    std::unique_ptr<TMediatorCells> cells;
    bool ok = false;
    std::string error;
};

std::map<int, std::unique_ptr<ShownRace>> races;

ShownRace* Race(benchmark::State& state, int competitors) {
    if (!races[competitors]) {
        races.clear(); // one mediator per process
        races[competitors] = std::make_unique<ShownRace>(competitors);
        // The mediator's socket needs Qt's own statics, made after this
        // map: it goes before them.
        static const bool registered = std::atexit([] { races.clear(); }) == 0;
        (void)registered;
    }
    ShownRace* race = races[competitors].get();
    if (!race->ok) {
        state.SkipWithError(race->error.c_str());
        return nullptr;
    }
    return race;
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
    ShownRace* race = Race(state, competitors);
    if (!race)
        return;
    TMediator& mediator = *GetMediator();
    dialog->SetGroups(static_cast<int>(state.range(1)), competitors);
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
    Repaint(state, *race->cells, TMediator::GridRanking, 20);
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
    ShownRace* race = Race(state, static_cast<int>(state.range(0)));
    if (!race)
        return;
    TMediator& mediator = *GetMediator();
    dialog->SetGroups(0, 0);
    mediator.LoadClassificationSettings();
    mediator.SetGridRowsPerPage(TMediator::GridRunning, 6);
    for (const char* text : {"SYNC;36000000\n", "R;7;35950000;8;35970000;9;35990000\n"}) {
        AnsiString line = text;
        bool stop = false;
        mediator.ParseLiveLine(line, stop, false);
    }
    mediator.Tick();
    Repaint(state, *race->cells, TMediator::GridRunning, 6);
}
BENCHMARK(BM_RunningGridCells)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
