// fuzz-deps: qx_utils platform_zip
// Zip extraction of an outside archive into a private folder: raw fuzzed
// bytes, or an archive written from fuzzed entries (names of "..", drives,
// both separators and long parts; links, folders, encryption, sizes and
// CRCs that lie), flattened or not, under fuzzed caps. Whatever it holds:
//   - nothing is written outside the destination: the files around it, and
//     the folder a link inside it points to, stay as they were;
//   - every regular file left in the destination is one the report lists as
//     written (no temporary file stays behind), and nothing written is a link;
//   - the report's paths are relative, without "." or ".." parts, bare names
//     when flattened, and the bytes written stay within the caps;
//   - the bytes inflated, of failed entries too, pass the total cap by one
//     byte at most (the seed "bomb" is an archive of entries that each fill
//     the entry cap and then fail their CRC).

#include "Common/Qxlib/utils/qxlibutils_zip.h"
#include "fuzz/fuzz_input.h"
#include "tests/support/temp_folder.h"
#include "tests/support/zip_builder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kParts[] = {
    "..",    ".",         "a",        "flags", "C:", "\\",  "/",       "//",
    "x.png", "\xE9t\xE9", "\xC3\xA9", "\x01",  " ",  "out", "keep.txt"};

std::string Name(fuzz::Input& in) {
    std::string name;
    for (size_t i = 0, n = 1 + in.Pick(6); i < n; ++i) {
        const uint8_t b = in.Byte();
        if (b == 0xFF)
            name += std::string(300, 'L'); // longer than a file name may be
        else
            name += kParts[b % std::size(kParts)];
    }
    return name;
}

std::string Slurp(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    // The destination sits two levels down, beside a file and a folder that a
    // climbing name would reach; a link inside it points outside. The folders
    // around it are made once; the destination is made anew for each run.
    static const TestFolder root;
    FUZZ_CHECK(!root.Path().empty());
    const fs::path base = platform::FsPath(root.Path());
    const fs::path out = base / "deep/er/out";
    static const bool laidOut = [&] {
        root.MakeFolder(u"elsewhere");
        root.MakeFolder(u"deep/er");
        root.Write(u"deep/er/keep.txt", "kept");
        root.Write(u"deep/keep.txt", "kept");
        return true;
    }();
    (void)laidOut;
    fs::remove_all(out);
    fs::remove(base / "in.zip");
    root.MakeFolder(u"deep/er/out");
    fs::create_directory_symlink(base / "elsewhere", out / "flags");
    const WideString destination = root / u"deep/er/out";
    const WideString archive = root / u"in.zip";

    const bool flatten = in.Bool();
    TQXUnzipLimits limits;
    if (in.Bool()) {
        limits.MaxEntryBytes = in.Byte() * 64;
        limits.MaxTotalBytes = in.Byte() * 256;
        limits.MaxEntries = in.Byte() % 16;
    }
    if (in.Bool()) {
        root.Write(u"in.zip", in.Rest());
    } else {
        std::vector<ZipEntrySpec> entries;
        for (size_t i = 0, n = 1 + in.Pick(6); i < n; ++i) {
            ZipEntrySpec e = ZipFile(Name(in), in.Bytes(64));
            const uint8_t flags = in.Byte();
            e.utf8 = flags & 1;
            e.symlink = (flags & 0x0E) == 0x02;
            e.folder = (flags & 0x0E) == 0x04;
            if ((flags & 0x70) == 0x10)
                e.password = "pw";
            if ((flags & 0x70) == 0x20)
                e.declaredSize = in.Byte();
            if ((flags & 0x70) == 0x30)
                e.declaredCrc = in.U32();
            if (e.folder && (flags & 0x80))
                e.name += '/';
            entries.push_back(std::move(e));
        }
        if (!WriteZip(archive, entries))
            return 0;
    }

    TQXUnzipReport report;
    UnzipArchive(archive, destination, flatten, nullptr, limits, &report);

    // Nothing outside the destination changed.
    FUZZ_CHECK(fs::is_empty(base / "elsewhere"));
    FUZZ_CHECK(Slurp(base / "deep/er/keep.txt") == "kept");
    FUZZ_CHECK(Slurp(base / "deep/keep.txt") == "kept");
    const std::set<fs::path> around = {
        base / "deep",      base / "deep/er",          out,
        base / "elsewhere", base / "deep/er/keep.txt", base / "deep/keep.txt",
        base / "in.zip"};
    std::set<WideString> written;
    for (int i = 1; i <= report.Written.Count(); ++i) {
        const WideString path = report.Written.Get(i);
        written.insert(path);
        FUZZ_CHECK(!path.empty() && path.front() != u'/');
        WideString part;
        for (char16_t c : path + u"/") {
            if (c == u'/') {
                FUZZ_CHECK(part != u".." && part != u".");
                part.clear();
            } else {
                part += c;
            }
        }
        if (flatten)
            FUZZ_CHECK(path.find(u'/') == WideString::npos);
        FUZZ_CHECK(!fs::is_symlink(platform::FsPath(destination + u"/" + path)));
    }
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        const fs::path& p = it->path();
        const fs::path inside = p.lexically_relative(out);
        const bool inOut = !inside.empty() && *inside.begin() != "..";
        FUZZ_CHECK(inOut || around.count(p) != 0);
        if (inOut && it->is_regular_file() && !it->is_symlink())
            FUZZ_CHECK(written.count(platform::Utf8ToUtf16(inside.generic_string())) != 0);
    }
    FUZZ_CHECK(!ec);

    FUZZ_CHECK(report.BytesWritten >= 0);
    FUZZ_CHECK(report.BytesWritten <= report.BytesInflated);
    FUZZ_CHECK(report.BytesInflated <= limits.MaxTotalBytes + 1);
    return 0;
}
