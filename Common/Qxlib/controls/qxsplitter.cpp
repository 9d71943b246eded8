/*
 * Resizes the first control while the left button drags the bar. MouseDown records the start
 * coordinate along the drag axis, each MouseMove sets the first control's size from the distance
 * moved, and MouseUp ends the drag. SplitterResizedSize does the clamping, so it can be computed
 * without any controls.
 */
#include "Common/Qxlib/controls/qxsplitter.h"

#include "platform/gui/forms.h"

using namespace platform;

int SplitterResizedSize(int firstSize, int d, bool hasSecond, int secondSize, int firstMin,
                        int secondMin) {
    // Example: second control 100 wide, its minimum 40, d = 80; d becomes 60, so the first control
    // grows by 60.
    if (hasSecond && secondMin > 0 && secondSize - d < secondMin)
        d = secondSize - secondMin;
    int size = firstSize + d;
    if (firstMin > 0 && size < firstMin)
        size = firstMin;
    return size;
}

TQXSplitter::TQXSplitter(TComponent* owner) : TCustomPanel(owner) {
    SetBevelInner(bvNone);
    SetBevelOuter(bvLowered);
    SetBorderStyle(bsNone);
    SetColor(clBlack);
    SetCursor(crHSplit);
}

// Left and right splitters drag along x, top and bottom ones along y.
bool TQXSplitter::Horizontal() const { return Align() == alLeft || Align() == alRight; }

void TQXSplitter::MouseDown(TMouseButton button, TShiftState, int x, int y) {
    if (button != mbLeft)
        return;
    if (Horizontal()) {
        dragging_ = true;
        origin_ = x;
    } else if (Align() == alTop || Align() == alBottom) {
        dragging_ = true;
        origin_ = y;
    }
}

void TQXSplitter::MouseMove(TShiftState, int x, int y) {
    TControl* first = FirstControl();
    if (!first || !dragging_ || moving_)
        return;
    // Blocks reentry while ProcessMessages below dispatches further mouse moves.
    moving_ = true;
    const bool horizontal = Horizontal();
    const int pos = horizontal ? x : y;
    // x and y are in the bar's own coordinates, so the distance is measured from the press point
    // within the bar.
    const int d = InvertResize ? origin_ - pos : pos - origin_;
    TControl* second = SecondControl();
    auto size = [horizontal](const TControl* c) { return horizontal ? c->Width() : c->Height(); };
    const int resized =
        SplitterResizedSize(size(first), d, second != nullptr, second ? size(second) : 0,
                            FirstControlMinSize, SecondControlMinSize);
    if (horizontal)
        first->SetWidth(resized);
    else
        first->SetHeight(resized);
    Application()->ProcessMessages();
    moving_ = false;
}

void TQXSplitter::MouseUp(TMouseButton, TShiftState, int, int) { dragging_ = false; }
