#pragma once
// The toolkit's PNG picture list: the platform's list under the toolkit's name.

#include "platform/gui/imglist.h"

class TQXImageList : public platform::TImageList {
public:
    explicit TQXImageList(platform::TComponent* owner) : platform::TImageList(owner) {}
};
