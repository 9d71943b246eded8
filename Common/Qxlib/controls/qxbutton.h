#pragma once
// The toolkit's push button: a bitmap button that draws a PNG picture beside
// its caption (or centred, for a caption shorter than two characters).

#include "Common/Qxlib/controls/qxpngpicture.h"
#include "platform/gui/buttons.h"

class TQXButton : public platform::TBitBtn {
public:
    explicit TQXButton(platform::TComponent* owner);

    const platform::TPngImage& PngImage() const { return picture_.Image(); }
    // A copy of the picture (null: none); no longer from an action.
    void SetPngImage(const platform::TPngImage* picture);
    TPngOptions PngOptions() const { return picture_.Options(); }
    void SetPngOptions(TPngOptions options);
    // A picture taken from an action is not stored with the form.
    bool PngImageStored() const { return !picture_.FromAction(); }
    bool ImageFromAction() const { return picture_.FromAction(); }
    // The blank glyph that reserves the picture's room beside the caption;
    // only for a custom button with a picture.
    void CreatePngGlyph();

    // Kept for the forms that set it; the button does not act on it.
    bool AutoLoadMessage = false;

protected:
    void Paint() override;
    void ActionChange(platform::TObject* sender, bool checkDefaults) override;

private:
    TQXPngPicture picture_;
};
