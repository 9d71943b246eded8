// fuzz-deps: qx_utils
// Numbers and date texts under any decimal separator and short date format
// that the settings accept: every text reads without fault, a scaled integer
// reads back from its text, and every valid day reads back from its date
// text.

#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "fuzz/fuzz_input.h"
#include "platform/core/locale_settings.h"

#include <cmath>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    platform::LocaleSettings settings;
    settings.decimalSeparator = static_cast<char>(in.Byte());
    settings.shortDateFormat = in.Bytes(12);
    if (!platform::SetLocaleSettings(settings))
        platform::SetLocaleSettings({'.', "dd/mm/yyyy"});
    const int32_t value = in.I32();
    const int32_t precision = in.Byte() % 10;
    const int32_t day = in.I32();
    const std::string text = in.Rest();

    // Any text.
    (void)StrToIntDef(text, -1);
    (void)NormalizeIntText(text);
    const double any = StrToFloatAny(text, false);
    FUZZ_CHECK(!std::isnan(any));
    (void)StrToFloatAny(text, true);
    (void)ParseDateText(platform::AnsiToWide(text));

    // Integers read back from their decimal text.
    FUZZ_CHECK(StrToIntDef(std::to_string(value), 0) == value);
    FUZZ_CHECK(StrToIntDef(NormalizeIntText(std::to_string(value)), 0) == value);

    // A scaled integer reads back from its text, whatever the separator.
    const AnsiString scaled = FormatScaledInt(value, precision);
    const double expected = value / std::pow(10.0, precision);
    const double read = StrToFloatAny(scaled, false);
    FUZZ_CHECK(std::fabs(read - expected) <= 1e-12 * std::max(1.0, std::fabs(expected)));

    // A valid day reads back from its date text; any day number is safe.
    const WideString date = DateDaysToText(day);
    if (!date.empty())
        FUZZ_CHECK(ParseDateText(date) == day);
    const int32_t parsed = ParseDateText(date.empty() ? platform::AnsiToWide(text) : date);
    if (parsed != 0)
        FUZZ_CHECK(ParseDateText(DateDaysToText(parsed)) == parsed);
    return 0;
}
