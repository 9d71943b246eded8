#include "Common/Qxlib/controls/qxbutton.h"

#include "Common/Qxlib/controls/qxtoolkit.h"

using namespace platform;

TQXButton::TQXButton(TComponent* owner) : TBitBtn(owner) { SetToolkitFont(this); }

void TQXButton::SetPngImage(const TPngImage* picture) {
    picture_.Set(picture);
    CreatePngGlyph();
    Invalidate();
}

void TQXButton::SetPngOptions(TPngOptions options) {
    if (picture_.SetOptions(options)) {
        CreatePngGlyph();
        Invalidate();
    }
}

void TQXButton::CreatePngGlyph() {
    if (!picture_.Image().Empty() && Kind() == bkCustom) {
        SetGlyph(picture_.Placeholder(Color()));
        SetNumGlyphs(1);
    }
}

void TQXButton::Paint() {
    TBitBtn::Paint();
    if (picture_.Image().Empty() || Kind() != bkCustom)
        return;
    TCanvas* c = Canvas();
    c->Font = *Font();
    const WideString caption = Caption();
    const TPoint at = PngPictureOrigin(ClientWidth(), ClientHeight(), picture_.Image().Width(),
                                       picture_.Image().Height(), c->TextWidth(caption),
                                       caption.size() < 2, IsDown());
    picture_.Draw(c, at, Enabled());
}

void TQXButton::ActionChange(TObject* sender, bool checkDefaults) {
    TBitBtn::ActionChange(sender, checkDefaults);
    if (picture_.TakeFromAction(sender)) {
        CreatePngGlyph();
        Invalidate();
    }
}
