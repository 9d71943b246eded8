#pragma once
// The moving parts of the about box, apart from its window so that tests can
// drive them directly: the credit lines that scroll up through a box, fading
// in at the bottom and out at the top, the logo that grows while the box
// opens, dragging the lines back and forth, and the automatic close.
//
// Times are the 64-bit monotonic tick count (platform/core/clock.h) in
// signed arithmetic: the scroll origin lies ahead of the clock while the box
// opens, and nothing wraps.
//
// A credit line may begin with a four-character prefix: "<", one digit added
// to the font size, one style character ("B" bold, "U" underlined, "*"
// inverted: white on black with a blank on each side, bold) and one ignored
// character; the visible text follows. A line shorter than its prefix loses
// what it has: a missing character adds nothing and sets no style.

#include "Common/Qxlib/containers/qxlist2.h"
#include "platform/core/text.h"
#include "platform/gui/graphics.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// A credit line as its prefix says to draw it.
struct TQXCreditLine {
    int SizeAdd = 0; // points over the base size 8
    bool Bold = false;
    bool Underline = false;
    bool Inverted = false;
    WideString Text; // as drawn: an inverted line with its two blanks
};

TQXCreditLine ReadCreditLine(std::u16string_view line);

// Sets the canvas's font and brush for the line: Arial at 8 points plus the
// line's size, black on a clear brush, or white bold on a black brush.
void SetCreditLineStyle(platform::TCanvas* canvas, const TQXCreditLine& line);

// Where a credit line is drawn in the box.
struct TQXCreditPlace {
    int Line = 0; // 1-based index in the list
    int Row = 0;  // top of the text
    // In a fade, the grey (0 black .. 255 white) of a black text and of a
    // solid brush.
    std::optional<int> Grey;
};

struct TQXCreditLayout {
    std::vector<TQXCreditPlace> Places;
    // Every line has scrolled out at the top: the box has nothing more to
    // show.
    bool Ended = false;
};

// The places of the lines in a box of that height scrolled by the offset.
// lineHeight gives a line's height in pixels; the lines below the box are
// not measured.
TQXCreditLayout LayOutCredits(const TQXList2<WideString>& lines, int boxHeight, int scrollOffset,
                              const std::function<int(const TQXCreditLine&)>& lineHeight);

// The height of a line on the canvas: one and a half times the height of
// "Wp" in the line's font (the canvas keeps that font).
int CreditLineHeight(platform::TCanvas* canvas, const TQXCreditLine& line);

// Paints the box: the background picture (when given) stretched over its
// top two thirds, then the lines. Nothing without lines. Answers the layout
// drawn.
TQXCreditLayout PaintCredits(platform::TCanvas* canvas, int width, int height,
                             const TQXList2<WideString>& lines, int scrollOffset,
                             const platform::TGraphic* background);

// The credit lines wait this long after the box opens before they move; the
// scroll origin is the opening time plus this pause.
inline constexpr int64_t kCreditPauseMs = 1500;

// The width of the logo at this time since the box opened: it grows from 0
// to its design width between 250 and 550 ms; nothing (unchanged) before.
std::optional<int> CreditLogoWidth(int64_t sinceOpening, int designWidth);
// How far the lines have moved up: one pixel every 25 ms after the origin.
int CreditScrollOffset(int64_t now, int64_t scrollOrigin);
// Whether a box that closes by itself after closeAfter ms (0: never) is due.
bool CreditCloseDue(int64_t now, int64_t scrollOrigin, int closeAfter);
// The scroll origin after the pointer moved from row from to row to while
// dragging: moving up by k pixels rewinds 20 k ms, never to before the
// lines' starting position (the origin never passes now, and a drag during
// the opening pause leaves it alone); moving down by k advances 10 k ms.
int64_t CreditDragOrigin(int64_t scrollOrigin, int from, int to, int64_t now);
