#pragma once
// The toolkit's check box: the binding key and the toolkit's font.

#include "Common/Qxlib/controls/qxtoolkit.h"
#include "platform/gui/stdctrls.h"

class TQXCheckBox : public platform::TCheckBox, public TQXDBIndexed {
public:
    explicit TQXCheckBox(platform::TComponent* owner);

    // Kept for the forms that set it; the control does not act on it.
    bool AutoLoadMessage = false;
};
