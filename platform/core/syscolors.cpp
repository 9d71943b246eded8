#include "platform/core/syscolors.h"

#include <array>

namespace platform {

namespace {

constexpr int kSystemColorCount = 31;

// One fixed palette (the light desktop colours the stored models were designed
// on), indexed by the low byte of the system colour constants.
constexpr std::array<TColor, kSystemColorCount> kDefaults = {
    RGBColor(200, 200, 200), // 0 scroll bar
    RGBColor(0, 0, 0),       // 1 background
    RGBColor(153, 180, 209), // 2 active caption
    RGBColor(191, 205, 219), // 3 inactive caption
    RGBColor(240, 240, 240), // 4 menu
    RGBColor(255, 255, 255), // 5 window
    RGBColor(100, 100, 100), // 6 window frame
    RGBColor(0, 0, 0),       // 7 menu text
    RGBColor(0, 0, 0),       // 8 window text
    RGBColor(0, 0, 0),       // 9 caption text
    RGBColor(180, 180, 180), // 10 active border
    RGBColor(244, 247, 252), // 11 inactive border
    RGBColor(171, 171, 171), // 12 application work space
    RGBColor(51, 153, 255),  // 13 highlight
    RGBColor(255, 255, 255), // 14 highlight text
    RGBColor(240, 240, 240), // 15 button face
    RGBColor(160, 160, 160), // 16 button shadow
    RGBColor(109, 109, 109), // 17 grey text
    RGBColor(0, 0, 0),       // 18 button text
    RGBColor(67, 78, 84),    // 19 inactive caption text
    RGBColor(255, 255, 255), // 20 button highlight
    RGBColor(105, 105, 105), // 21 3-D dark shadow
    RGBColor(227, 227, 227), // 22 3-D light
    RGBColor(0, 0, 0),       // 23 info text
    RGBColor(255, 255, 225), // 24 info background
    RGBColor(181, 181, 181), // 25 (unused slot)
    RGBColor(0, 102, 204),   // 26 hot light
    RGBColor(185, 209, 234), // 27 gradient active caption
    RGBColor(215, 228, 242), // 28 gradient inactive caption
    RGBColor(51, 153, 255),  // 29 menu highlight
    RGBColor(240, 240, 240), // 30 menu bar
};

std::array<TColor, kSystemColorCount>& Table() {
    static std::array<TColor, kSystemColorCount> table = kDefaults;
    return table;
}

} // namespace

TColor SystemColorRGB(int index) {
    if (index < 0 || index >= kSystemColorCount)
        return clBlack;
    return Table()[index];
}

void SetSystemColorRGB(int index, TColor rgb) {
    if (index < 0 || index >= kSystemColorCount)
        return;
    Table()[index] = MakeColor(static_cast<int32_t>(static_cast<uint32_t>(rgb) & 0xFFFFFFu));
}

void ResetSystemColors() { Table() = kDefaults; }

TColor ColorToRGB(TColor color) {
    if (IsSystemColor(color))
        return SystemColorRGB(static_cast<int>(static_cast<uint32_t>(color) & 0xFFu));
    if (color == clNone)
        return clWhite;
    if (color == clDefault)
        return SystemColorRGB(clWindow & 0xFF);
    return MakeColor(static_cast<int32_t>(static_cast<uint32_t>(color) & 0xFFFFFFu));
}

} // namespace platform
