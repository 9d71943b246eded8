/*
 * Builds the toolkit's check box with the toolkit's font.
 */
#include "Common/Qxlib/controls/qxcheckbox.h"

TQXCheckBox::TQXCheckBox(platform::TComponent* owner) : platform::TCheckBox(owner) {
    SetToolkitFont(this);
}
