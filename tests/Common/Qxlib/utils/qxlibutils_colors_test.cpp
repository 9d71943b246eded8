/*
 * Checks the colour helpers on TColor values: splitting into red, green and blue, building with
 * clamping, weighted mixing and inversion. Values with the high bit set name system colours, which
 * splitting resolves through the platform table. One test points entry 15 of that table, which
 * clBtnFace resolves through, at another colour. The fixture resets the table after each test so
 * the change cannot reach the next one.
 */
#include "Common/Qxlib/utils/qxlibutils_colors.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace {

// Returns the channels as one array, so a row compares in one EXPECT_EQ and a failure shows all
// three channels.
std::array<int32_t, 3> Channels(TColor c) {
    std::array<int32_t, 3> rgb{};
    SplitColor(c, rgb[0], rgb[1], rgb[2]);
    return rgb;
}

using RGB = std::array<int32_t, 3>;

class Colors : public ::testing::Test {
protected:
    void TearDown() override { platform::ResetSystemColors(); }
};

} // namespace

TEST_F(Colors, SplitResolvesSystemColours) {
    platform::SetSystemColorRGB(15, RGBColor(1, 2, 3));
    struct Case {
        TColor color;
        RGB rgb;
    };
    const Case cases[] = {
        {clRed, {255, 0, 0}},
        {clBlue, {0, 0, 255}},
        {RGBColor(10, 20, 30), {10, 20, 30}},
        {clWindow, {255, 255, 255}},
        {clBtnFace, {1, 2, 3}},
        {static_cast<TColor>(0x80000005), {255, 255, 255}}, // high bit names a system colour
        {static_cast<TColor>(0xFF000063), {0, 0, 0}},       // unknown system colour
        {clNone, {255, 255, 255}},                          // top byte is not a channel
    };
    for (const Case& c : cases)
        EXPECT_EQ(Channels(c.color), c.rgb) << std::hex << static_cast<uint32_t>(c.color);
}

TEST_F(Colors, MakeClampsEachChannel) {
    struct Case {
        int32_t r, g, b;
        RGB rgb;
    };
    // Each channel is clamped into 0..255 on its own: 300 gives 255 and -5 gives 0. The int32
    // extremes clamp the same way.
    const Case cases[] = {
        {300, -5, 128, {255, 0, 128}},
        {256, 255, 0, {255, 255, 0}},
        {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 7, {0, 255, 7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Channels(MakeColor(c.r, c.g, c.b)), c.rgb);
}

TEST_F(Colors, MixingByWeights) {
    struct Case {
        TColor a;
        int32_t wa;
        TColor b;
        int32_t wb;
        RGB rgb;
    };
    const int32_t big = std::numeric_limits<int32_t>::max();
    // Each channel is a weighted mean cut down to an integer: white 3 to black 1 is 255*3/4 =
    // 191.25, which gives 191, and red and blue at 1:1 give 255/2, cut to 127. Sums of the largest
    // weights must not overflow.
    const Case cases[] = {
        {clRed, 1, clBlue, 1, {127, 0, 127}},
        {clWhite, 3, clBlack, 1, {191, 191, 191}},
        {clWhite, 0, clBlack, 5, {0, 0, 0}},
        {clWhite, big, clBlack, big, {127, 127, 127}}, // no overflow of the sums
        {clWhite, -1, clBlack, 2, {0, 0, 0}},          // negative channels clamp to 0
        {clWindow, 1, clBlack, 1, {127, 127, 127}},    // system colours resolved
    };
    for (const Case& c : cases)
        EXPECT_EQ(Channels(MixColorsWeighted(c.a, c.wa, c.b, c.wb)), c.rgb) << c.wa << " " << c.wb;
    EXPECT_EQ(Channels(MixColors(clRed, clBlue)), (RGB{127, 0, 127}));
}

TEST_F(Colors, ZeroTotalWeightKeepsTheFirstColourAsItIs) {
    // A total weight of zero, here from 0 + 0 and 3 + -3, returns the first colour as given: a
    // system colour stays unresolved.
    EXPECT_EQ(MixColorsWeighted(clBtnFace, 0, clRed, 0), clBtnFace);
    EXPECT_EQ(MixColorsWeighted(clRed, 3, clBlue, -3), clRed);
}

TEST_F(Colors, InvertEachChannel) {
    // Each channel becomes 255 minus itself: 10, 20, 30 become 245, 235, 225. A system colour is
    // resolved first, so clWindow, white, becomes black.
    EXPECT_EQ(InvertColor(clBlack), clWhite);
    EXPECT_EQ(Channels(InvertColor(RGBColor(10, 20, 30))), (RGB{245, 235, 225}));
    EXPECT_EQ(Channels(InvertColor(clWindow)), (RGB{0, 0, 0}));
}
