/*
 * Paints an info panel in one of six looks chosen by the label type. The looks include shaded
 * boxes with centred or wrapped text, title bars with an optional square light, and a board of
 * numbered boxes parsed from the caption. The setters for light, light colour and type repaint
 * only when the value actually changes. Painting sets the canvas font through SetPanelFont before
 * measuring text, because the text-height helper measures with the canvas's current font.
 */
#include "Common/Qxlib/controls/qxlabelinfo.h"

#include "Common/Qxlib/controls/qxcolorshade.h"
#include "Common/Qxlib/utils/gui/qxlibcanvastext.h"
#include "Common/Qxlib/utils/qxlibutils_colors.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"

#include <cmath>

using namespace platform;

namespace {

WideString OneLine(const WideString& caption) {
    // Title bars and wrapped text use the caption as a single line, CR-LF replaced by a space.
    return StringReplaceAllWide(caption, u"\r\n", u" ");
}

// The board's colours.
constexpr TColor kBoxRed = RGBColor(255, 90, 90);
constexpr TColor kBoxGreen = RGBColor(100, 235, 80);
constexpr TColor kBoxBlue = RGBColor(90, 180, 255);

} // namespace

TQXLabelInfo::TQXLabelInfo(TComponent* owner) : TCustomControl(owner) {
    SetTabStop(false);
    SetEraseBackground(false);
}

void TQXLabelInfo::SetLight(bool on) {
    // Equal values return early so no needless repaint is queued.
    if (on == light_)
        return;
    light_ = on;
    Invalidate();
}

void TQXLabelInfo::SetLightColor(TColor color) {
    if (color == lightColor_)
        return;
    lightColor_ = color;
    Invalidate();
}

void TQXLabelInfo::SetLabelType(int type) {
    if (type == labelType_)
        return;
    labelType_ = type;
    Invalidate();
}

void TQXLabelInfo::SetTextValue(const WideString& text) {
    // Text equal to the current text is not set again.
    if (text != GetText())
        TCustomControl::SetTextValue(text);
}

int TQXLabelInfo::GetNumByPosForType5(const TPoint& point) const {
    // Maps a point to a box number using the caption and the current size, the same inputs that
    // PaintType5 draws from.
    return ::GetNumByPosForType5(Caption(), Width(), Height(), point.x, point.y);
}

// ---------------------------------------------------------------- helpers

int TQXLabelInfo::CanvasTextHeight() { return ::CanvasTextHeight(Canvas(), u"Wp"); }
int TQXLabelInfo::CanvasTextWidth(const WideString& text) {
    return ::CanvasTextWidth(Canvas(), text);
}

void TQXLabelInfo::CanvasTextOut(int x, int y, const WideString& text) {
    Canvas()->TextOut(x, y, text);
}

WideString TQXLabelInfo::Cut(const WideString& text, int n) { return LeftTextWide(text, n); }
int TQXLabelInfo::CountLines(const WideString& text) { return CountTextLinesWide(text); }
WideString TQXLabelInfo::GetLine(const WideString& text, int n) { return GetTextLineWide(text, n); }

void TQXLabelInfo::Replace(WideString& text, const WideString& from, const WideString& to) {
    StringReplaceAllWideInPlace(text, from, to);
}

int TQXLabelInfo::LastDelimiter(const WideString& text, char16_t c) {
    const size_t at = text.rfind(c);
    // Returns a 1-based position, 0 when the character is absent, e.g. u"a\\b" with u'\\' gives 2.
    return at == WideString::npos ? 0 : static_cast<int>(at) + 1;
}

void TQXLabelInfo::SetPanelFont(int height, bool bold, TColor color) {
    TFont& f = Canvas()->Font;
    f.SetName("Arial");
    // The height goes through StyleFontHeight, and anything not bold gets no style at all.
    f.SetHeight(StyleFontHeight(height));
    f.SetStyle(bold ? fsBold : 0);
    f.SetColor(color);
}

void TQXLabelInfo::PaintBlend(TColor top, TColor bottom, int x1, int x2, int first, int last) {
    TCanvas* c = Canvas();
    for (int i = first; i <= last; ++i) {
        // The colour of each row comes from its index against the full control height, not against
        // first..last.
        c->Pen.Color = BlendColors(top, bottom, i, Height());
        c->MoveTo(x1, i);
        c->LineTo(x2, i);
    }
}

// The square light of the side of the text height less 4, vertically centred.
void TQXLabelInfo::PaintLight(int x) {
    TCanvas* c = Canvas();
    const int h = CanvasTextHeight() - 4;
    const int H = Height();
    c->Pen.Color = clBlack;
    c->Pen.Width = 1;
    c->Brush.Style = bsSolid;
    c->Brush.Color = lightColor_;
    // For example, text height 16 and H 20 give h 12 and the square spans y 4 to 16.
    c->Rectangle(x, (H - h) / 2, x + h, (H + h) / 2);
}

void TQXLabelInfo::PaintWrapped() {
    TCanvas* c = Canvas();
    const int th = CanvasTextHeight();
    const auto measure = [c](std::u16string_view s) { return c->TextWidth(WideString(s)); };
    int y = 3;
    // Lines wrap at Width - 10 and start at x 6, y 3, one text height apart, using the current
    // canvas font.
    for (const WideString& line : WrapWords(OneLine(Caption()), Width() - 10, measure)) {
        c->TextOut(6, y, line);
        y += th;
    }
}

// ---------------------------------------------------------------- painting

void TQXLabelInfo::Paint() {
    // A zero-sized control paints nothing. A type outside 0..5 paints nothing either.
    if (Width() == 0 || Height() == 0)
        return;
    Canvas()->Pen.Width = 1;
    switch (labelType_) {
    case 0:
        PaintType0();
        break;
    case 1:
        PaintType1();
        break;
    case 2:
        PaintType2();
        break;
    case 3:
        PaintType3();
        break;
    case 4:
        PaintType4();
        break;
    case 5:
        PaintType5();
        break;
    default:
        break;
    }
}

// The shaded info box: one centred line, or the first two lines in the two
// halves, each shrunk until it fits (never below size 4).
void TQXLabelInfo::PaintType0() {
    TCanvas* c = Canvas();
    const int W = Width(), H = Height();
    TColor top = clWindow, bottom = clInfoBk;
    // Disabled, both gradient ends are mixed 2:3 with the button face and the text turns grey.
    if (!Enabled()) {
        top = MixColorsWeighted(clWindow, 2, clBtnFace, 3);
        bottom = MixColorsWeighted(clInfoBk, 2, clBtnFace, 3);
    }
    PaintBlend(top, bottom, 1, W - 1, 1, H - 2);
    SetPanelFont(-13, true, Enabled() ? clInfoText : clBtnShadow);
    c->Brush.Style = bsClear;
    c->Pen.Color = clBtnShadow;
    c->RoundRect(0, 0, W, H, 5, 5);

    // With the light on, the text gets 10 more pixels of margin to leave room for the square at x
    // 5.
    const int margin = light_ ? 15 : 5;
    const WideString caption = Caption();
    auto fit = [&](const WideString& line) {
        int width = c->TextWidth(line);
        // The font shrinks on the canvas itself, so the second line starts from the size the first
        // line ended at.
        while (width > W - margin && c->Font.Size() > 4) {
            c->Font.SetSize(c->Font.Size() - 1);
            width = c->TextWidth(line);
        }
        return width;
    };
    if (CountLines(caption) < 2) {
        const int width = fit(caption);
        c->TextOut((W - width) / 2, (H - CanvasTextHeight()) / 2, caption);
    } else {
        for (int k = 0; k < 2; ++k) {
            const WideString line = GetLine(caption, k + 1);
            const int width = fit(line);
            c->TextOut((W - width) / 2, (H / 2 - CanvasTextHeight()) / 2 + H * k / 2, line);
        }
    }
    if (light_)
        PaintLight(5);
}

// The inactive title bar: the caption colour in the middle, half the gradient
// colour at the edges.
void TQXLabelInfo::PaintType1() {
    TCanvas* c = Canvas();
    const int W = Width(), H = Height();
    SetPanelFont(-12, true, clInactiveCaptionText);
    for (int i = 1; i <= H - 1; ++i) {
        // a is 0 at the middle row and close to 0.5 at the edges. For example, H 20 gives 0 at row
        // 10 and 0.45 at row 1, with H / 2 truncated.
        const float a = std::fabs(static_cast<float>(H / 2 - i) / static_cast<float>(H));
        c->Pen.Color = ShadeColors(clInactiveCaption, clGradientInactiveCaption, a);
        c->MoveTo(1, i);
        c->LineTo(W - 1, i);
    }
    c->Pen.Color = clInactiveBorder;
    c->MoveTo(0, 0);
    c->LineTo(W - 1, 0);
    c->LineTo(W - 1, H - 1);
    c->LineTo(0, H - 1);
    c->LineTo(0, 0);
    c->Brush.Style = bsClear;
    c->TextOut(7, (H - CanvasTextHeight()) / 2, OneLine(Caption()));
    if (light_)
        PaintLight(W - 5 - (CanvasTextHeight() - 4));
}

// The active title bar, with a double rounded outline.
void TQXLabelInfo::PaintType2() {
    TCanvas* c = Canvas();
    const int W = Width(), H = Height();
    SetPanelFont(-13, false, clCaptionText);
    TColor top = clActiveCaption, bottom = clGradientActiveCaption;
    // A silver caption colour gets a fixed lilac-to-white gradient instead of the system pair.
    if (ColorToRGB(clActiveCaption) == clSilver) {
        top = RGBColor(170, 166, 191);
        bottom = clWhite;
    }
    PaintBlend(top, bottom, 2, W - 2, 2, H - 2);
    c->Brush.Style = bsClear;
    c->Font.SetStyle(fsBold);
    // The outer outline is black mixed 1:5 with the control's colour. The inner one is plain
    // black.
    c->Pen.Color = MixColorsWeighted(clBlack, 1, Color(), 5);
    c->RoundRect(0, 0, W, H, 9, 9);
    c->Pen.Color = clBlack;
    c->RoundRect(1, 1, W - 1, H - 1, 5, 5);
    c->TextOut(7, (H - CanvasTextHeight()) / 2 - 1, OneLine(Caption()));
    if (light_)
        PaintLight(W - 5 - (CanvasTextHeight() - 4));
}

void TQXLabelInfo::PaintType3() {
    TCanvas* c = Canvas();
    const int W = Width(), H = Height();
    PaintBlend(clWindow, clInfoBk, 1, W - 1, 1, H - 2);
    SetPanelFont(-13, true, clInfoText);
    c->Brush.Style = bsClear;
    c->Pen.Color = clBtnShadow;
    c->RoundRect(0, 0, W, H, 5, 5);
    PaintWrapped();
}

void TQXLabelInfo::PaintType4() {
    TCanvas* c = Canvas();
    const int W = Width(), H = Height();
    SetPanelFont(-9, true, MixColorsWeighted(clInfoText, 3, clInfoBk, 1));
    // The shadow is drawn first and offset 2 right, 2 up, and the info-coloured box is drawn over
    // it at an inset of 1.
    const TColor shadow = MixColorsWeighted(clBtnShadow, 1, Color(), 1);
    c->Brush.Style = bsSolid;
    c->Brush.Color = shadow;
    c->Pen.Color = shadow;
    c->RoundRect(2, 0, W, H - 2, 10, 4);
    c->Brush.Color = clInfoBk;
    c->Pen.Color = MixColorsWeighted(clBtnShadow, 2, Color(), 3);
    c->RoundRect(1, 1, W - 1, H - 1, 10, 4);
    c->Brush.Style = bsClear;
    PaintWrapped();
}

// The board of numbered boxes.
void TQXLabelInfo::PaintType5() {
    TCanvas* c = Canvas();
    const int W = Width(), H = Height();
    if (W < 1 || H < 1)
        return;
    c->Brush.Style = bsSolid;
    // The board is first filled with the light colour, which serves as its background.
    c->Brush.Color = lightColor_;
    c->Pen.Color = lightColor_;
    c->Rectangle(0, 0, W, H);
    SetPanelFont(-14, true, clBlack);
    const TQXBoxBoard board{W, H};
    int n = 0;
    for (const TQXBoxToken& token : ParseBoxTokens(Caption())) {
        int x, y;
        // Boxes are numbered from 1 in token order. The loop ends at the first box whose origin
        // lies below the control. An empty token still uses its slot but is not drawn.
        board.BoxOrigin(++n, x, y);
        if (y > H)
            break;
        if (!token.Empty)
            PaintBox(token, x, y);
    }
}

void TQXLabelInfo::PaintBox(const TQXBoxToken& token, int x, int y) {
    TCanvas* c = Canvas();
    using Look = TQXBoxToken::Look;
    TColor brush = clWhite, pen = clBlack;
    switch (token.Colour) {
    case Look::Red:
        brush = kBoxRed;
        break;
    case Look::Green:
        brush = kBoxGreen;
        break;
    case Look::Blue:
        brush = kBoxBlue;
        break;
    case Look::RedFlat:
    case Look::RedCrossed:
        brush = pen = kBoxRed;
        break;
    case Look::White:
        break;
    }
    c->Brush.Style = bsSolid;
    c->Brush.Color = brush;
    c->Pen.Color = pen;
    c->RoundRect(x, y, x + TQXBoxBoard::kBoxWidth, y + TQXBoxBoard::kBoxHeight, 5, 5);
    // Only boxes with a black pen get the side and bottom edge lines. The flat and crossed red
    // boxes, whose pen is red, do not.
    if (pen == clBlack) {
        c->MoveTo(x + 30, y + 3);
        c->LineTo(x + 30, y + 26);
        c->MoveTo(x + 3, y + 28);
        c->LineTo(x + 27, y + 28);
        c->LineTo(x + 30, y + 25);
    }
    c->TextOut(x + (30 - c->TextWidth(token.Text)) / 2, y + (28 - CanvasTextHeight()) / 2,
               token.Text);

    if (token.Tag != 0) {
        // Tag 1 puts a badge reading "1" at the left, and any other non-zero tag puts a badge
        // reading "2" at the right.
        const int left = token.Tag == 1 ? x + 1 : x + 16;
        c->Pen.Color = clBlack;
        c->Brush.Color = clBlack;
        c->Rectangle(left, y + 1, left + 13, y + 8);
        c->Font.SetHeight(-8);
        c->Font.SetColor(clWhite);
        c->Brush.Style = bsClear;
        c->TextOut(token.Tag == 1 ? x + 5 : x + 21, y - 1, token.Tag == 1 ? u"1" : u"2");
        // The board font, brush and colour are restored so the next box's text matches the font
        // set in PaintType5.
        c->Font.SetHeight(StyleFontHeight(-14));
        c->Font.SetColor(clBlack);
        c->Brush.Style = bsSolid;
    }
    if (token.Colour == Look::RedCrossed) {
        c->Pen.Color = clWhite;
        // The white cross is drawn 2 wide, and the pen goes back to 1 for the boxes that follow.
        c->Pen.Width = 2;
        c->MoveTo(x + 4, y + 4);
        c->LineTo(x + 26, y + 24);
        c->MoveTo(x + 26, y + 4);
        c->LineTo(x + 4, y + 24);
        c->Pen.Width = 1;
    }
}
