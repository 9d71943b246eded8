#pragma once
// The arithmetic of the dialog toolkit, apart from any window so that tests
// can call it directly: sizes fitted to the screen, message-box heights,
// progress percentages, the row order and row heights of the list picker, and
// the width and place of the input popups.

#include "Common/Qxlib/containers/qxlist2.h"
#include "platform/core/text.h"
#include "platform/gui/types.h"

#include <cstdint>
#include <optional>
#include <vector>

// Outer width and height of a dialog fitted to the screen: 250 pixels less
// than the screen, within 725..1205 and 525..949.
int FittedDialogWidth(int screenWidth);
int FittedDialogHeight(int screenHeight);

// Client height of a message box for a text of that many lines: the design
// height 128 up to 3 lines, then 13 pixels a line over 89.
int MsgBoxClientHeight(int lineCount);
// The outer height a message box never reaches: a box that would grows no
// further and scrolls its text instead, so that its buttons stay on screen.
int MsgBoxOuterHeightLimit(int screenHeight);

// position x 100 / maximum, truncated toward zero, computed in 64 bits;
// nothing for a maximum of 0.
std::optional<int> ProgressPercent(int32_t position, int32_t maximum);

// The entry shown in each row of the list picker: 1..count in list order, or
// with byDate the newest date first, entries of equal date in list order
// (a date missing from the list counts as 0, no date).
TQXIntList PickerRowOrder(int count, const TQXIntList& dates, bool byDate);
// The height of a picker row: 16 pixels for every line of the title after the
// first, over the grid's default row height.
int PickerRowHeight(const WideString& title, int defaultRowHeight);

// The width of an input popup: the caption's width + 24, each item's width +
// 50, and never below 250.
int InputPopupWidth(int captionWidth, const std::vector<int>& itemWidths);
// The top-left corner of a popup of the given size on a desktop of screens
// (their rectangles, the primary first): centred on the primary screen for
// x = y = 0; otherwise (x, y), moved just enough to lie on the screen it is
// placed on, the one holding (x, y) or else the one nearest to it (to that
// screen's top-left corner when the popup is larger than it). A dialog on a
// second screen thus keeps its popups there.
platform::TPoint InputPopupPosition(int x, int y, int width, int height,
                                    const std::vector<platform::TRect>& screens);
