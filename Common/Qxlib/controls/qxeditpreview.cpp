/*
 * Paints the preview area of the colour and font editors on any given canvas. Each painter fills
 * the area, puts the font's name and size centred in it where a font is painted, and frames it in
 * black. Nothing is painted for a null canvas or an empty area.
 */
#include "Common/Qxlib/controls/qxeditpreview.h"

#include <algorithm>
#include <string>

using namespace platform;

namespace {

void Frame(TCanvas* canvas, const TRect& area) {
    canvas->Brush.Color = clBlack;
    canvas->Brush.Style = bsSolid;
    canvas->FrameRect(area);
}

} // namespace

TRect EditPreviewArea(int width, int height, int buttonWidth) {
    // Clamping at 0 gives an empty area for a control no wider than its button; width 30 with a
    // 40-pixel button gives a right edge of 0, which the painters skip.
    return Rect(0, 0, std::max(0, width - buttonWidth), std::max(0, height));
}

WideString FontPreviewText(const TFont& font) {
    return AnsiToWide(font.Name()) + u" - " + AsciiToWide(std::to_string(font.Size()));
}

void PaintColorSwatch(TCanvas* canvas, const TRect& area, TColor color) {
    if (!canvas || area.Width() <= 0 || area.Height() <= 0)
        return;
    canvas->Pen.Style = psClear;
    canvas->Brush.Color = color;
    canvas->Brush.Style = bsSolid;
    canvas->FillRect(area);
    Frame(canvas, area);
}

void PaintFontPreview(TCanvas* canvas, const TRect& area, const TFont& font, TColor background) {
    if (!canvas || area.Width() <= 0 || area.Height() <= 0)
        return;
    canvas->Pen.Style = psClear;
    canvas->Brush.Color = background;
    canvas->Brush.Style = bsSolid;
    canvas->FillRect(area);
    canvas->Font = font;
    // A clear brush keeps the text from painting its own background over the fill.
    canvas->Brush.Style = bsClear;
    const WideString text = FontPreviewText(font);
    const TSize size = canvas->TextExtent(text);
    // TextRect clips the text to the area, so a long name is cut at the frame.
    canvas->TextRect(area, (area.Width() - size.cx) / 2, (area.Height() - size.cy) / 2, text);
    Frame(canvas, area);
}
