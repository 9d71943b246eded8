#pragma once
// The information panel: an owner-painted caption in one of six styles, with
// an optional status light.
//   0 a shaded info box (one line, or the first two lines, shrunk to fit)
//   1 a title bar in the inactive caption colours
//   2 a title bar in the active caption colours
//   3 a word-wrapped note box
//   4 a word-wrapped note card with a shadow
//   5 a board of numbered boxes: the caption is a list of tokens each ended by
//     "|"; a last letter r, g or b colours the box, "?" makes it flat red and
//     "x" crosses it out, a last "°" or "^" tags it with 1 or 2
// Any other style paints nothing. The panel never takes the focus.

#include "Common/Qxlib/controls/qxlabelinfo_layout.h"
#include "platform/gui/controls.h"

class TQXLabelInfo : public platform::TCustomControl {
public:
    explicit TQXLabelInfo(platform::TComponent* owner);

    bool Light() const { return light_; }
    void SetLight(bool on);
    // The light's colour; style 5 uses it as the background.
    TColor LightColor() const { return lightColor_; }
    void SetLightColor(TColor color);
    int LabelType() const { return labelType_; }
    void SetLabelType(int type);
    // When not 0, replaces the style's font height at the next paint.
    void SetFontHeight(int height) { fontHeight_ = height; }

    // The number of the style-5 box under the point, 0 when none.
    int GetNumByPosForType5(const platform::TPoint& point) const;

    // Kept for the forms that set it; the panel does not act on it.
    bool AutoLoadMessage = false;

    // Text helpers on the panel's canvas.
    int CanvasTextHeight();
    int CanvasTextWidth(const WideString& text);
    void CanvasTextOut(int x, int y, const WideString& text);

    // String helpers: the first n characters; the CR-LF lines (none for an
    // empty text); line n from 1; every occurrence replaced; the 1-based
    // position of the last c, 0 when none.
    static WideString Cut(const WideString& text, int n);
    static int CountLines(const WideString& text);
    static WideString GetLine(const WideString& text, int n);
    static void Replace(WideString& text, const WideString& from, const WideString& to);
    static int LastDelimiter(const WideString& text, char16_t c);

protected:
    void Paint() override;
    // The caption repaints only when it changes.
    void SetTextValue(const WideString& text) override;

private:
    void PaintType0();
    void PaintType1();
    void PaintType2();
    void PaintType3();
    void PaintType4();
    void PaintType5();

    void SetPanelFont(int height, bool bold, TColor color);
    // Horizontal lines from x1 to x2 (exclusive) for the rows first..last of
    // a vertical blend over the panel's height.
    void PaintBlend(TColor top, TColor bottom, int x1, int x2, int first, int last);
    void PaintWrapped();
    void PaintLight(int x);
    void PaintBox(const TQXBoxToken& token, int x, int y);
    int StyleFontHeight(int fallback) const { return fontHeight_ != 0 ? fontHeight_ : fallback; }

    bool light_ = false;
    TColor lightColor_ = clRed;
    int labelType_ = 0;
    int fontHeight_ = 0;
};
