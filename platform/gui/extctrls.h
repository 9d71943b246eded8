#pragma once
// Panels, paint boxes, shapes, pictures and timers.

#include "platform/gui/controls.h"

#include <memory>

namespace platform {

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// A panel: outer and inner bevels, a border, a centred caption; children are
// placed inside the bevels.
class TCustomPanel : public TCustomControl {
public:
    explicit TCustomPanel(TComponent* owner);

    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut b);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut b);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int w);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int w);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle s);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);

protected:
    void Paint() override;
    void AdjustClientRect(TRect& rect) const override;
    bool FocusOnClick() const override { return false; }

private:
    TBevelCut bevelInner_ = bvNone, bevelOuter_ = bvRaised;
    int bevelWidth_ = 1, borderWidth_ = 0;
    TBorderStyle borderStyle_ = bsNone;
    TAlignment alignment_ = taCenter;
};

class TPanel : public TCustomPanel {
public:
    explicit TPanel(TComponent* owner) : TCustomPanel(owner) {}
};

// A surface painted by its OnPaint handler.
class TPaintBox : public TGraphicControl {
public:
    explicit TPaintBox(TComponent* owner);
    TNotifyEvent OnPaint;

protected:
    void Paint() override;
};

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

// A filled shape drawn with its pen and brush.
class TShape : public TGraphicControl {
public:
    explicit TShape(TComponent* owner);

    TShapeType Shape() const { return shape_; }
    void SetShape(TShapeType s);
    const TPen& Pen() const { return pen_; }
    void SetPen(const TPen& pen);
    const TBrush& Brush() const { return brush_; }
    void SetBrush(const TBrush& brush);

protected:
    void Paint() override;

private:
    TShapeType shape_ = stRectangle;
    TPen pen_;
    TBrush brush_;
};

// A picture control: the picture at its size, centred, or stretched.
class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* owner);
    ~TImage() override;

    // A copy of the picture (a bitmap or a PNG picture); null empties it.
    void SetPicture(const TGraphic* picture);
    const TGraphic* Picture() const { return picture_.get(); }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);
    bool Center() const { return center_; }
    void SetCenter(bool on);
    bool Proportional() const { return proportional_; }
    void SetProportional(bool on);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);

protected:
    void Paint() override;

private:
    std::unique_ptr<TGraphic> picture_;
    bool stretch_ = false, center_ = false, proportional_ = false, transparent_ = false;
};

// A timer of the user-interface thread: OnTimer every Interval milliseconds
// while it is enabled and has a handler.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    int Interval() const { return interval_; }
    void SetInterval(int ms);
    void SetOnTimer(TNotifyEvent handler);

private:
    void Update();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    TNotifyEvent onTimer_;
    bool enabled_ = true;
    int interval_ = 1000;
};

} // namespace platform
