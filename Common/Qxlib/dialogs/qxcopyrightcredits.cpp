/*
 * Decodes credit lines, lays them out and paints them in the scrolling about box, and times its
 * animation. ReadCreditLine turns a line's prefix into a TQXCreditLine. SetCreditLineStyle and
 * CreditLineHeight apply that style to a canvas and measure it. LayOutCredits walks the list from
 * the top and gives each visible line a row, plus a grey when it sits in a fade band. PaintCredits
 * lets the layout measure through the canvas, then reads and styles each placed line again before
 * drawing it. The timing functions use only tick counts and the scroll origin, so a window can
 * call them on every tick.
 */
#include "Common/Qxlib/dialogs/qxcopyrightcredits.h"

#include "Common/Qxlib/utils/gui/qxlibcanvastext.h"
#include "Common/Qxlib/utils/qxlibutils_colors.h"

#include <algorithm>
#include <climits>

using namespace platform;

namespace {

// Lines within this many pixels of the box's top or bottom edge fade; within
// kHiddenEdge they are not drawn at all.
constexpr int kFadeEdge = 30;
constexpr int kHiddenEdge = 5;
constexpr int kTextLeft = 15;
constexpr int kBaseSize = 8;

// Maps the depth into a fade band to a grey that lightens with depth: 0 is black, and depth 15
// gives 15 * 255 / 30 = 127.
int FadeGrey(int depth) { return depth * 255 / kFadeEdge; }

} // namespace

TQXCreditLine ReadCreditLine(std::u16string_view line) {
    TQXCreditLine credit;
    // A line without the "<" prefix keeps all its text and the default style.
    if (line.empty() || line[0] != u'<') {
        credit.Text = WideString(line);
        return credit;
    }
    // A missing character reads as zero, which fails the digit test and matches no style.
    const char16_t digit = line.size() > 1 ? line[1] : u'\0';
    const char16_t style = line.size() > 2 ? line[2] : u'\0';
    if (digit >= u'0' && digit <= u'9')
        credit.SizeAdd = digit - u'0';
    // The text starts after the four prefix characters, clamped to the line's length: "<1B Title"
    // gives size +1, bold and "Title", while "<2B" leaves no text.
    credit.Text = WideString(line.substr(std::min<size_t>(4, line.size())));
    if (style == u'B') {
        credit.Bold = true;
    } else if (style == u'U') {
        credit.Underline = true;
    } else if (style == u'*') {
        credit.Inverted = true;
        credit.Bold = true;
        // The padding lets the black brush show past the text on each side.
        credit.Text = u" " + credit.Text + u" ";
    }
    return credit;
}

void SetCreditLineStyle(TCanvas* canvas, const TQXCreditLine& line) {
    canvas->Font.SetName("Arial");
    canvas->Font.SetSize(kBaseSize + line.SizeAdd);
    canvas->Font.SetStyle((line.Bold ? fsBold : 0) | (line.Underline ? fsUnderline : 0));
    if (line.Inverted) {
        canvas->Font.SetColor(clWhite);
        // A solid brush fills behind the text; the clear brush below keeps the background picture
        // visible.
        canvas->Brush.Style = bsSolid;
        canvas->Brush.Color = clBlack;
    } else {
        canvas->Font.SetColor(clBlack);
        canvas->Brush.Style = bsClear;
    }
}

int CreditLineHeight(TCanvas* canvas, const TQXCreditLine& line) {
    SetCreditLineStyle(canvas, line);
    // The line's font is set first so the measure uses it; "Wp" covers ascender and descender. For
    // example, a text height of 14 gives 21.
    return CanvasTextHeight(canvas, u"Wp") * 3 / 2;
}

TQXCreditLayout LayOutCredits(const TQXList2<WideString>& lines, int boxHeight, int scrollOffset,
                              const std::function<int(const TQXCreditLine&)>& lineHeight) {
    TQXCreditLayout layout;
    if (lines.Count() == 0)
        return layout;
    // The first line starts a third of the way down and moves up with the offset: a box of 300 at
    // offset 40 puts it at 60.
    int y = boxHeight / 3 - scrollOffset;
    // The loop stops once y passes the box, so lines below it are never measured.
    for (int i = 1; i <= lines.Count() && y <= boxHeight; ++i) {
        const TQXCreditLine line = ReadCreditLine(lines.Get(i));
        const int h = lineHeight(line);
        const int top = y;
        // y advances before the empty test, so a blank line still takes its height as spacing.
        y += h;
        if (line.Text.empty())
            continue;
        int row = top;
        std::optional<int> grey;
        // Top band: a line at top 20 has d = 10, is drawn 10 higher at row 10, with grey 85. A top
        // of 5 or less is skipped.
        if (top <= kFadeEdge) {
            if (top <= kHiddenEdge)
                continue;
            const int d = kFadeEdge - top;
            row -= d;
            grey = FadeGrey(d);
        }
        // Bottom band: in a box of 300 with h = 20, bottom is 280. A top of 260 gives d = 10, row
        // 270 and grey 85, and a top of 275 or more is skipped. When both bands apply, this grey
        // replaces the top one.
        const int bottom = boxHeight - h;
        if (top >= bottom - kFadeEdge) {
            if (top >= bottom - kHiddenEdge)
                continue;
            const int d = kFadeEdge - (bottom - top);
            row += d;
            grey = FadeGrey(d);
        }
        if (row > 0)
            layout.Places.push_back({i, row, grey});
    }
    // If the loop stopped early, y is past the box, so this holds only after every line was
    // measured and the last one's bottom lies above -5.
    layout.Ended = y < -kHiddenEdge;
    return layout;
}

TQXCreditLayout PaintCredits(TCanvas* canvas, int width, int height,
                             const TQXList2<WideString>& lines, int scrollOffset,
                             const TGraphic* background) {
    // An empty list draws nothing, not even the background, and answers a layout that has not
    // ended.
    if (lines.Count() == 0)
        return {};
    canvas->Font.SetName("Arial");
    if (background)
        canvas->StretchDraw(Rect(0, 0, width, height * 2 / 3), *background);
    // Measuring leaves the canvas in the last measured line's style, which is why each placed line
    // is styled again before it is drawn.
    TQXCreditLayout layout =
        LayOutCredits(lines, height, scrollOffset, [canvas](const TQXCreditLine& line) {
            return CreditLineHeight(canvas, line);
        });
    for (const TQXCreditPlace& place : layout.Places) {
        const TQXCreditLine line = ReadCreditLine(lines.Get(place.Line));
        SetCreditLineStyle(canvas, line);
        if (place.Grey) {
            const TColor grey = MakeColor(*place.Grey, *place.Grey, *place.Grey);
            // Only black text and a solid brush take the grey. An inverted line keeps its white
            // text while its black brush fades; a normal line's text fades on its clear brush.
            if (canvas->Font.Color() == clBlack)
                canvas->Font.SetColor(grey);
            if (canvas->Brush.Style == bsSolid)
                canvas->Brush.Color = grey;
        }
        CanvasTextOutAligned(canvas, kTextLeft, place.Row, line.Text, 0);
    }
    return layout;
}

std::optional<int> CreditLogoWidth(int64_t sinceOpening, int designWidth) {
    constexpr int64_t kStart = 250, kLength = 300;
    // For example, at 400 ms with a design width of 200 the width is 200 * 150 / 300 = 100.
    if (sinceOpening <= kStart)
        return std::nullopt;
    if (sinceOpening - kStart >= kLength)
        return designWidth;
    return static_cast<int>(designWidth * (sinceOpening - kStart) / kLength);
}

int CreditScrollOffset(int64_t now, int64_t scrollOrigin) {
    // One pixel per 25 ms: 1000 ms past the origin gives 40. A negative value during the pause
    // clamps to 0.
    const int64_t offset = (now - scrollOrigin) / 25;
    return static_cast<int>(std::clamp<int64_t>(offset, 0, INT_MAX / 2));
}

bool CreditCloseDue(int64_t now, int64_t scrollOrigin, int closeAfter) {
    // The origin minus the pause is the opening time, so the box is due closeAfter ms after it
    // opened.
    return closeAfter != 0 && now > scrollOrigin - kCreditPauseMs + closeAfter;
}

int64_t CreditDragOrigin(int64_t scrollOrigin, int from, int to, int64_t now) {
    // Moving up pushes the origin later, which shrinks the offset. With origin 10000, now 12000
    // and 30 pixels up, the origin becomes 10600 (24 pixels back). During the pause, now lies
    // before the origin, so max keeps the origin as it was.
    if (to < from)
        return std::max(scrollOrigin, std::min(now, scrollOrigin + 20 * int64_t(from - to)));
    if (to > from)
        return scrollOrigin - 10 * int64_t(to - from);
    return scrollOrigin;
}
