#pragma once
// An editable combo box: free text with a drop-down of suggestions that code
// fills.

#include "Common/Qxlib/controls/qxtoolkit.h"
#include "platform/gui/stdctrls.h"

class TQXComboBoxText : public platform::TCustomComboBox, public TQXDBIndexed {
public:
    explicit TQXComboBoxText(platform::TComponent* owner);
    void SetEnabled(bool enabled) override;
};
