/*
 * Splits colours into red, green and blue bytes after resolving system colours, and clamps
 * channels back into a colour; mixing and inverting go through these two steps.
 */
#include "Common/Qxlib/utils/qxlibutils_colors.h"

#include <algorithm>

namespace {

int32_t Channel(TColor rgb, int shift) {
    // Red sits in bits 0 to 7, green in 8 to 15 and blue in 16 to 23, as SplitColor's shifts read
    // them.
    return static_cast<int32_t>((static_cast<uint32_t>(rgb) >> shift) & 0xFFu);
}

int32_t Clamp(int64_t channel) {
    return static_cast<int32_t>(std::clamp<int64_t>(channel, 0, 255));
}

} // namespace

void SplitColor(TColor color, int32_t& red, int32_t& green, int32_t& blue) {
    const TColor rgb = platform::ColorToRGB(color);
    red = Channel(rgb, 0);
    green = Channel(rgb, 8);
    blue = Channel(rgb, 16);
}

TColor MakeColor(int32_t red, int32_t green, int32_t blue) {
    return RGBColor(static_cast<uint8_t>(Clamp(red)), static_cast<uint8_t>(Clamp(green)),
                    static_cast<uint8_t>(Clamp(blue)));
}

TColor MixColorsWeighted(TColor a, int32_t wa, TColor b, int32_t wb) {
    const int64_t total = int64_t{wa} + wb;
    if (total == 0)
        return a;
    int32_t ca[3], cb[3];
    SplitColor(a, ca[0], ca[1], ca[2]);
    SplitColor(b, cb[0], cb[1], cb[2]);
    // Weights 3 and 1 with red channels 200 and 0 give (600 + 0) / 4 = 150.
    auto mix = [&](int i) { return Clamp((int64_t{wa} * ca[i] + int64_t{wb} * cb[i]) / total); };
    return MakeColor(mix(0), mix(1), mix(2));
}

TColor MixColors(TColor a, TColor b) { return MixColorsWeighted(a, 1, b, 1); }

TColor InvertColor(TColor color) {
    int32_t r, g, b;
    SplitColor(color, r, g, b);
    return MakeColor(255 - r, 255 - g, 255 - b);
}
