// fuzz-deps: qx_utils
// Race times: any text and pattern parse without fault, any time formats
// under any pattern, and a time shown by a standard pattern reads back as the
// time cut to the pattern's precision.

#include "Common/Qxlib/utils/qxlibtime.h"
#include "fuzz/fuzz_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const int32_t time = in.I32();
    const unsigned precision = in.Byte() % 9;
    const bool secondsForm = in.Bool();
    const bool blank = in.Bool();
    // A sign goes before the hours form only: in "+SSSS" the seconds are no
    // longer the pattern's first letter and so count within the minute.
    const bool signedForm = in.Bool() && !secondsForm;
    const AnsiString pattern = in.Bytes(24);
    const AnsiString text = in.Rest();

    // Anything goes in, nothing breaks.
    (void)ParseRaceTime(text, pattern);
    (void)ParseRaceTimeUs(text, pattern);
    (void)FormatRaceTime(time, pattern, blank);
    (void)FormatRaceTimeUs(int64_t{time} * 7, pattern, blank, "h:.");

    // The round trip, where the standard pattern's fields hold the time.
    const AnsiString name = RaceTimeFormatName(precision, secondsForm);
    const int64_t magnitude = std::llabs(int64_t{time});
    const int fieldDigits = secondsForm ? (precision < 2 ? 5 : 4) : (precision == 0 ? 4 : 2);
    int64_t limit = 1;
    for (int i = 0; i < fieldDigits; ++i)
        limit *= 10;
    limit *= secondsForm ? 1000 : 3600000; // the leading field's unit
    if (magnitude >= limit || (time < 0 && !signedForm))
        return 0;
    const AnsiString shown = (signedForm ? "+" : "") + name;
    const AnsiString formatted = FormatRaceTime(time, shown, blank);
    const AnsiString readBack = ExpandRaceTimePattern(shown, RaceTimeSeparatorText());
    // The seconds form shows whole seconds at precisions below seconds.
    const int effective = secondsForm && precision < 2 ? 2 : static_cast<int>(precision);
    FUZZ_CHECK(ParseRaceTime(formatted, readBack) == TruncateTimeToPrecision(time, effective));
    return 0;
}
