#pragma once
// TQXDialogProgress: the progress of a long operation as a bar with its
// percentage and, on request, the current count. While it is shown the
// hour-glass cursor is up and the window it works for takes no input (so
// that a second operation or a close cannot start in the middle); every
// step lets the user interface repaint.
//
// The callers' pattern: create it, set its caption, Show it, SetPosition(0),
// SetMax(count), then SetPosition(i) after each step; deleting it ends it.

#include "platform/gui/forms.h"

#include <cstdint>

class TQXLabelInfo;
namespace platform {
class TProgressBar;
}

class TQXDialogProgress : public platform::TForm {
public:
    // disabledControl: the control that takes no input while the box is
    // shown; null means the window the operation was started from (the
    // innermost modal window, else the main window).
    TQXDialogProgress(platform::TControl* disabledControl, bool showNumber, bool systemMenu);
    ~TQXDialogProgress() override;

    void SetMax(int32_t n);
    void SetPosition(int32_t n);

    platform::TProgressBar* ProgressBar;
    TQXLabelInfo* LabelNumber;
    TQXLabelInfo* LabelPerCent;

protected:
    void DoShow() override;

private:
    void Refresh();

    platform::TComponentRef<platform::TControl> DisabledControl;
    // The control this box disabled, enabled again at the end.
    platform::TComponentRef<platform::TControl> blocked_;
};
