/*
 * Holds the widget-free arithmetic of the information panel: per-row colour blends, greedy word
 * wrapping driven by a caller-supplied width measure, and the style-5 board. Box geometry (origin
 * and hit test) works on numbers from 1. Captions are split into "|"-ended tokens: ParseBoxTokens
 * takes each token's suffix letters apart for painting, while BoxTokenNumber reads only a token's
 * leading digits. GetNumByPosForType5 chains the hit test and the number lookup, so a click maps
 * straight to the number written in the box.
 */
#include "Common/Qxlib/controls/qxlabelinfo_layout.h"

#include "Common/Qxlib/utils/qxlibutils_colors.h"

#include <algorithm>

TColor BlendColors(TColor top, TColor bottom, int i, int h) {
    // A zero or negative height has no rows to spread over, so the resolved top colour is
    // returned.
    if (h <= 0)
        return platform::ColorToRGB(top);
    int32_t t[3], b[3];
    SplitColor(top, t[0], t[1], t[2]);
    SplitColor(bottom, b[0], b[1], b[2]);
    // Integer division truncates, so with top 0, bottom 255, h 4 and i 1 the component is 255 / 4
    // + 0 = 63.
    auto blend = [&](int k) { return i * b[k] / h + (h - i) * t[k] / h; };
    return MakeColor(blend(0), blend(1), blend(2));
}

std::vector<WideString> WrapWords(std::u16string_view text, int limit,
                                  const std::function<int(std::u16string_view)>& measure) {
    std::vector<WideString> lines;
    std::u16string_view rest = text;
    while (!rest.empty()) {
        // Leading blanks are skipped before each line, so blanks left after a cut never start the
        // next line; a rest of only blanks ends the wrap.
        const size_t first = rest.find_first_not_of(u' ');
        if (first == std::u16string_view::npos)
            break;
        rest.remove_prefix(first);
        std::u16string_view line = rest;
        // Cuts at the last blank again and again until the measure fits; "ab cd" too wide becomes
        // "ab", and "cd" starts the next round.
        while (measure(line) > limit) {
            const size_t blank = line.rfind(u' ');
            if (blank == std::u16string_view::npos)
                break; // one word wider than the line: drawn whole
            line = line.substr(0, blank);
        }
        lines.emplace_back(line);
        // The line and the blank that ended it leave the text.
        rest.remove_prefix(std::min(rest.size(), line.size() + 1));
    }
    return lines;
}

// A width of 100 gives 3 columns; any width below one pitch still gives one column.
int TQXBoxBoard::Columns() const { return std::max(Width / kPitchX, 1); }

void TQXBoxBoard::BoxOrigin(int n, int& x, int& y) const {
    const int cols = Columns();
    // With 3 columns, box 4 starts at x = 0 * 32 + 2 = 2 and y = 1 * 30 + 2 = 32.
    x = (n - 1) % cols * kPitchX + 2;
    y = (n - 1) / cols * kPitchY + 2;
}

int TQXBoxBoard::BoxAt(int px, int py) const {
    constexpr int kMaxBoxes = 9998;
    // Boxes are tried in order until one starts below the height; the count cap stops the loop
    // when the height is very large.
    for (int n = 1; n <= kMaxBoxes; ++n) {
        int x, y;
        BoxOrigin(n, x, y);
        if (y > Height)
            return 0;
        // The bounds are strict, so a point on the frame or in the gap between boxes hits nothing.
        // For example, (40, 10) lies in box 2 (x 34, y 2), since 36 < 40 < 62 and 4 < 10 < 28.
        if (x + 2 < px && px < x + 28 && y + 2 < py && py < y + 26)
            return n;
    }
    return 0;
}

namespace {

TQXBoxToken ParseToken(std::u16string_view text) {
    TQXBoxToken token;
    WideString t(text);
    // The tag is taken off first, so it must be the very last character; "12r°" yields tag 1 and
    // leaves "12r" for the colour check.
    if (!t.empty() && t.back() == u'\u00B0') {
        token.Tag = 1;
        t.pop_back();
    } else if (!t.empty() && t.back() == u'^') {
        token.Tag = 2;
        t.pop_back();
    }
    // Only a token that is empty, or nothing but a tag, is marked Empty, and its tag is dropped. A
    // lone colour letter such as "r" gives a red box with empty text.
    if (t.empty()) {
        token.Empty = true;
        token.Tag = 0;
        return token;
    }
    const struct {
        char16_t letter;
        TQXBoxToken::Look look;
    } looks[] = {{u'r', TQXBoxToken::Red},
                 {u'g', TQXBoxToken::Green},
                 {u'b', TQXBoxToken::Blue},
                 {u'?', TQXBoxToken::RedFlat},
                 {u'x', TQXBoxToken::RedCrossed}};
    // At most one colour letter is removed, the first match in the table.
    for (const auto& l : looks)
        if (t.back() == l.letter) {
            token.Colour = l.look;
            t.pop_back();
            break;
        }
    token.Text = std::move(t);
    return token;
}

} // namespace

std::vector<TQXBoxToken> ParseBoxTokens(std::u16string_view caption) {
    std::vector<TQXBoxToken> tokens;
    // Text after the last "|" is never pushed, so "1|2" gives one token and a caption without "|"
    // gives none.
    for (size_t bar; (bar = caption.find(u'|')) != std::u16string_view::npos;) {
        tokens.push_back(ParseToken(caption.substr(0, bar)));
        caption.remove_prefix(bar + 1);
    }
    return tokens;
}

int BoxTokenNumber(std::u16string_view caption, int n) {
    // Skips the first n - 1 tokens; for n of 1 or less nothing is skipped and the first token is
    // read.
    for (int k = 1; k < n; ++k) {
        const size_t bar = caption.find(u'|');
        if (bar == std::u16string_view::npos)
            return 0;
        caption.remove_prefix(bar + 1);
    }
    int value = 0;
    for (char16_t c : caption) {
        // Reading stops at the first non-digit, such as a colour letter or the "|". The bound
        // stops before value * 10 + 9 could pass the int range. For "12r°|7g|" and n 2 the result
        // is 7.
        if (c < u'0' || c > u'9' || value > 214748363)
            break;
        value = value * 10 + (c - u'0');
    }
    return value;
}

int GetNumByPosForType5(std::u16string_view caption, int width, int height, int px, int py) {
    const int n = TQXBoxBoard{width, height}.BoxAt(px, py);
    return n == 0 ? 0 : BoxTokenNumber(caption, n);
}
