/*
 * Draws the PNG picture over the platform speed button's own painting, and lets an attached action
 * supply its picture and, optionally, its caption.
 */
#include "Common/Qxlib/controls/qxspeedbutton.h"

#include "Common/Qxlib/controls/qxtoolkit.h"

using namespace platform;

TQXSpeedButton::TQXSpeedButton(TComponent* owner) : TQXPngButton<TSpeedButton>(owner) {
    SetToolkitFont(this);
}

void TQXSpeedButton::CreatePngGlyph() {
    SetGlyph(picture_.Placeholder(Canvas()->Brush.Color));
    SetNumGlyphs(1);
}

void TQXSpeedButton::Paint() {
    TSpeedButton::Paint();
    if (!picture_.Image().Empty())
        PaintPicture(Caption().empty(), Down() || Pressed());
}

void TQXSpeedButton::ActionChange(TObject* sender, bool checkDefaults) {
    // Saved before the base call, which may replace it with the action's caption.
    const WideString caption = Caption();
    TSpeedButton::ActionChange(sender, checkDefaults);
    if (!ShowActionCaption)
        SetCaption(caption);
    TakeActionPicture(sender);
}
