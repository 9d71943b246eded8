// bench-deps: qx_utils
// Unpacking a nation-flags package: 300 pictures of 6 KiB in a folder of the
// archive, extracted flat into one folder (each file written under a
// temporary name and renamed into place, its CRC checked).
#include "Common/Qxlib/utils/qxlibutils_zip.h"
#include "tests/support/temp_folder.h"
#include "tests/support/zip_builder.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

void BM_UnzipFlagsPackage(benchmark::State& state) {
    TestFolder folder;
    std::vector<ZipEntrySpec> entries;
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        std::string picture(6 << 10, '\0');
        for (size_t j = 0; j < picture.size(); j += 4)
            picture[j] = static_cast<char>(random() & 0x3F); // compresses about as a PNG does not
        entries.push_back(ZipFile("flags/N" + std::to_string(i) + ".png", picture));
    }
    const WideString archive = folder / u"FlagsCIO.zip";
    if (!WriteZip(archive, entries)) {
        state.SkipWithError("archive not written");
        return;
    }
    const WideString dest = folder / u"flags/";
    for (auto _ : state)
        benchmark::DoNotOptimize(UnzipArchive(archive, dest, true));
    state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_UnzipFlagsPackage)->Unit(benchmark::kMillisecond);

// A 2.6 MB bomb: 40 entries of 64 MiB of zeros (the entry cap), each with a
// wrong CRC, extracted under the program's caps. Every byte inflated counts
// against the 512 MiB total, failed entries' too: the extraction stops after
// eight entries and answers false.
void BM_UnzipBombStopsAtTheTotalCap(benchmark::State& state) {
    TestFolder folder;
    const std::string zeros(64 << 20, '\0');
    std::vector<ZipEntrySpec> entries;
    for (int i = 0; i < 40; ++i) {
        ZipEntrySpec e = ZipFile("flag" + std::to_string(i) + ".png", zeros);
        e.declaredCrc = 0x12345678;
        entries.push_back(std::move(e));
    }
    const WideString archive = folder / u"bomb.zip";
    if (!WriteZip(archive, entries)) {
        state.SkipWithError("archive not written");
        return;
    }
    const WideString dest = folder / u"flags/";
    TQXUnzipReport report;
    for (auto _ : state) {
        if (UnzipArchive(archive, dest, true, nullptr, TQXUnzipLimits(), &report))
            state.SkipWithError("the bomb was extracted");
    }
    state.counters["archive_MB"] = static_cast<double>(platform::FileSize(archive)) / 1e6;
    state.counters["inflated_MiB"] = static_cast<double>(report.BytesInflated) / (1 << 20);
}
BENCHMARK(BM_UnzipBombStopsAtTheTotalCap)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
