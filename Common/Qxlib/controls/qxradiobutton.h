#pragma once
// The toolkit's radio button. The buttons of one choice share the binding key
// and each carries the value that the setting takes when it is selected.

#include "Common/Qxlib/controls/qxtoolkit.h"
#include "platform/gui/stdctrls.h"

class TQXRadioButton : public platform::TRadioButton, public TQXDBIndexed {
public:
    explicit TQXRadioButton(platform::TComponent* owner);

    int DBValue = 0;
    // Kept for the forms that set it; the control does not act on it.
    bool AutoLoadMessage = false;
};
