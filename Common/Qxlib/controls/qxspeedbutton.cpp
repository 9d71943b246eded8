#include "Common/Qxlib/controls/qxspeedbutton.h"

#include "Common/Qxlib/controls/qxtoolkit.h"

using namespace platform;

TQXSpeedButton::TQXSpeedButton(TComponent* owner) : TSpeedButton(owner) { SetToolkitFont(this); }

void TQXSpeedButton::SetPngImage(const TPngImage* picture) {
    picture_.Set(picture);
    CreatePngGlyph();
    Invalidate();
}

void TQXSpeedButton::SetPngOptions(TPngOptions options) {
    if (picture_.SetOptions(options)) {
        CreatePngGlyph();
        Invalidate();
    }
}

void TQXSpeedButton::CreatePngGlyph() {
    SetGlyph(picture_.Placeholder(Canvas()->Brush.Color));
    SetNumGlyphs(1);
}

void TQXSpeedButton::Paint() {
    TSpeedButton::Paint();
    if (picture_.Image().Empty())
        return;
    TCanvas* c = Canvas();
    c->Font = *Font();
    const WideString caption = Caption();
    const TPoint at = PngPictureOrigin(ClientWidth(), ClientHeight(), picture_.Image().Width(),
                                       picture_.Image().Height(), c->TextWidth(caption),
                                       caption.empty(), Down() || Pressed());
    picture_.Draw(c, at, Enabled());
}

void TQXSpeedButton::ActionChange(TObject* sender, bool checkDefaults) {
    const WideString caption = Caption();
    TSpeedButton::ActionChange(sender, checkDefaults);
    if (!ShowActionCaption)
        SetCaption(caption);
    if (picture_.TakeFromAction(sender)) {
        CreatePngGlyph();
        Invalidate();
    }
}
