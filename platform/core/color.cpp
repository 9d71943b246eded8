#include "platform/core/color.h"

#include <array>
#include <cstddef>

namespace platform {
namespace {

constexpr int kSystemColorCount = 31;

constexpr std::array<TColor, kSystemColorCount> kDefaults = {
    RGBColor(200, 200, 200), // scroll bar
    RGBColor(0, 0, 0),       // desktop background
    RGBColor(153, 180, 209), // active caption
    RGBColor(191, 205, 219), // inactive caption
    RGBColor(240, 240, 240), // menu
    RGBColor(255, 255, 255), // window
    RGBColor(100, 100, 100), // window frame
    RGBColor(0, 0, 0),       // menu text
    RGBColor(0, 0, 0),       // window text
    RGBColor(0, 0, 0),       // caption text
    RGBColor(180, 180, 180), // active border
    RGBColor(244, 247, 252), // inactive border
    RGBColor(171, 171, 171), // application work space
    RGBColor(0, 120, 215),   // highlight
    RGBColor(255, 255, 255), // highlight text
    RGBColor(240, 240, 240), // button face
    RGBColor(160, 160, 160), // button shadow
    RGBColor(109, 109, 109), // grey text
    RGBColor(0, 0, 0),       // button text
    RGBColor(0, 0, 0),       // inactive caption text
    RGBColor(255, 255, 255), // button highlight
    RGBColor(105, 105, 105), // 3D dark shadow
    RGBColor(227, 227, 227), // 3D light
    RGBColor(0, 0, 0),       // tooltip text
    RGBColor(255, 255, 225), // tooltip background
    RGBColor(0, 0, 0),       // (unused index)
    RGBColor(0, 102, 204),   // hot-tracked item
    RGBColor(185, 209, 234), // active caption gradient
    RGBColor(215, 228, 242), // inactive caption gradient
    RGBColor(51, 153, 255),  // menu highlight
    RGBColor(240, 240, 240), // menu bar
};

std::array<TColor, kSystemColorCount>& Table() {
    static std::array<TColor, kSystemColorCount> table = kDefaults;
    return table;
}

} // namespace

TColor ColorToRGB(TColor color) {
    if (static_cast<int32_t>(color) >= 0)
        return color;
    const int index = static_cast<int>(static_cast<uint32_t>(color) & 0xFFu);
    return index < kSystemColorCount ? Table()[static_cast<std::size_t>(index)] : clBlack;
}

void SetSystemColorRGB(int index, TColor rgb) {
    if (index >= 0 && index < kSystemColorCount)
        Table()[static_cast<std::size_t>(index)] = rgb;
}

void ResetSystemColors() { Table() = kDefaults; }

} // namespace platform
