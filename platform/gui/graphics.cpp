/*
 * Supplies the drawing layer: rectangle and short-cut helpers, fonts with point and pixel
 * conversion, and pictures held as a QImage in TGraphic's Impl, opaque RGB32 for bitmaps and
 * ARGB32 with alpha for PNG images. TCanvas implements lines, rectangles, shapes, text and
 * pictures in terms of Dev* primitives and keeps its own optional clip rectangle, passing each
 * change to DevClip. TQtCanvas implements those primitives on a QPainter that is either borrowed
 * for the length of a paint or created lazily on a bitmap's image and ended before the image is
 * read. Font metrics and text widths are cached per canvas, and each cache is cleared whole when
 * it reaches its cap.
 */
#include "platform/gui/graphics.h"

#include "platform/core/color.h"
#include "platform/gui/qt_private.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

using internal::TGraphicStore;
using internal::ToQString;

// ---------------------------------------------------------------- geometry, keys

TRect IntersectRect(const TRect& a, const TRect& b) {
    TRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
    // A disjoint pair yields the all-default rectangle rather than an inverted one. Example:
    // (0,0,10,10) and (5,5,20,20) give (5,5,10,10).
    if (r.IsEmpty())
        return {};
    return r;
}

TShortCut ShortCut(uint16_t key, TShiftState shift) {
    // Only the low byte of key is kept; the three modifiers become flag bits above it.
    TShortCut sc = key & 0xFF;
    if (shift.Contains(ssShift))
        sc |= scShift;
    if (shift.Contains(ssCtrl))
        sc |= scCtrl;
    if (shift.Contains(ssAlt))
        sc |= scAlt;
    return sc;
}

void ShortCutToKey(TShortCut shortCut, uint16_t& key, TShiftState& shift) {
    // The inverse of ShortCut; modifiers other than Shift, Ctrl and Alt have no bits and are not
    // restored.
    key = shortCut & 0xFF;
    shift = TShiftState();
    if (shortCut & scShift)
        shift |= ssShift;
    if (shortCut & scCtrl)
        shift |= ssCtrl;
    if (shortCut & scAlt)
        shift |= ssAlt;
}

// ---------------------------------------------------------------- font

int MulDiv(int a, int b, int c) {
    // Division by zero answers -1 instead of trapping.
    if (c == 0)
        return -1;
    long long p = static_cast<long long>(a) * b;
    // The 64-bit product cannot overflow; adding half the divisor rounds half away from zero.
    // Example: SetSize(10) with PixelsPerInch 96 gives (960 + 36) / 72 = 13, a height of -13.
    long long q = (std::llabs(p) + std::llabs(static_cast<long long>(c)) / 2) / std::llabs(c);
    return static_cast<int>(((p < 0) != (c < 0)) ? -q : q);
}

void TFont::Assign(const TFont& other) {
    // An identical font sends no change notification.
    if (&other == this || SameAs(other))
        return;
    CopyValues(other);
    Changed();
}

void TFont::SetName(const AnsiString& name) {
    if (name_ == name)
        return;
    name_ = name;
    Changed();
}

void TFont::SetHeight(int height) {
    if (height_ == height)
        return;
    height_ = height;
    Changed();
}

// A negative height is a character height in pixels, so the sign is flipped to give positive
// points.
int TFont::Size() const { return -MulDiv(height_, 72, PixelsPerInch); }

void TFont::SetSize(int points) { SetHeight(-MulDiv(points, PixelsPerInch, 72)); }

void TFont::SetStyle(TFontStyles style) {
    if (style_ == style)
        return;
    style_ = style;
    Changed();
}

void TFont::SetColor(TColor color) {
    if (color_ == color)
        return;
    color_ = color;
    Changed();
}

void TFont::Changed() {
    // The notification carries no sender.
    if (OnChange)
        OnChange(nullptr);
}

// ---------------------------------------------------------------- pictures

TGraphic::TGraphic(bool alpha) : impl_(std::make_unique<Impl>()) { impl_->alpha = alpha; }
TGraphic::~TGraphic() = default;
int TGraphic::Width() const { return impl_->image.width(); }
int TGraphic::Height() const { return impl_->image.height(); }

namespace {

QImage ReadImage(const WideString& path, const char* format) {
    // A null format lets the reader detect the type from the content; orientation metadata is not
    // applied, so pixels come out as stored.
    QImageReader reader(ToQString(path), format ? QByteArray(format) : QByteArray());
    reader.setAutoTransform(false);
    QImage image = reader.read();
    return image;
}

const char* FormatName(TPictureFormat format) {
    switch (format) {
    case TPictureFormat::Bmp:
        return "bmp";
    case TPictureFormat::Jpeg:
        return "jpeg";
    case TPictureFormat::Png:
        return "png";
    // Any maps to null, which means detection by content.
    case TPictureFormat::Any:
        break;
    }
    return nullptr;
}

// The picture without transparency: alpha composited on the background.
QImage Opaque(const QImage& source, TColor background) {
    if (!source.hasAlphaChannel())
        return source.convertToFormat(QImage::Format_RGB32);
    // Transparent pixels take the background colour, and partly transparent ones a blend of it.
    QImage out(source.size(), QImage::Format_RGB32);
    out.fill(internal::ToQColor(background));
    QPainter p(&out);
    p.drawImage(0, 0, source);
    return out;
}

TColor PixelOf(const QImage& image, int x, int y) {
    // Coordinates outside the image answer clNone.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return clNone;
    return internal::FromQRgb(image.pixel(x, y));
}

} // namespace

TBitmap::TBitmap() : TGraphic(false) {}

TBitmap::TBitmap(const TBitmap& other) : TBitmap() { Assign(other); }

TBitmap& TBitmap::operator=(const TBitmap& other) {
    Assign(other);
    return *this;
}

TBitmap::~TBitmap() {
    // The canvas's painter ends before the image it paints on is destroyed.
    if (canvas_)
        static_cast<internal::TQtCanvas*>(canvas_.get())->End();
}

TCanvas* TBitmap::Canvas() {
    if (!canvas_) {
        auto canvas = std::make_unique<internal::TQtCanvas>();
        // The canvas paints straight on this bitmap's image; flush lets the bitmap end that
        // painting before its image is read.
        canvas->BindImage(&impl_->image);
        internal::TQtCanvas* raw = canvas.get();
        impl_->flush = [raw] { raw->End(); };
        canvas_ = std::move(canvas);
    }
    return canvas_.get();
}

void TBitmap::SetSize(int width, int height) {
    // Negative sizes count as 0, and a zero side makes the image null.
    width = std::max(0, width);
    height = std::max(0, height);
    const QImage& old = impl_->Image();
    if (old.width() == width && old.height() == height)
        return;
    QImage grown;
    if (width > 0 && height > 0) {
        grown = QImage(width, height, QImage::Format_RGB32);
        // New pixels take the canvas brush colour, white without a canvas; the old picture is
        // copied at the top left, cropped when the bitmap shrinks.
        grown.fill(internal::ToQColor(canvas_ ? canvas_->Brush.Color : clWhite));
        if (!old.isNull()) {
            QPainter p(&grown);
            p.drawImage(0, 0, old);
        }
    }
    impl_->image = grown;
}

void TBitmap::Assign(const TGraphic& other) {
    if (&other == this)
        return;
    const QImage& source = other.Internal().Image();
    // Called for its effect of ending any painting on this bitmap before the image is replaced.
    impl_->Image();
    impl_->image =
        source.isNull() ? QImage() : Opaque(source, canvas_ ? canvas_->Brush.Color : clWhite);
}

bool TBitmap::LoadFromFile(const WideString& path, TPictureFormat format) {
    QImage image = ReadImage(path, FormatName(format));
    // A failed read leaves the current picture untouched.
    if (image.isNull())
        return false;
    impl_->Image();
    impl_->image = Opaque(image, clWhite);
    return true;
}

bool TBitmap::SaveToFile(const WideString& path) const {
    // Always written as BMP, whatever the path's extension.
    return impl_->Image().save(ToQString(path), "BMP");
}

TColor TBitmap::Pixel(int x, int y) const { return PixelOf(impl_->Image(), x, y); }

TPngImage::TPngImage() : TGraphic(true) {}

TPngImage::TPngImage(const TPngImage& other) : TPngImage() { Assign(other); }

TPngImage& TPngImage::operator=(const TPngImage& other) {
    Assign(other);
    return *this;
}

TPngImage::~TPngImage() = default;

void TPngImage::Assign(const TGraphic& other) {
    if (&other == this)
        return;
    // Alpha is kept; a bitmap source becomes fully opaque ARGB32.
    impl_->image = other.Internal().Image().convertToFormat(QImage::Format_ARGB32);
}

bool TPngImage::LoadFromFile(const WideString& path) {
    QImage image = ReadImage(path, "png");
    if (image.isNull())
        return false;
    impl_->image = image.convertToFormat(QImage::Format_ARGB32);
    return true;
}

bool TPngImage::LoadFromBytes(const void* data, size_t size) {
    QImage image;
    // The size is narrowed to int for Qt; data that is not PNG fails and leaves the picture
    // untouched.
    if (!image.loadFromData(static_cast<const uchar*>(data), static_cast<int>(size), "PNG"))
        return false;
    impl_->image = image.convertToFormat(QImage::Format_ARGB32);
    return true;
}

void TPngImage::Clear() { impl_->image = QImage(); }

TColor TPngImage::Pixel(int x, int y) const { return PixelOf(impl_->image, x, y); }

int TPngImage::Alpha(int x, int y) const {
    const QImage& image = impl_->image;
    // Coordinates outside the image answer 0, fully transparent.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return 0;
    return qAlpha(image.pixel(x, y));
}

// ---------------------------------------------------------------- canvas

TCanvas::~TCanvas() = default;

namespace {

// The points of a one-pixel line from a towards b, without b.
std::vector<TPoint> LinePoints(TPoint a, TPoint b) {
    std::vector<TPoint> pts;
    // Bresenham's integer error walk. Example: (0,0) to (3,1) gives dx 3, dy -1, err 2 and the
    // points (0,0), (1,0), (2,1); the end point is excluded.
    int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    TPoint p = a;
    while (!(p == b)) {
        pts.push_back(p);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            p.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            p.y += sy;
        }
    }
    return pts;
}

} // namespace

void TCanvas::LineTo(int x, int y) {
    TPoint from = PenPos;
    TPoint to{x, y};
    // The pen moves even when nothing is drawn.
    PenPos = to;
    if (Pen.Style == psClear || from == to)
        return;
    TColor rgb = ColorToRGB(Pen.Color);
    // Wide lines go to the device with their own caps.
    if (Pen.Width > 1) {
        DevWideLine(from, to, rgb, Pen.Width);
        return;
    }
    TRect span;
    // Straight lines become a one-pixel fill that leaves out the end point. Example: (5,2) to
    // (1,2) fills Rect(2,2,6,3), covering x 2 to 5.
    if (from.y == to.y)
        span = from.x < to.x ? Rect(from.x, from.y, to.x, from.y + 1)
                             : Rect(to.x + 1, from.y, from.x + 1, from.y + 1);
    else if (from.x == to.x)
        span = from.y < to.y ? Rect(from.x, from.y, from.x + 1, to.y)
                             : Rect(from.x, to.y + 1, from.x + 1, from.y + 1);
    else {
        std::vector<TPoint> pts = LinePoints(from, to);
        // Diagonal points are clipped here one by one, since DevPoints paints each point it gets.
        if (clip_)
            pts.erase(std::remove_if(pts.begin(), pts.end(),
                                     [this](TPoint p) { return !clip_->Contains(p); }),
                      pts.end());
        if (!pts.empty())
            DevPoints(pts, rgb);
        return;
    }
    if (clip_)
        span = IntersectRect(span, *clip_);
    if (!span.IsEmpty())
        DevFillRect(span, rgb);
}

namespace {
TRect Clipped(const TRect& r, const std::optional<TRect>& clip) {
    return clip ? IntersectRect(r, *clip) : r;
}
} // namespace

void TCanvas::FillRect(const TRect& r) {
    if (Brush.Style == bsClear)
        return;
    TRect c = Clipped(r, clip_);
    if (!c.IsEmpty())
        DevFillRect(c, ColorToRGB(Brush.Color));
}

void TCanvas::FrameRect(const TRect& r) {
    if (r.IsEmpty() || Brush.Style == bsClear)
        return;
    TColor rgb = ColorToRGB(Brush.Color);
    // Top and bottom span the full width; the sides run between them so no corner is painted
    // twice.
    const TRect edges[] = {Rect(r.left, r.top, r.right, r.top + 1),
                           Rect(r.left, r.bottom - 1, r.right, r.bottom),
                           Rect(r.left, r.top + 1, r.left + 1, r.bottom - 1),
                           Rect(r.right - 1, r.top + 1, r.right, r.bottom - 1)};
    for (const TRect& e : edges) {
        TRect c = Clipped(e, clip_);
        if (!c.IsEmpty())
            DevFillRect(c, rgb);
    }
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    bool brush = Brush.Style != bsClear;
    if (Pen.Style == psClear) {
        if (brush) {
            // Without a pen the fill covers one pixel less on the right and bottom.
            TRect c = Clipped(Rect(left, top, right - 1, bottom - 1), clip_);
            if (!c.IsEmpty())
                DevFillRect(c, ColorToRGB(Brush.Color));
        }
        return;
    }
    // Wide outlines go to the device as a shape, with the colours already resolved to RGB.
    if (Pen.Width > 1) {
        std::optional<TColor> fill;
        if (brush)
            fill = ColorToRGB(Brush.Color);
        TPen pen = Pen;
        pen.Color = ColorToRGB(Pen.Color);
        DevShape(Shape::WideRect, Rect(left, top, right, bottom), 0, 0, &pen, fill);
        return;
    }
    if (brush) {
        // The interior fill is inset by one pixel; the border is then drawn as a frame in the pen
        // colour by borrowing the brush, which is restored afterwards.
        TRect c = Clipped(Rect(left + 1, top + 1, right - 1, bottom - 1), clip_);
        if (!c.IsEmpty())
            DevFillRect(c, ColorToRGB(Brush.Color));
    }
    TBrush saved = Brush;
    Brush.Color = Pen.Color;
    Brush.Style = bsSolid;
    FrameRect(Rect(left, top, right, bottom));
    Brush = saved;
}

namespace {
void Normalise(int& a, int& b) {
    if (b < a)
        std::swap(a, b);
}
} // namespace

void TCanvas::RoundRect(int left, int top, int right, int bottom, int w, int h) {
    Normalise(left, right);
    Normalise(top, bottom);
    TPen pen = Pen;
    pen.Color = ColorToRGB(Pen.Color);
    std::optional<TColor> fill;
    if (Brush.Style != bsClear)
        fill = ColorToRGB(Brush.Color);
    // w and h are the corner ellipse's size; DevShape halves them into radii. A clear pen draws
    // the fill only.
    DevShape(Shape::RoundRect, Rect(left, top, right, bottom), w, h,
             Pen.Style == psClear ? nullptr : &pen, fill);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    Normalise(left, right);
    Normalise(top, bottom);
    TPen pen = Pen;
    pen.Color = ColorToRGB(Pen.Color);
    std::optional<TColor> fill;
    if (Brush.Style != bsClear)
        fill = ColorToRGB(Brush.Color);
    DevShape(Shape::Ellipse, Rect(left, top, right, bottom), 0, 0,
             Pen.Style == psClear ? nullptr : &pen, fill);
}

TSize TCanvas::TextExtent(const WideString& text) { return DevTextExtent(Font, text); }

void TCanvas::TextOut(int x, int y, const WideString& text) {
    TSize size = TextExtent(text);
    // The text cell is first filled with the brush, unless the brush is clear; the pen ends at the
    // text's right edge.
    FillRect(Bounds(x, y, size.cx, size.cy));
    if (!text.empty())
        DevText(x, y, text, Font);
    PenPos = {x + size.cx, y};
}

void TCanvas::TextRect(const TRect& r, int x, int y, const WideString& text) {
    std::optional<TRect> saved = clip_;
    // Drawing is clipped to r, and the caller's clip is restored and sent to the device
    // afterwards.
    IntersectClipRect(r);
    FillRect(r);
    if (!text.empty() && !(clip_ && clip_->IsEmpty()))
        DevText(x, y, text, Font);
    clip_ = saved;
    DevClip(clip_);
}

void TCanvas::Draw(int x, int y, const TGraphic& graphic, int opacity) {
    if (graphic.Empty())
        return;
    // Drawn at its natural size at full opacity.
    DrawGraphic(Bounds(x, y, graphic.Width(), graphic.Height()), graphic, opacity, false);
}

void TCanvas::StretchDraw(const TRect& r, const TGraphic& graphic) {
    if (graphic.Empty() || r.IsEmpty())
        return;
    DrawGraphic(r, graphic, 255, false);
}

void TCanvas::DrawGraphic(const TRect& dest, const TGraphic& graphic, int opacity, bool grayscale) {
    // Opacity is clamped to 255; 0 or less draws nothing.
    if (graphic.Empty() || dest.IsEmpty() || opacity <= 0)
        return;
    DevImage(dest, graphic, std::min(opacity, 255), grayscale);
}

void TCanvas::SetClipRect(const TRect& r) {
    clip_ = r;
    DevClip(clip_);
}

void TCanvas::IntersectClipRect(const TRect& r) {
    // Without a clip, r becomes the clip.
    clip_ = clip_ ? IntersectRect(*clip_, r) : r;
    DevClip(clip_);
}

void TCanvas::ResetClip() {
    clip_.reset();
    DevClip(clip_);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    // A single pixel through the clip as a one-by-one fill.
    TRect c = Clipped(Bounds(x, y, 1, 1), clip_);
    if (!c.IsEmpty())
        DevFillRect(c, ColorToRGB(color));
}

void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width) {
    if (!canvas)
        return;
    canvas->Pen.Width = 1;
    canvas->Pen.Style = psSolid;
    // Lines exclude their end points, so the right and bottom edges are pulled in one pixel.
    // Example: (0,0,10,10) with width 1 draws the outer ring and returns (1,1,9,9).
    rect.bottom -= 1;
    rect.right -= 1;
    while (width > 0) {
        --width;
        canvas->Pen.Color = topColor;
        canvas->MoveTo(rect.left, rect.bottom);
        canvas->LineTo(rect.left, rect.top);
        canvas->LineTo(rect.right, rect.top);
        canvas->Pen.Color = bottomColor;
        canvas->LineTo(rect.right, rect.bottom);
        // Ends one pixel left of rect.left so the bottom line reaches the left column.
        canvas->LineTo(rect.left - 1, rect.bottom);
        InflateRect(rect, -1, -1);
    }
    rect.bottom += 1;
    rect.right += 1;
}

// ---------------------------------------------------------------- Qt canvas

namespace internal {

TQtCanvas::~TQtCanvas() { End(); }

void TQtCanvas::BeginPaint(QPainter* painter) {
    // Ends a painter of its own first; the borrowed painter then gets the canvas's clip.
    End();
    painter_ = painter;
    ownsPainter_ = false;
    painter_->setRenderHint(QPainter::Antialiasing, false);
    DevClip(ClipRect());
}

void TQtCanvas::EndPaint() {
    // Only a borrowed painter is dropped here; an owned one lives until End.
    if (!ownsPainter_)
        painter_ = nullptr;
}

void TQtCanvas::End() {
    // Only an owned painter is ended and deleted; a borrowed one belongs to the paint that lent
    // it.
    if (ownsPainter_ && painter_) {
        painter_->end();
        delete painter_;
    }
    painter_ = nullptr;
    ownsPainter_ = false;
}

QPainter* TQtCanvas::Painter() {
    if (painter_)
        return painter_;
    // Without a bitmap image there is no painter, and every Dev* call draws nothing.
    if (!image_ || image_->isNull())
        return nullptr;
    painter_ = new QPainter(image_);
    ownsPainter_ = true;
    painter_->setRenderHint(QPainter::Antialiasing, false);
    if (clip_)
        painter_->setClipRect(QRect(clip_->left, clip_->top, clip_->Width(), clip_->Height()));
    return painter_;
}

TQtCanvas::FontMetrics& TQtCanvas::Metrics(const TFont& font) {
    // The last font used is checked first, saving a map lookup on repeated calls.
    if (lastMetrics_ && std::get<1>(lastKey_) == font.Height() &&
        std::get<2>(lastKey_) == font.Style() && std::get<0>(lastKey_) == font.Name())
        return *lastMetrics_;
    FontKey key{font.Name(), font.Height(), font.Style()};
    auto found = metrics_.find(key);
    if (found == metrics_.end()) {
        // At the cap every cached font is dropped; the width count resets because the widths lived
        // in those entries.
        if (metrics_.size() >= MaxFontsKept) {
            metrics_.clear();
            widthsKept_ = 0;
        }
        FontMetrics made;
        made.font = ToQFont(font);
        const QFontMetrics fm(made.font);
        made.ascent = fm.ascent();
        made.height = fm.height();
        found = metrics_.emplace(key, std::move(made)).first;
    }
    lastKey_ = std::move(key);
    lastMetrics_ = &found->second;
    return found->second;
}

TColor TQtCanvas::Pixel(int x, int y) {
    if (!image_)
        return clNone;
    // Pending painting is ended so the pixel reflects everything drawn so far.
    End();
    return PixelOf(*image_, x, y);
}

void TQtCanvas::DevFillRect(const TRect& r, TColor rgb) {
    if (QPainter* p = Painter())
        p->fillRect(QRect(r.left, r.top, r.Width(), r.Height()), ToQColor(rgb));
}

void TQtCanvas::DevPoints(const std::vector<TPoint>& points, TColor rgb) {
    QPainter* p = Painter();
    if (!p)
        return;
    QColor c = ToQColor(rgb);
    for (const TPoint& pt : points)
        p->fillRect(QRect(pt.x, pt.y, 1, 1), c);
}

void TQtCanvas::DevWideLine(TPoint from, TPoint to, TColor rgb, int width) {
    QPainter* p = Painter();
    if (!p)
        return;
    // Round caps and joins for wide lines.
    p->setPen(QPen(ToQColor(rgb), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->drawLine(from.x, from.y, to.x, to.y);
}

void TQtCanvas::DevShape(Shape shape, const TRect& r, int w, int h, const TPen* pen,
                         std::optional<TColor> brush) {
    QPainter* p = Painter();
    if (!p || r.IsEmpty())
        return;
    p->setRenderHint(QPainter::Antialiasing, false);
    if (pen)
        p->setPen(QPen(ToQColor(pen->Color), std::max(1, pen->Width), Qt::SolidLine, Qt::SquareCap,
                       Qt::MiterJoin));
    else
        p->setPen(Qt::NoPen);
    p->setBrush(brush ? QBrush(ToQColor(*brush)) : QBrush(Qt::NoBrush));
    // Aliased drawing covers the rectangle's pixels with a one-pixel pen when
    // the rectangle is one pixel smaller than its bounds.
    QRect q(r.left, r.top, r.Width() - 1, r.Height() - 1);
    switch (shape) {
    case Shape::RoundRect:
        p->drawRoundedRect(q, w / 2.0, h / 2.0);
        break;
    case Shape::Ellipse:
        p->drawEllipse(q);
        break;
    case Shape::WideRect:
        p->drawRect(q);
        break;
    }
    // The brush is reset so later fills and text are not filled by it.
    p->setBrush(Qt::NoBrush);
}

void TQtCanvas::DevText(int x, int y, const WideString& text, const TFont& font) {
    QPainter* p = Painter();
    if (!p)
        return;
    const FontMetrics& metrics = Metrics(font);
    p->setFont(metrics.font);
    p->setPen(ToQColor(font.Color()));
    // y is the top of the text cell; the baseline lies ascent pixels lower.
    p->drawText(QPoint(x, y + metrics.ascent), ToQString(text));
}

TSize TQtCanvas::DevTextExtent(const TFont& font, const WideString& text) {
    FontMetrics& metrics = Metrics(font);
    // The widths of every font are dropped together once their total reaches the cap.
    if (widthsKept_ >= MaxWidthsKept) {
        for (auto& [key, kept] : metrics_)
            kept.widths.clear();
        widthsKept_ = 0;
    }
    const auto [entry, added] = metrics.widths.try_emplace(text, 0);
    // Only a new entry is measured; a text seen before answers its kept width.
    if (added) {
        entry->second = QFontMetrics(metrics.font).horizontalAdvance(ToQString(text));
        ++widthsKept_;
    }
    return {entry->second, metrics.height};
}

void TQtCanvas::DevImage(const TRect& dest, const TGraphic& graphic, int opacity, bool grayscale) {
    // The picture before the painter: reading a bitmap ends the painting on
    // it, which would end this painter when the bitmap is this canvas's own.
    QImage image = graphic.Internal().Image();
    QPainter* p = Painter();
    if (!p)
        return;
    if (grayscale) {
        // Grey values replace the colours but alpha is kept.
        QImage grey = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < grey.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
            for (int x = 0; x < grey.width(); ++x) {
                int g = qGray(line[x]);
                line[x] = qRgba(g, g, g, qAlpha(line[x]));
            }
        }
        image = grey;
    }
    p->save();
    p->setOpacity(opacity / 255.0);
    QRect target(dest.left, dest.top, dest.Width(), dest.Height());
    // Smoothing is turned on only when the picture is scaled; save and restore keep the opacity
    // and hints from leaking into later drawing.
    if (target.size() != image.size())
        p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->drawImage(target, image);
    p->restore();
}

void TQtCanvas::DevClip(const std::optional<TRect>& clip) {
    // The clip is stored even without a painter, so a painter created later by Painter() gets it.
    clip_ = clip;
    if (!painter_)
        return;
    if (clip)
        painter_->setClipRect(QRect(clip->left, clip->top, clip->Width(), clip->Height()));
    else
        painter_->setClipping(false);
}

QFont ToQFont(const TFont& font) {
    QFont q(ToQString(AnsiToWide(font.Name())));
    int h = font.Height();
    // A negative height is the character height in pixels.
    if (h < 0)
        q.setPixelSize(-h);
    else if (h > 0) {
        // A cell height: scale the character height so that ascent plus
        // descent fill the cell.
        q.setPixelSize(h);
        QFontMetrics fm(q);
        // Example: h 20 with a measured height of 23 gives 20 * 20 / 23, rounded to 17; a height
        // of 0 gives 11 pixels.
        if (fm.height() > 0)
            q.setPixelSize(std::max(1, static_cast<int>(std::lround(double(h) * h / fm.height()))));
    } else
        q.setPixelSize(11);
    q.setBold(font.Style() & fsBold);
    q.setItalic(font.Style() & fsItalic);
    q.setUnderline(font.Style() & fsUnderline);
    q.setStrikeOut(font.Style() & fsStrikeOut);
    return q;
}

void FromQFont(const QFont& q, TFont& font) {
    font.SetName(WideToAnsi(FromQString(q.family())));
    // A pixel size returns as a negative height; a point-sized font is rounded to whole points.
    if (q.pixelSize() > 0)
        font.SetHeight(-q.pixelSize());
    else
        font.SetSize(static_cast<int>(std::lround(q.pointSizeF())));
    TFontStyles s = 0;
    if (q.bold())
        s |= fsBold;
    if (q.italic())
        s |= fsItalic;
    if (q.underline())
        s |= fsUnderline;
    if (q.strikeOut())
        s |= fsStrikeOut;
    font.SetStyle(s);
}

} // namespace internal

} // namespace platform
