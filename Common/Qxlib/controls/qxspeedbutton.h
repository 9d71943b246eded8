#pragma once
// The toolkit's flat tool button with a PNG picture; it may keep its own
// caption when an action is attached.

#include "Common/Qxlib/controls/qxpngpicture.h"
#include "platform/gui/buttons.h"

class TQXSpeedButton : public platform::TSpeedButton {
public:
    explicit TQXSpeedButton(platform::TComponent* owner);

    const platform::TPngImage& PngImage() const { return picture_.Image(); }
    void SetPngImage(const platform::TPngImage* picture);
    TPngOptions PngOptions() const { return picture_.Options(); }
    void SetPngOptions(TPngOptions options);
    bool PngImageStored() const { return !picture_.FromAction(); }
    bool ImageFromAction() const { return picture_.FromAction(); }
    // The blank glyph that reserves the picture's room (empty without one).
    void CreatePngGlyph();

    // Whether an attached action may replace the caption.
    bool ShowActionCaption = true;
    // Kept for the forms that set it; the button does not act on it.
    bool AutoLoadMessage = false;

protected:
    void Paint() override;
    void ActionChange(platform::TObject* sender, bool checkDefaults) override;

private:
    TQXPngPicture picture_;
};
