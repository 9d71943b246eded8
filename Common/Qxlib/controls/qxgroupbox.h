#pragma once
// The toolkit's group box: a rounded frame with the caption in its top edge,
// painted by the box in colours that follow the desktop's caption colour.

#include "platform/gui/stdctrls.h"

// The frame's pen colour for the box's colour, the caption colour and the
// corner size for the desktop's active-caption colour (as RGB).
struct TQXGroupBoxLook {
    TColor Pen;
    TColor Caption;
    int Corner;
};
TQXGroupBoxLook GroupBoxLook(TColor boxColor, TColor activeCaptionRgb);

class TQXGroupBox : public platform::TCustomGroupBox {
public:
    explicit TQXGroupBox(platform::TComponent* owner);

    // Kept for the forms that set it; the box does not act on it.
    bool AutoLoadMessage = false;

protected:
    void Paint() override;
};
