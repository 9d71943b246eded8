#pragma once
// The choice editor of a grid cell: a value-carrying combo box at least 100
// pixels wide, stored when the chosen value changed.

#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxgrideditor.h"

class TQXGridComboBox : public TQXGridEditor<TQXComboBox, TQXGridEditorKind::ComboBox> {
public:
    explicit TQXGridComboBox(platform::TComponent* owner);

protected:
    bool ValueChanged() const override { return GetValue() != loaded_; }
    void RememberLoaded() override { loaded_ = GetValue(); }

private:
    int loaded_ = 0;
};
