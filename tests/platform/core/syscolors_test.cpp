/*
 * Checks ColorToRGB. System colour codes are looked up in a replaceable table of RGB values, and
 * plain colours pass through with their top byte cleared. clNone, clDefault and indexes past the
 * table map to fixed colours. SetSystemColorRGB edits the table and ResetSystemColors restores its
 * defaults.
 */
#include "platform/core/syscolors.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(SystemColors, ResolveThroughTheTable) {
    ResetSystemColors();
    struct Case {
        TColor in;
        TColor out;
    } cases[] = {
        {clBtnFace, RGBColor(240, 240, 240)},
        {clWindow, clWhite},
        {clWindowText, clBlack},
        {clActiveCaption, RGBColor(153, 180, 209)},
        {clInfoBk, RGBColor(255, 255, 225)},
        {clRed, clRed},
        {RGBColor(1, 2, 3), RGBColor(1, 2, 3)},
        {MakeColor(0x12345678), MakeColor(0x345678)},
        {clNone, clWhite},
        {clDefault, clWhite},
        {MakeColor(static_cast<int32_t>(0xFF0000FFu)), clBlack}, // index beyond the table
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorToRGB(c.in), c.out) << std::hex << static_cast<uint32_t>(c.in);
}

TEST(SystemColors, TestsCanOverrideAndReset) {
    // The table index is the low byte of the system colour code, here the low byte of clBtnFace.
    SetSystemColorRGB(clBtnFace & 0xFF, RGBColor(10, 20, 30));
    EXPECT_EQ(ColorToRGB(clBtnFace), RGBColor(10, 20, 30));
    SetSystemColorRGB(99, clRed); // ignored
    ResetSystemColors();
    EXPECT_EQ(ColorToRGB(clBtnFace), RGBColor(240, 240, 240));
    EXPECT_EQ(GetRValue(RGBColor(1, 2, 3)), 1);
    EXPECT_EQ(GetGValue(RGBColor(1, 2, 3)), 2);
    EXPECT_EQ(GetBValue(RGBColor(1, 2, 3)), 3);
}
