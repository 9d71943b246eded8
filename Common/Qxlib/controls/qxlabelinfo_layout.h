#pragma once
// The information panel's arithmetic without a widget: colour mixing and
// blends, word wrapping, and the board of numbered boxes of style 5.

#include "platform/core/color.h"
#include "platform/core/text.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// Row i of a vertical blend of height h from top to bottom: per component
// i x bottom / h + (h - i) x top / h, each product divided on its own (system
// colours resolved first).
TColor BlendColors(TColor top, TColor bottom, int i, int h);

// Word wrapping of styles 3 and 4: each line is the rest of the text, without
// its leading blanks, cut at its last blanks until it fits the limit; a line
// without a blank stays whole even when it is too wide. The measure gives the
// pixel width of a text.
std::vector<WideString> WrapWords(std::u16string_view text, int limit,
                                  const std::function<int(std::u16string_view)>& measure);

// The board of style 5: boxes of 30 x 28 pixels on a 32 x 30 pitch, as many
// columns as 32 pixels fit in the width (at least one).
struct TQXBoxBoard {
    static constexpr int kBoxWidth = 30;
    static constexpr int kBoxHeight = 28;
    static constexpr int kPitchX = 32;
    static constexpr int kPitchY = 30;

    int Width = 0;
    int Height = 0;

    int Columns() const;
    // The top-left corner of box n (from 1).
    void BoxOrigin(int n, int& x, int& y) const;
    // The number of the box whose inner area (2 pixels inside its frame) holds
    // the point, 0 when none; the board ends at the first box below the height.
    int BoxAt(int px, int py) const;
};

// One token of the style-5 caption ("12r°|" is the text 12 on a red box with
// tag 1).
struct TQXBoxToken {
    enum Look { White, Red, Green, Blue, RedFlat, RedCrossed };
    WideString Text;
    int Tag = 0; // 0 none, 1 or 2
    Look Colour = White;
    bool Empty = false; // draws nothing
};

// The tokens of a caption, each ended by "|"; text after the last "|" is no
// token.
std::vector<TQXBoxToken> ParseBoxTokens(std::u16string_view caption);
// The number at the start of the n-th token (from 1) of the caption, 0 when
// there is no such token or it begins with no digit.
int BoxTokenNumber(std::u16string_view caption, int n);
// The number of the style-5 box under a point of a panel of that size.
int GetNumByPosForType5(std::u16string_view caption, int width, int height, int px, int py);
