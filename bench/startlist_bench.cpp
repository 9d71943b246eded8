// bench-deps: qx_dialogs qx_sample_event platform_gui
// The start-list editor on the heat of a sample race of 60 and of 2000
// competitors: the texts of a screenful of cells (order, number with its
// duplicate test, name read from the competitors), opening the editor and
// saving a changed list in one transaction, and the duplicate check that Ok
// runs first.
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "Common/Qxlib/dialogs/qxdialogstartlist.h"
#include "Common/Qxlib/dialogs/qxstartlistrules.h"
#include "bench/event_bench_event.h"
#include "bench/gui_bench_host.h"
#include "tests/support/sample/sample_event.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kScreenRows = 40;

// A sample race whose heat 1 holds every competitor.
struct Race : BenchEvent {
    explicit Race(int competitors) {
        StartOffscreenApplication();
        TSampleEventOptions options;
        options.competitors = competitors;
        options.heats = 1;
        options.writtenInCurrentHeat = competitors;
        const bool built = BuildSampleEvent(folder / u"Events", options);
        context->GetSettings()->WriteWideString("EVENT_DIRECTORY", folder / u"Events/");
        if (built && context->OpenEvent(false, 1, true))
            list.reset(context->OpenStartList(1));
    }

    bool Ready(benchmark::State& state) const {
        if (!list || list->Count() == 0)
            state.SkipWithError("no sample race");
        return list && list->Count() > 0;
    }
    std::unique_ptr<TQXDialogStartList> Editor() {
        return std::make_unique<TQXDialogStartList>(nullptr, list.get(),
                                                    context->GetDbCompetitors(), nullptr, nullptr);
    }

    std::unique_ptr<TQXDbStartList> list;
};

void BM_StartListScreenOfCells(benchmark::State& state) {
    Race race(static_cast<int>(state.range(0)));
    if (!race.Ready(state))
        return;
    auto editor = race.Editor();
    editor->SetGroupSize(2);
    for (auto _ : state)
        for (int row = 1; row <= kScreenRows; ++row)
            for (int column = 1; column <= 3; ++column)
                benchmark::DoNotOptimize(editor->GetCellText(column, row));
}
BENCHMARK(BM_StartListScreenOfCells)->Arg(60)->Arg(2000)->Unit(benchmark::kMillisecond);

// Each pass reverses the list and saves it with Ok.
void BM_StartListOpenAndSave(benchmark::State& state) {
    Race race(static_cast<int>(state.range(0)));
    if (!race.Ready(state))
        return;
    for (auto _ : state) {
        auto editor = race.Editor();
        TQXList2<int> reversed;
        for (int i = editor->Numbers().Count(); i >= 1; --i)
            reversed.Add(editor->Numbers().Get(i));
        editor->ClearNumbers();
        editor->AppendNumbers(reversed);
        editor->SetModalResult(platform::mrOk);
        bool closes = false;
        editor->FormCloseQuery(closes);
        if (!closes)
            state.SkipWithError("not saved");
    }
}
BENCHMARK(BM_StartListOpenAndSave)->Arg(60)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_DuplicatedNumbers(benchmark::State& state) {
    TQXList2<int> numbers;
    for (int i = 1; i <= state.range(0); ++i)
        numbers.Add(i % 7 == 0 ? 0 : i);
    for (auto _ : state)
        benchmark::DoNotOptimize(DuplicatedNumbers(numbers));
}
BENCHMARK(BM_DuplicatedNumbers)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
