// bench-deps: qx_utils
// Unpacking a nation-flags package: 300 pictures of 6 KiB in a folder of the
// archive, extracted flat into one folder (each file written under a
// temporary name and renamed into place, its CRC checked).
#include "Common/Qxlib/utils/qxlibutils_zip.h"
#include "tests/support/temp_folder.h"
#include "tests/support/zip_builder.h"

#include <benchmark/benchmark.h>

#include <random>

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

} // namespace
