/*
 * Implements the panel, paint box, shape, picture control and timer. Each setter stores its value
 * and invalidates the control. The panel's setters also realign its children, because the border
 * and bevels change the client rectangle that AdjustClientRect reports. The panel paints its
 * layers in the same order that AdjustClientRect counts them. The timer wraps a QTimer that Update
 * restarts after every change.
 */
#include "platform/gui/extctrls.h"

#include "platform/gui/qt_private.h"

#include <QTimer>

#include <algorithm>

namespace platform {

// ---------------------------------------------------------------- panel

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 185, 41); }

void TCustomPanel::SetBevelInner(TBevelCut b) {
    // AlignControls comes before Invalidate because a bevel changes the inset that children are
    // placed inside.
    bevelInner_ = b;
    AlignControls();
    Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut b) {
    bevelOuter_ = b;
    AlignControls();
    Invalidate();
}

void TCustomPanel::SetBevelWidth(int w) {
    // A bevel is at least 1 pixel wide.
    bevelWidth_ = std::max(1, w);
    AlignControls();
    Invalidate();
}

void TCustomPanel::SetBorderWidth(int w) {
    borderWidth_ = std::max(0, w);
    AlignControls();
    Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle s) {
    borderStyle_ = s;
    AlignControls();
    Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment a) {
    alignment_ = a;
    Invalidate();
}

void TCustomPanel::AdjustClientRect(TRect& rect) const {
    // Sums the layers that Paint draws. bsSingle with border 2 and a raised outer bevel of 1 gives
    // 1 + 2 + 1 = 4 on each side.
    int inset = borderWidth_ + (borderStyle_ == bsSingle ? 1 : 0);
    if (bevelOuter_ != bvNone)
        inset += bevelWidth_;
    if (bevelInner_ != bvNone)
        inset += bevelWidth_;
    InflateRect(rect, -inset, -inset);
}

namespace {
void BevelColors(TBevelCut bevel, TColor& top, TColor& bottom) {
    // A lowered cut swaps the colours; raised and any other cut get a highlight top and a shadow
    // bottom.
    top = bevel == bvLowered ? clBtnShadow : clBtnHighlight;
    bottom = bevel == bvLowered ? clBtnHighlight : clBtnShadow;
}
} // namespace

void TCustomPanel::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    TColor top, bottom;
    // The layers go outermost first: the frame, the outer bevel, the border in the panel colour,
    // then the inner bevel.
    if (borderStyle_ == bsSingle)
        Frame3D(c, r, clWindowFrame, clWindowFrame, 1);
    if (bevelOuter_ != bvNone) {
        BevelColors(bevelOuter_, top, bottom);
        Frame3D(c, r, top, bottom, bevelWidth_);
    }
    Frame3D(c, r, Color(), Color(), borderWidth_);
    if (bevelInner_ != bvNone) {
        BevelColors(bevelInner_, top, bottom);
        Frame3D(c, r, top, bottom, bevelWidth_);
    }
    // With a parent background the inside is left unfilled.
    if (!ParentBackground()) {
        c->Brush.Style = bsSolid;
        c->Brush.Color = Color();
        c->FillRect(r);
    }
    WideString caption = Caption();
    if (caption.empty())
        return;
    c->Brush.Style = bsClear;
    c->Font = *Font();
    TSize size = c->TextExtent(caption);
    int y = (r.top + r.bottom - size.cy) / 2;
    // Any alignment other than left or centre aligns the text to the right edge.
    int x = alignment_ == taLeftJustify ? r.left
            : alignment_ == taCenter    ? r.left + (r.Width() - size.cx) / 2
                                        : r.right - size.cx;
    c->TextRect(r, x, y, caption);
}

// ---------------------------------------------------------------- paint box

TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 105, 105); }

void TPaintBox::Paint() {
    TCanvas* c = Canvas();
    // Readies the font and a solid brush in the control's colour so that OnPaint starts from them;
    // with no handler nothing is drawn.
    c->Font = *Font();
    c->Brush.Color = Color();
    c->Brush.Style = bsSolid;
    if (OnPaint)
        OnPaint(this);
}

// ---------------------------------------------------------------- shape

TShape::TShape(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 65, 65); }

void TShape::SetShape(TShapeType s) {
    shape_ = s;
    Invalidate();
}

void TShape::SetPen(const TPen& pen) {
    pen_ = pen;
    Invalidate();
}

void TShape::SetBrush(const TBrush& brush) {
    brush_ = brush;
    Invalidate();
}

void TShape::Paint() {
    TCanvas* c = Canvas();
    c->Pen = pen_;
    c->Brush = brush_;
    // A psClear pen draws no stroke, so it takes no room.
    int penWidth = pen_.Style == psClear ? 0 : pen_.Width;
    int x = penWidth / 2, y = x;
    // Insets by half the pen so that the stroke stays inside the control. Width 65 with pen 3
    // gives x = 1 and w = 63.
    int w = Width() - penWidth + 1, h = Height() - penWidth + 1;
    if (penWidth == 0) {
        --w;
        --h;
    }
    // The square kinds use the shorter side, centred. 100 by 60 with pen 1 gives s = 60 and x +=
    // 20.
    int s = std::min(w, h);
    if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = h = s;
    }
    switch (shape_) {
    case stRectangle:
    case stSquare:
        c->Rectangle(x, y, x + w, y + h);
        break;
    case stRoundRect:
    case stRoundSquare:
        // The corner rounding is a quarter of the shorter side, for RoundRect too.
        c->RoundRect(x, y, x + w, y + h, s / 4, s / 4);
        break;
    case stEllipse:
    case stCircle:
        c->Ellipse(x, y, x + w, y + h);
        break;
    }
}

// ---------------------------------------------------------------- image

TImage::TImage(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 105, 105); }
TImage::~TImage() = default;

void TImage::SetPicture(const TGraphic* picture) {
    // A PNG stays a PNG; any other graphic is assigned into a new bitmap. The caller keeps its own
    // picture.
    if (!picture) {
        picture_.reset();
    } else if (auto* png = dynamic_cast<const TPngImage*>(picture)) {
        picture_ = std::make_unique<TPngImage>(*png);
    } else {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->Assign(*picture);
        picture_ = std::move(bitmap);
    }
    Invalidate();
}

void TImage::SetStretch(bool on) {
    stretch_ = on;
    Invalidate();
}
void TImage::SetCenter(bool on) {
    center_ = on;
    Invalidate();
}
void TImage::SetProportional(bool on) {
    proportional_ = on;
    Invalidate();
}
void TImage::SetTransparent(bool on) {
    transparent_ = on;
    Invalidate();
}

void TImage::Paint() {
    if (!picture_ || picture_->Empty())
        return;
    int w = picture_->Width(), h = picture_->Height();
    int cw = Width(), ch = Height();
    // Scales when stretched, or when proportional and the picture is larger than the control. A
    // 200 by 100 picture in a 100 by 100 control gets scale 0.5, giving 100 by 50, drawn at y = 25
    // when centred.
    if (stretch_ || (proportional_ && (w > cw || h > ch))) {
        if (proportional_ && w > 0 && h > 0) {
            double scale = std::min(double(cw) / w, double(ch) / h);
            w = std::max(1, int(w * scale));
            h = std::max(1, int(h * scale));
        } else {
            // Stretch without proportional fills the whole control, whatever the aspect ratio.
            w = cw;
            h = ch;
        }
    }
    int x = center_ ? (cw - w) / 2 : 0, y = center_ ? (ch - h) / 2 : 0;
    Canvas()->StretchDraw(Bounds(x, y, w, h), *picture_);
}

// ---------------------------------------------------------------- timer

struct TTimer::Impl {
    QTimer timer;
};

TTimer::TTimer(TComponent* owner) : TComponent(owner), impl_(std::make_unique<Impl>()) {
    QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
        // Ticks are dropped while the component is being destroyed.
        if (onTimer_ && !Destroying())
            internal::Events::Guard([this] { onTimer_(this); });
    });
}

// Stops the timer before impl_ and the handler it calls go away.
TTimer::~TTimer() { impl_->timer.stop(); }

void TTimer::SetEnabled(bool on) {
    enabled_ = on;
    Update();
}

void TTimer::SetInterval(int ms) {
    interval_ = ms;
    Update();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
    onTimer_ = std::move(handler);
    Update();
}

void TTimer::Update() {
    // Stopping first makes a new interval count from zero. The timer runs only while it is
    // enabled, has a positive interval and has a handler; an interval of 0 leaves it stopped.
    impl_->timer.stop();
    if (enabled_ && interval_ > 0 && onTimer_)
        impl_->timer.start(interval_);
}

} // namespace platform
