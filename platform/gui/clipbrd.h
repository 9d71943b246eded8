#pragma once
// The clipboard, as Unicode text.

#include "platform/core/text.h"

namespace platform {

class TClipboard {
public:
    WideString AsText() const;
    void SetAsText(const WideString& text);
    bool HasText() const;
    void Clear();
};

TClipboard* Clipboard();

} // namespace platform
