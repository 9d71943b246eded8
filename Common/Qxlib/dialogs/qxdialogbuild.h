#pragma once
// Building a dialog's form in code, as a designer would have laid it out: a
// control made (owned by the owner, which destroys it), put on its parent
// and placed in one call.

#include "platform/gui/controls.h"

template <typename T>
T* AddControl(platform::TComponent* owner, platform::TWinControl* parent, int left, int top,
              int width, int height) {
    auto* control = new T(owner);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
}
