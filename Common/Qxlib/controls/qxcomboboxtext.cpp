/*
 * Sets up the editable combo box with the toolkit's input look, and reapplies that look whenever
 * Enabled changes.
 */
#include "Common/Qxlib/controls/qxcomboboxtext.h"

TQXComboBoxText::TQXComboBoxText(platform::TComponent* owner) : platform::TCustomComboBox(owner) {
    SetStyle(platform::csDropDown);
    SetInputLook(this, true);
}

void TQXComboBoxText::SetEnabled(bool enabled) {
    platform::TCustomComboBox::SetEnabled(enabled);
    ApplyEnabledLook(this, true);
}
