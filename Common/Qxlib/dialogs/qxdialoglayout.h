#pragma once
// Layout helpers of the dialogs built in code: the caption of a row of a
// caption and a control (right-aligned before the control, with the
// language's colon after it), and a stock picture on a button.

#include "Common/Qxlib/controls/qxpictures.h"
#include "platform/core/text.h"

class TQXButton;
class TQXLabel;
namespace platform {
class TComponent;
class TWinControl;
} // namespace platform

// A label from x = 8 to 8 + width, for a row whose control's top is `top`.
TQXLabel* AddColonLabel(platform::TComponent* owner, platform::TWinControl* parent, int top,
                        int width, const WideString& caption);
void SetStockPicture(TQXButton* button, TQXStockPicture which);
