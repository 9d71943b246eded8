// bench-deps: qx_dialogs platform_gui
// The filter dialogs on an event of 3000 competitors: the filters made from
// the bib field (one per competitor), opening the filter-list editor on such
// a list (every filter counted over the record keys), the count that the
// filter editor runs after each keystroke, and making a 50-filter list the
// newest backup.
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsfilter.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsfilterslist.h"
#include "Common/Qxlib/dialogs/qxfilterrules.h"
#include "bench/gui_bench_host.h"
#include "tests/Common/Qxlib/db/test_records.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Event() adds this many records, so keys ends with 3000 entries, and the names repeat because of
// n % 997: n = 1, 998 and 1995 all give NAME1, so there are 997 distinct names.
constexpr int kCompetitors = 3000;

class BenchTable : public TestRecords {
public:
    TQXDbParameters* parameters = nullptr;
    // Returns the table Event() sets up; it is null until Event() assigns it, after creating the
    // parameters table.
    TQXDbParameters* ParametersTable() const override { return parameters; }
};

// One event file in a private folder, filled once.
struct Event {
    Event() {
        // TheEvent() is the first call of every benchmark here, so the offscreen application
        // exists before any dialog is built.
        StartOffscreenApplication();
        db.Open(folder / u"event.qxdb", u"", u"", true);
        table.SetDb(&db);
        table.checkUnique = false;
        table.CreateTable();
        parameters.SetDb(&db);
        parameters.CreateTable();
        table.parameters = &parameters;
        // All 3000 inserts go into one transaction, committed once after the loop.
        TQXDbTransactionGuard guard;
        guard.BeginDb(&db);
        for (int n = 1; n <= kCompetitors; ++n) {
            const WideString name = platform::AsciiToWide("NAME" + std::to_string(n % 997));
            // Odd n gets kSex "1" and even n gets "2"; keys collects each returned record key in
            // insertion order, and the dialogs are given these keys.
            keys.Add(table.AddRecord(Person(n, name, u"First", {{kSex, n % 2 ? u"1" : u"2"}}), 0));
        }
        guard.Commit();
    }

    TestFolder folder;
    TQXDb db{TQXDb::KindSqlite};
    BenchTable table;
    TQXDbParameters parameters{false, "TPARAMETERS", ""};
    TQXList2<int> keys;
};

Event& TheEvent() {
    // Built on the first call and shared by all four benchmarks, so filling the event is never
    // timed and every benchmark sees the same 3000 records.
    static Event event;
    return event;
}

// The list's indices run from 1 to Count(). Each filter is deleted before Clear(), so the list
// never keeps pointers to freed filters; the filters must come from new.
void DeleteAll(TQXFilterList& filters) {
    for (int i = 1; i <= filters.Count(); ++i)
        delete filters.Get(i);
    filters.Clear();
}

void BM_FiltersOfTheBibField(benchmark::State& state) {
    Event& event = TheEvent();
    // Building and freeing the list both fall inside the timed loop.
    for (auto _ : state) {
        TQXFilterList filters;
        AppendFiltersOfField(event.table, kNum, filters);
        benchmark::DoNotOptimize(filters.Count());
        DeleteAll(filters);
    }
}
BENCHMARK(BM_FiltersOfTheBibField)->Unit(benchmark::kMillisecond);

void BM_FilterListOpensOnOneFilterPerCompetitor(benchmark::State& state) {
    Event& event = TheEvent();
    TQXFilterList filters;
    // The list is built once and only the editor's construction is timed; it is freed after the
    // loop, once no editor uses it.
    AppendFiltersOfField(event.table, kNum, filters);
    for (auto _ : state) {
        TQXDialogCompetitorsFiltersList editor(nullptr, &event.table, event.keys, true, &filters);
        benchmark::DoNotOptimize(editor.Counts().Count());
    }
    DeleteAll(filters);
}
BENCHMARK(BM_FilterListOpensOnOneFilterPerCompetitor)->Unit(benchmark::kMillisecond);

void BM_FilterEditorCountsAfterAKeystroke(benchmark::State& state) {
    Event& event = TheEvent();
    std::unique_ptr<TQXCompetitorsFilter> filter(event.table.NewFilter());
    filter->LoadFromText(u"T\r\n0\r\n2\r\n1\r\nNAME1\r\n6\r\n0\r\n1");
    TQXDialogCompetitorsFilter editor(nullptr, &event.table, filter.get(), true);
    // Built and shown once before timing, so each iteration runs only the count that follows a
    // change.
    editor.ShowFilter(filter.get());
    for (auto _ : state)
        editor.ValueChange();
}
BENCHMARK(BM_FilterEditorCountsAfterAKeystroke)->Unit(benchmark::kMillisecond);

void BM_BackupRotationOfFiftyFilters(benchmark::State& state) {
    Event& event = TheEvent();
    TQXList2<WideString> texts;
    // For i = 1 the text is "Group 1\r\n0\r\n1\r\n0\r\n1|60", and for i = 50 it ends "50|109".
    for (int i = 1; i <= 50; ++i)
        texts.Add(u"Group " + platform::AsciiToWide(std::to_string(i)) + u"\r\n0\r\n1\r\n0\r\n" +
                  platform::AsciiToWide(std::to_string(i)) + u"|" +
                  platform::AsciiToWide(std::to_string(i + 59)));
    for (auto _ : state)
        RotateFilterBackups(event.parameters, texts, u"01/01/2024 10h00");
}
BENCHMARK(BM_BackupRotationOfFiftyFilters)->Unit(benchmark::kMillisecond);

} // namespace
