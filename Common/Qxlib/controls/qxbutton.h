#pragma once
// The toolkit's push button: a bitmap button that draws a PNG picture beside
// its caption (or centred, for a caption shorter than two characters).

#include "Common/Qxlib/controls/qxpngpicture.h"
#include "platform/gui/buttons.h"

class TQXButton : public TQXPngButton<platform::TBitBtn> {
public:
    explicit TQXButton(platform::TComponent* owner);

    // Only for a custom button with a picture.
    void CreatePngGlyph() override;

protected:
    void Paint() override;
    void ActionChange(platform::TObject* sender, bool checkDefaults) override;
};
