/*
 * Builds the toolkit's bitmap button. The PNG picture is used only for a custom-kind button that
 * has one, and the glyph set beforehand is a placeholder in the button's colour.
 */
#include "Common/Qxlib/controls/qxbutton.h"

#include "Common/Qxlib/controls/qxtoolkit.h"

using namespace platform;

TQXButton::TQXButton(TComponent* owner) : TQXPngButton<TBitBtn>(owner) { SetToolkitFont(this); }

void TQXButton::CreatePngGlyph() {
    if (!picture_.Image().Empty() && Kind() == bkCustom) {
        SetGlyph(picture_.Placeholder(Color()));
        SetNumGlyphs(1);
    }
}

void TQXButton::Paint() {
    TBitBtn::Paint();
    // The picture is painted over the platform's own painting. A caption under two characters
    // centres it, and IsDown passes the pressed state.
    if (!picture_.Image().Empty() && Kind() == bkCustom)
        PaintPicture(Caption().size() < 2, IsDown());
}

void TQXButton::ActionChange(TObject* sender, bool checkDefaults) {
    TBitBtn::ActionChange(sender, checkDefaults);
    TakeActionPicture(sender);
}
