#pragma once
// The toolkit's static text: transparent, with the toolkit's font.

#include "Common/Qxlib/controls/qxtoolkit.h"
#include "platform/gui/stdctrls.h"

class TQXLabel : public platform::TCustomLabel, public TQXDBIndexed {
public:
    explicit TQXLabel(platform::TComponent* owner);

    // Kept for the forms that set it; the control does not act on it.
    bool AutoLoadMessage = false;
};
