#pragma once
// Building a dialog's form in code, as a designer would have laid it out: a
// control made (owned by the owner, which destroys it), put on its parent
// and placed in one call; the buttons, popup-menu items and captioned rows
// built on top of that. One way for every dialog, so that a form reads as
// its layout and nothing else.

#include "Common/Qxlib/controls/qxpictures.h"
#include "platform/core/text.h"
#include "platform/gui/controls.h"

#include <functional>

class TQXButton;
class TQXLabel;
class TQXPopupMenu;
namespace platform {
class TAction;
class TMenuItem;
} // namespace platform

template <typename T>
T* AddControl(platform::TComponent* owner, platform::TWinControl* parent, int left, int top,
              int width, int height) {
    auto* control = new T(owner);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
}

// A button with the caller's caption (left blank when empty).
TQXButton* AddButton(platform::TComponent* owner, platform::TWinControl* parent, int left, int top,
                     int width, int height, const WideString& caption);
// The same with a stock picture beside the caption (or alone).
TQXButton* AddButton(platform::TComponent* owner, platform::TWinControl* parent, int left, int top,
                     int width, int height, const WideString& caption, TQXStockPicture picture);
void SetStockPicture(TQXButton* button, TQXStockPicture which);

// A popup-menu item that runs click (none: does nothing); the caption "-"
// makes a separator.
platform::TMenuItem* AddMenuItem(platform::TComponent* owner, TQXPopupMenu* menu,
                                 const WideString& caption, std::function<void()> click);
// An item that runs the action and shows its caption, visible as the action
// is; null adds a separator.
platform::TMenuItem* AddMenuItem(platform::TComponent* owner, TQXPopupMenu* menu,
                                 platform::TAction* action);

// The caption of a row of a caption and a control: a label from x = 8 to
// 8 + width, right-aligned before the control whose top is `top`, with the
// language's colon after the text.
TQXLabel* AddColonLabel(platform::TComponent* owner, platform::TWinControl* parent, int top,
                        int width, const WideString& caption);
