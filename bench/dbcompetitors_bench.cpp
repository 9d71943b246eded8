// bench-deps: qx_db
// The record table's selections over an event of 10,000 competitors, as the
// rankings and the display's filter cycling run them.
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "platform/core/files.h"
#include "tests/Common/Qxlib/db/test_records.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kRecords = 10000;

// One event database in the private temporary folder, filled once.
struct Event {
    Event() {
        std::string folder =
            platform::Utf16ToUtf8(platform::PrivateTempDirectory()) + "bench-XXXXXX";
        if (!::mkdtemp(folder.data()))
            std::abort();
        path = folder;
        db.Open(platform::Utf8ToUtf16(folder + "/event.qxdb"), u"", u"", true);
        table.SetDb(&db);
        table.checkUnique = false;
        table.CreateTable();
        TQXDbTransactionGuard guard;
        guard.BeginDb(&db);
        for (int n = 1; n <= kRecords; ++n) {
            const WideString name = platform::AsciiToWide("NAME" + std::to_string(n % 997));
            table.AddRecord(Person(n, name, u"First", {{kSex, n % 2 ? u"1" : u"2"}}), 0);
        }
        guard.Commit();
    }
    ~Event() {
        db.Close();
        std::filesystem::remove_all(path);
    }
    std::string path;
    TQXDb db{TQXDb::KindSqlite};
    TestRecords table;
};

Event& TheEvent() {
    static Event event;
    return event;
}

void SelectNumbers(benchmark::State& state, TQXCompetitorsFilter& filter,
                   const TQXList2<int>& sort) {
    Event& event = TheEvent();
    TQXList2<int> numbers;
    for (auto _ : state) {
        event.table.SelectNumbers(numbers, sort, &filter);
        benchmark::DoNotOptimize(numbers.Count());
    }
    state.counters["numbers"] = numbers.Count();
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// One equality on a list-code field: half the records.
void BM_SelectNumbersOneFilter(benchmark::State& state) {
    TQXCompetitorsFilter filter;
    filter.AddCondition(kSex, cfoEqual, u"2");
    SelectNumbers(state, filter, TQXList2<int>());
}
BENCHMARK(BM_SelectNumbersOneFilter)->Unit(benchmark::kMillisecond);

// The same, ordered by the joined name.
void BM_SelectNumbersOneFilterSorted(benchmark::State& state) {
    TQXCompetitorsFilter filter;
    filter.AddCondition(kSex, cfoEqual, u"2");
    SelectNumbers(state, filter, IntList({kJoined}));
}
BENCHMARK(BM_SelectNumbersOneFilterSorted)->Unit(benchmark::kMillisecond);

// A name prefix: a LIKE over every record, few matches.
void BM_SelectNumbersPrefixFilter(benchmark::State& state) {
    TQXCompetitorsFilter filter;
    filter.AddCondition(kName, cfoStartsWith, u"NAME99");
    SelectNumbers(state, filter, TQXList2<int>());
}
BENCHMARK(BM_SelectNumbersPrefixFilter)->Unit(benchmark::kMillisecond);

// A bib range answered without reading the table.
void BM_SelectNumbersRange(benchmark::State& state) {
    TQXCompetitorsFilter filter;
    filter.AddCondition(kNum, cfoEqual, u"1|10000");
    SelectNumbers(state, filter, TQXList2<int>());
}
BENCHMARK(BM_SelectNumbersRange)->Unit(benchmark::kMillisecond);

} // namespace
