/*
 * A radio button that takes the toolkit's font when it is created.
 */
#include "Common/Qxlib/controls/qxradiobutton.h"

TQXRadioButton::TQXRadioButton(platform::TComponent* owner) : platform::TRadioButton(owner) {
    SetToolkitFont(this);
}
