#pragma once
// The toolkit's popup menu: the platform's menu under the toolkit's name.

#include "platform/gui/menus.h"

class TQXPopupMenu : public platform::TPopupMenu {
public:
    explicit TQXPopupMenu(platform::TComponent* owner) : platform::TPopupMenu(owner) {}
};
