/*
 * Checks ShadeColors, which mixes two colours by a factor running from 0 (all first) to 1 (all
 * second), truncating each channel; system colours are resolved to RGB first.
 */
#include "Common/Qxlib/controls/qxcolorshade.h"

#include <gtest/gtest.h>

TEST(ColorShade, MixesInSinglePrecisionAndTruncates) {
    const struct {
        TColor first, second;
        float c;
        TColor mixed;
    } cases[] = {
        {RGBColor(200, 100, 0), RGBColor(175, 75, 0), 0.0f, RGBColor(200, 100, 0)},
        {RGBColor(200, 100, 0), RGBColor(175, 75, 0), 1.0f, RGBColor(175, 75, 0)},
        // 0.3 x 10 + 0.7 x 255 = 181.5, truncated
        {RGBColor(10, 0, 255), clWhite, 0.7f, RGBColor(181, 178, 255)},
        {clBlack, clWhite, 0.5f, RGBColor(127, 127, 127)},
    };
    // For black and white at 0.5, 127.5 truncates to 127.
    for (const auto& c : cases)
        EXPECT_EQ(ShadeColors(c.first, c.second, c.c), c.mixed) << c.c;
}

TEST(ColorShade, ResolvesSystemColours) {
    // The low byte selects the system colour, and (100 + 200) / 2 gives 150.
    platform::SetSystemColorRGB(clInactiveCaption & 0xFF, RGBColor(100, 120, 140));
    platform::SetSystemColorRGB(clGradientInactiveCaption & 0xFF, RGBColor(200, 220, 240));
    EXPECT_EQ(ShadeColors(clInactiveCaption, clGradientInactiveCaption, 0.5f),
              RGBColor(150, 170, 190));
    // The colours are restored so that later tests see the defaults.
    platform::ResetSystemColors();
}
