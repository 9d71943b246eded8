#pragma once
// The PNG picture of the toolkit's buttons: the picture itself, how it looks
// while the button is disabled, and whether it came from an attached action
// (such a picture is not stored with the form). The button draws it over its
// face; a blank glyph of half the picture's width only reserves room for it
// beside the caption.

#include "platform/gui/controls.h"
#include "platform/gui/graphics.h"

enum TPngOption : uint8_t {
    pngBlendOnDisabled = 1,     // half transparent while disabled
    pngGrayscaleOnDisabled = 2, // grey while disabled
};
using TPngOptions = uint8_t;

// The picture's top-left corner on a client area of cw x ch: centred when the
// caption is too short to go beside it, otherwise to the left of the centred
// caption (of width captionWidth); one pixel lower and to the right while
// pressed. Divisions truncate toward zero.
platform::TPoint PngPictureOrigin(int cw, int ch, int width, int height, int captionWidth,
                                  bool centred, bool pressed);

class TQXPngPicture {
public:
    const platform::TPngImage& Image() const { return image_; }
    TPngOptions Options() const { return options_; }
    bool FromAction() const { return fromAction_; }

    // A copy of the picture, or an empty one for null; not from an action.
    void Set(const platform::TPngImage* picture);
    // False when the options stay the same.
    bool SetOptions(TPngOptions options);
    // After an action was attached or changed: its picture, when this one is
    // empty or came from an action and the action's list has an image at its
    // index. True when the picture was taken.
    bool TakeFromAction(platform::TObject* sender);

    // The placeholder glyph: half the picture's width, its height, filled with
    // the background colour.
    platform::TBitmap Placeholder(TColor background) const;
    void Draw(platform::TCanvas* canvas, platform::TPoint at, bool enabled) const;

private:
    platform::TPngImage image_;
    TPngOptions options_ = pngBlendOnDisabled;
    bool fromAction_ = false;
};

// What the toolkit's picture buttons share, over the platform button Base:
// the picture, its options, and drawing it over the face that Base painted.
template <class Base> class TQXPngButton : public Base {
public:
    explicit TQXPngButton(platform::TComponent* owner) : Base(owner) {}

    const platform::TPngImage& PngImage() const { return picture_.Image(); }
    // A copy of the picture (null: none); no longer from an action.
    void SetPngImage(const platform::TPngImage* picture) {
        picture_.Set(picture);
        Changed();
    }
    TPngOptions PngOptions() const { return picture_.Options(); }
    void SetPngOptions(TPngOptions options) {
        if (picture_.SetOptions(options))
            Changed();
    }
    // A picture taken from an action is not stored with the form.
    bool PngImageStored() const { return !picture_.FromAction(); }
    bool ImageFromAction() const { return picture_.FromAction(); }
    // The blank glyph that reserves the picture's room beside the caption.
    virtual void CreatePngGlyph() = 0;

    // Kept for the forms that set it; the button does not act on it.
    bool AutoLoadMessage = false;

protected:
    // Draws the picture over the face, centred or beside the caption.
    void PaintPicture(bool centred, bool pressed) {
        platform::TCanvas* c = this->Canvas();
        c->Font = *this->Font();
        const platform::TPoint at = PngPictureOrigin(
            this->ClientWidth(), this->ClientHeight(), picture_.Image().Width(),
            picture_.Image().Height(), c->TextWidth(this->Caption()), centred, pressed);
        picture_.Draw(c, at, this->Enabled());
    }
    // After an action was attached or changed.
    void TakeActionPicture(platform::TObject* sender) {
        if (picture_.TakeFromAction(sender))
            Changed();
    }

    TQXPngPicture picture_;

private:
    void Changed() {
        CreatePngGlyph();
        this->Invalidate();
    }
};
