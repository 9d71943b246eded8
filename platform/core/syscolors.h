#pragma once
// Resolution of colour values to plain RGB. System colours (top byte 0xFF)
// are looked up in one fixed table of the program's own, so that drawing does
// not depend on the desktop theme; tests may override single entries.

#include "platform/core/color.h"

#include <cstdint>

namespace platform {

// The colour as 0x00BBGGRR. System colours resolve through the table (an index
// outside it gives black); clNone gives white, clDefault the window colour;
// every other value keeps its low three bytes.
TColor ColorToRGB(TColor color);

// The table entry of a system colour index (the low byte of clBtnFace and the
// like), as 0x00BBGGRR.
TColor SystemColorRGB(int index);
// Overrides one entry (tests); indexes outside the table are ignored.
void SetSystemColorRGB(int index, TColor rgb);
// Puts every entry back to the program's defaults.
void ResetSystemColors();

inline constexpr int GetRValue(TColor rgb) { return static_cast<uint32_t>(rgb) & 0xFF; }
inline constexpr int GetGValue(TColor rgb) { return (static_cast<uint32_t>(rgb) >> 8) & 0xFF; }
inline constexpr int GetBValue(TColor rgb) { return (static_cast<uint32_t>(rgb) >> 16) & 0xFF; }

} // namespace platform
