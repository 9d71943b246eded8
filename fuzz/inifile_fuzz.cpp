// fuzz-deps: qx_db
// Ini files: any file loads; saved and loaded again by another object, it
// gives the same sections, keys and values, whatever its encoding.

#include "Common/Qxlib/db/qxlibinifile.h"
#include "fuzz/fuzz_input.h"
#include "platform/core/files.h"

#include <map>
#include <utility>
#include <vector>

namespace {

// Every section (first occurrences) with its keys and their values, in order.
using Snapshot = std::vector<std::pair<WideString, std::vector<std::pair<WideString, WideString>>>>;

Snapshot Take(TQXIniFile& ini) {
    Snapshot snapshot;
    TQXList2<WideString> sections, keys;
    ini.ListSections(sections);
    std::map<WideString, bool> seen;
    for (int i = 1; i <= sections.Count(); ++i) {
        const WideString section = sections.Get(i);
        if (std::exchange(seen[section], true))
            continue;
        ini.ListKeys(section, keys);
        std::vector<std::pair<WideString, WideString>> values;
        for (int k = 1; k <= keys.Count(); ++k)
            values.emplace_back(keys.Get(k), ini.ReadString(section, keys.Get(k), u"\uFFFF"));
        snapshot.emplace_back(section, std::move(values));
    }
    return snapshot;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const WideString path = platform::PrivateTempDirectory() + u"fuzz.ini";
    if (!platform::WriteFileReplacing(path, std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    Snapshot before;
    {
        TQXIniFile ini(path);
        before = Take(ini);
        // A write of a value as it stands saves the whole file.
        for (const auto& [section, values] : before)
            if (!values.empty()) {
                ini.WriteString(section, values.front().first, values.front().second);
                break;
            }
    }
    TQXIniFile again(path);
    FUZZ_CHECK(Take(again) == before);
    return 0;
}
