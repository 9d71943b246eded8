// fuzz-deps: platform_core
// The text codecs: Windows-1252 maps every byte one to one, UTF-8 carries
// every UTF-16 text (lone surrogates too), and whatever UTF-8 decodes to
// survives a second round.

#include "fuzz/fuzz_input.h"
#include "platform/core/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace platform;
    fuzz::Input in(data, size);
    const std::string bytes = in.Bytes(256);
    const WideString units = in.Units(256);

    // Windows-1252: every byte string comes back as it was.
    const WideString decoded = AnsiToWide(bytes);
    FUZZ_CHECK(decoded.size() == bytes.size());
    FUZZ_CHECK(WideToAnsi(decoded) == bytes);
    FUZZ_CHECK(WideFitsAnsi(decoded));
    // A wide text fits exactly when its narrow form reads back unchanged.
    FUZZ_CHECK(WideFitsAnsi(units) == (AnsiToWide(WideToAnsi(units)) == units));

    // UTF-8: every UTF-16 text comes back as it was.
    FUZZ_CHECK(Utf8ToUtf16(Utf16ToUtf8(units)) == units);
    // Any bytes decode (bad ones to U+FFFD), and the result is stable.
    const WideString fromUtf8 = Utf8ToUtf16(bytes);
    FUZZ_CHECK(Utf8ToUtf16(Utf16ToUtf8(fromUtf8)) == fromUtf8);
    FUZZ_CHECK(fromUtf8.size() <= bytes.size());
    return 0;
}
