/*
 * Reads one sample race option at argv[i] into the options or the folder, for make_sample_event
 * and fake_timing_computer. It answers NotSampleOption for an option it doesn't know, so a caller
 * can try its own options first, Bad for a missing or non-numeric value, and Read otherwise,
 * leaving i on the last argument it took.
 */
#include "tools/sample_options.h"

#include <cstdlib>
#include <string>

const char* const kSampleOptionsUsage =
    "[--folder DIR] [--event N] [--competitors N]\n"
    "       [--heats N] [--discipline D] [--intermediates N] [--current-heat H]\n"
    "       [--written N] [--qualifying N] [--seed S] [--no-online]";

namespace {

// True only when the whole text is a base-10 number: "12" passes, while "" and "12x" fail; a sign
// is taken, so "-3" passes.
bool ReadNumber(const char* text, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end && *end == '\0' && end != text;
}

} // namespace

TSampleOptionRead ReadSampleOption(int argc, char** argv, int& i, TSampleEventOptions& options,
                                   WideString& folder) {
    const std::string option = argv[i];
    if (option == "--no-online") {
        options.onlineFile = false;
        return TSampleOptionRead::Read;
    }
    int* target = nullptr;
    if (option == "--event")
        target = &options.event;
    else if (option == "--competitors")
        target = &options.competitors;
    else if (option == "--heats")
        target = &options.heats;
    else if (option == "--discipline")
        target = &options.discipline;
    else if (option == "--intermediates")
        target = &options.intermediates;
    else if (option == "--current-heat")
        target = &options.currentHeat;
    else if (option == "--written")
        target = &options.writtenInCurrentHeat;
    else if (option == "--qualifying")
        target = &options.qualifyingEvent;
    else if (option != "--folder" && option != "--seed")
        return TSampleOptionRead::NotSampleOption;
    if (i + 1 >= argc)
        return TSampleOptionRead::Bad;
    // Takes the value and moves i onto it, so the caller's next step skips it.
    const char* value = argv[++i];
    if (option == "--folder") {
        folder = platform::Utf8ToUtf16(value);
        return TSampleOptionRead::Read;
    }
    long number = 0;
    if (!ReadNumber(value, number))
        return TSampleOptionRead::Bad;
    if (option == "--seed")
        options.seed = static_cast<uint32_t>(number);
    else
        *target = static_cast<int>(number);
    return TSampleOptionRead::Read;
}
