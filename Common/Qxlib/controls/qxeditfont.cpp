/*
 * Implements the font editor around a font it owns. The dialog is preset from that font, a
 * confirmed choice is copied into it, and Paint previews it over ColorBk.
 */
#include "Common/Qxlib/controls/qxeditfont.h"

#include "Common/Qxlib/containers/qxsmartptr.h"
#include "platform/gui/dialogs.h"

using namespace platform;

TQXEditFont::TQXEditFont(TComponent* owner) : TQXEditWithButton(owner) { font_.SetName("Arial"); }

void TQXEditFont::SetEditFont(const TFont* font) {
    // A null font leaves the font as it was but still repaints and raises OnChange.
    if (font)
        font_.Assign(*font);
    Changed();
}

void TQXEditFont::SetColorBk(TColor color) {
    if (color == colorBk_)
        return;
    colorBk_ = color;
    Invalidate();
}

// Without effects the dialog leaves the colour, underline and strike-out as
// the font had them.
void TQXEditFont::ButtonClick(TObject*) {
    SmartPtr<TFontDialog> dialog(new TFontDialog(nullptr));
    if (!UseFontEffects)
        dialog->Options &= ~fdEffects;
    dialog->Font()->Assign(font_);
    if (dialog->Execute())
        SetEditFont(dialog->Font());
}

void TQXEditFont::Paint() { PaintFontPreview(Canvas(), PreviewArea(), font_, colorBk_); }
