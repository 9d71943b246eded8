/*
 * Picks the group box's pen, caption colour and corner size from its own colour and the desktop's
 * active-caption colour. It then paints a rounded frame with the caption drawn across its top
 * edge. GroupBoxLook is separate from Paint so the colour choice can be computed without a canvas.
 */
#include "Common/Qxlib/controls/qxgroupbox.h"

#include "Common/Qxlib/controls/qxtoolkit.h"

using namespace platform;

TQXGroupBoxLook GroupBoxLook(TColor boxColor, TColor activeCaptionRgb) {
    // Defaults: black frame, the caption in the active-caption colour itself, corner 9.
    TQXGroupBoxLook look{clBlack, activeCaptionRgb, 9};
    if (boxColor == clBtnFace)
        look.Pen = clBtnShadow;
    else if (boxColor == clBtnShadow)
        look.Pen = clBtnFace;
    // Three exact desktop caption colours map to fixed caption colours. Any other colour keeps the
    // default.
    if (activeCaptionRgb == RGBColor(192, 192, 192)) {
        look.Caption = RGBColor(0, 70, 213);
    } else if (activeCaptionRgb == RGBColor(139, 161, 105)) {
        look.Caption = RGBColor(153, 84, 10);
    } else if (activeCaptionRgb == RGBColor(153, 180, 209)) {
        look.Caption = RGBColor(50, 60, 80);
        look.Corner = 6;
    }
    return look;
}

TQXGroupBox::TQXGroupBox(TComponent* owner) : TCustomGroupBox(owner) {
    SetParentColor(true);
    SetToolkitFont(this);
    SetTabStop(false);
}

void TQXGroupBox::Paint() {
    TCanvas* c = Canvas();
    const TQXGroupBoxLook look = GroupBoxLook(Color(), ColorToRGB(clActiveCaption));
    c->Pen.Width = 1;
    c->Pen.Color = look.Pen;
    c->Brush.Style = bsSolid;
    c->Brush.Color = Color();
    c->Font = *Font();
    c->Font.SetColor(look.Caption);
    // The frame starts at y 7, so the caption, written at y 0, sits over its top line.
    c->RoundRect(8, 7, Width() - 8, Height(), look.Corner, look.Corner);
    WideString caption = Caption();
    if (!caption.empty()) {
        // The padding spaces are drawn with the box's solid brush, clearing the frame line on each
        // side of the text.
        caption.insert(caption.begin(), u' ');
        caption.push_back(u' ');
        c->TextOut(18, 0, caption);
    }
}
