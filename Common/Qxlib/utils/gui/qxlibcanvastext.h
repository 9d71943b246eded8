#pragma once
// Measuring and drawing wide texts on a canvas in its current font: aligned
// at a point, or fitted into a rectangle with the font made smaller until the
// text fits (never below size 4).

#include "platform/core/text.h"
#include "platform/gui/graphics.h"

// Alignment codes: 0 left, 1 centred, 2 right; other values draw nothing.

// The width and height of the text in pixels; 0 without a canvas.
int CanvasTextWidth(platform::TCanvas* canvas, const WideString& text);
int CanvasTextHeight(platform::TCanvas* canvas, const WideString& text);

// Draws the text with its top edge at y and its left edge at x (alignment 0),
// its middle at x (1) or its right edge at x (2). Answers the text's width;
// 0 without a canvas or for an empty text (nothing drawn).
int CanvasTextOutAligned(platform::TCanvas* canvas, int x, int y, const WideString& text,
                         int alignment);

// Draws the text inside the rectangle, clipped to it (filled with the brush
// unless it is clear), a margin of the width of "." from the aligned side,
// centred vertically by the height of "Wp". With shrink, the font size goes
// down by 1 while the text and one margin are wider than the rectangle and
// the size is above 4; the size reached stays on the canvas's font. Answers
// the text's width in the final size; 0 without a canvas.
int CanvasTextFit(platform::TCanvas* canvas, const platform::TRect& rect, const WideString& text,
                  int alignment, bool shrink);
