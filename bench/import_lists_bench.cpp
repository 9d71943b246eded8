// bench-deps: qx_import
// Importing the largest lists published, from their files to the refilled
// table in the lists database: a FIS points list of 20,000 competitors and
// 100,000 points lines, and an OESV dBase list of 20,000 records with a club
// file of 1,000 clubs.
#include "event/dbcompetitorsimport.h"
#include "import/listdispatcher.h"
#include "platform/core/files.h"

#include "bench/event_bench_event.h"
#include "tests/support/dbf_builder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Each competitor gives one line to the competitors file and one per code in kCodes to the points
// file: 20000 × 5 = 100,000 points lines.
constexpr int kCompetitors = 20000;
const char* const kCodes[] = {"DH", "SG", "GS", "SL", "SC"};

void WriteFisList(const WideString& folder) {
    // The header has eleven tab-separated columns, and each record line below also has eleven
    // fields.
    std::string competitors = "Listid\tStatus\tFiscode\tLastname\tFirstname\tGender\tBirthdate\t"
                              "Nation\tX\tClub\tAssociation\r\n";
    std::string points;
    for (int i = 1; i <= kCompetitors; ++i) {
        // Keys run from 100001 to 120000; the same key starts the competitor line and all five of
        // its points lines.
        const std::string key = std::to_string(100000 + i);
        // For i = 1: key 100001, code 500001, COMPETITOR1, M because i is odd, and "Ski Club 1"; i
        // = 300 gives "Ski Club 0".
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
    // Ends with a slash because the file names are appended with a plain +.
    const WideString folder = event.folder.MakeFolder(u"lists") + u"/";
    WriteFisList(folder);
    // The table is opened once and each timed run imports into it again, so the count after the
    // loop is the last import's.
    std::unique_ptr<TDbCompetitorsImport> table(event.context->OpenImportList(1, true));
    for (auto _ : state)
        benchmark::DoNotOptimize(ImportListByNumber(*table, 1, 7, folder));
    state.counters["records"] = table->Count();
}
BENCHMARK(BM_ImportFisPointsList)->Unit(benchmark::kMillisecond)->Iterations(3);

void WriteOesvList(const WideString& folder) {
    std::vector<std::string> clubs;
    for (int i = 1; i <= 1000; ++i)
        clubs.push_back(DbfRecord(50).Put(2, std::to_string(1000 + i)).Put(6, "SC M\x81hlbach"));
    std::vector<std::string> records;
    for (int i = 1; i <= kCompetitors; ++i)
        records.push_back(
            DbfRecord(120)
                .Put(2, std::to_string(1000 + i % 1000 + 1) + "00" + std::to_string(100 + i % 900))
                .Put(19, i % 2 ? "M" : "W")
                .Put(20, "m\x81ller-schmid")
                .Put(40, "anna-lena")
                .Put(60, "1998")
                .Put(64, "19980312")
                .Put(83, "123.45")
                .Put(91, " 12,50")
                .Put(98, "  7.5")
                .Put(105, "999.99")
                .Put(112, "      "));
    // The record counts come from the vectors, and the record lengths 50 and 120 match the
    // DbfRecord sizes used to build them.
    platform::WriteFileReplacing(folder + u"VEREIN13.DBF",
                                 DbfFileBytes(static_cast<uint32_t>(clubs.size()), 97, 50, clubs));
    platform::WriteFileReplacing(
        folder + u"OEAL1213.DBF",
        DbfFileBytes(static_cast<uint32_t>(records.size()), 97, 120, records));
}

void BM_ImportOesvDbfList(benchmark::State& state) {
    BenchEvent event;
    const WideString folder = event.folder.MakeFolder(u"lists") + u"/";
    WriteOesvList(folder);
    std::unique_ptr<TDbCompetitorsImport> table(event.context->OpenImportList(27, true));
    for (auto _ : state)
        benchmark::DoNotOptimize(ImportListByNumber(*table, 27, 1213, folder));
    state.counters["records"] = table->Count();
}
BENCHMARK(BM_ImportOesvDbfList)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
