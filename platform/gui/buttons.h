#pragma once
// Buttons with pictures: the bitmap button and the flat speed button.

#include "platform/gui/stdctrls.h"

namespace platform {

enum TBitBtnKind {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// A push button with a glyph beside its caption.
class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* owner);

    const TBitmap& Glyph() const { return glyph_; }
    // The glyph; with NumGlyphs above 1 the first part of the strip is used.
    void SetGlyph(const TBitmap& glyph);
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int n);
    TBitBtnKind Kind() const { return kind_; }
    void SetKind(TBitBtnKind kind) { kind_ = kind; }
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout layout);
    int Margin() const { return margin_; }
    void SetMargin(int m) { margin_ = m; }
    int Spacing() const { return spacing_; }
    void SetSpacing(int s) { spacing_ = s; }
    // Whether the button is drawn pressed (mouse held down on it).
    bool IsDown() const;

private:
    void UpdateIcon();
    TBitmap glyph_;
    int numGlyphs_ = 1;
    TBitBtnKind kind_ = bkCustom;
    TButtonLayout layout_ = blGlyphLeft;
    int margin_ = -1, spacing_ = 4;
};

// A flat tool button without focus: it may stay down, and the buttons of one
// group index (on one parent) exclude each other.
class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* owner);

    bool Flat() const { return flat_; }
    void SetFlat(bool on);
    bool Down() const { return down_; }
    void SetDown(bool on);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int g) { groupIndex_ = g; }
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool on) { allowAllUp_ = on; }
    const TBitmap& Glyph() const { return glyph_; }
    void SetGlyph(const TBitmap& glyph);
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int n);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout layout);
    // Whether the mouse holds the button down now.
    bool Pressed() const { return pressed_; }

    void Click() override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    bool flat_ = false, down_ = false, allowAllUp_ = false, pressed_ = false;
    int groupIndex_ = 0;
    TBitmap glyph_;
    int numGlyphs_ = 1;
    TButtonLayout layout_ = blGlyphLeft;
};

} // namespace platform
