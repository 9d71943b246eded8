#pragma once
// Colour arithmetic on the 32-bit colour values that model files store (red in
// the low byte, then green, then blue). System colours are resolved to their
// current RGB value first (platform/core/color.h).

#include "platform/core/color.h"

#include <cstdint>

// The three channels of a colour, 0 to 255 each.
void SplitColor(TColor color, int32_t& red, int32_t& green, int32_t& blue);
// A colour from three channels, each clamped to 0..255.
TColor MakeColor(int32_t red, int32_t green, int32_t blue);
// Per channel (wa * a + wb * b) / (wa + wb), the remainder dropped (computed in
// 64 bits, so large weights cannot overflow); colour a unchanged when the
// weights add up to 0.
TColor MixColorsWeighted(TColor a, int32_t wa, TColor b, int32_t wb);
// The integer average of each channel.
TColor MixColors(TColor a, TColor b);
// Each channel replaced by 255 minus it.
TColor InvertColor(TColor color);
