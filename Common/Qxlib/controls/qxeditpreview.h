#pragma once
// The painting of the colour and font editors, on any canvas so that tests
// can record it: the area left of the editor's button filled and framed in
// black, with the font editor's preview text centred in it.

#include "platform/gui/graphics.h"

// The area left of the button: (0, 0) to (width - buttonWidth, height), empty
// when the control is not wider than its button.
platform::TRect EditPreviewArea(int width, int height, int buttonWidth);

// The preview text of a font: its name, " - " and its size in points.
WideString FontPreviewText(const platform::TFont& font);

// The swatch: the area filled with the colour, framed in black.
void PaintColorSwatch(platform::TCanvas* canvas, const platform::TRect& area, TColor color);

// The preview: the area filled with the background, the font's preview text
// in that font centred in it (left at (area width - text width) / 2, top at
// (height - text height) / 2) and clipped to it, framed in black.
void PaintFontPreview(platform::TCanvas* canvas, const platform::TRect& area,
                      const platform::TFont& font, TColor background);
