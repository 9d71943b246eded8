// make_display_model: stores a plain display model (INI text) as a model
// file, scrambled with the model key, as the display reads it. The build
// makes the default models from their plain sources in display/models with
// it, so that no scrambled file is kept in the repository.
//
//   make_display_model SOURCE.ini TARGET.dis [KEY]
//
// KEY is the model key (three characters that are neither letters nor
// digits); without it the built-in key is used.

#include "Common/Qxlib/utils/qxlibutils_scramble.h"
#include "display/displayform.h"
#include "platform/core/text.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: make_display_model SOURCE.ini TARGET.dis [KEY]\n");
        return 2;
    }
    if (argc == 4 && !SetModelKeyText(platform::Utf8ToUtf16(argv[3]))) {
        std::fprintf(stderr, "make_display_model: a key is three signs, no letter or digit\n");
        return 2;
    }
    if (!ScrambleFile(platform::Utf8ToUtf16(argv[1]), platform::Utf8ToUtf16(argv[2]),
                      ModelKeyText())) {
        std::fprintf(stderr, "make_display_model: cannot write %s from %s\n", argv[2], argv[1]);
        return 1;
    }
    return 0;
}
