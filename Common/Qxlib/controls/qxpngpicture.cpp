/*
 * Places and draws a button's PNG picture and tracks where it came from. Set marks a picture as
 * explicit. TakeFromAction replaces only empty or action-sourced pictures, so an explicit picture
 * survives action changes.
 */
#include "Common/Qxlib/controls/qxpngpicture.h"

#include "platform/gui/actnlist.h"
#include "platform/gui/imglist.h"

using namespace platform;

TPoint PngPictureOrigin(int cw, int ch, int width, int height, int captionWidth, bool centred,
                        bool pressed) {
    TPoint p;
    // With cw 100, a 16-pixel picture and a 40-pixel caption, the side position is 30 - 8 - 10 =
    // 12; centred it is 42.
    p.x = centred ? (cw - width) / 2 : (cw - captionWidth) / 2 - width / 2 - 10;
    p.y = (ch - height) / 2;
    if (pressed) {
        ++p.x;
        ++p.y;
    }
    return p;
}

void TQXPngPicture::Set(const TPngImage* picture) {
    if (picture)
        image_ = *picture;
    else
        image_.Clear();
    // An explicit picture, even none, is no longer from an action, so TakeFromAction will not
    // overwrite it.
    fromAction_ = false;
}

bool TQXPngPicture::SetOptions(TPngOptions options) {
    if (options == options_)
        return false;
    options_ = options;
    return true;
}

bool TQXPngPicture::TakeFromAction(TObject* sender) {
    auto* action = dynamic_cast<TCustomAction*>(sender);
    // Gives up when the sender is not an action or an explicit picture is set.
    if (!action || !(image_.Empty() || fromAction_))
        return false;
    TActionList* list = action->ActionList();
    TImageList* images = list ? list->Images() : nullptr;
    const TPngImage* picture = images ? images->Picture(action->ImageIndex()) : nullptr;
    // A missing list, image list or image at the index leaves the picture as it was.
    if (!picture)
        return false;
    image_ = *picture;
    fromAction_ = true;
    return true;
}

TBitmap TQXPngPicture::Placeholder(TColor background) const {
    TBitmap glyph;
    glyph.Canvas()->Brush.Color = background;
    glyph.SetSize(image_.Width() / 2, image_.Height());
    return glyph;
}

void TQXPngPicture::Draw(TCanvas* canvas, TPoint at, bool enabled) const {
    if (image_.Empty())
        return;
    const TRect dest = Bounds(at.x, at.y, image_.Width(), image_.Height());
    const bool blend = !enabled && (options_ & pngBlendOnDisabled);
    const bool grey = !enabled && (options_ & pngGrayscaleOnDisabled);
    // When disabled, blending draws at alpha 127 and greyscale may apply as well; both options can
    // act together.
    canvas->DrawGraphic(dest, image_, blend ? 127 : 255, grey);
}
