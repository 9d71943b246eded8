/*
 * Records each device-level drawing call as a TCanvasOp appended to a list, which tests read back
 * through Ops() and empty with ClearOps. Each op is stamped with the clip last passed to DevClip.
 * Text is placed by its top-left corner. Its box comes from the fixed MeasureText rule, and
 * DevTextExtent returns the same rule, so what is measured and what is recorded agree.
 */
#include "platform/gui/recordingcanvas.h"

#include "platform/core/color.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

TSize TRecordingCanvas::MeasureText(const TFont& font, const WideString& text) {
    // For example, a font height of -16 gives p = 16 and 8 pixels per unit, so "abc" measures 24
    // by 20. A height of 0 gives p = 11 and 5 pixels per unit, so a line is 13 pixels high.
    int p = font.Height() == 0 ? 11 : std::abs(font.Height());
    int unit = std::max(1, p / 2);
    return {static_cast<int>(text.size()) * unit, p + p / 4};
}

// The clip is copied into the op, so a later DevClip leaves ops already recorded unchanged. The
// returned reference is good only until the next Add, because emplace_back may reallocate the
// vector.
TCanvasOp& TRecordingCanvas::Add(TCanvasOp::Kind kind) {
    ops_.emplace_back();
    ops_.back().kind = kind;
    ops_.back().clip = clip_;
    return ops_.back();
}

void TRecordingCanvas::DevFillRect(const TRect& r, TColor rgb) {
    TCanvasOp& op = Add(TCanvasOp::Fill);
    op.rect = r;
    op.color = rgb;
}

void TRecordingCanvas::DevPoints(const std::vector<TPoint>& points, TColor rgb) {
    TCanvasOp& op = Add(TCanvasOp::Points);
    op.points = points;
    op.color = rgb;
}

void TRecordingCanvas::DevWideLine(TPoint from, TPoint to, TColor rgb, int width) {
    TCanvasOp& op = Add(TCanvasOp::WideLine);
    op.points = {from, to};
    op.color = rgb;
    op.w = width;
}

void TRecordingCanvas::DevShape(Shape shape, const TRect& r, int w, int h, const TPen* pen,
                                std::optional<TColor> brush) {
    TCanvasOp::Kind kind = shape == Shape::RoundRect ? TCanvasOp::RoundRect
                           : shape == Shape::Ellipse ? TCanvasOp::Ellipse
                                                     : TCanvasOp::WideRect;
    TCanvasOp& op = Add(kind);
    op.rect = r;
    op.w = w;
    op.h = h;
    if (pen)
        op.pen = *pen;
    op.brush = brush;
}

void TRecordingCanvas::DevText(int x, int y, const WideString& text, const TFont& font) {
    TCanvasOp& op = Add(TCanvasOp::Text);
    TSize size = MeasureText(font, text);
    op.rect = Bounds(x, y, size.cx, size.cy);
    op.text = text;
    op.font = font;
    op.color = ColorToRGB(font.Color());
}

TSize TRecordingCanvas::DevTextExtent(const TFont& font, const WideString& text) {
    return MeasureText(font, text);
}

void TRecordingCanvas::DevImage(const TRect& dest, const TGraphic& graphic, int opacity,
                                bool grayscale) {
    (void)graphic;
    TCanvasOp& op = Add(TCanvasOp::Image);
    op.rect = dest;
    op.opacity = opacity;
    op.grayscale = grayscale;
}

} // namespace platform
