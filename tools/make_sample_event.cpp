// make_sample_event: writes a sample race into an events folder, as the
// timing program would have written it, so that the display has something
// to show without a timing computer. Run it in the display's working folder
// (the program settings "Nivora.ini" live there); the events folder is made
// when missing and an event of the same number in it is replaced.
//
//   make_sample_event [--folder DIR] [--event N] [--competitors N]
//                     [--heats N] [--discipline D] [--intermediates N]
//                     [--current-heat H] [--written N] [--qualifying N]
//                     [--seed S] [--no-online]
//
// Defaults: folder "Events" of the working folder, event 1, a snowboard
// giant slalom (discipline 2) of 60 competitors over 2 heats with 2
// intermediates, heat 2 on course. Discipline 15 (parallel) or 142 (cross)
// makes a knock-out event; --qualifying N builds its qualification as event N.

#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "tests/support/sample/sample_event.h"
#include "tools/sample_options.h"

#include <cstdio>

int main(int argc, char** argv) {
    TSampleEventOptions options;
    WideString folder = CurrentDirectory() + u"Events/";
    for (int i = 1; i < argc; ++i) {
        if (ReadSampleOption(argc, argv, i, options, folder) != TSampleOptionRead::Read) {
            std::fprintf(stderr, "usage: make_sample_event %s\n", kSampleOptionsUsage);
            return 2;
        }
    }

    TSampleEvent event;
    WideString error;
    if (!BuildSampleEvent(folder, options, &event, &error)) {
        std::fprintf(stderr, "make_sample_event: %s\n", platform::Utf16ToUtf8(error).c_str());
        return 1;
    }
    int written = 0, planned = 0;
    for (const TSampleHeat& heat : event.heats)
        for (const TSampleStart& line : heat.lines)
            (line.written ? written : planned) += 1;
    std::printf("Event %d in %s: %zu competitors, %d heats, heat %d on course "
                "(%d results written, %d to come)\n",
                options.event, platform::Utf16ToUtf8(WithTrailingBackslash(folder)).c_str(),
                event.competitors.size(), event.heatCount, event.currentHeat, written, planned);
    return 0;
}
