#include "Common/Qxlib/controls/qxcustomedit.h"

TQXCustomEdit::TQXCustomEdit(platform::TComponent* owner) : platform::TCustomEdit(owner) {
    SetParentCtl3D(false);
    SetCtl3D(true);
    SetToolkitFont(this);
    ApplyEnabledLook(this, false);
}

void TQXCustomEdit::SetEnabled(bool enabled) {
    platform::TCustomEdit::SetEnabled(enabled);
    ApplyEnabledLook(this, false);
}
