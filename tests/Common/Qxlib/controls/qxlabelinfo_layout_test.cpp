#include "Common/Qxlib/controls/qxlabelinfo_layout.h"

#include <gtest/gtest.h>

using platform::AsciiToWide;

namespace {

// Ten pixels per character.
int Measure(std::u16string_view s) { return static_cast<int>(s.size()) * 10; }

std::vector<WideString> Wide(std::initializer_list<const char*> lines) {
    std::vector<WideString> out;
    for (const char* l : lines)
        out.push_back(AsciiToWide(l));
    return out;
}

} // namespace

TEST(LabelInfoLayout, VerticalBlend) {
    EXPECT_EQ(BlendColors(clBlack, clWhite, 0, 10), clBlack);
    EXPECT_EQ(BlendColors(clBlack, clWhite, 5, 10), RGBColor(127, 127, 127));
    // each product divided on its own: 3 x 255 / 7 + 4 x 10 / 7 = 109 + 5
    EXPECT_EQ(BlendColors(RGBColor(10, 20, 30), clWhite, 3, 7), RGBColor(114, 120, 126));
    platform::SetSystemColorRGB(clInfoBk & 0xFF, RGBColor(255, 255, 225));
    EXPECT_EQ(BlendColors(clWindow, clInfoBk, 1, 1), RGBColor(255, 255, 225));
    platform::ResetSystemColors();
}

TEST(LabelInfoLayout, WordWrap) {
    const struct {
        const char* text;
        int limit;
        std::vector<WideString> lines;
    } cases[] = {
        {"one two three", 80, Wide({"one two", "three"})},
        {"one two three", 200, Wide({"one two three"})},
        {"   leading blanks", 80, Wide({"leading", "blanks"})},
        // a word wider than the line is drawn whole, and the wrapping goes on
        {"unbreakableword next", 50, Wide({"unbreakableword", "next"})},
        {"unbreakableword", 50, Wide({"unbreakableword"})},
        {"a  b", 20, Wide({"a ", "b"})}, // the first cut fits; its blank is invisible
        {"", 50, {}},
        {"    ", 50, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapWords(AsciiToWide(c.text), c.limit, Measure), c.lines) << c.text;
}

TEST(LabelInfoLayout, BoardColumnsAndOrigins) {
    EXPECT_EQ((TQXBoxBoard{31, 100}).Columns(), 1);
    EXPECT_EQ((TQXBoxBoard{64, 100}).Columns(), 2);
    EXPECT_EQ((TQXBoxBoard{0, 100}).Columns(), 1);
    int x, y;
    (TQXBoxBoard{100, 100}).BoxOrigin(4, x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 32);
    (TQXBoxBoard{100, 100}).BoxOrigin(3, x, y);
    EXPECT_EQ(x, 66);
    EXPECT_EQ(y, 2);
}

TEST(LabelInfoLayout, Tokens) {
    const auto t = ParseBoxTokens(u"12r|7|3g\u00B0||^|9x^|5?|last");
    ASSERT_EQ(t.size(), 7u);
    EXPECT_EQ(t[0].Text, u"12");
    EXPECT_EQ(t[0].Colour, TQXBoxToken::Red);
    EXPECT_EQ(t[1].Text, u"7");
    EXPECT_EQ(t[1].Colour, TQXBoxToken::White);
    EXPECT_EQ(t[2].Text, u"3");
    EXPECT_EQ(t[2].Colour, TQXBoxToken::Green);
    EXPECT_EQ(t[2].Tag, 1);
    EXPECT_TRUE(t[3].Empty);
    EXPECT_TRUE(t[4].Empty);
    EXPECT_EQ(t[4].Tag, 0);
    EXPECT_EQ(t[5].Colour, TQXBoxToken::RedCrossed);
    EXPECT_EQ(t[5].Tag, 2);
    EXPECT_EQ(t[6].Colour, TQXBoxToken::RedFlat);
    EXPECT_EQ(ParseBoxTokens(u"12r|7").size(), 1u);
}

// Hit testing on a board of two columns: box n's inner area is 2 pixels
// inside its frame, so the rim answers 0.
TEST(LabelInfoLayout, HitTestingForStyle5) {
    const std::u16string caption = u"12r|7|3g\u00B0|x5|";
    const struct {
        int width, height, x, y, number;
    } cases[] = {
        {64, 100, 15, 15, 12},                       // box 1
        {64, 100, 48, 15, 7},                        // box 2
        {64, 100, 15, 45, 3},                        // box 3
        {64, 100, 48, 45, 0},                        // box 4: no digit first
        {64, 100, 15, 75, 0},                        // box 5: no token
        {64, 100, 4, 15, 0},                         // on the rim of box 1 (x + 2 is not inside)
        {64, 100, 5, 5, 12},   {64, 100, 30, 15, 0}, // x + 28 is not inside
        {64, 100, 15, 28, 0},                        // y + 26 is not inside
        {31, 100, 15, 45, 7},                        // one column: box 2 under box 1
        {64, 20, 15, 45, 0},                         // box 3 starts below the panel
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetNumByPosForType5(caption, c.width, c.height, c.x, c.y), c.number)
            << c.width << "x" << c.height << " (" << c.x << ", " << c.y << ")";
    EXPECT_EQ(BoxTokenNumber(u"12|34", 2), 34);
    EXPECT_EQ(BoxTokenNumber(u"12", 2), 0);
}
