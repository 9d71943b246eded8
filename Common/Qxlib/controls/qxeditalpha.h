#pragma once
// The toolkit's free-text edit.

#include "Common/Qxlib/controls/qxcustomedit.h"

class TQXEditAlpha : public TQXCustomEdit {
public:
    explicit TQXEditAlpha(platform::TComponent* owner);
};
