#pragma once
// Fonts, pens, brushes, the drawing canvas and pictures.
//
// The canvas keeps Windows geometry: right and bottom edges are exclusive,
// LineTo does not paint its end point, text is placed by its top-left corner,
// and shapes are drawn without antialiasing. TCanvas turns every call into a
// few device primitives in exact pixel terms; the Qt device paints them, the
// recording canvas (recordingcanvas.h) keeps them for geometry tests.

#include "platform/core/color.h"
#include "platform/core/text.h"
#include "platform/gui/types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// ---------------------------------------------------------------- font

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

// A font: name, height, style flags and colour. A negative height is the
// character height in pixels, a positive one the cell height; the size in
// points is derived at 96 pixels per inch (height -11 is size 8).
class TFont {
public:
    static constexpr int PixelsPerInch = 96;

    TFont() = default;
    TFont(const TFont& other) { CopyValues(other); }
    TFont& operator=(const TFont& other) {
        Assign(other);
        return *this;
    }
    // Copies name, height, style and colour; announces a change when one differs.
    void Assign(const TFont& other);

    const AnsiString& Name() const { return name_; }
    void SetName(const AnsiString& name);
    int Height() const { return height_; }
    void SetHeight(int height);
    int Size() const;
    void SetSize(int points);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    bool SameAs(const TFont& o) const {
        return name_ == o.name_ && height_ == o.height_ && style_ == o.style_ && color_ == o.color_;
    }

    // Raised after every change of a value.
    TNotifyEvent OnChange;

private:
    void CopyValues(const TFont& o) {
        name_ = o.name_;
        height_ = o.height_;
        style_ = o.style_;
        color_ = o.color_;
    }
    void Changed();

    AnsiString name_ = "MS Sans Serif";
    int height_ = -11;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
};

// Rounded a * b / c, halves away from zero, as the platform's MulDiv.
int MulDiv(int a, int b, int c);

// ---------------------------------------------------------------- pen, brush

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle { bsSolid, bsClear };

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

// ---------------------------------------------------------------- pictures

class TCanvas;

// A picture: a bitmap (no transparency) or a PNG picture (with an alpha
// channel). The pixels live in a Qt image behind the pimpl.
class TGraphic : public TObject {
public:
    struct Impl;
    ~TGraphic() override;
    int Width() const;
    int Height() const;
    bool Empty() const { return Width() == 0 || Height() == 0; }
    Impl& Internal() const { return *impl_; }

protected:
    explicit TGraphic(bool alpha);
    std::unique_ptr<Impl> impl_;
};

enum class TPictureFormat { Any, Bmp, Jpeg, Png };

// A bitmap: pixels without transparency and a canvas to draw on. Growing it
// keeps the old picture at the top left and fills the new area with the
// canvas brush colour.
class TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    ~TBitmap() override;

    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }
    void SetSize(int width, int height);
    TCanvas* Canvas();

    // Takes over the other picture's size and pixels; a PNG picture is
    // composited on the canvas brush colour.
    void Assign(const TGraphic& other);
    // Reads a picture file. Any: decided by the file's content; otherwise the
    // given format only. False (bitmap unchanged) when the file cannot be read.
    bool LoadFromFile(const WideString& path, TPictureFormat format = TPictureFormat::Any);
    bool SaveToFile(const WideString& path) const; // BMP
    // The colour of a pixel as 0x00BBGGRR; clNone outside the bitmap.
    TColor Pixel(int x, int y) const;

private:
    std::unique_ptr<TCanvas> canvas_;
};

// A PNG picture with its alpha channel.
class TPngImage : public TGraphic {
public:
    TPngImage();
    TPngImage(const TPngImage& other);
    TPngImage& operator=(const TPngImage& other);
    ~TPngImage() override;

    void Assign(const TGraphic& other);
    bool LoadFromFile(const WideString& path);
    bool LoadFromBytes(const void* data, size_t size);
    void Clear();
    // Colour (0x00BBGGRR) and opacity (0..255) of a pixel.
    TColor Pixel(int x, int y) const;
    int Alpha(int x, int y) const;
};

// ---------------------------------------------------------------- canvas

class TCanvas {
public:
    virtual ~TCanvas();

    TPen Pen;
    TBrush Brush;
    TFont Font;
    TPoint PenPos;

    void MoveTo(int x, int y) { PenPos = {x, y}; }
    // A line from the pen position to (x, y), without its end point.
    void LineTo(int x, int y);
    // Fills [left, right) x [top, bottom) with the brush (nothing when clear).
    void FillRect(const TRect& r);
    // A one-pixel frame inside the rectangle in the brush colour.
    void FrameRect(const TRect& r);
    // Outline with the pen inside [left, right) x [top, bottom), filled with
    // the brush; without a pen the fill is one pixel smaller on the right and
    // bottom, as the platform draws it.
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
    // Corner ellipses of width w and height h.
    void RoundRect(int left, int top, int right, int bottom, int w, int h);
    void Ellipse(int left, int top, int right, int bottom);

    // Text with its top-left corner at (x, y); the text's box is filled with
    // the brush unless the brush is clear. The pen moves to the text's end.
    void TextOut(int x, int y, const WideString& text);
    // Text at (x, y) clipped to the rectangle, which is first filled with the
    // brush unless the brush is clear.
    void TextRect(const TRect& r, int x, int y, const WideString& text);
    TSize TextExtent(const WideString& text);
    int TextWidth(const WideString& text) { return TextExtent(text).cx; }
    int TextHeight(const WideString& text) { return TextExtent(text).cy; }

    // Pictures at their own size, or stretched over the rectangle. A PNG
    // picture is blended by its alpha; opacity (0..255) fades the whole
    // picture and grayscale draws it in grey.
    void Draw(int x, int y, const TGraphic& graphic, int opacity = 255);
    void StretchDraw(const TRect& r, const TGraphic& graphic);
    void DrawGraphic(const TRect& dest, const TGraphic& graphic, int opacity, bool grayscale);

    // Clipping: every drawing stays inside the clip rectangle while one is set.
    std::optional<TRect> ClipRect() const { return clip_; }
    void SetClipRect(const TRect& r);
    void IntersectClipRect(const TRect& r);
    void ResetClip();

    // The pixel's colour as 0x00BBGGRR (clNone where the device has none).
    virtual TColor Pixel(int x, int y) { return (void)x, (void)y, clNone; }
    void SetPixel(int x, int y, TColor color);

protected:
    // Device primitives, in exact pixels; colours are already resolved.
    virtual void DevFillRect(const TRect& r, TColor rgb) = 0;
    virtual void DevPoints(const std::vector<TPoint>& points, TColor rgb) = 0;
    // A wide line (pen width above 1), round caps, end point included.
    virtual void DevWideLine(TPoint from, TPoint to, TColor rgb, int width) = 0;
    enum class Shape { RoundRect, Ellipse, WideRect };
    // Shapes bounded by [left, right) x [top, bottom); pen or brush absent when null.
    virtual void DevShape(Shape shape, const TRect& r, int w, int h, const TPen* pen,
                          std::optional<TColor> brush) = 0;
    virtual void DevText(int x, int y, const WideString& text, const TFont& font) = 0;
    virtual TSize DevTextExtent(const TFont& font, const WideString& text) = 0;
    virtual void DevImage(const TRect& dest, const TGraphic& graphic, int opacity,
                          bool grayscale) = 0;
    virtual void DevClip(const std::optional<TRect>& clip) = 0;

private:
    std::optional<TRect> clip_;
};

// A frame of the given width along the rectangle's edges: top and left in the
// first colour, right and bottom in the second. The rectangle shrinks by the
// width on every side; the pen is left with width 1 in the second colour.
void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width);

} // namespace platform
