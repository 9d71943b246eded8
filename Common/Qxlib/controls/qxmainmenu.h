#pragma once
// The toolkit's main menu: the platform's menu under the toolkit's name.

#include "platform/gui/menus.h"

class TQXMainMenu : public platform::TMainMenu {
public:
    explicit TQXMainMenu(platform::TComponent* owner) : platform::TMainMenu(owner) {}
};
