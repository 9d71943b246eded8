// rescale_display_model: a model file made for another screen size. The run
// script gives a new run folder the default model rescaled to its screen, so
// that the first thing shown fills the screen instead of an 800 x 600 corner.
//
//   rescale_display_model SOURCE TARGET WIDTHxHEIGHT
//
// SOURCE and TARGET are model files (scrambled with the built-in model key).
// The model is read into a display window as the program reads it, every
// module is rescaled by its own Rescale from the window's size to the new one
// and the window takes that size, as the setup dialog's "<>" button does,
// then the window saves it as the program saves a model. A size past the
// largest window the program makes is held at that bound; one below 128 (the
// least the setup dialog takes) is refused. The window is never shown: Qt's
// offscreen platform serves unless QT_QPA_PLATFORM names another.

#include "display/displayform.h"
#include "platform/core/text.h"
#include "platform/gui/forms.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kLeastSide = 128;

int Usage() {
    std::fprintf(stderr, "usage: rescale_display_model SOURCE TARGET WIDTHxHEIGHT\n");
    return 2;
}

// "WIDTHxHEIGHT", each a whole number of up to 5 digits.
bool ReadSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    const auto number = [](const std::string& digits, int& value) {
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        value = std::stoi(digits);
        return true;
    };
    return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return Usage();
    int width = 0, height = 0;
    if (!ReadSize(argv[3], width, height) || width < kLeastSide || height < kLeastSide) {
        std::fprintf(stderr,
                     "rescale_display_model: the size is WIDTHxHEIGHT, each side at least %d\n",
                     kLeastSide);
        return 2;
    }
    width = std::min(width, TDisplayForm::MaxClientWidth);
    height = std::min(height, TDisplayForm::MaxClientHeight);
    // Taken before Qt, which may take its own options out of the arguments.
    const std::string sourceName = argv[1], targetName = argv[2];

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::TApplicationHost host(argc, argv);
    TDisplayForm window(nullptr);
    if (!window.LoadModel(platform::Utf8ToUtf16(sourceName), false)) {
        std::fprintf(stderr, "rescale_display_model: %s cannot be read as a model\n",
                     sourceName.c_str());
        return 1;
    }
    const int oldWidth = window.ClientWidth(), oldHeight = window.ClientHeight();
    if (oldWidth == 0 || oldHeight == 0) {
        std::fprintf(stderr, "rescale_display_model: %s has no window size\n", sourceName.c_str());
        return 1;
    }
    window.RescaleModules(oldWidth, width, oldHeight, height);
    window.SetClientWidth(width);
    window.SetClientHeight(height);
    // The save says itself why it failed.
    return window.SaveModel(platform::Utf8ToUtf16(targetName)) ? 0 : 1;
}
