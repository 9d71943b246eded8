#pragma once
// The toolkit's flat tool button with a PNG picture; it may keep its own
// caption when an action is attached.

#include "Common/Qxlib/controls/qxpngpicture.h"
#include "platform/gui/buttons.h"

class TQXSpeedButton : public TQXPngButton<platform::TSpeedButton> {
public:
    explicit TQXSpeedButton(platform::TComponent* owner);

    // Always: an empty picture gives an empty glyph.
    void CreatePngGlyph() override;

    // Whether an attached action may replace the caption.
    bool ShowActionCaption = true;

protected:
    void Paint() override;
    void ActionChange(platform::TObject* sender, bool checkDefaults) override;
};
