// fuzz-deps: qx_utils
// List files: any file loads; saved and loaded again, its lines come back
// as they were, wide and narrow.

#include "Common/Qxlib/utils/qxlibutils_listfiles.h"
#include "fuzz/fuzz_input.h"
#include "platform/core/files.h"

namespace {

// Two lists hold the same lines only with equal counts and equal items at each 1-based position,
// so order matters.
template <typename T> bool SameLines(const TQXList2<T>& a, const TQXList2<T>& b) {
    if (a.Count() != b.Count())
        return false;
    for (int i = 1; i <= a.Count(); ++i)
        if (a.Get(i) != b.Get(i))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The folder is looked up once per process; both files are overwritten on each run.
    static const WideString folder = platform::PrivateTempDirectory();
    const WideString input = folder + u"fuzz-in.txt", output = folder + u"fuzz-out.txt";
    fuzz::Input in(data, size);
    // Only the low bit of the first byte is used here; every byte after it becomes the file.
    const bool utf8 = in.Bool();
    if (!platform::WriteFileReplacing(input, in.Rest()))
        return 0;

    TQXList2<WideString> wide, wideBack;
    FUZZ_CHECK(LoadListFromFile(wide, input));
    FUZZ_CHECK(SaveListToFile(wide, output));
    FUZZ_CHECK(LoadListFromFile(wideBack, output));
    FUZZ_CHECK(SameLines(wide, wideBack));

    TQXList2<AnsiString> narrow, narrowBack;
    FUZZ_CHECK(LoadListFromFileAnsi(narrow, input));
    // The narrow lines must come back unchanged whether saved with "utf8" or with the empty
    // encoding name.
    FUZZ_CHECK(SaveListToFileAnsi(narrow, output, utf8 ? u"utf8" : u""));
    FUZZ_CHECK(LoadListFromFileAnsi(narrowBack, output));
    FUZZ_CHECK(SameLines(narrow, narrowBack));
    return 0;
}
