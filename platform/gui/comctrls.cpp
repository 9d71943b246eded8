/*
 * Provides the up-down control, painted as two arrow halves where a left press on a half steps the
 * position. It also provides the progress bar, a QProgressBar whose range and value live in the
 * widget itself.
 */
#include "platform/gui/comctrls.h"

#include "platform/gui/qt_private.h"

#include <QProgressBar>

#include <algorithm>

namespace platform {

// ---------------------------------------------------------------- up-down

TCustomUpDown::TCustomUpDown(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 17, 25); }

void TCustomUpDown::SetPosition(int v) {
    // The bounds are put in order first, as std::clamp needs the low bound first, so swapped Min
    // and Max still clamp.
    position_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    Invalidate();
}

void TCustomUpDown::SetOrientation(TUDOrientation o) {
    orientation_ = o;
    Invalidate();
}

// Steps by increment_ without going through SetPosition. Past max it wraps to min or stops at max,
// and past min likewise. With range 0..10, increment 3 and position 9, the next step gives 12,
// which becomes 0 with wrap or 10 without.
void TCustomUpDown::ButtonClick(TUDBtnType button) {
    int next = position_ + (button == btNext ? increment_ : -increment_);
    if (next > max_)
        next = wrap_ ? min_ : max_;
    if (next < min_)
        next = wrap_ ? max_ : min_;
    position_ = next;
    if (OnClick)
        OnClick(this, button);
}

namespace {
// The half under the point: 0 for the "next" button (top or right), 1 otherwise.
int HalfAt(TUDOrientation o, int w, int h, int x, int y) {
    // Vertical with height 24: y = 11 gives 0 and y = 12 gives 1. Horizontal with width 17: x = 8
    // or more gives 0 and x = 7 gives 1.
    return o == udVertical ? (y < h / 2 ? 0 : 1) : (x >= w / 2 ? 0 : 1);
}
} // namespace

void TCustomUpDown::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled())
        return;
    // The pressed half's index, which Paint draws sunken; MouseUp resets it to -1.
    pressed_ = HalfAt(orientation_, Width(), Height(), x, y);
    Invalidate();
    ButtonClick(pressed_ == 0 ? btNext : btPrev);
}

void TCustomUpDown::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    pressed_ = -1;
    Invalidate();
    TCustomControl::MouseUp(button, shift, x, y);
}

void TCustomUpDown::Paint() {
    TCanvas* c = Canvas();
    bool vertical = orientation_ == udVertical;
    TRect halves[2] = {
        vertical ? Rect(0, 0, Width(), Height() / 2) : Rect(Width() / 2, 0, Width(), Height()),
        vertical ? Rect(0, Height() / 2, Width(), Height()) : Rect(0, 0, Width() / 2, Height())};
    for (int i = 0; i < 2; ++i) {
        TRect r = halves[i];
        c->Brush.Style = bsSolid;
        c->Brush.Color = clBtnFace;
        c->FillRect(r);
        bool down = pressed_ == i;
        Frame3D(c, r, down ? clBtnShadow : clBtnHighlight, down ? clBtnShadow : cl3DDkShadow, 1);
        // A small arrow in the middle of the half.
        c->Pen.Color = Enabled() ? clBtnText : clGrayText;
        int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        // Three lines, each 2 pixels wider than the last, form a small triangle. The tip is toward
        // the top for the "next" half and toward the right when horizontal.
        for (int k = 0; k < 3; ++k) {
            if (vertical) {
                int y = i == 0 ? cy - 1 + k : cy + 1 - k;
                c->MoveTo(cx - k, y);
                c->LineTo(cx + k + 1, y);
            } else {
                int x = i == 0 ? cx + 1 - k : cx - 1 + k;
                c->MoveTo(x, cy - k);
                c->LineTo(x, cy + k + 1);
            }
        }
    }
}

// ---------------------------------------------------------------- progress bar

namespace {
// Handle is the QProgressBar made in the constructor.
QProgressBar* Bar(const TProgressBar* p) { return static_cast<QProgressBar*>(p->Handle()); }
} // namespace

// Starts at 0 in a 0..100 range, with no text and no keyboard focus.
TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) {
    auto* bar = new internal::TBridge<QProgressBar>();
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    InitWidget(bar);
    Handle()->setFocusPolicy(Qt::NoFocus);
    SetBounds(0, 0, 150, 16);
}

int TProgressBar::Min() const { return Bar(this)->minimum(); }
void TProgressBar::SetMin(int v) { Bar(this)->setMinimum(v); }
int TProgressBar::Max() const { return Bar(this)->maximum(); }
void TProgressBar::SetMax(int v) { Bar(this)->setMaximum(v); }
int TProgressBar::Position() const { return Bar(this)->value(); }
// The value is clamped to the bar's current range.
void TProgressBar::SetPosition(int v) { Bar(this)->setValue(std::clamp(v, Min(), Max())); }

} // namespace platform
