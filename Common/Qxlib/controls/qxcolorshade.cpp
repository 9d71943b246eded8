/*
 * Mixes two colours component by component, with a single-precision weight.
 */
#include "Common/Qxlib/controls/qxcolorshade.h"

#include "Common/Qxlib/utils/qxlibutils_colors.h"

TColor ShadeColors(TColor first, TColor second, float c) {
    int32_t a[3], b[3];
    SplitColor(first, a[0], a[1], a[2]);
    SplitColor(second, b[0], b[1], b[2]);
    // The cast truncates: for x = 10, y = 0 and c = 0.33f, the mix is 6.69… and gives 6.
    auto mix = [c](int32_t x, int32_t y) {
        return static_cast<int32_t>((1.0f - c) * static_cast<float>(x) + c * static_cast<float>(y));
    };
    return MakeColor(mix(a[0], b[0]), mix(a[1], b[1]), mix(a[2], b[2]));
}
