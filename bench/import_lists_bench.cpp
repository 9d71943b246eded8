// bench-deps: qx_import
// Importing a FIS points list of the largest size published: 20,000
// competitors and 100,000 points lines, from the two files to the refilled
// table in the lists database.
#include "event/dbcompetitorsimport.h"
#include "import/listdispatcher.h"
#include "platform/core/files.h"

#include "bench/event_bench_event.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kCompetitors = 20000;
const char* const kCodes[] = {"DH", "SG", "GS", "SL", "SC"};

void WriteFisList(const WideString& folder) {
    std::string competitors = "Listid\tStatus\tFiscode\tLastname\tFirstname\tGender\tBirthdate\t"
                              "Nation\tX\tClub\tAssociation\r\n";
    std::string points;
    for (int i = 1; i <= kCompetitors; ++i) {
        const std::string key = std::to_string(100000 + i);
        competitors += key + "\tO\t" + std::to_string(500000 + i) + "\tCOMPETITOR" +
                       std::to_string(i) + "\tFirst\t" + (i % 2 ? "M" : "L") +
                       "\t1998-03-12\tFRA\tx\tSki Club " + std::to_string(i % 300) + "\tFFS\r\n";
        for (const char* code : kCodes)
            points += "1\tx\t" + key + "\t" + code + "\t" + std::to_string(i % 997) + "," +
                      std::to_string(i % 100) + "\r\n";
    }
    platform::WriteFileReplacing(folder + u"AL007com.csv", competitors);
    platform::WriteFileReplacing(folder + u"AL007pts.csv", points);
}

void BM_ImportFisPointsList(benchmark::State& state) {
    BenchEvent event;
    const WideString folder = event.folder.MakeFolder(u"lists") + u"/";
    WriteFisList(folder);
    std::unique_ptr<TDbCompetitorsImport> table(event.context->OpenImportList(1, true));
    for (auto _ : state)
        benchmark::DoNotOptimize(ImportListByNumber(*table, 1, 7, folder));
    state.counters["records"] = table->Count();
}
BENCHMARK(BM_ImportFisPointsList)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
