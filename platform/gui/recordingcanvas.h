#pragma once
// A canvas that records what it would paint, in exact pixels, for geometry
// tests: fills, points, shapes, texts placed by their top-left corner and
// pictures. Text is measured by a fixed rule instead of a real font: with
// p the character height in pixels (|Height| of the font, 11 for height 0),
// every UTF-16 unit is max(1, p / 2) pixels wide and a line is p + p / 4
// pixels high.

#include "platform/gui/graphics.h"

#include <optional>
#include <vector>

namespace platform {

struct TCanvasOp {
    enum Kind { Fill, Points, WideLine, RoundRect, Ellipse, WideRect, Text, Image };
    Kind kind = Fill;
    TRect rect;                 // fills, shapes, pictures, a text's box
    std::vector<TPoint> points; // points; a wide line's two ends
    TColor color = clBlack;     // resolved colour of fills, points, lines, text
    int w = 0, h = 0;           // corner ellipse of a rounded rectangle; line width
    std::optional<TPen> pen;    // shapes
    std::optional<TColor> brush;
    WideString text;
    TFont font;
    int opacity = 255;
    bool grayscale = false;
    std::optional<TRect> clip; // the clip in force
};

class TRecordingCanvas : public TCanvas {
public:
    const std::vector<TCanvasOp>& Ops() const { return ops_; }
    void ClearOps() { ops_.clear(); }
    // The fixed text measure described above.
    static TSize MeasureText(const TFont& font, const WideString& text);

protected:
    void DevFillRect(const TRect& r, TColor rgb) override;
    void DevPoints(const std::vector<TPoint>& points, TColor rgb) override;
    void DevWideLine(TPoint from, TPoint to, TColor rgb, int width) override;
    void DevShape(Shape shape, const TRect& r, int w, int h, const TPen* pen,
                  std::optional<TColor> brush) override;
    void DevText(int x, int y, const WideString& text, const TFont& font) override;
    TSize DevTextExtent(const TFont& font, const WideString& text) override;
    void DevImage(const TRect& dest, const TGraphic& graphic, int opacity, bool grayscale) override;
    void DevClip(const std::optional<TRect>& clip) override { clip_ = clip; }

private:
    TCanvasOp& Add(TCanvasOp::Kind kind);
    std::vector<TCanvasOp> ops_;
    std::optional<TRect> clip_;
};

} // namespace platform
