#pragma once
// The toolkit's action list: the platform's list under the toolkit's name.

#include "platform/gui/actnlist.h"

class TQXActionList : public platform::TActionList {
public:
    explicit TQXActionList(platform::TComponent* owner) : platform::TActionList(owner) {}
};
