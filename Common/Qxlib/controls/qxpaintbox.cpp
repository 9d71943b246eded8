/*
 * Paints nothing itself: erasing is off, and each paint goes to OnPaint, if set.
 */
#include "Common/Qxlib/controls/qxpaintbox.h"

TQXPaintBox::TQXPaintBox(platform::TComponent* owner) : platform::TCustomControl(owner) {
    SetEraseBackground(false);
}

void TQXPaintBox::Paint() {
    if (OnPaint)
        OnPaint(this);
}
