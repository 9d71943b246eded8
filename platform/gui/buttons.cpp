/*
 * Implements the bitmap button on a QPushButton whose icon is the first cell of the glyph strip.
 * It also implements a self-painted speed button whose down state is exclusive among the speed
 * buttons of one group index on the same parent.
 */
#include "platform/gui/buttons.h"

#include "platform/gui/qt_private.h"

#include <QIcon>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace platform {

// ---------------------------------------------------------------- bitmap button

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner, new internal::TBridge<QPushButton>()) {}

void TBitBtn::SetGlyph(const TBitmap& glyph) {
    glyph_ = glyph;
    UpdateIcon();
}

void TBitBtn::SetNumGlyphs(int n) {
    // Values below 1 become 1, which keeps the cell-width division in UpdateIcon and Paint from
    // dividing by zero.
    numGlyphs_ = std::max(1, n);
    UpdateIcon();
}

void TBitBtn::SetLayout(TButtonLayout layout) {
    layout_ = layout;
    // Only blGlyphRight changes anything, through right-to-left layout; the top and bottom layouts
    // are drawn like glyph-left.
    Handle()->setLayoutDirection(layout == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}

bool TBitBtn::IsDown() const { return static_cast<QPushButton*>(Handle())->isDown(); }

void TBitBtn::UpdateIcon() {
    auto* button = static_cast<QPushButton*>(Handle());
    if (glyph_.Empty()) {
        button->setIcon(QIcon());
        return;
    }
    // The strip is split into numGlyphs_ equal cells and only the leftmost is shown. A 64-pixel
    // strip with 4 glyphs gives a 16-pixel icon.
    QImage image = glyph_.Internal().Image();
    int w = image.width() / numGlyphs_;
    QPixmap pixmap = QPixmap::fromImage(image.copy(0, 0, w, image.height()));
    button->setIcon(QIcon(pixmap));
    button->setIconSize(pixmap.size());
}

// ---------------------------------------------------------------- speed button

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 23, 22); }

void TSpeedButton::SetFlat(bool on) {
    flat_ = on;
    Invalidate();
}

// Group 0 never stays down. Without AllowAllUp, a release is refused unless another button of the
// group is down, so one stays down. Going down releases every other down button of the group on
// the same parent.
void TSpeedButton::SetDown(bool on) {
    if (groupIndex_ == 0)
        on = false;
    if (on == down_)
        return;
    if (!on && !allowAllUp_) {
        bool other = false;
        if (Parent())
            for (int i = 0; i < Parent()->ControlCount(); ++i)
                if (auto* b = dynamic_cast<TSpeedButton*>(Parent()->Controls(i)))
                    other |= b != this && b->groupIndex_ == groupIndex_ && b->down_;
        if (!other)
            return;
    }
    down_ = on;
    if (on && Parent())
        for (int i = 0; i < Parent()->ControlCount(); ++i)
            if (auto* b = dynamic_cast<TSpeedButton*>(Parent()->Controls(i)))
                if (b != this && b->groupIndex_ == groupIndex_ && b->down_) {
                    b->down_ = false;
                    b->Invalidate();
                }
    Invalidate();
}

void TSpeedButton::SetGlyph(const TBitmap& glyph) {
    glyph_ = glyph;
    Invalidate();
}

void TSpeedButton::SetNumGlyphs(int n) {
    numGlyphs_ = std::max(1, n);
    Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout layout) {
    layout_ = layout;
    Invalidate();
}

// With AllowAllUp a click toggles the button; otherwise it forces it down. The base Click runs
// after that.
void TSpeedButton::Click() {
    if (groupIndex_ != 0)
        SetDown(allowAllUp_ ? !down_ : true);
    TGraphicControl::Click();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && Enabled()) {
        pressed_ = true;
        Invalidate();
    }
    TGraphicControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (pressed_) {
        pressed_ = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(button, shift, x, y);
}

// The button is sunken while pressed or down. A flat button shows its frame only when sunken.
// Glyph and caption are centred as one block and shift 1 pixel when sunken. A 23-wide button with
// a 16-pixel glyph and no caption draws it at x = (23 - 16) / 2 = 3, or 4 when sunken. When
// disabled, the text is grey and the glyph is drawn at alpha 127.
void TSpeedButton::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    bool sunken = pressed_ || down_;
    c->Brush.Style = bsSolid;
    c->Brush.Color = Color();
    c->FillRect(r);
    if (!flat_ || sunken)
        Frame3D(c, r, sunken ? clBtnShadow : clBtnHighlight, sunken ? clBtnHighlight : clBtnShadow,
                1);
    int offset = sunken ? 1 : 0;
    c->Font = *Font();
    if (!Enabled())
        c->Font.SetColor(clGrayText);
    WideString caption = Caption();
    TSize text = c->TextExtent(caption);
    int gw = glyph_.Empty() ? 0 : glyph_.Width() / numGlyphs_, gh = glyph_.Height();
    int spacing = gw > 0 && !caption.empty() ? 4 : 0;
    int total = gw + spacing + (caption.empty() ? 0 : text.cx);
    int x = (Width() - total) / 2 + offset;
    if (gw > 0) {
        // Drawing the whole strip into a bitmap one cell wide keeps only the first cell.
        TBitmap part;
        part.SetSize(gw, gh);
        part.Canvas()->Draw(0, 0, glyph_);
        c->Draw(x, (Height() - gh) / 2 + offset, part, Enabled() ? 255 : 127);
    }
    if (!caption.empty()) {
        c->Brush.Style = bsClear;
        c->TextOut(x + gw + spacing, (Height() - text.cy) / 2 + offset, caption);
    }
}

} // namespace platform
