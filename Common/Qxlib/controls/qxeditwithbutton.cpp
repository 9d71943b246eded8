/*
 * Implements the shared base of the colour and font editors and their painting. The constructor
 * creates a ">>" button, owned and parented by the control and aligned right at kButtonWidth,
 * whose click goes to the subclass's ButtonClick. PreviewArea is the width left of that button.
 * Changed repaints and raises OnChange, and both painters share one fill, draw and frame sequence
 * that skips a null canvas or an empty area.
 */
#include "Common/Qxlib/controls/qxeditwithbutton.h"

#include "Common/Qxlib/utils/qxlibutils_numbers.h"

#include <algorithm>
#include <string>

using namespace platform;

namespace {

// Fills the area with the colour, lets draw paint on it, then frames it in
// black; nothing for an empty area.
template <typename Draw>
void PaintFramedArea(TCanvas* canvas, const TRect& area, TColor color, Draw draw) {
    if (!canvas || area.Width() <= 0 || area.Height() <= 0)
        return;
    canvas->Pen.Style = psClear;
    canvas->Brush.Color = color;
    canvas->Brush.Style = bsSolid;
    canvas->FillRect(area);
    // The drawing comes between the fill and the frame, so the black frame is painted over any
    // text that reaches the edge.
    draw();
    canvas->Brush.Color = clBlack;
    canvas->Brush.Style = bsSolid;
    canvas->FrameRect(area);
}

} // namespace

TQXEditWithButton::TQXEditWithButton(TComponent* owner) : TCustomControl(owner) {
    // Background erasing is off: Paint fills the preview area itself, and the button covers the
    // rest.
    SetEraseBackground(false);
    button_ = new TButton(this);
    button_->SetParentFont(false);
    button_->SetParent(this);
    button_->SetWidth(kButtonWidth);
    button_->SetAlign(alRight);
    button_->SetCaption(u">>");
    button_->OnClick = [this](TObject* sender) { ButtonClick(sender); };
}

TRect TQXEditWithButton::PreviewArea() const {
    // This follows the button's actual width, so the area stays correct if that width is changed
    // through Button().
    return EditPreviewArea(Width(), Height(), button_->Width());
}

void TQXEditWithButton::Changed() {
    Invalidate();
    // OnChange is raised after the repaint is requested, also when the value is the same as
    // before.
    if (OnChange)
        OnChange(this);
}

TRect EditPreviewArea(int width, int height, int buttonWidth) {
    return Rect(0, 0, std::max(0, width - buttonWidth), std::max(0, height));
}

WideString FontPreviewText(const TFont& font) {
    // The size is written as a decimal integer, so 10 points gives the text "Arial - 10".
    return AnsiToWide(font.Name()) + u" - " + DecimalWide(font.Size());
}

void PaintColorSwatch(TCanvas* canvas, const TRect& area, TColor color) {
    PaintFramedArea(canvas, area, color, [] {});
}

void PaintFontPreview(TCanvas* canvas, const TRect& area, const TFont& font, TColor background) {
    PaintFramedArea(canvas, area, background, [&] {
        canvas->Font = font;
        canvas->Brush.Style = bsClear;
        const WideString text = FontPreviewText(font);
        const TSize size = canvas->TextExtent(text);
        canvas->TextRect(area, (area.Width() - size.cx) / 2, (area.Height() - size.cy) / 2, text);
    });
}
